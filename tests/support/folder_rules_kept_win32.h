// The access rules of what a run makes, read back from the system as far as it keeps them.
// Windows keeps each file's and folder's whole list. Wine keeps none: it turns the rules an object
// is made with, or given, into host modes and reads those back as rules of its own, with an entry
// for everybody exactly where the host lets others in. There the read-back tells only whether
// everybody has access; which accounts have is left unchecked. Which of the two the system does
// is probed with folders of the probe's own, none of the product's code.
#pragma once

#include <string>

#include "core/folder_rules.h"

namespace testsupport {

enum class RulesAnswer
{
    WholeList,       // the list an object is made with reads back as it was given
    EverybodyOrNot,  // only whether others may reach it (an entry for everybody or none)
    Nothing,         // neither: what reads back does not follow what was given
};

// Makes probe folders under `scratch` through the system's own calls, one with a rule alone and
// one with none, reads them back and removes them. A probe that cannot be made or read answers
// WholeList, which leaves the test to fail.
RulesAnswer RulesTheSystemAnswers(const std::wstring& scratch);

// What is wrong with the rules the file or folder at `path` reads back, against `expected`; empty
// when nothing is. Where the system keeps whole lists, the whole list; where it answers only
// whether everybody may reach the object, that everybody has no access (no entry for everybody),
// after a line "not checked: the whole list of rules read back from <what> ..." on standard
// output.
std::string WrongRulesReadBack(const std::wstring& path, const std::wstring& scratch,
                               const core::FolderRules& expected, const std::string& what);

// What is wrong with the file or folder at `path`, which is to take its folder's rules; empty when
// nothing is. Where the system keeps whole lists, its list must not be one of its own (inheriting
// nothing); where it answers only whether everybody may reach it, it must have the entry for
// everybody that an object made without rules shows there.
std::string WrongInheritedRulesReadBack(const std::wstring& path, const std::wstring& scratch,
                                        const std::string& what);

// Gives the file or folder at `path` an access list that lets everybody do everything, nothing
// inherited (under Wine, mode 777), as another account or an earlier build might have left it;
// true when its rules read back with an entry for everybody.
bool OpenToEveryone(const std::wstring& path);

// What the run makes for its own use in folders it did not make is given, spelled out: full control
// for SYSTEM, the administrators and the running account, nothing inherited.
core::FolderRules TheRunsOwnRules();

// Whether the folder's access list, as the system gives it, lets everybody add files to it: the
// test's own reading, none of the product's.
bool LetsEverybodyAdd(const std::wstring& path);

}  // namespace testsupport
