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
    bool IsOpen() const { return static_cast<bool>(m_folder); }
    void* Folder() const { return m_folder.Get(); }
    const std::wstring& Name() const { return m_name; }
    const std::wstring& Path() const { return m_path; }

    // A new file of the run's own under the first free name beside the name (name + `extension`,
    // else name1 + `extension`, ...): made with the run's own access rules, nothing of the
    // folder's, so that no other account may write it, and opened to be written, sharing
    // nothing; the path made, empty when none.
    std::wstring CreateBeside(const wchar_t* extension, core::UniqueFile& file) const;
    // Moves the object open as `object` (with DELETE access) to the first free name beside the
    // name, as CreateBeside names them; the path it took, empty when it could not be moved.
    std::wstring MoveBeside(void* object, const wchar_t* extension) const;

private:
    core::UniqueFile m_folder;
    std::wstring m_name;
    std::wstring m_path;
};

// A name the run lends to an object of its own for a while: what held it waits aside under a free
// name of its own (name + ".nox", else the next free one), held as itself until it goes back
// through that handle. The run's object is held at the name from its placing until the put-back,
// and leaves the name only while it is the one made: replaced by what waited in one step, so that
// the name is never free for another, or removed where nothing waits.
class BorrowedName
{
public:
    // Holds the folder of `path` (HeldName::Open).
    bool Open(const std::wstring& path) { return m_place.Open(path); }
    const HeldName& Place() const { return m_place; }
    // Where what held the name waits; empty while nothing does.
    const std::wstring& SavedPath() const { return m_savedPath; }
    // What waits, held open for reading; null while nothing does.
    void* Saved() const { return m_saved.Get(); }
    // The run's object at the name, held open for reading; null while it is not held.
    void* Held() const { return m_held.Get(); }

    // Moves `holder` (what holds the name, open with DELETE access) aside and keeps it, held,
    // until it goes back; false, `holder` left with the caller, when it cannot be moved.
    bool SetAside(core::UniqueFile& holder);
    // Puts `ours` (a new file made beside the name, open to be written) at the name, lets go of
    // it and holds it there for reading, sharing only reading, until the put-back: nobody writes,
    // replaces, moves or deletes it meanwhile, and a program still starts from it or loads it.
    // False when it cannot be put there, or is not the file placed once held (changed in the
    // moment between, or held by another so that it cannot be held): `ours` is then removed where
    // it was not placed, and the put-back (PutBack) is left to the caller.
    bool PutInPlace(core::UniqueFile& ours);
    // Takes the name again for what waited, once the run's object is no longer used: that object
    // is let go and replaced as itself in one step (removed where nothing waits), another object
    // at the name is moved aside as itself, and a held one is waited for, `tries` times.
    PutBackOutcome PutBack(int tries = kPutBackTries);

private:
    // One try; true when nothing is left to do, `stuck` set when what waits cannot go back.
    bool PutBackOnce(PutBackOutcome& outcome, bool& oursGone, bool& stuck);
    // What waited renamed to the name, replacing what is there or not; whether it was.
    bool TakeNameBack(bool replace);
    AtTheName WhatIsThere(const core::UniqueFile& there) const;
    bool IsTheOneMade(void* file) const;

    HeldName m_place;
    MadeFile m_made;
    core::UniqueFile m_held;
    core::UniqueFile m_saved;
    std::wstring m_savedPath;
};

}  // namespace setup::engine
