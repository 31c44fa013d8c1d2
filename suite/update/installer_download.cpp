/*
 * Fetches the update's installer through three interfaces: the network source, the file and the
 * progress display. DownloadInstaller opens the source, then claims a file name that no earlier
 * run left behind, using InstallerNameOfItsOwn. It then copies the body into that file in pieces
 * of kDownloadPiece bytes until a read returns 0, reporting the percent and polling for cancel
 * after each piece. Every return made after the file was created closes it first and carries its
 * path and the bytes written, so the caller can find a partial file.
 */
#include "suite/update/installer_download.h"

#include "suite/update/update_answer.h"

#include <vector>

namespace update {
namespace {

// Files of the name left by earlier runs are skipped; this many means something else is wrong.
constexpr unsigned kMaxAttempts = 1000;

}  // namespace

std::wstring InstallerNameOfItsOwn(const std::wstring& localPath, unsigned attempt)
{
    if (attempt == 0)
        return localPath;
    const std::size_t slash = localPath.find_last_of(L"\\/");
    std::size_t dot = localPath.find_last_of(L'.');
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))
        dot = localPath.size();
    // Example: "C:\dl\setup.exe" at attempt 1 gives "C:\dl\setup-2.exe", so the first numbered
    // name ends in -2. In "C:\a.b\setup" the only dot is before the last slash, so the number is
    // appended at the end: "C:\a.b\setup-2".
    return localPath.substr(0, dot) + L"-" + std::to_wstring(attempt + 1) + localPath.substr(dot);
}

DownloadResult DownloadInstaller(const std::wstring& url, const std::wstring& localPath,
                                 std::int64_t announcedSize, IDownloadSource& source,
                                 IInstallerFile& file, IDownloadProgress& progress)
{
    const std::optional<int> status = source.Open(url);
    // Cancel is checked before any file is created, so a cancel while connecting leaves nothing on
    // disk.
    if (progress.CancelRequested())
        return {DownloadOutcome::Cancelled, 0, {}};
    // An error page is not an installer: it is neither saved nor started.
    if (!status || *status != 200 || localPath.empty())
        return {DownloadOutcome::NoConnection, 0, {}};
    std::wstring path;
    // Failed stops the search at once; any other result that is not Created means the name is
    // taken, and the next name is tried.
    for (unsigned attempt = 0; path.empty() && attempt < kMaxAttempts; ++attempt) {
        const std::wstring name = InstallerNameOfItsOwn(localPath, attempt);
        const core::NewFileResult created = file.CreateNew(name);
        if (created == core::NewFileResult::Failed)
            break;
        if (created == core::NewFileResult::Created)
            path = name;
    }
    if (path.empty())
        return {DownloadOutcome::NoConnection, 0, {}};

    // The announced length is read once, before the body, and is only compared after the last
    // read.
    const std::optional<std::uint64_t> length = source.Length();
    std::vector<std::uint8_t> buffer(kDownloadPiece);
    std::uint64_t total = 0;
    for (;;) {
        const std::optional<std::size_t> read = source.Read(buffer);
        if (!read) {
            file.Close();
            return {DownloadOutcome::ConnectionLost, total, path};
        }
        if (*read == 0)
            break;
        if (!file.Write(std::span<const std::uint8_t>(buffer.data(), *read))) {
            file.Close();
            return {DownloadOutcome::ConnectionLost, total, path};
        }
        total += *read;
        // The percent is taken against announcedSize from the caller, not against the length the
        // server sent.
        progress.Percent(DownloadPercent(total, announcedSize));
        if (progress.CancelRequested()) {
            file.Close();
            return {DownloadOutcome::Cancelled, total, path};
        }
    }
    file.Close();
    // A connection closed early ends the body like its end does: only the length tells them apart.
    if (length && total != *length)
        return {DownloadOutcome::ConnectionLost, total, path};
    return {DownloadOutcome::Complete, total, path};
}

}  // namespace update
