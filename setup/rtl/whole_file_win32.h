// The file calls of a whole-file replacement on Windows.
#pragma once

#include <functional>
#include <utility>

#include "core/folder_rules.h"
#include "core/unique_handle.h"
#include "setup/rtl/whole_file.h"

namespace setup::rtl {

class Win32WholeFileSystem final : public IWholeFileSystem
{
public:
    // With `rules` every new file is made with those, nothing of its folder's. `beforeRename` is
    // called just before the new file is renamed into place, while it is still held: a test's
    // look at it then.
    explicit Win32WholeFileSystem(const core::FolderRules* rules = nullptr,
                                  std::function<void()> beforeRename = {})
        : m_rules(rules), m_beforeRename(std::move(beforeRename))
    {}
    NewFileResult CreateNew(const std::string& path) override;
    bool Write(std::string_view bytes) override;
    bool Flush() override;
    bool RenameOnto(const std::string& path) override;
    void Remove() override;

private:
    const core::FolderRules* m_rules;
    std::function<void()> m_beforeRename;
    core::UniqueFile m_file;
};

// ReplaceWholeFile through the Win32 file calls; the new file has `rules` when given, else its
// folder's.
bool ReplaceWholeFile(const std::string& path, std::string_view bytes,
                      const core::FolderRules* rules = nullptr);

// A whole new copy of the source put in the target's place the same way; false when the source
// cannot be read or the copy made.
bool CopyAsWholeFile(const std::string& source, const std::string& target);

// A copy of the source as a new file at the target, never over a file already there (Taken then,
// nothing written); a copy that fails part-way is deleted.
NewFileResult CopyAsNewFile(const std::string& source, const std::string& target);

}  // namespace setup::rtl
