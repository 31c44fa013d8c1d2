// The file operations the media workers place files with: the folder view of the walkers plus
// moving and copying single files.
#pragma once

#include <memory>
#include <string>

#include "setup/engine/system/file_system_view.h"

namespace setup::engine {

class IMediaFiles : public IFileSystemView
{
public:
    virtual bool FileExists(const std::string& path) = 0;
    // Fails when the target exists.
    virtual bool Move(const std::string& from, const std::string& to) = 0;
    // Moves a file onto a name on its own volume, replacing what is there only once the move is
    // done; fails across volumes, and leaves what is there as it was when it fails.
    virtual bool MoveReplacing(const std::string& from, const std::string& to) = 0;
    virtual bool Copy(const std::string& from, const std::string& to, bool overwrite) = 0;
    virtual std::uint64_t Size(const std::string& path) = 0;  // 0 when missing
    // NTFS compression of a file or folder; media work goes on when it fails.
    virtual void Compress(const std::string& path, bool compress) = 0;
    // A view for one transfer: one walk (NewWalk) whose moves and copies take a file only as the
    // entry its folder holds, with that folder and every folder above it judged, into a folder
    // judged the same way; nothing when this view keeps nothing between calls.
    virtual std::unique_ptr<IMediaFiles> NewTransfer() { return nullptr; }
};

// The view one transfer works through: the one `files` makes for a transfer, else `files`.
class OneTransfer
{
public:
    explicit OneTransfer(IMediaFiles& files)
        : m_own(files.NewTransfer()), m_view(m_own ? *m_own : files)
    {}
    IMediaFiles& View() const { return m_view; }

private:
    std::unique_ptr<IMediaFiles> m_own;
    IMediaFiles& m_view;
};

// Creates the folder with its missing parents; false when it still does not exist.
bool ForceMediaFolder(IMediaFiles& files, const std::string& folder);

}  // namespace setup::engine
