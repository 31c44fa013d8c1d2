#include "standins/archive/ansi_code_page_win32.h"

#include <windows.h>

namespace standins::archive {

std::string Win32AnsiCodePage::Character(std::u16string_view character) const
{
    // No flags: the conversion the setup's ANSI calls make, best fit included.
    char bytes[8];
    const int length = ::WideCharToMultiByte(
        CP_ACP, 0, reinterpret_cast<const wchar_t*>(character.data()),
        static_cast<int>(character.size()), bytes, sizeof bytes, nullptr, nullptr);
    return length > 0 ? std::string(bytes, static_cast<std::size_t>(length)) : std::string("?");
}

}  // namespace standins::archive
