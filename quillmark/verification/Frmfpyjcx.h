#pragma once
// The verification history window.
// 历史验旧数据查询: the exported verification records, narrowed by type, result, code and a date
// range, 18 to a page. The window only reads. Pages are read by key from the database, so a page
// press costs the same on page 2 and on page 50,000.
#include "platform/database/KeysetPager.h"

#include <QDialog>
#include <cstdint>
#include <memory>

class QComboBox;
class QDateEdit;
namespace Ui {
class Frmfpyjcx;
}

namespace quillmark {

// The fields the window keeps from one opening to the next.
struct FrmfpyjcxFields
{
    database::KeysetQuery m_strSQL; // the query the page buttons run again; empty: none
    int32_t m_intPage = 1;
};

// The statement the load step reads an indexed text column's list of Invoice with (type FPZL, code
// FPDM): the distinct values, NULL and empty ones left out, in no set order. One index seek per
// value rather than a scan of the table; values that differ only in the case of Latin letters come
// out once, as "SELECT DISTINCT ... ORDER BY" gives them (the row with the last ID).
QString historyDistinctValuesSql(const QString& column);

class Frmfpyjcx : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 18;

    explicit Frmfpyjcx(QWidget* parent = nullptr);
    ~Frmfpyjcx() override;

private:
    enum class PageButton { First, Previous, Next, Last };

    FrmfpyjcxFields& fields() const;
    void load();
    void fillDistinct(QComboBox* list, const QString& column);
    void setStatus(const QString& text);
    void InitList();
    void BeginBusy();
    void EndBusy();
    void setFilterInputs(int box, bool enabled);

    void onQuery();
    // The query of the checked filters; nothing when a check refused it (message shown).
    std::optional<database::KeysetQuery> checkedQuery();
    void onPageButton(PageButton button);
    void showPage(const database::KeysetPager& pager, int32_t page);
    void fillPage(const database::KeysetPage& page, int32_t pageNumber);
    void onClear();
    void reportFailure(const std::exception& failure);

    std::unique_ptr<Ui::Frmfpyjcx> ui;
    // The number of rows of the kept query; -1 until counted in this opening.
    qint64 m_rowCount = -1;
    // The page in the list and the keys of its first and last row; 0 when none is shown.
    int32_t m_shownPage = 0;
    QVariantList m_firstKey;
    QVariantList m_lastKey;
};

} // namespace quillmark
