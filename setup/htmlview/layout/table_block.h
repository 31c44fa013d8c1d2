// A TABLE as a block of the flow: the table's own style (width, margins, padding, borders,
// background, float) is the block's, ALIGN=LEFT or RIGHT floats it with the text flowing beside,
// and a table that does not float keeps to the room between the floats beside it.
#pragma once

#include <memory>

#include "setup/htmlview/layout/block.h"
#include "setup/htmlview/layout/table.h"

namespace htmlview {

class TableBlock : public Block
{
public:
    // `inherited`: where the text around the table is aligned (Middle for CENTER or text-align:
    // center, Right for right), taken by a table that neither floats nor is centred itself.
    TableBlock(Document& document, const Properties& properties,
               std::unique_ptr<TableSection> table, Align inherited);

    int Layout(const LayoutArgs& args, int& maxWidth, int& pos) override;
    int ResolveWidth(int availWidth, BoxPixels& box) override;

    TableSection& table;
};

}  // namespace htmlview
