/*
 * Prepares the entry window test fixture: SetUp fixes the clock and clears the window's kept
 * fields, writes the company settings, seeds two invoice types and two invoice codes, reads the
 * database password from the fixture folder and opens the shared connection to Invoice.mdb there.
 * Helpers put files and records straight into the database and read them back through the shared
 * connection. They also drive the window by clicking its tree views at computed positions.
 * openEntry must run before any helper that touches controls, because those helpers look up
 * children of m_window.
 */
#include "tests/quillmark/verification/EntryFixture.h"

#include "platform/database/Connection.h"
#include "platform/database/Recordset.h"
#include "platform/services/Clock.h"
#include "quillmark/common/DbPasswordFile.h"
#include "quillmark/common/MdlRW_Ini.h"
#include "quillmark/common/WindowRegistry.h"
#include "quillmark/common/mDateBase.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

namespace entry_testing {

void EntryWindow::SetUp()
{
    ShellFixture::SetUp();
    // The clock is fixed before any window opens, so anything derived from the current time sees
    // kToday at 10:11:12.
    services::Clock::fix(QDateTime(kToday, QTime(10, 11, 12)));
    // Clears the fields a window from an earlier test kept, so they cannot prefill this test's
    // window.
    quillmark::keptFields<quillmark::FrmfpxxlrFields>() = {};
    const QString section = QStringLiteral("COMPAYINFO");
    quillmark::WriteIni(section, QStringLiteral("QYNAME"), QStringLiteral("某某商贸有限公司"));
    quillmark::WriteIni(section, QStringLiteral("SH"), QStringLiteral("440100123456789"));
    quillmark::WriteIni(section, QStringLiteral("MDNAME"), QStringLiteral("王五"));
    execute(QStringLiteral("INSERT INTO FPZL (FPZL, FPZLDM) VALUES ('普通发票', '01'), ('定额发票', '02')"));
    execute(QStringLiteral("INSERT INTO FPDM (FPDM) VALUES ('144001100111'), ('144001100222')"));
    // DbPassword is filled before OpenDbConnection runs and cleared in TearDown, so it lasts
    // exactly one test.
    quillmark::DbPassword = quillmark::readDbPassword(folderPath());
    quillmark::OpenDbConnection(folderPath() + QStringLiteral("/Invoice.mdb"));
}

void EntryWindow::TearDown()
{
    // A null QDateTime releases the fixed clock; m_window is only forgotten here, not deleted.
    services::Clock::fix(QDateTime());
    quillmark::DbPassword.clear();
    m_window = nullptr;
    ShellFixture::TearDown();
}

quillmark::Frmfpxxlr* EntryWindow::openEntry()
{
    m_window = quillmark::openWindow<quillmark::Frmfpxxlr>();
    m_window->show();
    // EXPECT rather than ASSERT, because this function returns a value; the window is waited on
    // until active so that steps depending on focus work.
    EXPECT_TRUE(QTest::qWaitForWindowActive(m_window));
    return m_window;
}

void EntryWindow::addFile(const QString& name) { execute(QStringLiteral("INSERT INTO YJWJM (YJWJM) VALUES (?)"), {name}); }

void EntryWindow::addRecord(const QString& file, const QString& copies, const QVariant& amount, const QString& first,
                            const QString& type, const QString& code)
{
    // Every column except the six bound values is fixed: the result, the last number 00000099,
    // dates in March 2014, a tax of 0 and the month 201403. The values bind in the order type,
    // code, copies, first, amount, file.
    execute(QStringLiteral("INSERT INTO Invoice (FPZL, YJJG, FPDM, BS, FS, FPQH, FPZH, Dateqs, Datejz, KPJE, SE, WJM, SYYF) "
                           "VALUES (?, '10正常填开', ?, 1, ?, ?, '00000099', '2014-03-01', '2014-03-05', ?, 0, ?, '201403')"),
            {type, code, copies, first, amount, file});
}

QList<QVariantList> EntryWindow::query(const QString& sql, const QVariantList& values)
{
    database::Recordset rows;
    // Every column of every row comes back as a QVariant; no matching rows gives an empty list.
    rows.open(*quillmark::SharedConnection, sql, values);
    QList<QVariantList> result;
    for (; !rows.eof(); rows.moveNext()) {
        QVariantList row;
        for (int i = 0; i < rows.fieldCount(); ++i)
            row << rows.value(i);
        result << row;
    }
    return result;
}

int EntryWindow::recordCount(const QString& file)
{
    return query(QStringLiteral("SELECT ID FROM Invoice WHERE WJM = ?"), {file}).size();
}

void EntryWindow::chooseFile(const QString& name)
{
    // The name must match exactly one entry, and the entry is scrolled into view so that its
    // rectangle lies inside the viewport when it is clicked.
    const QList<QTreeWidgetItem*> found = files()->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    files()->scrollToItem(found.first());
    const QRect rect = files()->visualItemRect(found.first());
    QTest::mouseClick(files()->viewport(), Qt::LeftButton, {}, rect.center());
}

void EntryWindow::newFileAt(const QDateTime& time)
{
    // The given time holds only for the click, and the standard time is put back right after it.
    services::Clock::fix(time);
    button("cmdnew")->click();
    services::Clock::fix(QDateTime(kToday, QTime(10, 11, 12)));
}

void EntryWindow::type(const Entry& entry)
{
    // findText returns -1 for a text not in the list, which leaves the list with no selection.
    list("Combofpzl")->setCurrentIndex(list("Combofpzl")->findText(entry.type));
    list("Comboyjjg")->setCurrentIndex(list("Comboyjjg")->findText(entry.result));
    list("Comfpdm")->setCurrentIndex(list("Comfpdm")->findText(entry.code));
    box("Txtbs")->setText(entry.books);
    box("Txtfs")->setText(entry.copies);
    box("Txtqshm")->setText(entry.first);
    child<QDateEdit>("DTPicker1_0")->setDate(entry.start);
    child<QDateEdit>("DTPicker1_1")->setDate(entry.end);
    // Amount and tax are filled only when their boxes are enabled; text is set directly, without
    // any focus change.
    if (box("Txtsubamount")->isEnabled())
        box("Txtsubamount")->setText(entry.amount);
    if (box("Txtse")->isEnabled())
        box("Txtse")->setText(entry.tax);
}

void EntryWindow::clickRecord(int row)
{
    // The row is scrolled into view before its point is computed, because the point is taken from
    // its visible rectangle.
    records()->scrollToItem(records()->topLevelItem(row));
    QTest::mouseClick(records()->viewport(), Qt::LeftButton, {}, recordPoint(row));
}

void EntryWindow::clickRecordBox(int row)
{
    records()->scrollToItem(records()->topLevelItem(row));
    QTest::mouseClick(records()->viewport(), Qt::LeftButton, {}, recordBoxPoint(row));
}

QPoint EntryWindow::recordPoint(int row) const
{
    // Column 2 is clicked, away from the check box in column 0.
    return records()->visualRect(records()->model()->index(row, 2)).center();
}

QPoint EntryWindow::recordBoxPoint(int row) const
{
    // The style option is rebuilt with a check indicator and a decoration, using the view's icon
    // size or 16x16 when that size is invalid, and the style is then asked where the check
    // indicator is drawn within the row's first cell.
    const QModelIndex index = records()->model()->index(row, 0);
    QStyleOptionViewItem option;
    option.initFrom(records());
    option.rect = records()->visualRect(index);
    option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration;
    option.decorationSize = records()->iconSize().isValid() ? records()->iconSize() : QSize(16, 16);
    return records()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, records()).center();
}

QStringList EntryWindow::rowTexts(int row) const
{
    QStringList texts;
    const QTreeWidgetItem* item = records()->topLevelItem(row);
    // One text per column; row must name an existing item, because topLevelItem returns null past
    // the end.
    for (int column = 0; column < records()->columnCount(); ++column)
        texts << item->text(column);
    return texts;
}

} // namespace entry_testing
