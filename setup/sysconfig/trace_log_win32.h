// The trace log's files on Windows. A log may be named where every user can make names first (the
// temporary folder of a run as SYSTEM), and it holds every variable and property the run knows,
// passwords typed on pages among them: it is written only into a file made new by the run with
// rules of the run's own (the account, SYSTEM, the administrators), or one judged the run's own
// (no link, no other names, an accepted owner; replaced by a new one when started anew), below
// folders that are no links, else into a new file under a free name beside it, which says why in
// its first line. A name whose folders are refused gets its log in the run's temporary folder,
// under a free name, saying so the same way. The folders are held from before they are judged
// until the log's file is made, through the last one's handle, so none can be swapped for a link
// in between. The file is held from its first write to the end of
// the process, its deletion not shared, so its name keeps leading to it when Windows Installer
// opens it by name to append its own log; its writing is shared only from then on.
#pragma once

#include <memory>
#include <vector>

#include "core/new_file_win32.h"
#include "core/own_names_win32.h"
#include "setup/sysconfig/trace_log.h"

namespace setup::sysconfig {

class Win32TraceLogFiles final : public ITraceLogFiles
{
public:
    // `temporaryFolder`: the run's, where a log whose folders are refused goes (the system's when
    // empty); `make` makes every new file the log is written to.
    explicit Win32TraceLogFiles(core::IOwnerSource& owners, std::wstring temporaryFolder = {},
                                core::NewFileMaker make = core::CreateNewFileOpenedAs);

    std::optional<std::string> Open(const std::string& path, bool startAnew) override;
    bool Append(const std::string& path, std::string_view bytes) override;
    // From this call on the file shares writing: Windows Installer opens it by name to add to it.
    std::string FileFor(const std::string& path) override;

private:
    struct HeldFile
    {
        std::string name;         // as the run gave it
        std::wstring path;        // the file written: the name's, or a free one elsewhere
        core::UniqueFile holder;  // writes at the end; shares no deletion
        core::FileIdentity identity;
        bool sharesWriting = false;
    };

    HeldFile* Find(const std::string& name);
    std::unique_ptr<HeldFile> Take(const std::string& name, bool startAnew, std::string& notice);
    // `folder`: the log's folder, held, through which its file is opened or made; none for the
    // run's temporary folder, where it is made by path.
    std::string TakeExisting(HeldFile& file, bool startAnew, void* folder);
    bool MadeUnderFreeName(HeldFile& file, const std::wstring& folder, const std::wstring& full,
                           unsigned firstAttempt, void* heldFolder);
    core::NewFileResult MakeNew(const std::wstring& path, core::UniqueFile& file, void* folder);
    bool ShareWriting(HeldFile& file);

    core::IOwnerSource& m_owners;
    std::wstring m_temporaryFolder;
    core::NewFileMaker m_make;
    std::vector<std::unique_ptr<HeldFile>> m_files;
};

// MakeTraceLogFolder with the maker of its missing folders given.
void MakeTraceLogFolder(const std::string& path, const core::FolderOnWayMaker& make);

}  // namespace setup::sysconfig
