/*
 * Runs the history query window: load fills the type and code lists from the database, each check
 * box enables its filter inputs, and checkedQuery turns the checked filters into a keyset query
 * over exported Invoice rows. onQuery counts the rows and shows page one. onPageButton reopens a
 * pager on the kept query, and showPage seeks from either end or from the keys of the page in the
 * list, which fillPage records. The query and page number live in the fields kept across openings;
 * the row count and shown-page keys belong to this opening only.
 */
#include "quillmark/verification/Frmfpyjcx.h"

#include "ui_Frmfpyjcx.h"

#include "platform/codepage/Gbk.h"
#include "platform/database/Recordset.h"
#include "platform/services/Clock.h"
#include "platform/services/MessageService.h"
#include "quillmark/common/MessageTitles.h"
#include "quillmark/common/ProgramImages.h"
#include "quillmark/common/SharedQuery.h"
#include "quillmark/common/WindowRegistry.h"
#include "quillmark/common/LoopYield.h"
#include "quillmark/verification/RecordRow.h"
#include "quillmark/verification/VerificationRecord.h"

#include <QLabel>
#include <QSignalBlocker>
#include <algorithm>

namespace quillmark {
using services::MessageIcon;

namespace {

// Status text shown whenever no read is running; load, onQuery, onClear and the failure path all
// restore it.
const QString kReady = QStringLiteral("就绪");
// ADO's "unspecified error": the number shown with a database failure's description.
constexpr qint64 kDatabaseFailureNumber = -2147467259;

struct ListColumn
{
    const char* header;
    int width; // pixels (twips / 15)
};
// Twelve columns. The first holds the running row number that fillPage writes, and the other
// eleven take the texts recordListTexts gives for one record.
const ListColumn kColumns[] = {{"编号", 67},       {"发票种类", 133},   {"验旧结果", 73}, {"发票代码", 87},
                               {"本数", 67},       {"份数", 67},        {"起始号码", 67}, {"终止号码", 67},
                               {"开票日期起", 73}, {"开票日期止", 73}, {"开票金额", 133}, {"税额", 133}};
// The order matters: recordOfPageRow reads each row by position, 0 through 10, in exactly this
// order.
const QStringList kPageColumns{"FPZL", "YJJG", "FPDM", "BS", "FS", "FPQH", "FPZH", "Dateqs", "Datejz", "KPJE", "SE"};
// Day and first number joined as in the index of exported records (quillmark/common/schema.sql), then ID.
const QStringList kPageKeys{R"(("Dateqs" || char(1) || "FPQH"))", R"("ID")"};

// Taken from the Clock service, so both the default picker dates and the not-after-today check
// follow the same clock.
QDate today() { return services::Clock::now().date(); }

// A page row (the columns of kPageColumns) as a record, so it shows as the entry window shows one.
VerificationRecord recordOfPageRow(const QVariantList& row)
{
    VerificationRecord record;
    record.type = row[0].toString();
    record.result = row[1].toString();
    record.code = row[2].toString();
    record.books = row[3].toLongLong();
    record.copies = row[4].toLongLong();
    record.firstNumber = row[5].toString();
    record.lastNumber = row[6].toString();
    // Only the first ten characters, the ISO day, are parsed, so a time stored after it is
    // dropped; text that does not parse leaves an invalid QDate.
    record.start = QDate::fromString(row[7].toString().left(10), Qt::ISODate);
    record.end = QDate::fromString(row[8].toString().left(10), Qt::ISODate);
    record.amount = amountFromStored(row[9]);
    record.tax = amountFromStored(row[10]);
    return record;
}

// Rounds up. For 37 rows, (37 + 17) / 18 gives 3 pages. 0 rows gives 0 pages, which callers guard
// against before clamping to 1.
int32_t pageCountOf(qint64 rows) { return int32_t((rows + Frmfpyjcx::kPageSize - 1) / Frmfpyjcx::kPageSize); }

} // namespace

// A walk down the column's index: each step is the greatest value below the previous one, a seek
// to the last entry under it, whose row has the last ID of its group of case-equal values.
QString historyDistinctValuesSql(const QString& column)
{
    // The anchor takes the greatest non-empty value; each recursive step takes the greatest value
    // below the last one. When nothing smaller remains, MAX yields NULL, the walk stops, and the
    // outer filter drops that final NULL row. Comparing with "> ''" also leaves out NULL and empty
    // values.
    return QStringLiteral("WITH RECURSIVE Walk(Value) AS ("
                          "SELECT (SELECT MAX(\"%1\") FROM Invoice WHERE \"%1\" > '') "
                          "UNION ALL SELECT (SELECT MAX(\"%1\") FROM Invoice WHERE \"%1\" > '' AND \"%1\" < Walk.Value) "
                          "FROM Walk WHERE Walk.Value IS NOT NULL) "
                          "SELECT Value FROM Walk WHERE Value IS NOT NULL")
        .arg(column);
}

Frmfpyjcx::Frmfpyjcx(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::Frmfpyjcx>())
{
    loadProgramImages();
    ui->setupUi(this);
    // The status panel is built here rather than in the form, and setStatus finds it again by this
    // object name, so the two names must match.
    auto* panel = new QLabel(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setTextFormat(Qt::PlainText);
    ui->StatusBar1->addWidget(panel, 1);

    const QList<QCheckBox*> boxes{ui->Check1_0, ui->Check1_1, ui->Check1_2, ui->Check1_3};
    // The box index is the one setFilterInputs switches on: 0 type, 1 result, 2 code, 3 the date
    // range.
    for (int box = 0; box < boxes.size(); ++box)
        connect(boxes[box], &QCheckBox::toggled, this, [this, box](bool checked) { setFilterInputs(box, checked); });
    connect(ui->cmdcx, &QPushButton::clicked, this, &Frmfpyjcx::onQuery);
    connect(ui->cmdClear, &QPushButton::clicked, this, &Frmfpyjcx::onClear);
    connect(ui->cmdExit, &QPushButton::clicked, this, &QDialog::close);
    connect(ui->cmdFirst, &QPushButton::clicked, this, [this] { onPageButton(PageButton::First); });
    connect(ui->cmdPre, &QPushButton::clicked, this, [this] { onPageButton(PageButton::Previous); });
    connect(ui->cmdNext, &QPushButton::clicked, this, [this] { onPageButton(PageButton::Next); });
    connect(ui->cmdLast, &QPushButton::clicked, this, [this] { onPageButton(PageButton::Last); });
    load();
}

Frmfpyjcx::~Frmfpyjcx() = default;

// The kept query and page live here, not as members, so they outlast one opening of the window.
FrmfpyjcxFields& Frmfpyjcx::fields() const { return keptFields<FrmfpyjcxFields>(); }

void Frmfpyjcx::setStatus(const QString& text) { findChild<QLabel*>(QStringLiteral("Panel1"))->setText(text); }

void Frmfpyjcx::load()
{
    setStatus(kReady);
    try {
        // Both lists share one try block, so a failure while filling the type list skips the code
        // list. closeSharedRecordset below runs in either case.
        fillDistinct(ui->Combofpzl, QStringLiteral("FPZL"));
        fillDistinct(ui->Comfpdm, QStringLiteral("FPDM"));
    } catch (const std::exception& failure) {
        reportFailure(failure);
    }
    closeSharedRecordset();
    ui->Comboyjjg->addItems(VerificationResultList());
    // With no current item, a checked result filter is refused until the operator picks a value.
    ui->Comboyjjg->setCurrentIndex(-1);
    ui->DTPicker1_0->setDate(today());
    ui->DTPicker1_1->setDate(today());
    // toggled fires only on a change, so an unchecked box would not disable its inputs; the loop
    // below disables all four groups explicitly.
    for (QCheckBox* box : {ui->Check1_0, ui->Check1_1, ui->Check1_2, ui->Check1_3})
        box->setChecked(false);
    for (int box = 0; box < 4; ++box)
        setFilterInputs(box, false);
    // The kept query is left in place but the page is reset to 1. A later page press counts again,
    // because m_rowCount starts at -1.
    fields().m_intPage = 1;
    InitList();
}

// The distinct values of one column, empty ones left out, in code page 936 byte order.
void Frmfpyjcx::fillDistinct(QComboBox* list, const QString& column)
{
    // The shared recordset is left open on return; load closes it after both lists are filled.
    database::Recordset& rows = reopenSharedRecordset(historyDistinctValuesSql(column));
    QStringList values;
    {
        // The window is disabled while rows are read, and the yield keeps it painting without
        // letting a click start another command.
        const DisabledWhileRunning disabled(this);
        LoopYield yield;
        for (; !rows.eof(); rows.moveNext()) {
            yield.maybeYield();
            const QString value = rows.value(0).toString();
            if (!value.isEmpty())
                values << value;
        }
    }
    const QStringList texts = gbk::sortedByCode(values);
    list->addItems(texts);
    list->setCurrentIndex(-1);
}

void Frmfpyjcx::setFilterInputs(int box, bool enabled)
{
    switch (box) {
    case 0: ui->Combofpzl->setEnabled(enabled); break;
    case 1: ui->Comboyjjg->setEnabled(enabled); break;
    case 2: ui->Comfpdm->setEnabled(enabled); break;
    default:
        ui->DTPicker1_0->setEnabled(enabled);
        ui->DTPicker1_1->setEnabled(enabled);
    }
}

// setColumnCount(0) drops the old columns, and setHeaderLabels then creates twelve again with
// their widths.
void Frmfpyjcx::InitList()
{
    ui->lvwTable->clear();
    ui->lvwTable->setColumnCount(0);
    QStringList headers;
    for (const ListColumn& column : kColumns)
        headers << QString::fromUtf8(column.header);
    ui->lvwTable->setHeaderLabels(headers);
    for (int c = 0; c < int(std::size(kColumns)); ++c)
        ui->lvwTable->setColumnWidth(c, kColumns[c].width);
    // Forgets the shown page and its keys, so showPage never seeks from rows no longer in the
    // list.
    m_shownPage = 0;
    m_firstKey.clear();
    m_lastKey.clear();
}

void Frmfpyjcx::BeginBusy()
{
    setCursor(Qt::WaitCursor);
    // Exit is disabled too, so the dialog cannot close while a page is being read.
    for (QPushButton* button : {ui->cmdcx, ui->cmdClear, ui->cmdExit, ui->cmdPre, ui->cmdFirst, ui->cmdNext, ui->cmdLast})
        button->setEnabled(false);
}

void Frmfpyjcx::EndBusy()
{
    unsetCursor();
    for (QPushButton* button : {ui->cmdcx, ui->cmdClear, ui->cmdExit, ui->cmdPre, ui->cmdFirst, ui->cmdNext, ui->cmdLast})
        button->setEnabled(true);
}

std::optional<database::KeysetQuery> Frmfpyjcx::checkedQuery()
{
    // The filter's first terms are fixed text: "ZT = '1'" lets the reads go through the index of
    // exported records, which holds only those rows.
    database::KeysetQuery query{QStringLiteral("Invoice"), kPageColumns, QStringLiteral("ID > 0 AND ZT = '1'"), {},
                                kPageKeys,        QStringLiteral("InvoiceExported")};
    // Shows the message, moves focus when an input is given, and returns nullopt so each check can
    // end with "return refuse(...)".
    const auto refuse = [this](const QString& text, const QString& title, MessageIcon icon, QWidget* focus) {
        services::showMessage(this, text, title, icon);
        if (focus)
            focus->setFocus();
        return std::nullopt;
    };
    // Type and result are matched trimmed; the code is matched exactly as the list shows it.
    const struct
    {
        QCheckBox* box;
        QComboBox* list;
        const char* column;
        const char* missing;
        bool trimmed;
    } choices[] = {{ui->Check1_0, ui->Combofpzl, "FPZL", "请选择发票种类！", true},
                   {ui->Check1_1, ui->Comboyjjg, "YJJG", "请选择验旧结果！", true},
                   {ui->Check1_2, ui->Comfpdm, "FPDM", "请选择发票代码！", false}};
    for (const auto& choice : choices) {
        if (!choice.box->isChecked())
            continue;
        const QString text = choice.list->currentText();
        // A checked box with no choice refuses the whole query with that box's message and puts
        // focus on its list.
        if (text.isEmpty())
            return refuse(QString::fromUtf8(choice.missing), kHint, MessageIcon::Warning, choice.list);
        // Only the fixed column names from the table above enter the SQL text; the chosen value is
        // bound as a parameter.
        query.filter += QStringLiteral(" AND %1 = ?").arg(QLatin1String(choice.column));
        query.values << (choice.trimmed ? text.trimmed() : text);
    }
    if (ui->Check1_3->isChecked()) {
        const QDate first = ui->DTPicker1_0->date();
        const QDate last = ui->DTPicker1_1->date();
        // The after-today check comes before the order check, so a range that is both reversed and
        // in the future gets this message.
        if (first > today() || last > today())
            return refuse(QStringLiteral("起止日期不能大于当前日期！"), QStringLiteral("警告"), MessageIcon::Warning, nullptr);
        if (first > last)
            return refuse(QStringLiteral("起始日期不能大于截止日期！"), kHint, MessageIcon::Information, ui->DTPicker1_0);
        // A record matches when its start day or its end day lies inside the range, so a record
        // that only overlaps one end still counts.
        query.filter += QStringLiteral(" AND (Dateqs BETWEEN ? AND ? OR Datejz BETWEEN ? AND ?)");
        // Four values, in the order of the four placeholders.
        query.values << first << last << first << last;
    }
    return query;
}

void Frmfpyjcx::onQuery()
{
    // The list is cleared first, so an old page disappears even when the filters are refused.
    InitList();
    const auto query = checkedQuery();
    if (!query) {
        // With the kept query cleared, page buttons only clear the list until a query succeeds.
        fields().m_strSQL = {};
        fields().m_intPage = 1;
        m_rowCount = -1;
        return;
    }
    // Kept before counting, so the page buttons can run the same query again in a later opening.
    fields().m_strSQL = *query;
    // Tracks whether BeginBusy ran, so the failure path calls EndBusy only after it.
    bool busy = false;
    try {
        closeSharedRecordset();
        const database::KeysetPager pager(openSharedConnection(), *query, kPageSize);
        m_rowCount = pager.count();
        // An empty result keeps the query but records a count of 0; page presses then just clear
        // the list.
        if (m_rowCount == 0) {
            services::showMessage(this, QStringLiteral("指定条件的历史验旧数据没有找到！"), QStringLiteral("查询"),
                                  MessageIcon::Warning);
            return;
        }
        setStatus(QStringLiteral("正在查询数据，请稍候..."));
        BeginBusy();
        busy = true;
        fields().m_intPage = 1;
        showPage(pager, 1);
        setStatus(kReady);
        EndBusy();
    } catch (const std::exception& failure) {
        // The count is forgotten, so the next page press counts again instead of trusting a failed
        // read.
        m_rowCount = -1;
        reportFailure(failure);
        setStatus(kReady);
        if (busy)
            EndBusy();
    }
}

void Frmfpyjcx::onPageButton(PageButton button)
{
    // First and Previous need no count and are set before the query check. Next and Last need the
    // page count and are set after it.
    FrmfpyjcxFields& kept = fields();
    if (button == PageButton::First)
        kept.m_intPage = 1;
    else if (button == PageButton::Previous)
        kept.m_intPage = std::max<int32_t>(1, kept.m_intPage - 1);
    // Nothing was queried, or the query was refused or cleared, so there is nothing to page
    // through.
    if (kept.m_strSQL.isEmpty()) {
        InitList();
        return;
    }
    try {
        const database::KeysetPager pager(openSharedConnection(), kept.m_strSQL, kPageSize);
        // Counts only when this opening has no count yet, for example when the query was kept from
        // an earlier opening or the last read failed.
        if (m_rowCount < 0)
            m_rowCount = pager.count();
        // Also keeps the clamp below valid, since std::clamp needs at least one page.
        if (m_rowCount == 0) {
            InitList();
            return;
        }
        const int32_t pages = pageCountOf(m_rowCount);
        // With 37 rows (3 pages), Next on page 3 stays on 3.
        if (button == PageButton::Next)
            kept.m_intPage = std::min(kept.m_intPage + 1, pages);
        else if (button == PageButton::Last)
            kept.m_intPage = pages;
        // A page kept from an earlier opening can lie beyond the current count if rows changed, so
        // it is brought back into range.
        kept.m_intPage = std::clamp(kept.m_intPage, 1, pages);
        showPage(pager, kept.m_intPage);
    } catch (const std::exception& failure) {
        reportFailure(failure);
    }
}

// Reads page `page` by seeking from the page in the list (or from either end) and shows it.
void Frmfpyjcx::showPage(const database::KeysetPager& pager, int32_t page)
{
    // The page count comes from the count of this opening, which was taken before any call here.
    const int32_t pages = pageCountOf(m_rowCount);
    database::KeysetPage rows;
    if (page == 1) {
        rows = pager.first();
    } else if (page == pages) {
        // The last page holds only the remainder. For 37 rows and 3 pages, 37 - 2 * 18 = 1 row is
        // asked for.
        rows = pager.last(int(m_rowCount - qint64(pages - 1) * kPageSize));
    } else if (m_shownPage != 0 && page == m_shownPage + 1) {
        // The next page starts just after the last key of the page in the list.
        rows = pager.after(m_lastKey);
    } else if (m_shownPage != 0 && page == m_shownPage - 1) {
        // The previous page ends just before the first key of the page in the list.
        rows = pager.before(m_firstKey);
    } else if (m_shownPage != 0 && page == m_shownPage) {
        // The same page again, read from its own first key.
        rows = pager.from(m_firstKey);
    } else {
        // No page to seek from (a kept query after reopening): walk from the first page.
        rows = pager.first();
        // Makes page - 1 seeks from page 1, stopping early if a page comes back without keys.
        for (int32_t walked = 1; walked < page && !rows.keys.isEmpty(); ++walked)
            rows = pager.after(rows.keys.last());
    }
    // InitList clears m_shownPage and the keys, which is why the seeks above read them first;
    // fillPage sets them again.
    InitList();
    fillPage(rows, page);
}

void Frmfpyjcx::fillPage(const database::KeysetPage& page, int32_t pageNumber)
{
    QList<QTreeWidgetItem*> items;
    // Row numbers continue across pages: page 3 starts at 2 * 18 + 1 = 37.
    const qint64 firstNumber = qint64(pageNumber - 1) * kPageSize + 1;
    {
        const DisabledWhileRunning disabled(this);
        LoopYield yield;
        for (qsizetype i = 0; i < page.rows.size(); ++i) {
            yield.maybeYield();
            auto* item = new QTreeWidgetItem(QStringList{QString::number(firstNumber + i)} + recordListTexts(recordOfPageRow(page.rows[i])));
            item->setIcon(0, RecordRow::icon());
            items << item;
        }
    }
    {
        // Signals are held back while the whole page is added at once.
        const QSignalBlocker blocker(ui->lvwTable);
        ui->lvwTable->addTopLevelItems(items);
    }
    // An empty page leaves m_shownPage at 0, so the next press seeks from an end or walks from the
    // first page.
    if (!page.keys.isEmpty()) {
        m_shownPage = pageNumber;
        m_firstKey = page.keys.first();
        m_lastKey = page.keys.last();
    }
}

void Frmfpyjcx::onClear()
{
    setStatus(kReady);
    for (QCheckBox* box : {ui->Check1_0, ui->Check1_1, ui->Check1_2, ui->Check1_3})
        box->setChecked(false);
    for (int box = 0; box < 4; ++box)
        setFilterInputs(box, false);
    ui->DTPicker1_0->setDate(today());
    ui->DTPicker1_1->setDate(today());
    for (QComboBox* list : {ui->Combofpzl, ui->Comboyjjg, ui->Comfpdm})
        list->setCurrentIndex(-1);
    // The kept query is dropped as well as the inputs, so page buttons only clear the list until a
    // new query runs.
    fields().m_strSQL = {};
    closeSharedRecordset();
    fields().m_intPage = 1;
    m_rowCount = -1;
    InitList();
}

void Frmfpyjcx::reportFailure(const std::exception& failure)
{
    // The fixed number and the exception text are joined with a space and shown as information.
    services::showMessage(this, QStringLiteral("%1 %2").arg(kDatabaseFailureNumber).arg(QString::fromUtf8(failure.what())),
                          kHint, MessageIcon::Information);
}

} // namespace quillmark
