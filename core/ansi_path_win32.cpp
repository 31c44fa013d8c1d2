/*
 * Converts wide paths to the byte form of the ANSI file calls' code page, accepted only when it
 * converts back to the same wide text. OwnAnsiForm is that test; the other two fall back to the
 * system's short name for the existing part of a path.
 */
#include "core/ansi_path_win32.h"

#include <windows.h>

#include "core/existing_part.h"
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
    // An empty text is refused, so a result is never empty; a character swapped for a look-alike
    // makes the round trip differ.
    if (text.empty() || AnsiToWide(ansi, codePage) != text)
        return std::nullopt;
    return ansi;
}

std::optional<std::string> OwnAnsiPathOrShortForm(const std::wstring& path)
{
    if (std::optional<std::string> own = OwnAnsiForm(path))
        return own;
    std::wstring shortForm(MAX_PATH, L'\0');
    // On a too-small buffer GetShortPathNameW returns the size needed with its zero; the loop
    // grows the buffer to that and asks again until the copied length fits below it.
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

std::optional<std::string> OwnAnsiFormOfExistingPart(const std::wstring& path)
{
    if (std::optional<std::string> own = OwnAnsiForm(path))
        return own;
    const std::size_t existing = ExistingPartLength(path, [](std::wstring_view part) {
        return ::GetFileAttributesW(std::wstring(part).c_str()) != INVALID_FILE_ATTRIBUTES;
    });
    if (existing == 0)
        return std::nullopt;
    std::optional<std::string> head = OwnAnsiPathOrShortForm(path.substr(0, existing));
    if (!head || existing == path.size())
        return head;
    // The remainder names things not there yet and so has no short form; it keeps the separator
    // the head stops before.
    const std::optional<std::string> rest = OwnAnsiForm(std::wstring_view(path).substr(existing));
    if (!rest)
        return std::nullopt;
    return *head + *rest;
}

}  // namespace core
