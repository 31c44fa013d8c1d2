// Every text and picture Refreshkit asks its language libraries ("LingotextUpdate_*.dll") for.
#pragma once

#include "suite/common/asked_texts.h"

namespace update {

const suite::AskedTexts& AskedTexts();

}  // namespace update
