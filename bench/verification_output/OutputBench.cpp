// The verification output measured against the plainest way to do the same work:
// - exporting 10,000 listed records (type lookups, file, marks) against reading those rows raw
//   from SQLCipher and writing as many bytes;
// - the sheet of 1,000 records printed into a PDF file against drawing the same texts and lines
//   straight with QPainter;
// - opening the history window, each page press over 10,000 and 1,000,000 exported rows, and the
//   query itself.
// Every benchmark makes its own database the program's before it runs, so they run in any order
// (--benchmark_enable_random_interleaving=true).
#include "bench/support/QtBenchMain.h"

#include "platform/database/Connection.h"
#include "platform/files/SafeWrite.h"
#include "platform/services/DialogService.h"
#include "platform/sheet/Sheet.h"
#include "platform/sheet/SheetLayout.h"
#include "quillmark/common/SharedQuery.h"
#include "quillmark/verification/VerificationStore.h"
#include "quillmark/common/WindowRegistry.h"
#include "quillmark/common/mDateBase.h"
#include "quillmark/verification/Frmfpyjcx.h"
#include "quillmark/verification/VerificationExport.h"
#include "quillmark/verification/VerificationSheet.h"
#include "quillmark/verification/VerificationXml.h"
#include "tools/sample_data/SampleData.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QSaveFile>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <sqlite3.h>

namespace {

using sample_data::ProgramFolder;

const QDate kDay(2014, 4, 20);

// ---------------------------------------------------------------------------------------------
// Export

quillmark::ExportHooks exportHooks(QString& status)
{
    quillmark::ExportHooks hooks;
    hooks.beforeRow = [&status](int row) { status = QStringLiteral("正在生成第%1条数据，请稍候...").arg(row); };
    hooks.typeCode = quillmark::verification_store::invoiceTypeCode;
    return hooks;
}

// A verification file of 10,000 records, exported once when made, so the size of its XML file is
// known whichever benchmark runs first.
struct ExportData
{
    ProgramFolder folder;
    QTemporaryDir out;
    quillmark::VerificationSnapshot snap = sample_data::snapshotOf(10000);
    qint64 fileBytes = 0;
    ExportData()
    {
        sample_data::addTypes();
        quillmark::openSharedConnection().execute(QStringLiteral("INSERT INTO YJWJM (YJWJM) VALUES (?)"), {snap.fileName});
        sample_data::addRecords(snap.fileName, 10000, QString());
        QString status;
        if (quillmark::runVerificationExport(nullptr, snap, out.path(), kDay, exportHooks(status)))
            fileBytes = QFile(filePath()).size();
    }
    QString filePath() const { return files::joinedPath(out.path(), quillmark::exportFileName(snap.taxpayerId, kDay)); }
};

// The export's data, its database made the program's.
ExportData& exportData()
{
    static ExportData data;
    data.folder.use();
    return data;
}

// A file exported for the first time: its records not marked yet.
void unmark(ExportData& data)
{
    quillmark::openSharedConnection().execute(QStringLiteral("UPDATE Invoice SET ZT = NULL WHERE WJM = ?"), {data.snap.fileName});
    quillmark::openSharedConnection().execute(QStringLiteral("UPDATE YJWJM SET ZT = NULL WHERE YJWJM = ?"), {data.snap.fileName});
}

void ExportTenThousandListedRecords(benchmark::State& state)
{
    ExportData& data = exportData();
    QString status;
    const quillmark::ExportHooks hooks = exportHooks(status);
    for (auto _ : state) {
        state.PauseTiming();
        unmark(data);
        state.ResumeTiming();
        if (!quillmark::runVerificationExport(nullptr, data.snap, data.out.path(), kDay, hooks))
            state.SkipWithError("the export failed");
    }
    state.counters["bytes"] = double(QFile(data.filePath()).size());
}
BENCHMARK(ExportTenThousandListedRecords)->Unit(benchmark::kMillisecond);

// Where the export's time goes: the document alone, and the marks alone.
void ExportPartDocument(benchmark::State& state)
{
    ExportData& data = exportData();
    const QStringList codes(data.snap.rows.size(), QStringLiteral("10100"));
    for (auto _ : state)
        benchmark::DoNotOptimize(quillmark::verificationXml(data.snap.rows, codes));
}
BENCHMARK(ExportPartDocument)->Unit(benchmark::kMillisecond);

void ExportPartMarks(benchmark::State& state)
{
    ExportData& data = exportData();
    for (auto _ : state) {
        state.PauseTiming();
        unmark(data);
        state.ResumeTiming();
        quillmark::markExported(data.snap.fileName);
    }
}
BENCHMARK(ExportPartMarks)->Unit(benchmark::kMillisecond);

void RawReadAndWriteAsManyBytes(benchmark::State& state)
{
    ExportData& data = exportData();
    const qint64 bytes = data.fileBytes;
    if (bytes <= 0) {
        state.SkipWithError("the first export failed");
        return;
    }
    const QByteArray fileName = data.snap.fileName.toUtf8();
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(quillmark::SharedConnection->handle(), "SELECT * FROM Invoice WHERE WJM = ?", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, fileName.constData(), int(fileName.size()), SQLITE_TRANSIENT);
        qint64 read = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                sqlite3_column_text(stmt, c);
                read += sqlite3_column_bytes(stmt, c);
            }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(read);
        QSaveFile file(data.out.filePath(QStringLiteral("raw.bin")));
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(bytes, 'x'));
        file.commit();
    }
}
BENCHMARK(RawReadAndWriteAsManyBytes)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// Sheet

