// A page's content wrapped in one-cell tables to any depth: the builder flattens tables nested
// deeper than ten, so deeper nesting is made here from the pieces the builder makes for
// <table><tr><td>. For the layout tests and the layout benchmark.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "setup/htmlview/builder/document_builder.h"
#include "setup/htmlview/layout/block.h"
#include "setup/htmlview/layout/document.h"
#include "setup/htmlview/layout/table.h"
#include "setup/htmlview/layout/table_block.h"

namespace htmlview::nested_tables {

// Builds `html` into the empty `document` and moves what its body holds into `depth` one-cell
// tables. The tables, outermost first; none when the page has no body to wrap.
inline std::vector<TableSection*> Build(Document& document, const ICodePages& codePages,
                                        const std::string& html, int depth)
{
    {
        DocumentBuilder builder(document, codePages);
        builder.Build(html + "<table><tr><td>template</td></tr></table>");
    }
    auto* body = document.cell.sections.empty()
                     ? nullptr
                     : dynamic_cast<Block*>(document.cell.sections.front().get());
    if (!body || body->cell.sections.empty())
        return {};
    auto* model = dynamic_cast<TableBlock*>(body->cell.sections.back().get());
    if (!model || model->table.rows.empty() || model->table.rows[0].empty())
        return {};
    const Properties tableStyle = model->style;
    const Properties cellStyle = model->table.rows[0][0].block->style;
    body->cell.sections.pop_back();

    std::vector<std::unique_ptr<SectionBase>> content = std::move(body->cell.sections);
    body->cell.sections.clear();
    std::vector<TableSection*> tables;
    const AttributeList none;
    for (int level = 0; level < depth; ++level) {
        auto cell = std::make_unique<Block>(document, cellStyle);
        for (auto& section : content)
            cell->cell.sections.push_back(std::move(section));
        content.clear();
        auto table = std::make_unique<TableSection>(document, none);
        table->AddCell(std::move(cell), none, CellAlign::Middle);
        tables.insert(tables.begin(), table.get());
        content.push_back(
            std::make_unique<TableBlock>(document, tableStyle, std::move(table), Align::None));
    }
    body->cell.sections = std::move(content);
    ++document.layoutGeneration;
    return tables;
}

}  // namespace htmlview::nested_tables
