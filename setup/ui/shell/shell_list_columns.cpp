/*
 * Builds the content list's column sets and the texts of its fixed columns. Widths come from a
 * stored layout, from defaults, or from a folder's own column descriptions, and widths kept from
 * earlier columns can be reapplied.
 */
#include "setup/ui/shell/shell_list_columns.h"

#include <algorithm>

namespace setup::ui {

std::vector<std::int32_t> DirectoryColumnWidths(const std::string& stored)
{
    // These defaults match those in DefaultShellColumns.
    std::vector<std::int32_t> widths{200, 60, 100, 120};
    // Each width takes two bytes, so an odd trailing byte is ignored and at most four widths are
    // read: six stored bytes give three widths.
    const std::size_t held = std::min<std::size_t>(stored.size() / 2, widths.size());
    // Widths are little-endian: bytes 0x2C 0x01 give 300.
    for (std::size_t i = 0; i < held; ++i)
        widths[i] = static_cast<unsigned char>(stored[2 * i]) |
                    (static_cast<unsigned char>(stored[2 * i + 1]) << 8);
    return widths;
}

std::vector<TListColumn> DefaultShellColumns(const std::vector<std::int32_t>& widths)
{
    std::vector<TListColumn> columns{
        {"Name", 200, taLeftJustify},
        {"Size", 60, taRightJustify},
        {"Type", 100, taLeftJustify},
        {"Modified", 120, taLeftJustify},
    };
    for (std::size_t i = 0; i < columns.size() && i < widths.size(); ++i)
        columns[i].width = widths[i];
    return columns;
}

std::vector<TListColumn> DetailsShellColumns(const std::vector<ShellDetailsColumn>& described)
{
    static constexpr TAlignment kAlignments[] = {taLeftJustify, taRightJustify, taCenter};
    std::vector<TListColumn> columns;
    // A width of 20 characters gives 140 pixels. Formats 0, 1 and 2 map to left, right and center,
    // and any other value to left.
    for (const ShellDetailsColumn& column : described)
        columns.push_back({column.caption, column.characters * 7,
                           column.format >= 0 && column.format <= 2 ? kAlignments[column.format]
                                                                    : taLeftJustify});
    return columns;
}

void ApplyColumnWidths(std::vector<TListColumn>& columns, const std::vector<std::int32_t>& widths)
{
    for (std::size_t i = 0; i < columns.size() && i < widths.size(); ++i)
        columns[i].width = widths[i];
}

std::string KiloBytesText(std::uint64_t size)
{
    // Any partial kilobyte rounds up: 1025 bytes give 2, and 0 bytes give 0.
    const std::uint64_t kilobytes = size / 1024 + (size % 1024 ? 1 : 0);
    const std::string digits = std::to_string(kilobytes);
    // Thousands separated by commas, the leading group one to three digits long.
    std::size_t lead = digits.size() % 3;
    if (lead == 0)
        lead = 3;
    std::string text = digits.substr(0, lead);
    for (std::size_t at = lead; at < digits.size(); at += 3)
        text += "," + digits.substr(at, 3);
    return text + "KB";
}

std::vector<std::string> DetailTexts(const ItemDetails& details)
{
    // The size text is empty when the item reports no size.
    return {details.hasSize ? KiloBytesText(details.size) : std::string(), details.type,
            details.modified};
}

}  // namespace setup::ui
