// A name beside which a light setup works: its folder held open as itself, so that everything the
// run makes there, moves aside, removes and puts back is done in that folder through handles,
// whatever the folder's path leads to by then (a link put at the folder's name is not followed).
#pragma once

#include <string>

#include "core/own_names_win32.h"
#include "core/unique_handle.h"
#include "setup/engine/statements/light_setup.h"

namespace setup::engine {

// What tells a file the run made from one made at its name after it is gone: its identity, and
// its creation time, since a file index may come back for a new file (a host's inode under Wine).
struct MadeFile
{
    core::FileIdentity identity;
    unsigned long long created = 0;
};
MadeFile MadeFileOf(void* file);

class HeldName
{
public:
    // Holds the folder of `path` (a full path), not keeping others from renaming it; false when
    // it cannot be opened.
    bool Open(const std::wstring& path);
    void* Folder() const { return m_folder.Get(); }
    const std::wstring& Name() const { return m_name; }
    const std::wstring& Path() const { return m_path; }

    // A new file under the first free name beside the name (name + `extension`, else name1 +
    // `extension`, ...), opened with `access` and `share`; the path made, empty when none.
    std::wstring CreateBeside(const wchar_t* extension, core::UniqueFile& file,
                              unsigned long access, unsigned long share) const;
    // Moves the object open as `object` (with DELETE access) to the first free name beside the
    // name, as CreateBeside names them; the path it took, empty when it could not be moved.
    std::wstring MoveBeside(void* object, const wchar_t* extension) const;

    // Takes the name again for `saved` (what waited under `savedPath`; none where nothing did),
    // once `ours` (what the run put there) is gone: ours is removed as itself, another object at
    // the name is moved aside as itself, and a held one is waited for, `tries` times.
    PutBackOutcome PutBack(const MadeFile& ours, core::UniqueFile& saved,
                           const std::wstring& savedPath, int tries) const;

private:
    // One try; true when nothing is left to do, `stuck` set when what waits cannot go back.
    bool PutBackOnce(const MadeFile& ours, core::UniqueFile& saved, PutBackOutcome& outcome,
                     bool& oursGone, bool& stuck) const;
    AtTheName WhatIsThere(const core::UniqueFile& there, const MadeFile& ours) const;

    core::UniqueFile m_folder;
    std::wstring m_name;
    std::wstring m_path;
};

}  // namespace setup::engine
