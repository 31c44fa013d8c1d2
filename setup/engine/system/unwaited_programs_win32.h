// The programs a run started without waiting, as the system tells them apart, and the folders of
// the run's own that earlier runs kept for them (unwaited_programs).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/own_names.h"
#include "setup/engine/system/unwaited_programs.h"

namespace setup::engine {

// The process open as `process`; nothing where there is none or it cannot be read.
std::optional<StartedProgram> StartedProgramOf(void* process);

// Whether the program has ended: its id names no process now, or one made at another time, or one
// that has ended. Where the system does not tell (a process the run may not ask about), it has not.
bool ProgramHasEnded(const StartedProgram& program);

// The system's answer of whether a noted program has ended (ProgramHasEnded).
class SystemProgramStates final : public IProgramStates
{
public:
    bool HasEnded(const StartedProgram& program) override;
};

// The note of `programs` (KeptNoteText), a new file in the folder held open as `folder`, made
// through its handle; false when it cannot be written.
bool WriteKeptNote(void* folder, const std::vector<StartedProgram>& programs);

// The folders earlier runs kept in the place held as `place` (at `placePath`) that nothing uses any
// more, removed: a folder of the run's stem ("qbt...") other than `own`, opened as itself with its
// deletion (which fails while a run still holds it) and held, judged through `owners` as the run's
// own (a folder, no link, an accepted owner, rules that let no other account change it), by its
// note (every program noted ended, as `states` tells) and by what it holds (KeptFolderMayGo), then
// emptied by a walk that follows no link but the volumes mounted in folders the run holds on the
// place's way (`mountsHeld`), and removed through that handle.
void RemoveEndedKeptFolders(void* place, const std::wstring& placePath, core::IOwnerSource& owners,
                            const std::wstring& own, IProgramStates& states,
                            const std::vector<std::wstring>& mountsHeld = {});

}  // namespace setup::engine
