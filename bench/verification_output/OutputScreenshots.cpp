// Writes docs/screenshots material into the folder given: history.png (the history window after
// 查询 over exported records) and sheet.pdf (the sheet "发票验旧表" of 25 records as printed into a
// PDF file; its first page is turned into a PNG with pdftoppm).
#include "BenchData.h"

#include "platform/services/Clock.h"
#include "platform/services/DialogService.h"
#include "platform/sheet/Sheet.h"
#include "quillmark/common/WindowRegistry.h"
#include "quillmark/common/WindowsFonts.h"
#include "quillmark/verification/Frmfpyjcx.h"
#include "quillmark/verification/VerificationSheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <cstdio>

namespace {

} // namespace

int main(int argc, char** argv)
{
    // Offscreen is chosen only when no platform is set, so the windows render without a display
    // while an explicit choice still wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Checked after QApplication is built, because it removes Qt's own options from argv first.
    if (argc != 2) {
        std::fprintf(stderr, "usage: output_screenshots <folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    quillmark::installWindowsFontSubstitutes();
    services::Clock::fix(QDateTime(QDate(2014, 4, 20), QTime(10, 0)));

    // The folder must outlive the window and the printing: its fresh database is the shared
    // connection the records and queries use.
    bench_data::ProgramFolder folder;
    if (!folder.ok())
        return 1;
    // Twenty-five records, all with ZT "1", so the query below lists exported records.
    bench_data::addRecords(QStringLiteral("20140301000000"), 25, QStringLiteral("1"));
    auto* history = quillmark::openWindow<quillmark::Frmfpyjcx>();
    history->show();
    history->findChild<QCheckBox*>(QStringLiteral("Check1_0"))->setChecked(true);
    auto* types = history->findChild<QComboBox*>(QStringLiteral("Combofpzl"));
    types->setCurrentIndex(types->findText(QStringLiteral("普通发票")));
    history->findChild<QCheckBox*>(QStringLiteral("Check1_0"))->setChecked(false);
    history->findChild<QPushButton*>(QStringLiteral("cmdcx"))->click();
    // Lets the click's pending layout and painting finish before the window is grabbed.
    QApplication::processEvents();
    if (!history->grab().save(out.filePath(QStringLiteral("history.png"))))
        return 1;

    bench_data::PdfDialog dialog;
    dialog.path = out.filePath(QStringLiteral("sheet.pdf"));
    // The installed dialog supplies the sheet.pdf path, and it is uninstalled afterwards so the
    // service never holds the stack object.
    services::DialogService::install(&dialog);
    sheet::Sheet cell;
    const bool printed =
        quillmark::printVerificationSheet(nullptr, cell, bench_data::snapshotOf(25), QDate(2014, 4, 20));
    services::DialogService::install(nullptr);
    // Exit codes: 0 when printed, 1 for any failure, 2 for wrong usage.
    return printed ? 0 : 1;
}
