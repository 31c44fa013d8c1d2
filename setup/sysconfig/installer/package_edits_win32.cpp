/*
 * Opens the product's package in direct mode and rewrites parts of it before Windows Installer
 * runs it: queued properties, new-instance identities, localized shortcut and ProgId texts, the
 * summary's word count and platform, and fresh component ids. Every edit opens the package through
 * OpenPackage, runs its statements through Execute, ExecuteWith or UpdateEveryRow, and ends with a
 * commit. Statements that fail are skipped without a report, but a package that cannot be opened
 * raises. PackageCodeMatches only reads from Windows Installer's product data and leaves the
 * package untouched.
 */
#include "setup/sysconfig/installer/package_edits_win32.h"

#include <algorithm>
#include <cctype>

#include "setup/engine/script/fast_strings.h"
#include "setup/engine/script/variables.h"
#include "setup/engine/system/file_utils_win32.h"
#include "setup/rtl/exceptions.h"
#include "setup/sysconfig/installer/msi_api.h"
#include "setup/sysconfig/installer/system_queries_win32.h"

namespace setup::sysconfig::installer {
namespace {

constexpr UINT kPidTemplate = 7;
constexpr UINT kPidRevNumber = 9;
constexpr UINT kPidWordCount = 15;
constexpr UINT kVtI4 = 3;
constexpr UINT kVtLpstr = 30;
constexpr int kComponent64Bit = 256;

// A package that cannot be opened gets none of its edits, and Windows Installer would run it
// without the properties the run queued: that ends the run. A single statement that fails inside an
// open package leaves it as it was in that respect only.
UniqueMsiHandle OpenPackage(const std::string& path)
{
    // Filled through Put by the open call; the handle is released when it goes out of scope, so
    // each edit's database closes at its return or when it raises.
    UniqueMsiHandle database;
    // Direct mode: every statement goes straight into the package.
    const UINT status =
        MsiApi().MsiOpenDatabaseA(path.c_str(), reinterpret_cast<LPCSTR>(2), database.Put());
    // A success status with a null handle is treated as a failure too, so callers never receive an
    // empty database.
    if (status != ERROR_SUCCESS || !database)
        throw rtl::Exception("The package \"" + path +
                             "\" cannot be opened for its edits: " + SystemErrorText(status));
    return database;
}

// Runs one statement; a failure leaves the package as it was in that respect.
void Execute(MSIHANDLE database, const std::string& sql, MSIHANDLE parameters = 0)
{
    // A statement whose view cannot be opened (a syntax error or a missing table) is dropped
    // silently; the result of running the view is not checked either.
    UniqueMsiHandle view;
    if (MsiApi().MsiDatabaseOpenViewA(database, sql.c_str(), view.Put()) != ERROR_SUCCESS)
        return;
    // A parameters value of 0 passes no record, for statements without "?" markers.
    MsiApi().MsiViewExecute(view.Get(), parameters);
    MsiApi().MsiViewClose(view.Get());
}

UniqueMsiHandle StringRecord(const std::vector<std::string>& fields)
{
    // Record fields are numbered from 1, so fields[0] fills field 1, matching the first "?" in the
    // statement.
    UniqueMsiHandle record(MsiApi().MsiCreateRecord(static_cast<UINT>(fields.size())));
    for (std::size_t i = 0; i < fields.size(); ++i)
        MsiApi().MsiRecordSetStringA(record.Get(), static_cast<UINT>(i + 1), fields[i].c_str());
    return record;
}

// Localized texts come from translators and may hold quotes: they go in parameter records,
// never into the statement's text.
void ExecuteWith(MSIHANDLE database, const std::string& sql, const std::vector<std::string>& fields)
{
    // The record outlives the statement's run, because Execute finishes before it is released.
    UniqueMsiHandle record = StringRecord(fields);
    Execute(database, sql, record.Get());
}

template <typename RowEdit>
void UpdateEveryRow(MSIHANDLE database, const char* sql, RowEdit edit)
{
    // Walks each row the SELECT yields, lets edit change the fetched record, and writes it back
    // with an update. The view is closed even when running it fails.
    UniqueMsiHandle view;
    if (MsiApi().MsiDatabaseOpenViewA(database, sql, view.Put()) != ERROR_SUCCESS)
        return;
    if (MsiApi().MsiViewExecute(view.Get(), 0) == ERROR_SUCCESS) {
        for (;;) {
            // A fresh handle for each row releases the previous record before the next fetch.
            UniqueMsiHandle row;
            if (MsiApi().MsiViewFetch(view.Get(), row.Put()) != ERROR_SUCCESS)
                break;  // the end of the rows, or a fetch error
            edit(row.Get());
            MsiApi().MsiViewModify(view.Get(), MSIMODIFY_UPDATE, row.Get());
        }
    }
    MsiApi().MsiViewClose(view.Get());
}

void SetSummaryText(MSIHANDLE summary, UINT field, const std::string& text)
{
    // Only the text argument counts for a string property; the integer and time arguments are
    // ignored.
    MsiApi().MsiSummaryInfoSetPropertyA(summary, field, kVtLpstr, 0, nullptr, text.c_str());
}

std::string Lower(std::string text)
{
    // The cast to unsigned char keeps tolower defined for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

void WriteMSIProperties(const std::string& packagePath, PackageInstanceState& instance,
                        MsiPropertyQueue& properties)
{
    // The flag is set before regenerating, so the component ids of one new instance are renewed
    // once even if later writes in this run raise. RegenerateComponentIds opens and commits the
    // package on its own before it is opened again below.
    if (instance.newInstanceMode && !instance.componentsRegenerated) {
        instance.componentsRegenerated = true;
        RegenerateComponentIds(packagePath);
    }
    // No queue at all returns before the package is opened. A queue that exists but holds no
    // entries still opens and commits the package, and no instance identity is written.
    auto queue = properties.TakeMSIPropertyQueue();
    if (!queue)
        return;
    UniqueMsiHandle database = OpenPackage(packagePath);
    for (std::size_t i = 0; i < queue->size(); ++i) {
        const QueuedProperty& property = (*queue)[i];
        // The instance identity goes in once, with the last queued property: the summary's
        // revision number becomes the cache id, the ProductCode row gets the new product code, and
        // the package is recorded as the one holding the instance data.
        if (i + 1 == queue->size() && instance.newInstanceMode) {
            UniqueMsiHandle summary;
            MsiApi().MsiGetSummaryInformationA(database.Get(), nullptr, 1, summary.Put());
            SetSummaryText(summary.Get(), kPidRevNumber, instance.cacheId);
            MsiApi().MsiSummaryInfoPersist(summary.Get());
            Execute(database.Get(), "UPDATE `Property` SET `Value`='" + instance.productCode +
                                        "' WHERE `Property`='ProductCode'");
            instance.instancePackagePath = packagePath;
        }
        // Newline escapes are decoded first, then every "'" becomes "$QUOTE$" so the value cannot
        // end the quoted literal; for example "it's" is written as "it$QUOTE$s".
        const std::string value =
            engine::StrReplace(engine::DecodeNewlines(property.value), "'", "$QUOTE$",
                               engine::kReplaceAll | engine::kReplaceIgnoreCase);
        // The insert fails harmlessly for a property the package has; the update then sets it.
        Execute(database.Get(), "INSERT INTO `Property` ( `Property` , `Value` ) VALUES ( '" +
                                    property.name + "' , '" + value + "' )");
        // Also updates a row inserted just above, which gives it the same value a second time.
        Execute(database.Get(), "UPDATE `Property` SET `Value`='" + value + "' WHERE `Property`='" +
                                    property.name + "'");
    }
    MsiApi().MsiDatabaseCommit(database.Get());
}

void LocalizeMSIShortcuts(const std::string& packagePath, const std::vector<std::string>& list)
{
    UniqueMsiHandle database = OpenPackage(packagePath);
    // Reads the list three entries at a time; a trailing group with fewer than three entries is
    // ignored, so a list of 7 entries makes 2 groups. Every shortcut in the directory gets the
    // same name and description.
    for (std::size_t i = 0; i + 2 < list.size(); i += 3) {
        ExecuteWith(database.Get(), "UPDATE `Shortcut` SET `Name`=? WHERE `Directory_`=?",
                    {list[i + 1], list[i]});
        ExecuteWith(database.Get(), "UPDATE `Shortcut` SET `Description`=? WHERE `Directory_`=?",
                    {list[i + 2], list[i]});
    }
    MsiApi().MsiDatabaseCommit(database.Get());
}

void LocalizeMSIProgIds(const std::string& packagePath, const std::vector<std::string>& list)
{
    UniqueMsiHandle database = OpenPackage(packagePath);
    for (std::size_t i = 0; i + 2 < list.size(); i += 3) {
        // The description is set while the row still has its old ProgId; the rename comes next,
        // because after it the WHERE on the old ProgId would match nothing.
        ExecuteWith(database.Get(), "UPDATE `ProgId` SET `Description`=? WHERE `ProgId`=?",
                    {list[i + 2], list[i]});
        ExecuteWith(database.Get(), "UPDATE `ProgId` SET `ProgId`=? WHERE `ProgId`=?",
                    {list[i + 1], list[i]});
    }
    MsiApi().MsiDatabaseCommit(database.Get());
}

void SetPackageWordCount(const std::string& packagePath)
{
    UniqueMsiHandle database = OpenPackage(packagePath);
    UniqueMsiHandle summary;
    MsiApi().MsiGetSummaryInformationA(database.Get(), nullptr, 1, summary.Put());
    // Sets the word count as an integer value; the text and time arguments are unused for this
    // type.
    MsiApi().MsiSummaryInfoSetPropertyA(summary.Get(), kPidWordCount, kVtI4, 8, nullptr, nullptr);
    MsiApi().MsiSummaryInfoPersist(summary.Get());
    MsiApi().MsiDatabaseCommit(database.Get());
}

void SetPackagePlatform(const std::string& packagePath, const std::string& platform)
{
    // Set inside the scope so the first database handle is closed and committed before the
    // component pass reopens the package.
    bool changed = false;
    {
        UniqueMsiHandle database = OpenPackage(packagePath);
        UniqueMsiHandle summary;
        MsiApi().MsiGetSummaryInformationA(database.Get(), nullptr, 1, summary.Put());
        char buffer[260] = {};
        DWORD size = sizeof(buffer);
        UINT type = 0;
        INT intValue = 0;
        FILETIME time{};
        MsiApi().MsiSummaryInfoGetPropertyA(summary.Get(), kPidTemplate, &type, &intValue, &time,
                                            buffer, &size);
        // strnlen keeps the length inside the buffer even if the text fills it without a
        // terminator; a failed read leaves the buffer zeroed and gives an empty template.
        const std::string templateText(buffer, ::strnlen(buffer, sizeof(buffer)));
        const auto separator = templateText.find(';');
        // The template is "platform;languages"; with no ';' the whole text is the platform and the
        // language part is empty.
        std::string platformPart = templateText.substr(0, separator);
        const std::string languagePart =
            separator == std::string::npos ? std::string() : templateText.substr(separator + 1);
        // Any platform other than "Win32" or "ia64" maps to "x64".
        const std::string target = platform == "Win32"  ? "Intel"
                                   : platform == "ia64" ? "Intel64"
                                                        : "x64";
        changed = platformPart != target;
        if (changed)
            platformPart = target;
        // The template is always rewritten, even when unchanged. For example "Intel;1033" with
        // platform "x64" becomes "x64;1033", and a template without ';' gains a trailing ';'.
        SetSummaryText(summary.Get(), kPidTemplate, platformPart + ";" + languagePart);
        MsiApi().MsiSummaryInfoPersist(summary.Get());
        MsiApi().MsiDatabaseCommit(database.Get());
    }
    // Component attributes are rewritten only when the template's platform changed, so a package
    // already marked for the target keeps its component bits as they are.
    if (!changed)
        return;
    UniqueMsiHandle database = OpenPackage(packagePath);
    const bool is64Bit = platform != "Win32";
    // Every component gets the 64-bit bit set for a platform other than "Win32" and cleared for
    // "Win32", with its other attribute bits kept.
    UpdateEveryRow(database.Get(), "SELECT `Attributes` FROM `Component`", [&](MSIHANDLE row) {
        int attributes = MsiApi().MsiRecordGetInteger(row, 1);
        attributes = is64Bit ? (attributes | kComponent64Bit) : (attributes & ~kComponent64Bit);
        MsiApi().MsiRecordSetInteger(row, 1, attributes);
    });
    MsiApi().MsiDatabaseCommit(database.Get());
}

void RegenerateComponentIds(const std::string& packagePath)
{
    UniqueMsiHandle database = OpenPackage(packagePath);
    // Every component gets a newly created GUID, so an installed new instance shares no component
    // ids with earlier ones.
    UpdateEveryRow(database.Get(), "SELECT `ComponentId` FROM `Component`", [](MSIHANDLE row) {
        MsiApi().MsiRecordSetStringA(row, 1, engine::CreateGuidString().c_str());
    });
    MsiApi().MsiDatabaseCommit(database.Get());
}

bool PackageCodeMatches(const std::string& productCode, const std::string& packageCode)
{
    char buffer[260] = {};
    DWORD size = sizeof(buffer);
    // Any failure (an unknown product, or a code that does not fit the buffer) counts as no match.
    if (MsiApi().MsiGetProductInfoA(productCode.c_str(), "PackageCode", buffer, &size) !=
        ERROR_SUCCESS)
        return false;
    return Lower(std::string(buffer, ::strnlen(buffer, sizeof(buffer)))) == Lower(packageCode);
}

}  // namespace setup::sysconfig::installer
