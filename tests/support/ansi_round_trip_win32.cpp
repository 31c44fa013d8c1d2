/*
 * Converts a wide text to the code page the ANSI file functions currently use and back, and
 * reports whether it returned unchanged.
 */
#include "tests/support/ansi_round_trip_win32.h"

#include <windows.h>

namespace testsupport {

bool AnsiFileCodePageHolds(const std::wstring& text)
{
    const UINT codePage = ::AreFileApisANSI() ? CP_ACP : CP_OEMCP;
    const int length = static_cast<int>(text.size());
    const int bytes =
        ::WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return false;
    std::string narrow(static_cast<size_t>(bytes), '\0');
    ::WideCharToMultiByte(codePage, 0, text.data(), length, narrow.data(), bytes, nullptr, nullptr);
    const int characters = ::MultiByteToWideChar(codePage, 0, narrow.data(), bytes, nullptr, 0);
    if (characters <= 0)
        return false;
    std::wstring back(static_cast<size_t>(characters), L'\0');
    ::MultiByteToWideChar(codePage, 0, narrow.data(), bytes, back.data(), characters);
    // Characters the code page lacks come back as its default character or a best-fit look-alike,
    // so any such character makes the two texts differ.
    return back == text;
}

}  // namespace testsupport
