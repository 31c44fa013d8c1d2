/*
 * Builds the path to a suite library from a folder and a file name. It turns a raw registry read
 * into text and formats the missing-library messages and the four-part version text.
 * JoinLibraryPath adds one backslash and then collapses doubled ones. SuiteLibraryPath picks which
 * folder JoinLibraryPath gets.
 */
#include "suite/common/library_path.h"

namespace suite {

std::wstring TextFromRegistryData(const wchar_t* buffer, std::size_t reportedBytes)
{
    // A null buffer, or a size larger than the 520-byte buffer, gives empty text rather than a
    // read past the buffer.
    if (!buffer || reportedBytes > kRegistryTextBytes)
        return {};
    // The stored data need not end in a zero character: stop at the first one, or at the end of
    // what was read.
    const std::wstring_view read(buffer, reportedBytes / sizeof(wchar_t));
    // With no zero character, find gives npos, and substr(0, npos) keeps the whole view. An odd
    // byte count loses its last byte in the division: 15 bytes give 7 characters.
    return std::wstring(read.substr(0, read.find(L'\0')));
}

std::wstring CollapseDoubledBackslashes(std::wstring_view path)
{
    std::wstring result;
    result.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        result.push_back(path[i]);
        // Skipping the second of a pair stops that pair's backslash from starting a new pair. So
        // three backslashes become two: indices 0 and 1 collapse, and index 2 is kept.
        if (path[i] == L'\\' && i + 1 < path.size() && path[i + 1] == L'\\')
            ++i;
    }
    return result;
}

std::wstring JoinLibraryPath(std::wstring_view folder, std::wstring_view fileName)
{
    // No collapse happens here, so a bare file name comes back exactly as given.
    if (folder.empty())
        return std::wstring(fileName);
    std::wstring path(folder);
    path += L'\\';
    path += fileName;
    // A folder that already ends in a backslash gives one separator, not two. A leading UNC pair
    // also collapses to a single backslash.
    return CollapseDoubledBackslashes(path);
}

std::wstring SuiteLibraryPath(std::wstring_view recordedFolder, std::wstring_view programFolder,
                              std::wstring_view fileName)
{
    // Any non-empty recorded folder wins, even one that no longer exists on disk.
    return JoinLibraryPath(recordedFolder.empty() ? programFolder : recordedFolder, fileName);
}

std::wstring FolderOfPath(std::wstring_view path)
{
    const std::size_t slash = path.rfind(L'\\');
    if (slash == std::wstring_view::npos)
        return {};
    // The trailing backslash is kept, and JoinLibraryPath's collapse absorbs it later.
    return std::wstring(path.substr(0, slash + 1));
}

std::wstring MissingLibraryMessage(std::wstring_view fileName)
{
    return L"Could not locate necessary dll '" + std::wstring(fileName) + L"'";
}

std::wstring MissingExportMessage(std::wstring_view fileName, std::wstring_view exportName)
{
    return MissingLibraryMessage(fileName) + L" (" + std::wstring(exportName) + L")";
}

std::wstring MissingLanguageLibraryMessage(std::wstring_view path)
{
    return L"Could not locate necessary dll " + std::wstring(path);
}

std::wstring FormatVersionText(std::uint32_t mostSignificant, std::uint32_t leastSignificant)
{
    // Each 32-bit word splits into its high and low 16 bits. For example, 0x00070002 gives "7.2".
    return std::to_wstring(mostSignificant >> 16) + L'.' +
           std::to_wstring(mostSignificant & 0xFFFF) + L'.' +
           std::to_wstring(leastSignificant >> 16) + L'.' +
           std::to_wstring(leastSignificant & 0xFFFF);
}

}  // namespace suite
