// The runtime library's former path, for the includes of setup/ui that still name it.
#pragma once

#include "setup/rtl/string_list.h"