void SheetOfThousandRecordsToPdf(benchmark::State& state)
{
    QTemporaryDir out;
    sample_data::PdfDialog dialog;
    dialog.path = out.filePath(QStringLiteral("sheet.pdf"));
    services::DialogService::install(&dialog);
    const quillmark::VerificationSnapshot snap = sample_data::snapshotOf(1000);
    sheet::Sheet cell;
    for (auto _ : state) {
        if (!quillmark::printVerificationSheet(nullptr, cell, snap, kDay))
            state.SkipWithError("printing failed");
    }
    services::DialogService::install(nullptr);
    state.counters["pages"] = double(sheet::SheetLayout(cell, QSizeF(841.89, 595.28)).pages().size());
}
BENCHMARK(SheetOfThousandRecordsToPdf)->Unit(benchmark::kMillisecond);

// The same texts and lines at the same places, drawn straight: fixed row heights and widths,
// one font, a new page every rowsPerPage rows.
void SameTextsAndLinesStraightWithQPainter(benchmark::State& state)
{
    QTemporaryDir out;
    const quillmark::VerificationSnapshot snap = sample_data::snapshotOf(1000);
    const QList<int> widths{285, 80, 100, 70, 100, 65, 65, 78, 78, 130, 80};
    for (auto _ : state) {
        QSaveFile file(out.filePath(QStringLiteral("straight.pdf")));
        file.open(QIODevice::WriteOnly);
        QPdfWriter writer(&file);
        writer.setResolution(1200);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
        QPainter painter(&writer);
        const double toDevice = 1200.0 / 96.0;
        const double scale = (1122.5 - 2 * 75.6) / (1131 + 72);
        painter.scale(toDevice * scale, toDevice * scale);
        QFont font(QStringLiteral("宋体"));
        font.setPointSizeF(9 * 96.0 / 72.0 * 72.0 / writer.logicalDpiY());
        painter.setFont(font);
        QPen pen(Qt::black);
        pen.setWidthF(0.75);
        painter.setPen(pen);
        const double rowHeight = 32;
        const int rowsPerPage = int((793.7 - 2 * 22.7) / scale / rowHeight);
        int onPage = 0;
        for (const QStringList& row : snap.rows) {
            if (onPage == rowsPerPage) {
                writer.newPage();
                onPage = 0;
            }
            double left = 0;
            const double top = onPage * rowHeight;
            for (int c = 0; c < widths.size(); ++c) {
                const QRectF rect(left, top, widths[c], rowHeight);
                painter.drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextWordWrap, row[c]);
                painter.drawLine(rect.topLeft(), rect.bottomLeft());
                painter.drawLine(rect.topLeft(), rect.topRight());
                left += widths[c];
            }
            painter.drawLine(QPointF(left, top), QPointF(left, top + rowHeight));
            ++onPage;
        }
        painter.end();
        file.commit();
    }
}
BENCHMARK(SameTextsAndLinesStraightWithQPainter)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// History

// One database of `rows` exported records, made once, made the program's (open as the shared
// connection) at each call.
void useHistoryDatabase(qint64 rows)
{
    static std::map<qint64, std::unique_ptr<ProgramFolder>> folders;
    auto& folder = folders[rows];
    if (!folder) {
        folder = std::make_unique<ProgramFolder>();
        sample_data::addRecords(QStringLiteral("20140301000000"), rows, QStringLiteral("1"));
    } else {
        folder->use();
    }
}

long residentKilobytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLong() * 4;
}

quillmark::Frmfpyjcx* openHistory()
{
    quillmark::keptFields<quillmark::FrmfpyjcxFields>() = {};
    auto* window = quillmark::openWindow<quillmark::Frmfpyjcx>();
    window->show();
    return window;
}

void pressOn(QWidget* window, const char* name) { window->findChild<QPushButton*>(QString::fromLatin1(name))->click(); }

void closeHistory(QWidget* window)
{
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Opening the window until it is shown: its load step reads the type and code lists. One opening
// before the timed ones: the first in the process also loads the program's pictures and fonts.
void HistoryOpen(benchmark::State& state)
{
    useHistoryDatabase(state.range(0));
    closeHistory(openHistory());
    for (auto _ : state) {
        auto* window = openHistory();
        QCoreApplication::processEvents();
        state.PauseTiming();
        if (window->findChild<QComboBox*>(QStringLiteral("Combofpzl"))->count() != 5)
            state.SkipWithError("the type list is not filled");
        closeHistory(window);
        state.ResumeTiming();
    }
}
BENCHMARK(HistoryOpen)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void HistoryQuery(benchmark::State& state)
{
    useHistoryDatabase(state.range(0));
    auto* window = openHistory();
    for (auto _ : state)
        pressOn(window, "cmdcx");
    closeHistory(window);
}
BENCHMARK(HistoryQuery)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

const char* const kButtons[] = {"cmdFirst", "cmdNext", "cmdLast", "cmdPre"};

void HistoryPagePress(benchmark::State& state)
{
    useHistoryDatabase(state.range(0));
    const char* button = kButtons[state.range(1)];
    auto* window = openHistory();
    pressOn(window, "cmdcx");
    if (QByteArray(button) == "cmdPre")
        pressOn(window, "cmdLast");
    const long before = residentKilobytes();
    for (auto _ : state)
        pressOn(window, button);
    state.counters["rss_growth_kB"] = double(residentKilobytes() - before);
    state.SetLabel(button);
    closeHistory(window);
}
BENCHMARK(HistoryPagePress)
    ->ArgsProduct({{10000, 1000000}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return bench_support::runQtBenchmarks(argc, argv); }
