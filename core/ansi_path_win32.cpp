#include "core/ansi_path_win32.h"

#include <windows.h>

#include "core/text_convert.h"

namespace core {

unsigned FileApiCodePage()
{
    return ::AreFileApisANSI() ? CP_ACP : CP_OEMCP;
}

std::optional<std::string> OwnAnsiForm(std::wstring_view text)
{
    const UINT codePage = FileApiCodePage();
    std::string ansi = WideToAnsi(text, codePage);
    if (text.empty() || AnsiToWide(ansi, codePage) != text)
        return std::nullopt;
    return ansi;
}

std::optional<std::string> OwnAnsiPathOrShortForm(const std::wstring& path)
{
    if (std::optional<std::string> own = OwnAnsiForm(path))
        return own;
    std::wstring shortForm(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetShortPathNameW(path.c_str(), shortForm.data(),
                                                 static_cast<DWORD>(shortForm.size()));
        if (length == 0)
            return std::nullopt;
        if (length < shortForm.size()) {
            shortForm.resize(length);
            break;
        }
        shortForm.resize(length);
    }
    // A name without a short form keeps its long one there, which reads back no better.
    return OwnAnsiForm(shortForm);
}

}  // namespace core
