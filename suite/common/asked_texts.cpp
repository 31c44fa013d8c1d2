/*
 * Answers whether a key appears among the texts a suite library lists as asked for.
 */
#include "suite/common/asked_texts.h"

#include <algorithm>

namespace suite {

bool IsAskedKey(const AskedTexts& asked, std::wstring_view key)
{
    return std::any_of(asked.texts.begin(), asked.texts.end(),
                       [&](const AskedText& text) { return text.key == key; });
}

}  // namespace suite
