/*
 * Provides three picture groups over the verification windows, each inside its own FreshProgram.
 * The entry window is taken over rows inserted straight into the shared database. The history
 * window is taken after a query over generated records. The verification sheet is printed into a
 * PDF through sample_data's PdfDialog installed as the dialog service. The history and sheet
 * groups install font substitutes and fix the clock to kOutputDay before the program is made, and
 * put the clock back before returning.
 */
#include "tools/screenshots/VerificationShots.h"

#include "tools/screenshots/Shots.h"

#include "platform/database/Connection.h"
#include "platform/services/Clock.h"
#include "platform/services/DialogService.h"
#include "platform/sheet/Sheet.h"
#include "quillmark/common/MdlRW_Ini.h"
#include "quillmark/common/WindowRegistry.h"
#include "quillmark/common/WindowsFonts.h"
#include "quillmark/common/mDateBase.h"
#include "quillmark/verification/Frmfpxxlr.h"
#include "quillmark/verification/Frmfpyjcx.h"
#include "quillmark/verification/VerificationSheet.h"
#include "tools/sample_data/SampleData.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace screenshots {
namespace {

void addEntrySamples()
{
    // Company details go into the settings file under COMPAYINFO before the samples are read.
    const QString section = QStringLiteral("COMPAYINFO");
    quillmark::WriteIni(section, QStringLiteral("QYNAME"), QStringLiteral("某某商贸有限公司"));
    quillmark::WriteIni(section, QStringLiteral("SH"), QStringLiteral("440100123456789"));
    quillmark::WriteIni(section, QStringLiteral("MDNAME"), QStringLiteral("王五"));
    database::Connection& db = *quillmark::SharedConnection;
    // Runs through SharedConnection, so it must come after FreshProgram has opened the database.
    db.execute(QStringLiteral("INSERT INTO FPZL (FPZL, FPZLDM) VALUES ('普通发票', '01'), ('定额发票', '02')"));
    db.execute(QStringLiteral("INSERT INTO FPDM (FPDM) VALUES ('144001100111'), ('144001100222')"));
    db.execute(QStringLiteral("INSERT INTO YJWJM (YJWJM) VALUES ('20140402091530'), ('20140415143002')"));
    // Each row holds FPZL, YJJG, FPDM, BS, FS, FPQH, FPZH and KPJE as text, in that order.
    const char* rows[][8] = {
        {"普通发票", "10正常填开", "144001100111", "1", "25", "00012301", "00012325", "3560.00"},
        {"普通发票", "21填用作废", "144001100111", "0", "2", "00012326", "00012327", "0"},
        {"定额发票", "10正常填开", "144001100222", "2", "50", "00500001", "00500050", "5000.00"},
        {"普通发票", "31红字发票", "144001100111", "0", "1", "00012328", "00012328", "-120.50"},
    };
    // SE is computed as 3 % of KPJE, so 3560.00 gives 106.8 and -120.50 gives -3.615. Every row
    // shares the same date range, SYYF and WJM, and that WJM equals the second value inserted into
    // YJWJM.
    for (const auto& row : rows)
        db.execute(QStringLiteral("INSERT INTO Invoice (FPZL, YJJG, FPDM, BS, FS, FPQH, FPZH, Dateqs, Datejz, KPJE, SE, "
                                  "WJM, SYYF) VALUES (?, ?, ?, ?, ?, ?, ?, '2014-03-01', '2014-03-31', ?, ?, "
                                  "'20140415143002', '201403')"),
                   {QString::fromUtf8(row[0]), QString::fromUtf8(row[1]), QString::fromUtf8(row[2]), row[3], row[4],
                    row[5], row[6], QString::fromUtf8(row[7]).toDouble(), QString::fromUtf8(row[7]).toDouble() * 0.03});
}

void click(QTreeWidget* list, const QRect& where)
{
    // visualItemRect and visualRect are in viewport coordinates, so the click goes to the viewport
    // at the rect's centre.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, where.center());
}

// The day the history and the sheet are taken on.
const QDateTime kOutputDay(QDate(2014, 4, 20), QTime(10, 0));

} // namespace

bool takeEntryShot(const QDir& out)
{
    FreshProgram program;
    // Without a fresh database, no samples are inserted and false is returned.
    if (!program.ready(QStringLiteral("entry.png")))
        return false;
    addEntrySamples();
    auto* window = openShown<quillmark::Frmfpxxlr>();
    auto* files = window->findChild<QTreeWidget*>(QStringLiteral("ListView1"));
    // The second file item is clicked first; the record list is looked up and its cell at row 2,
    // column 2 is clicked afterwards.
    click(files, files->visualItemRect(files->topLevelItem(1)));
    auto* records = window->findChild<QTreeWidget*>(QStringLiteral("lvwTable"));
    click(records, records->visualRect(records->model()->index(2, 2)));
    return grab(*window, out, QStringLiteral("entry.png"));
}

bool takeHistoryShot(const QDir& out)
{
    // Fonts and the clock are set before FreshProgram, so the program starts with them.
    quillmark::installWindowsFontSubstitutes();
    services::Clock::fix(kOutputDay);
    FreshProgram program;
    bool ok = program.ready(QStringLiteral("history.png"));
    if (ok) {
        // Adds 25 sample records through sample_data before the history window opens.
        sample_data::addRecords(QStringLiteral("20140301000000"), 25, QStringLiteral("1"));
        auto* history = quillmark::openWindow<quillmark::Frmfpyjcx>();
        history->show();
        // Check1_0 is on while the type is chosen and is turned off again before cmdcx is clicked.
        history->findChild<QCheckBox*>(QStringLiteral("Check1_0"))->setChecked(true);
        auto* types = history->findChild<QComboBox*>(QStringLiteral("Combofpzl"));
        types->setCurrentIndex(types->findText(QStringLiteral("普通发票")));
        history->findChild<QCheckBox*>(QStringLiteral("Check1_0"))->setChecked(false);
        history->findChild<QPushButton*>(QStringLiteral("cmdcx"))->click();
        ok = grab(*history, out, QStringLiteral("history.png"));
    }
    // The clock is put back even when the program was not ready.
    services::Clock::fix(QDateTime());
    return ok;
}

bool takeSheetShot(const QDir& out)
{
    const QString name = QStringLiteral("verification-sheet-page1.png");
    quillmark::installWindowsFontSubstitutes();
    services::Clock::fix(kOutputDay);
    FreshProgram program;
    // scratch stays in scope until return, so the PDF still exists while grabFirstPage reads it.
    QTemporaryDir scratch;
    sample_data::PdfDialog dialog;
    dialog.path = scratch.filePath(QStringLiteral("sheet.pdf"));
    // The PdfDialog is the dialog service only while the sheet is printed, which gives the PDF
    // path to the print.
    services::DialogService::install(&dialog);
    sheet::Sheet cell;
    // The && chain skips printing when the program folder or the temporary folder failed. The
    // sheet is printed with no parent window, from a snapshot of 25 records, on kOutputDay's date.
    const bool printed = program.ok() && scratch.isValid()
        && quillmark::printVerificationSheet(nullptr, cell, sample_data::snapshotOf(25), kOutputDay.date());
    services::DialogService::install(nullptr);
    services::Clock::fix(QDateTime());
    if (!printed)
        return report(false, name);
    // The first page is converted at 90 dpi.
    return grabFirstPage(dialog.path, 90, out, name);
}

} // namespace screenshots
