/*
 * Helpers for installer tests that work on a temporary copy of a test package and read or change
 * its database and summary information through MsiApi(). CopyPackage copies the package into a
 * folder from MakeTempFolder and lays out the source files for each product beside it.
 * QueryStrings and QueryIntegers run one SQL query through ForEachRow and return the first column
 * of each fetched row, or nothing when any step fails. RunStatement opens the package for writing,
 * raises on failure and commits. SummaryText and SummaryInteger read one summary field through
 * ReadSummary.
 */
#include "setup/sysconfig/testing/installer_test_packages_win32.h"

#include <windows.h>

#include <fstream>
#include <sstream>

#include "core/unique_handle.h"
#include "setup/sysconfig/installer/msi_api.h"
#include "tests/support/scratch_removal_win32.h"

namespace setup::sysconfig::installer::testing {
namespace {

// Slashes become backslashes behind a Z: drive, for example "/src/pkgs" becomes "Z:\src\pkgs".
std::string WindowsPath(std::string unixPath)
{
    for (char& c : unixPath)
        if (c == '/')
            c = '\\';
    return "Z:" + unixPath;
}

// write selects persist mode 2, otherwise 0, which the queries use. A failed open leaves the
// handle empty, and ForEachRow checks for that.
UniqueMsiHandle OpenDatabase(const std::string& packagePath, bool write)
{
    UniqueMsiHandle database;
    MsiApi().MsiOpenDatabaseA(packagePath.c_str(),
                              write ? reinterpret_cast<LPCSTR>(2) : reinterpret_cast<LPCSTR>(0),
                              database.Put());
    return database;
}

// Opens, prepares and executes a view, then calls read with each fetched row. Any failed step just
// ends with no rows.
template <typename Read>
void ForEachRow(const std::string& packagePath, const std::string& sql, Read read)
{
    UniqueMsiHandle database = OpenDatabase(packagePath, false);
    UniqueMsiHandle view;
    if (!database ||
        MsiApi().MsiDatabaseOpenViewA(database.Get(), sql.c_str(), view.Put()) != ERROR_SUCCESS ||
        MsiApi().MsiViewExecute(view.Get(), 0) != ERROR_SUCCESS)
        return;
    for (;;) {
        UniqueMsiHandle row;
        // Any result other than success ends the loop, which includes running out of rows.
        if (MsiApi().MsiViewFetch(view.Get(), row.Put()) != ERROR_SUCCESS)
            break;
        read(row.Get());
    }
    MsiApi().MsiViewClose(view.Get());
}

void CopyOrFail(const std::string& from, const std::string& to)
{
    // Passing FALSE lets the copy overwrite a file already at the destination.
    if (!::CopyFileA(from.c_str(), to.c_str(), FALSE))
        throw std::runtime_error("cannot copy " + from);
}

}  // namespace

std::string MakeTempFolder(const std::string& name)
{
    char temp[MAX_PATH] = {};
    ::GetTempPathA(sizeof(temp), temp);
    // For example, name "probe" in process 1234 gives "<temp>installer_test_probe_1234\". A tree
    // left by an earlier run with the same name is removed before the folder is created.
    const std::string folder = std::string(temp) + "installer_test_" + name + "_" +
                               std::to_string(::GetCurrentProcessId()) + "\\";
    testsupport::RemoveScratchTree(folder);
    ::CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

std::string CopyPackage(const std::string& name, const std::string& folder)
{
    const std::string packages = WindowsPath(INSTALLER_TEST_PACKAGES) + "\\";
    const std::string sources = WindowsPath(INSTALLER_TEST_SOURCES) + "\\";
    const std::string packagePath = folder + name + ".msi";
    CopyOrFail(packages + name + ".msi", packagePath);
    // The uncompressed source: the product's folder below the package's folder.
    for (const char* product : {"ProbeProduct", "ProbeRefused"}) {
        const std::string productFolder = folder + product + "\\";
        ::CreateDirectoryA(productFolder.c_str(), nullptr);
        CopyOrFail(sources + "alpha.txt", productFolder + "alpha.txt");
        CopyOrFail(sources + "beta.txt", productFolder + "beta.txt");
    }
    return packagePath;
}

bool FileExists(const std::string& path)
{
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> QueryStrings(const std::string& packagePath, const std::string& sql)
{
    std::vector<std::string> values;
    // Each row contributes its column 1 as a string.
    ForEachRow(packagePath, sql, [&](MSIHANDLE row) { values.push_back(RecordString(row, 1)); });
    return values;
}

std::vector<int> QueryIntegers(const std::string& packagePath, const std::string& sql)
{
    std::vector<int> values;
    ForEachRow(packagePath, sql,
               [&](MSIHANDLE row) { values.push_back(MsiApi().MsiRecordGetInteger(row, 1)); });
    return values;
}

void RunStatement(const std::string& packagePath, const std::string& sql)
{
    UniqueMsiHandle database = OpenDatabase(packagePath, true);
    UniqueMsiHandle view;
    if (MsiApi().MsiDatabaseOpenViewA(database.Get(), sql.c_str(), view.Put()) != ERROR_SUCCESS)
        throw std::runtime_error("cannot prepare " + sql);
    // Prepare and execute failures raise separately, so the message says which step failed.
    if (MsiApi().MsiViewExecute(view.Get(), 0) != ERROR_SUCCESS)
        throw std::runtime_error("cannot run " + sql);
    MsiApi().MsiViewClose(view.Get());
    // The commit makes the change persist in the package file.
    MsiApi().MsiDatabaseCommit(database.Get());
}

std::string PropertyValue(const std::string& packagePath, const std::string& name)
{
    const auto values =
        QueryStrings(packagePath, "SELECT `Value` FROM `Property` WHERE `Property`='" + name + "'");
    // "<absent>" tells a missing property apart from one whose value is empty.
    return values.empty() ? "<absent>" : values.front();
}

namespace {

UINT ReadSummary(const std::string& packagePath, unsigned field, INT& number, std::string& text)
{
    UniqueMsiHandle summary;
    MsiApi().MsiGetSummaryInformationA(0, packagePath.c_str(), 0, summary.Put());
    // The buffer starts zeroed, so text comes out empty when the field holds no string.
    char buffer[512] = {};
    DWORD size = sizeof(buffer);
    UINT type = 0;
    FILETIME time{};
    MsiApi().MsiSummaryInfoGetPropertyA(summary.Get(), field, &type, &number, &time, buffer, &size);
    text = buffer;
    // Returns the type the field was read as. number and text hold whichever applies.
    return type;
}

}  // namespace

std::string SummaryText(const std::string& packagePath, unsigned field)
{
    INT number = 0;
    std::string text;
    // Only the text output is used; the number is discarded.
    ReadSummary(packagePath, field, number, text);
    return text;
}

int SummaryInteger(const std::string& packagePath, unsigned field)
{
    INT number = 0;
    std::string text;
    // Only the number output is used; the text is discarded.
    ReadSummary(packagePath, field, number, text);
    return number;
}

}  // namespace setup::sysconfig::installer::testing
