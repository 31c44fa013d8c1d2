// Every text and picture Trashwipe asks its language libraries ("Lingotext_*.dll") for.
#pragma once

#include "suite/common/asked_texts.h"

namespace trashwipe {

const suite::AskedTexts& AskedTexts();

}  // namespace trashwipe
