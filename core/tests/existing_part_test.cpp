// The part of a path that is there already, as a name the code page lacks is handed on by it.
#include "core/existing_part.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(ExistingPart, TheLongestPartFoundEndsBeforeASeparator)
{
    // The set stands for the file system: exists answers whether that exact spelling of a part is
    // present.
    const std::set<std::wstring> there = {L"C:\\",
                                          L"C:\\Users",
                                          L"C:\\Users\\\u0141ukasz \u0416",
                                          L"C:\\Users\\\u0141ukasz \u0416\\setup.log",
                                          L"\\\\server\\share\\",
                                          L"\\\\server\\share\\logs"};
    const auto exists = [&](std::wstring_view part) {
        return there.count(std::wstring(part)) != 0;
    };
    struct Case
    {
        const wchar_t* path;
        const wchar_t* existing;
    };
    // The expected part is the longest one present that ends right before a backslash or at the
    // end of the path, and a root keeps its trailing backslash. For example, "...\\new\\setup.log"
    // stops at the user folder because "new" is absent, and a doubled separator stops at the same
    // place. A drive-relative or relative path, a server without a share, or a missing root gives
    // 0.
    const Case cases[] = {
        {L"C:\\Users\\\u0141ukasz \u0416\\setup.log", L"C:\\Users\\\u0141ukasz \u0416\\setup.log"},
        {L"C:\\Users\\\u0141ukasz \u0416\\new\\setup.log", L"C:\\Users\\\u0141ukasz \u0416"},
        {L"C:\\Users\\\u0141ukasz \u0416\\\\new\\", L"C:\\Users\\\u0141ukasz \u0416"},
        {L"C:\\Users\\\u0141ukasz \u0416\\", L"C:\\Users\\\u0141ukasz \u0416"},
        {L"C:\\Users\\Lukasz\\setup.log", L"C:\\Users"},
        {L"C:\\Other\\setup.log", L"C:\\"},
        {L"C:\\", L"C:\\"},
        {L"\\\\server\\share\\logs\\new\\setup.log", L"\\\\server\\share\\logs"},
        {L"\\\\server\\share\\x", L"\\\\server\\share\\"},
        // No full path, or a root that is not there: nothing.
        {L"D:\\Logs\\setup.log", L""},
        {L"C:setup.log", L""},
        {L"Users\\setup.log", L""},
        {L"\\\\server\\", L""},
        {L"", L""},
    };
    for (const Case& c : cases) {
        const std::wstring path = c.path;
        // The length returned is used as a prefix length of the path.
        EXPECT_EQ(path.substr(0, core::ExistingPartLength(path, exists)), c.existing)
            << std::string(path.begin(), path.end());
    }
}

}  // namespace
