// Where the contents dialog gets the Recycle Bin's entries and how the bin is emptied: the shell's
// Recycle Bin folder in the product, a fixture folder in tests, so no test empties a real bin.
#pragma once

#include <string>
#include <vector>

namespace trashwipe {

struct RecycleBinEntry
{
    std::wstring realPath;     // the entry's file or folder inside the bin's storage
    std::wstring displayPath;  // its former full path
};

// The entries as listed, and whether the listing is whole: a shell call that failed leaves it
// short, which tells nothing of what the bin holds.
struct RecycleBinListing
{
    std::vector<RecycleBinEntry> entries;
    bool whole = true;
};

class IRecycleBinSource
{
public:
    // In the shell's enumeration order.
    virtual RecycleBinListing List() = 0;
    virtual void EmptyAll() = 0;
    // What was listed, whole or not.
    std::vector<RecycleBinEntry> Enumerate() { return List().entries; }

protected:
    ~IRecycleBinSource() = default;
};

}  // namespace trashwipe
