#pragma once
// The layout of a report kept in memory so that the settings window can take back every change:
// page size, orientation, margins, the table's placement, each text section (its items with their
// keys, order and every field, and its alignment mode), each header cell's format and each body
// column's format and merge flag. The body's cells are not part of it.
//
// Restoring puts the same objects back (a host that holds an item keeps holding the report's
// item) with their old values, also when a template load replaced a section meanwhile.
#include "pagecraft/Global.h"
#include "pagecraft/clsText.h"

#include <QString>
#include <memory>
#include <utility>
#include <vector>

namespace pagecraft {

class Report;
class clsCollection;
class clsColHeader;
class clsContent;

class PAGECRAFT_EXPORT LayoutSnapshot
{
public:
    explicit LayoutSnapshot(const Report& report);

    // Puts the kept layout back; the pages are not recomputed here.
    void restore(Report& report) const;

private:
    // An item together with the values it had.
    struct KeptText
    {
        std::shared_ptr<clsText> item;
        clsText values;
    };
    struct KeptSection
    {
        std::shared_ptr<clsCollection> collection;
        typeAlignMode alignMode = tyContent;
        std::vector<std::pair<QString, KeptText>> items;
    };
    struct KeptColumn
    {
        KeptText format;
        bool merge = false;
    };

    float m_width = 0;
    float m_height = 0;
    typeOrient m_orient = Portrait;
    float m_leftMargin = 0;
    float m_topMargin = 0;
    float m_rightMargin = 0;
    float m_bottomMargin = 0;
    typeAlign m_align = tyLeft;
    std::vector<KeptSection> m_sections; // Header, Footer, Title, Tail, LeftSection, RightSection
    std::shared_ptr<clsColHeader> m_colHeader;
    std::vector<KeptText> m_headerCells;
    std::shared_ptr<clsContent> m_content;
    std::vector<KeptColumn> m_columns;
};

} // namespace pagecraft
