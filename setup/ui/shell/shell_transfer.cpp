/*
 * Builds and reads the byte blocks the shell exchanges for a drag or clipboard transfer: an
 * ID-list array of a parent folder and its items, and a file-drop list of UTF-16 paths. Numbers
 * are written and read as little-endian 32-bit values through the two local helpers. A parsed
 * block has its count, every offset and every list checked against its size before any is used.
 * ContinueDrag answers each poll of a running drag from the Escape key and the mouse buttons held.
 */
#include "setup/ui/shell/shell_transfer.h"

namespace setup::ui {

namespace {

// Byte size of the five 32-bit fields written before the names; the first field holds this value
// as the offset to the names.
constexpr std::size_t kDropFilesHeader = 20;

// Appends the low byte first, so 0x01020304 becomes the bytes 04 03 02 01.
void PutUint32(std::string& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Folds from the highest byte down to rebuild the little-endian value; the caller must make sure
// that at + 4 does not pass the end.
std::uint32_t GetUint32(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The list starting at the offset, cut to its own bytes; none when it runs past the block.
std::optional<IdList> ListAt(std::string_view block, std::uint32_t offset)
{
    // An offset equal to the size leaves an empty rest, which is left to IdListSize to judge.
    if (offset > block.size())
        return std::nullopt;
    const std::string_view rest = block.substr(offset);
    const std::size_t size = IdListSize(rest);
    if (size == 0)
        return std::nullopt;
    return IdList(rest.substr(0, size));
}

}  // namespace

std::string BuildIdListArray(const IdListArray& array)
{
    // An empty parent is written as the desktop's list, so the parent offset points at a list.
    const IdList parent = array.parent.empty() ? DesktopIdList() : array.parent;
    const std::size_t count = array.items.size();
    std::string block;
    PutUint32(block, static_cast<std::uint32_t>(count));
    // Lists start after the count and the count + 1 offsets: with two items, 4 + 4 * 3 = 16.
    std::size_t offset = 4 + 4 * (count + 1);
    std::string lists;
    PutUint32(block, static_cast<std::uint32_t>(offset));
    lists += parent.substr(0, IdListSize(parent));
    for (const IdList& item : array.items) {
        // Each offset is taken before its list is appended, so it points at the list's first byte.
        PutUint32(block, static_cast<std::uint32_t>(offset + lists.size()));
        const std::size_t size = IdListSize(item);
        // An item whose size is zero is written as the desktop's list, so its offset still points
        // at a list.
        lists += size ? item.substr(0, size) : DesktopIdList();
    }
    return block + lists;
}

std::optional<IdListArray> ParseIdListArray(std::string_view block)
{
    if (block.size() < 8)
        return std::nullopt;
    const std::uint32_t count = GetUint32(block, 0);
    // Every offset must lie inside the block before any is read.
    if (count > (block.size() - 8) / 4)
        return std::nullopt;
    IdListArray array;
    auto parent = ListAt(block, GetUint32(block, 4));
    if (!parent)
        return std::nullopt;
    array.parent = *parent;
    // Slot 4 holds the parent, so items start at i = 1; with the count capped above, the last
    // offset at 4 + 4 * count ends inside the block.
    for (std::uint32_t i = 1; i <= count; ++i) {
        auto item = ListAt(block, GetUint32(block, 4 + 4 * i));
        if (!item)
            return std::nullopt;
        array.items.push_back(*item);
    }
    return array;
}

std::string BuildDropFiles(const std::vector<std::u16string>& paths)
{
    std::string block;
    PutUint32(block, kDropFilesHeader);
    PutUint32(block, 0);  // the drop point
    PutUint32(block, 0);
    PutUint32(block, 0);  // not in the client area
    // A nonzero value here marks the names as UTF-16.
    PutUint32(block, 1);  // wide names
    auto putChar = [&](char16_t c) {
        block += static_cast<char>(c & 0xFF);
        block += static_cast<char>(c >> 8);
    };
    for (const std::u16string& path : paths) {
        // Zero units inside a path are dropped, so a path cannot end early and split into two
        // names.
        for (char16_t c : path)
            if (c != 0)
                putChar(c);
        putChar(0);
    }
    // The extra zero ends the list; with no paths the block is the header and a single zero unit.
    putChar(0);
    return block;
}

DragAnswer ContinueDrag(bool escapePressed, std::uint32_t keyState, std::uint32_t dragButton)
{
    const std::uint32_t buttons = kKeyLeftButton | kKeyRightButton | kKeyMiddleButton;
    // Any button other than the one dragging cancels: dragging with the left button (1) and
    // keyState 3 gives 3 & 18 = 2, so Cancel.
    if (escapePressed || (keyState & (buttons & ~dragButton)))
        return DragAnswer::Cancel;
    // keyState 1 with the left button dragging continues; 0 means the button was let go, so Drop.
    return (keyState & dragButton) ? DragAnswer::Continue : DragAnswer::Drop;
}

}  // namespace setup::ui
