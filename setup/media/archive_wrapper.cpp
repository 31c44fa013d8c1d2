/*
 * Wraps the archive library's list and extract exports for callers that work with strings and
 * string lists. Both entry points catch rtl::Exception, including the one ArchiveLibrary throws
 * when the library cannot be bound, and turn it into false with errorText set. When the caller
 * gives no password or query callback, the defaults are installed and fed from process-wide
 * globals set just before the library call. Extracting without an entry list first lists the whole
 * archive and passes every name.
 */
#include "setup/media/archive_wrapper.h"

#include "setup/media/archive_binding_win32.h"
#include "setup/media/archive_target_list.h"
#include "setup/media/archive_time_text_win32.h"
#include "setup/rtl/exceptions.h"

#include <algorithm>
#include <cstring>

namespace setup::media {
namespace {

// Process-wide, unguarded: the engine runs one extraction at a time.
std::string g_defaultPassword;
// Read by DefaultQueryCallback; false makes it keep files that already exist.
bool g_defaultAnswer = false;

void ClearIfGiven(rtl::TStringList* list)
{
    if (list != nullptr) {
        list->Clear();
    }
}

// A null list drops the text, so callers can ask for only the columns they want.
void AddIfGiven(rtl::TStringList* list, std::string text)
{
    if (list != nullptr) {
        list->Add(std::move(text));
    }
}

}  // namespace

void SetDefaultArchivePassword(const std::string& password)
{
    g_defaultPassword = password;
}

void SetDefaultQueryAnswer(bool answer)
{
    g_defaultAnswer = answer;
}

int __stdcall DefaultPasswordCallback(char* buffer)
{
    // With no password left or no buffer, 0 is returned and nothing is written.
    if (g_defaultPassword.empty() || buffer == nullptr) {
        return 0;
    }
    // The library's buffer has a fixed size; a longer password is cut rather than overrunning it.
    const std::size_t length = std::min(g_defaultPassword.size(), kArchivePasswordBufferSize - 1);
    // Example: the password "abc" copies 3 bytes and writes the terminator at buffer[3].
    std::memcpy(buffer, g_defaultPassword.data(), length);
    buffer[length] = '\0';
    // A password is handed out once, so a wrong one is not offered again and again.
    g_defaultPassword.clear();
    return 1;
}

int __stdcall DefaultQueryCallback(std::int32_t, std::int32_t, std::uint32_t, std::uint32_t,
                                   std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                                   std::uint32_t, std::uint32_t)
{
    // Ignores every detail of the collision and gives the same answer for each file, so one
    // extraction either replaces all existing files or keeps them all.
    return g_defaultAnswer ? kArchiveAnswerReplace : kArchiveAnswerKeep;
}

int __stdcall DefaultNotifyCallback(std::int32_t, std::int32_t)
{
    // Always answers 1 and ignores the index and count.
    return 1;
}

int __stdcall DefaultProgressCallback(const char*, std::uint64_t, std::uint64_t)
{
    return 1;
}

std::string ArchiveErrorText()
{
    // Calls ArchiveLibrary, so it can itself throw rtl::Exception; inside ExtractArchiveFiles that
    // lands in its catch.
    return "#" + std::to_string(ArchiveLibrary().lastError());
}

std::string OpenErrorText(std::int32_t code)
{
    switch (code) {
        case kArchiveErrorNotFound:
            return "The archive file was not found";
        case kArchiveErrorIllegalPath:
            return "Illegal path used in a wildcard expression";
        case kArchiveErrorCannotOpen:
            return "The archive cannot be opened: unsupported archive or incorrect password";
        // Any other code gets the generic text.
        default:
            return "General failure opening archive";
    }
}

bool ListArchive(const std::string& archivePath, const std::string& password,
                 std::string& errorText, rtl::TStringList* names, rtl::TStringList* values,
                 rtl::TStringList* sizes, rtl::TStringList* secondSizes, rtl::TStringList* times,
                 ArchivePasswordCallback passwordCallback)
{
    try {
        errorText.clear();
        for (rtl::TStringList* list : {names, values, sizes, secondSizes, times}) {
            ClearIfGiven(list);
        }
        // The password reaches the library twice: through the default callback and as a direct
        // argument to openList.
        if (passwordCallback == nullptr) {
            SetDefaultArchivePassword(password);
            passwordCallback = DefaultPasswordCallback;
        }
        ArchiveEntry* entries = nullptr;
        std::int32_t count = 0;
        const ArchiveFunctions& library = ArchiveLibrary();
        ArchiveHandle handle = library.openList(archivePath.c_str(), 0, passwordCallback, 0, 0, 0,
                                                password.c_str(), &entries, &count);
        // On failure the lists stay empty, since they were cleared above, and the library's last
        // error picks the message.
        if (handle == nullptr) {
            errorText = OpenErrorText(library.lastError());
            return false;
        }
        // Each given list gets one line per entry in the same order, so line i of every list
        // describes the same entry. A null entries pointer yields no lines, whatever the count.
        for (std::int32_t i = 0; i < count && entries != nullptr; ++i) {
            const ArchiveEntry& entry = entries[i];
            AddIfGiven(names, entry.name != nullptr ? entry.name : "");
            AddIfGiven(values, std::to_string(entry.attributes));
            AddIfGiven(sizes, std::to_string(entry.size));
            AddIfGiven(secondSizes, std::to_string(entry.packedSize));
            if (times != nullptr) {
                times->Add(EntryTimeText(entry.time));
            }
        }
        library.closeList(handle);
        return true;
    } catch (const rtl::Exception& failure) {
        errorText = failure.Message();
        return false;
    }
}

bool ExtractArchiveFiles(const std::string& archivePath, const std::string& password,
                         const std::string& targetFolder, bool modeFlag, bool answerFlag,
                         std::string& errorText, const rtl::TStringList* entries,
                         ArchiveProgressCallback progress, ArchiveQueryCallback query,
                         ArchiveNotifyCallback notify, ArchivePasswordCallback passwordCallback)
{
    try {
        errorText.clear();
        // Holds the full listing when the caller gives no entries.
        rtl::TStringList allEntries;
        if (entries == nullptr) {
            // The listing uses the same password and callback, and a failure there returns its
            // error text unchanged.
            if (!ListArchive(archivePath, password, errorText, &allEntries, nullptr, nullptr,
                             nullptr, nullptr, passwordCallback)) {
                return false;
            }
            entries = &allEntries;
        }
        // Must live until extract returns, since the record it hands over points into its buffers.
        ArchiveTargetList targets(*entries);
        // The default password is set again after the listing, because DefaultPasswordCallback
        // clears it once it has handed it out.
        if (passwordCallback == nullptr) {
            SetDefaultArchivePassword(password);
            passwordCallback = DefaultPasswordCallback;
        }
        if (query == nullptr) {
            SetDefaultQueryAnswer(answerFlag);
            query = DefaultQueryCallback;
        }
        if (notify == nullptr) {
            notify = DefaultNotifyCallback;
        }
        if (progress == nullptr) {
            progress = DefaultProgressCallback;
        }
        const std::int32_t mode = modeFlag ? kArchiveModeFullPaths : kArchiveModeNoPaths;
        // A nonzero result from extract counts as success. Zero turns the library's last error
        // code into the text.
        if (ArchiveLibrary().extract(archivePath.c_str(), 1, targetFolder.c_str(), targets.Record(),
                                     mode, password.c_str(), passwordCallback, progress, notify,
                                     query) != 0) {
            return true;
        }
        errorText = ArchiveErrorText();
        return false;
    } catch (const rtl::Exception& failure) {
        errorText = failure.Message();
        return false;
    }
}

}  // namespace setup::media
