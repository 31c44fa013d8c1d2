#include "setup/engine/system/listed_name.h"

#include <gtest/gtest.h>

namespace setup::engine {
namespace {

TEST(ListedName, OnlyANameThatReadsBackAsItselfWithoutSeparatorsIsOwn)
{
    const struct
    {
        std::wstring listed;
        std::wstring readBack;  // its ANSI form read back
        bool own;
    } cases[] = {
        {L"plain.txt", L"plain.txt", true},
        {L"caf\u00E9", L"caf\u00E9", true},
        {L".", L".", true},
        {L"..", L"..", true},
        // Best-fit look-alikes of ".", "\", "/" and ":".
        {L"\uFF0E\uFF0E\uFF3Cvictim", L"..\\victim", false},
        {L"\uFF0E\uFF0E", L"..", false},
        {L"a\u2216b", L"a\\b", false},
        {L"a\uFF0Fb", L"a/b", false},
        {L"c\uFF1A", L"c:", false},
        // No ANSI form at all: the default character.
        {L"\u6570", L"?", false},
        // Separators even where they read back (no system lists them in a name).
        {L"a\\b", L"a\\b", false},
        {L"a:b", L"a:b", false},
        {L"", L"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsOwnListedName(c.listed, c.readBack), c.own)
            << ShownListedName(c.listed) << " read back as " << ShownListedName(c.readBack);
}

TEST(ListedName, IsShownWithWhatIsNotAsciiAsCodePoints)
{
    EXPECT_EQ(ShownListedName(L"\uFF0E\uFF0E\uFF3Cvictim.txt"),
              "<U+FF0E><U+FF0E><U+FF3C>victim.txt");
    EXPECT_EQ(ShownListedName(L"caf\u00E9\t"), "caf<U+00E9><U+0009>");
}

}  // namespace
}  // namespace setup::engine
