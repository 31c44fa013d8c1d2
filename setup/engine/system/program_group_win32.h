// The programs the run starts, as one group: a job object the run's own process joins before its
// first program starts, so that every program it starts, waited for or not, and every program those
// start (a launcher's child that outlives it) is a member without being told. The run's end keeps
// its folder for the members still running (unwaited_programs: KeptFor).
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "core/unique_handle.h"
#include "setup/engine/system/unwaited_programs.h"

namespace setup::engine {

class ProgramGroup
{
public:
    // Makes the group and puts the run's own process in it; once. Where Windows refuses (a process
    // already in a job that takes no other, as before Windows 8) the run knows only the programs
    // it starts itself, and WhyNotFormed says why, for the trace log.
    void Form();
    bool Formed() const { return static_cast<bool>(m_job); }
    const std::string& WhyNotFormed() const { return m_whyNot; }

    // A program the run started, open as `process`: the run's own child is a member already; one
    // the system started for it (elevated, under another logon, with the desktop's token) is added,
    // or, where that is refused, watched by itself. Any thread.
    void Started(void* process);

    // What the run's end keeps its folder for: the members still running (the run's own process
    // aside), and whether every program the run started is known.
    ProgramsAtTheEnd AtTheEnd() const;

private:
    core::UniqueKernelHandle m_job;
    bool m_tried = false;
    std::string m_whyNot;
    mutable std::mutex m_lock;
    bool m_anyStarted = false;
    std::vector<StartedProgram> m_outside;  // started, but not members
};

}  // namespace setup::engine
