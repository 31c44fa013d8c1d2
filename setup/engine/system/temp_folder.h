// Where the run works: its temporary folder as the system names it, where that serves, else a
// folder of the run's own in a place no other account may reach. Files the run writes whole
// there are closed once in place and then used by name, and what the programs it starts (Windows
// Installer's custom actions, elevated ones among them) extract there is run: where another
// account may change what is made there, that account could swap them in between. Decisions only:
// the system's answers come through the owner source.
#pragma once

#include <string>
#include <vector>

#include "core/own_names.h"
#include "core/path_way.h"
#include "setup/engine/system/unwaited_programs.h"

namespace setup::engine {

// What is read of a folder the run would work in, or make a folder of its own in.
struct PlaceFacts
{
    core::Owner owner = core::Owner::Unknown;
    bool othersMayReplaceEntries = true;  // on the folder itself (core::OthersMayReplaceEntries)
    // Others may add names to it, or change it otherwise (core::OthersMayChange): a drop folder's
    // "create files / create folders" for users.
    bool othersMayAddNames = true;
    core::HandedDown handedDown;  // to what is made in it
};

// Why a folder does not serve; None where it does.
enum class PlaceFault
{
    None,
    KeepsNoRules,        // a volume that keeps none (FAT, exFAT): every user may change anything
    ForeignOwner,        // another account's, or one whose owner cannot be read
    OthersMayReplace,    // others may delete, rename or replace what it holds
    OthersMayAddNames,   // others may make names in it first, which elevated programs then use
    HandsDownToFiles,    // the files made in it give others the right to change them
    HandsDownToFolders,  // so do the folders made in it
};

// Whether the run works in its temporary folder as found: the account's own or the system's, where
// no other account may add names, replace what it holds nor gets a right to change what is made
// there (inherit-only entries count: a drive's root hands Modify down to Authenticated Users).
// Another account that may add names makes first the fixed names elevated programs extract to.
PlaceFault JudgeTempFolder(const PlaceFacts& facts);

// Whether the run may make a folder of its own in the folder: as above, but neither who else may
// add names nor what it hands down is asked, since that folder is made new with rules of its own
// that inherit nothing.
PlaceFault JudgeOwnFolderPlace(const PlaceFacts& facts);

// Whether another account may rename a folder on a way (its folders' facts, the volume's root
// first), or make one anew there: a folder kept for a program the run leaves running is reached
// by its path once the run lets go of the way, and such an account could put its own in its place.
bool OthersMayRenameOnWay(const std::vector<core::WayFolder>& way);

// The end of a sentence after the folder's name ("... is not worked in as found: it ..."); empty
// for None.
std::string PlaceFaultReason(PlaceFault fault);

// Where a folder of the run's own may lie, in the order tried.
enum class PrivatePlace
{
    SystemTemp,             // Windows' SystemTemp, where it exists
    SystemEnvironmentTemp,  // the system's environment's TEMP, as the programs SYSTEM runs get it
    WindowsTemp,            // the Windows folder's Temp, which serves on every Windows
    LocalAppData,           // the account's local application data
    TempItself,             // the temporary folder the system names, where it is the account's
};

// An elevated run (an elevated token, or SYSTEM) works below the system's temporary folders; a run
// without elevation below its account's own folders (it may not make folders in the system's).
std::vector<PrivatePlace> PrivatePlacesFor(bool elevated);

// Whether the run's folders in the place lie in a container of the run's own: where every user may
// add names (the Windows folder's Temp), a name the run frees could be taken by another account at
// once, while a program the run started still works there by that path.
bool InOwnContainer(PrivatePlace place);

// What is read of a folder found at a container's name.
struct ContainerFacts
{
    bool link = true;  // a link, no folder, or one that opens as another object
    core::Owner owner = core::Owner::Unknown;
    bool othersMayChange = true;  // anyone else may add names to it or change it (OthersMayChange)
};

// Whether a folder found at a container's name is the run's kind's own, to work in: no link, an
// owner an object in a place every user may add to is accepted from, and nobody else may add
// names or change it. Anything else another account may have made first: the next name is tried.
bool ServesAsContainer(const ContainerFacts& facts);

// The container's name: "qbc", "qbc1", ...; made once and kept from run to run.
inline constexpr wchar_t kOwnContainerStem[] = L"qbc";

// The name of a folder of the run's own: "qbt", "qbt1", ... and, once all of them are taken (by
// another account, where the place is shared), "qbt" and a new GUID, which nobody can take first.
inline constexpr wchar_t kOwnFolderStem[] = L"qbt";

}  // namespace setup::engine
