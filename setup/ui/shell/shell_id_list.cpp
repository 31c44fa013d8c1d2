/*
 * Reads and builds item ID lists as raw bytes. ItemOffsets walks the chain of count-led items
 * once, and every reader here (count, size, parent, item, last, payload) works out its answer from
 * those offsets. When the walk fails, a reader returns nullopt, 0 or a missing (empty) list.
 * Builders assemble the item bytes and pass them through Terminated, which appends the two-byte
 * zero terminator, so every non-empty result ends with one.
 */
#include "setup/ui/shell/shell_id_list.h"

#include <cstdint>
#include <vector>

namespace setup::ui {

namespace {

// Reads the 16-bit little-endian count at offset; the caller must ensure offset + 1 lies inside
// the bytes. For example, bytes 0x14 0x00 give 20.
std::size_t CountAt(std::string_view list, std::size_t offset)
{
    return static_cast<unsigned char>(list[offset]) |
           (static_cast<std::size_t>(static_cast<unsigned char>(list[offset + 1])) << 8);
}

// The offsets of the items; none when the chain runs past the bytes or lacks its terminator.
std::optional<std::vector<std::size_t>> ItemOffsets(std::string_view list)
{
    std::vector<std::size_t> offsets;
    std::size_t offset = 0;
    // Reading a count needs two bytes. Leaving the loop means no zero terminator was reached
    // inside the bytes, so the chain is malformed.
    while (offset + 2 <= list.size()) {
        const std::size_t count = CountAt(list, offset);
        if (count == 0)
            return offsets;
        // A count under 2 could not hold its own two-byte field, and a count past the remaining
        // bytes would run the item beyond the list.
        if (count < 2 || count > list.size() - offset)
            return std::nullopt;
        offsets.push_back(offset);
        offset += count;
    }
    return std::nullopt;
}

IdList Terminated(std::string_view items)
{
    IdList list(items);
    list.append(2, '\0');
    return list;
}

}  // namespace

IdList DesktopIdList()
{
    return IdList(2, '\0');
}

IdList MakeIdItem(std::string_view bytes)
{
    // The count includes its own two bytes: a 3-byte payload gives count 5, stored low byte first
    // as 0x05 0x00.
    const std::size_t count = bytes.size() + 2;
    IdList item;
    item.push_back(static_cast<char>(count & 0xFF));
    item.push_back(static_cast<char>((count >> 8) & 0xFF));
    item.append(bytes);
    return Terminated(item);
}

std::optional<std::size_t> IdListCount(std::string_view list)
{
    auto offsets = ItemOffsets(list);
    if (!offsets)
        return std::nullopt;
    return offsets->size();
}

std::size_t IdListSize(std::string_view list)
{
    auto offsets = ItemOffsets(list);
    if (!offsets)
        return 0;
    if (offsets->empty())
        return 2;
    // The last item's offset plus its count is where the terminator starts, and 2 more includes
    // it. With items at offset 0 (count 5) and offset 5 (count 4), the size is 5 + 4 + 2 = 11.
    return offsets->back() + CountAt(list, offsets->back()) + 2;
}

IdList ConcatIdLists(std::string_view first, std::string_view second)
{
    const std::size_t a = IdListSize(first);
    const std::size_t b = IdListSize(second);
    if (a == 0 && b == 0)
        return {};
    // Size minus 2 drops each part's terminator so the items run on. A missing part (size 0) adds
    // nothing, and Terminated appends the single terminator.
    IdList joined(first.substr(0, a > 0 ? a - 2 : 0));
    joined.append(second.substr(0, b > 0 ? b - 2 : 0));
    return Terminated(joined);
}

IdList IdListParent(std::string_view list, std::size_t n)
{
    auto offsets = ItemOffsets(list);
    if (!offsets || n > offsets->size())
        return {};
    const std::size_t keep = offsets->size() - n;
    // With n = 0 every item is kept, so the cut falls where the terminator starts. Otherwise it
    // falls at the first dropped item's offset: with items at 0, 5 and 9 and n = 1, keep is 2 and
    // the cut is at 9.
    const std::size_t end = keep == offsets->size() ? IdListSize(list) - 2 : (*offsets)[keep];
    return Terminated(list.substr(0, end));
}

IdList IdListItem(std::string_view list, std::size_t i)
{
    auto offsets = ItemOffsets(list);
    if (!offsets || i >= offsets->size())
        return {};
    const std::size_t offset = (*offsets)[i];
    // The item's own count gives its length, so exactly its bytes are copied before Terminated
    // adds the terminator.
    return Terminated(list.substr(offset, CountAt(list, offset)));
}

IdList IdListLast(std::string_view list)
{
    auto count = IdListCount(list);
    if (!count || *count == 0)
        return {};
    return IdListItem(list, *count - 1);
}

std::string_view IdItemPayload(std::string_view item)
{
    // The bytes must parse as exactly one item. Its payload is what follows the two-byte count,
    // count - 2 bytes long.
    if (IdListCount(item) != 1)
        return {};
    return item.substr(2, CountAt(item, 0) - 2);
}

}  // namespace setup::ui
