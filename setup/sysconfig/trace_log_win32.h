// The trace log's files on Windows. A log may be named where every user can make names first (the
// temporary folder of a run as SYSTEM), and it holds every variable and property the run knows,
// passwords typed on pages among them: it is written only into a file made new by the run or
// judged the run's own (no link, no other names, an accepted owner), below folders that are no
// links, else into a new file under a free name beside it, which says why in its first line. The
// file is held from its first write to the end of the process, its deletion not shared, so its
// name keeps leading to it when Windows Installer opens it by name to append its own log.
#pragma once

#include <memory>
#include <vector>

#include "core/own_names_win32.h"
#include "setup/sysconfig/trace_log.h"

namespace setup::sysconfig {

class Win32TraceLogFiles final : public ITraceLogFiles
{
public:
    explicit Win32TraceLogFiles(core::IOwnerSource& owners) : m_owners(owners) {}

    std::optional<std::string> Open(const std::string& path, bool startAnew) override;
    bool Append(const std::string& path, std::string_view bytes) override;
    std::string FileFor(const std::string& path) override;

private:
    struct HeldFile
    {
        std::string name;         // as the run gave it
        std::wstring path;        // the file written: the name's, or a free one beside it
        core::UniqueFile holder;  // adds at the end; shares no deletion
        core::FileIdentity identity;
    };

    HeldFile* Find(const std::string& name);
    std::unique_ptr<HeldFile> Take(const std::string& name, std::string& notice);
    bool Empty(const HeldFile& file);

    core::IOwnerSource& m_owners;
    std::vector<std::unique_ptr<HeldFile>> m_files;
};

}  // namespace setup::sysconfig
