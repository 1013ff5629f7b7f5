/*
 * Captures a report's page setup, the items of its six text sections, its column header cells and
 * its body column formats, and puts them back on restore. Each kept text pairs the shared item
 * with a copy of its values, so restoring writes old values into the very objects hosts still
 * hold. The constructor fills one KeptSection per Sections entry and restore reads m_sections by
 * the same index, so both follow that table's order.
 */
#include "pagecraft/windows/LayoutSnapshot.h"

#include "pagecraft/Report.h"

#include <array>

namespace pagecraft {
namespace {

using Getter = std::shared_ptr<clsCollection> (Report::*)() const;
using Setter = bool (Report::*)(std::shared_ptr<clsCollection>);

// Getter and setter pairs in the order m_sections is filled; restore indexes both by position.
constexpr std::array<std::pair<Getter, Setter>, 6> Sections = {{
    {&Report::Header, &Report::setHeader},
    {&Report::Footer, &Report::setFooter},
    {&Report::Title, &Report::setTitle},
    {&Report::Tail, &Report::setTail},
    {&Report::LeftSection, &Report::setLeftSection},
    {&Report::RightSection, &Report::setRightSection},
}};

} // namespace

LayoutSnapshot::LayoutSnapshot(const Report& report)
    : m_width(report.width()), m_height(report.height()), m_orient(report.orient()),
      m_leftMargin(report.LeftMargin()), m_topMargin(report.TopMargin()), m_rightMargin(report.RightMargin()),
      m_bottomMargin(report.BottomMargin()), m_align(report.Align()), m_colHeader(report.ColHeader()),
      m_content(report.Content())
{
    for (const auto& [get, set] : Sections) {
        KeptSection section;
        section.collection = (report.*get)();
        section.alignMode = section.collection->AlignMode;
        // Keys are kept with their items in the collection's order, so restore can re-add them in
        // that order.
        for (const auto& [key, item] : section.collection->texts().entries())
            section.items.push_back({key, KeptText{item, *item}});
        m_sections.push_back(std::move(section));
    }
    // Header cells are 1-based; an empty cell gives no text and is not kept, so restore touches
    // only cells that held an item.
    for (int row = 1; row <= m_colHeader->rows(); ++row)
        for (int col = 1; col <= m_colHeader->Cols(); ++col)
            if (auto text = m_colHeader->GetText(col, row))
                m_headerCells.push_back(KeptText{text, *text});
    for (int col = 1; col <= m_content->Cols(); ++col) {
        const auto format = m_content->GetColText(col);
        // A column without a format keeps a null item with default values; restore then hands the
        // null back to SetColText.
        m_columns.push_back(KeptColumn{KeptText{format, format ? *format : clsText()}, m_content->GetMergeCol(col)});
    }
}

void LayoutSnapshot::restore(Report& report) const
{
    report.SetPrinter(m_width, m_height, m_orient);
    report.SetMargin(m_leftMargin, m_topMargin, m_rightMargin, m_bottomMargin);
    report.setAlign(m_align);

    for (size_t i = 0; i < Sections.size(); ++i) {
        const KeptSection& kept = m_sections[i];
        clsCollection& collection = *kept.collection;
        for (const QString& key : collection.texts().Keys())
            collection.RemoveText(key);
        for (const auto& [key, text] : kept.items) {
            *text.item = text.values;
            collection.AddText(key, text.item);
            // Written again after AddText so the item ends with its kept tag.
            text.item->tag = text.values.tag;
        }
        collection.AlignMode = kept.alignMode;
        // A template load may have put another collection in the report; the kept one, already
        // refilled, is set back.
        if ((report.*Sections[i].first)() != kept.collection)
            (report.*Sections[i].second)(kept.collection);
    }

    if (report.ColHeader() != m_colHeader)
        report.setColHeader(m_colHeader);
    // Cells are reached through their kept pointers, not by position.
    for (const KeptText& cell : m_headerCells)
        *cell.item = cell.values;
    if (report.Content() != m_content)
        report.setContent(m_content);
    // After the check above m_content is the report's body, so its columns are set directly.
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const KeptColumn& column = m_columns[i];
        const int col = int(i) + 1;
        if (column.format.item)
            *column.format.item = column.format.values;
        m_content->SetColText(col, column.format.item);
        m_content->SetMergeCol(col, column.merge);
    }
}

} // namespace pagecraft
