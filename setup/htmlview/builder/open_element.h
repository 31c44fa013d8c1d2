// The builder's element stack entries and the OPTION still taking its text: shared by the files
// of DocumentBuilder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "setup/htmlview/builder/document_builder.h"
#include "setup/htmlview/layout/block.h"
#include "setup/htmlview/layout/paint_plan.h"
#include "setup/htmlview/layout/table.h"
#include "setup/htmlview/style/properties.h"

namespace htmlview {

struct DocumentBuilder::Open
{
    Sym symbol = Sym::Eof;
    Properties properties;
    Block* block = nullptr;  // the block whose cell takes the content, when this opened one
    int itemNumber = 0;      // lists: the next item's number
    char typeLetter = 0;
    bool plain = false;
    bool inlineBorder = false;
    std::unique_ptr<TableSection> table;  // until its end tag hands it to the enclosing cell
    int savedListLevel = 0;
    int savedNoBreak = 0;
    bool noWrap = false;  // a NOWRAP cell: its text does not break
    CellAlign rowAlign = CellAlign::Middle;
    std::uint32_t rowBackground = kNoneColor;
    std::string rowImage;         // a TR's BACKGROUND, for its cells without one
    ColumnFormat columnDefaults;  // of the open COLGROUP
};

struct DocumentBuilder::PendingOption
{
    std::u16string text;
    bool selected = false;
    std::string value;  // its VALUE attribute
};

}  // namespace htmlview
