// The shell's Recycle Bin folder as the product reads it: each entry's parsing name (its file in
// the bin's storage) and its normal display text (its former full path); emptied through the
// shell without confirmation, progress or sound. Where the shell gives an entry's bare name
// (Wine's bin), the stored file is looked for in the bin's storage folder only.
#pragma once

#include "suite/recyclebin/recycle_bin_source.h"

#include <windows.h>

#include <optional>
#include <string>

namespace trashwipe {

class ShellRecycleBin final : public IRecycleBinSource
{
public:
    // The owner of windows the shell may show while it enumerates. The storage folder that bare
    // names are completed in is the system's (`RecycleBinStorageFolder`) unless given.
    explicit ShellRecycleBin(HWND owner = nullptr,
                             std::optional<std::wstring> storageFolder = std::nullopt)
        : m_owner(owner), m_storageFolder(std::move(storageFolder))
    {}
    void SetOwner(HWND owner) noexcept { m_owner = owner; }
    RecycleBinListing List() override;
    void EmptyAll() override;

private:
    HWND m_owner;
    std::optional<std::wstring> m_storageFolder;
};

// The folder that holds the deleted files of a bin whose shell gives bare names: on Wine, the
// user's freedesktop trash ($XDG_DATA_HOME/Trash/files, else ~/.local/share/Trash/files) as a
// Windows path. Empty where there is none to be known (Windows, whose shell gives whole paths).
std::wstring RecycleBinStorageFolder();

}  // namespace trashwipe
