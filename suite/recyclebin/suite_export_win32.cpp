/*
 * Loads a suite library from the path the locator gives and binds one of its exports. The function
 * is returned together with the module it came from. On any failure the user sees an error message
 * and nullopt comes back.
 */
#include "suite/recyclebin/suite_export_win32.h"

#include "core/system_library_win32.h"
#include "suite/common/library_path.h"

#include <string>

namespace trashwipe {

std::optional<BoundExport> BindSuiteExport(suite::ISuiteLocator& locator,
                                           suite::IUserMessages& messages, const wchar_t* fileName,
                                           const char* exportName, ExportMessage message)
{
    const std::wstring path = suite::SuiteLibraryPath(locator.SuiteLibraryFolder(fileName),
                                                      locator.ModuleFolder(), fileName);
    core::UniqueModule library(core::LoadLibraryAtPath(path));
    if (!library) {
        // A library that cannot be loaded always gets the missing-library message.
        messages.Show(suite::MissingLibraryMessage(fileName), L"", suite::MessageIcon::Error);
        return std::nullopt;
    }
    FARPROC function = ::GetProcAddress(library.Get(), exportName);
    if (!function) {
        // The export name is widened one char at a time for the message.
        const std::string name(exportName);
        messages.Show(
            message == ExportMessage::NamesExport
                ? suite::MissingExportMessage(fileName, std::wstring(name.begin(), name.end()))
                : suite::MissingLibraryMessage(fileName),
            L"", suite::MessageIcon::Error);
        return std::nullopt;
    }
    // The module moves into the result together with the function, so the two are held together.
    return BoundExport{std::move(library), function};
}

}  // namespace trashwipe
