// Reading a template with many text items: the reader must stay linear in the file's size.
#include "bench/support/QtBenchMain.h"
#include "pagecraft/PaperDefaults.h"
#include "pagecraft/Report.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// One text item's section as a save writes it, under its own tag.
QByteArray textSection(const QByteArray& name, const QByteArray& tag)
{
    return "[" + name + "]\r\n"
           "stringx=Page &P of &S, report text " + tag + "\r\n"
           "fieldtype=0\r\nshowzero=True\r\ndecimalnumber=-1\r\nusesperator=False\r\nalign=0\r\n"
           "drawborder=False\r\nfontname=SimSun\r\nfontsize=9\r\nfontbold=False\r\nfontitalic=False\r\n"
           "fontunderline=False\r\nFontStrikethru=False\r\nforeColor=0\r\nautowrap=True\r\nautotrim=False\r\n"
           "width=0\r\nheight=0\r\nrowheight=0\r\nleft=0\r\ntop=0\r\n"
           "tag=" + tag + "\r\norient=2\r\n";
}

const char* const Collections[] = {"header", "footer", "title", "tail", "leftsection", "rightsection"};
constexpr int CollectionCount = 6;

// A template of the given number of texts, each in its own section, dealt out over the six
// collections (a collection's count is a 16-bit number), over three body columns.
QByteArray templateWith(int texts)
{
    constexpr int Columns = 3;
    QByteArray file = "[page]\r\nwidth=11906\r\nheight=16838\r\norient=1\r\nleftmargin=100\r\n"
                      "rightmargin=100\r\ntopmargin=100\r\nbottommargin=100\r\nalign=0\r\n";
    file.reserve(texts * 460);
    QByteArray counts = "[count]\r\n";
    QByteArray sections;
    QByteArray aligns = "[align]\r\n";
    for (int c = 0; c < CollectionCount; ++c) {
        const QByteArray word = Collections[c];
        const int n = texts / CollectionCount + (c < texts % CollectionCount ? 1 : 0);
        counts += word + "=" + QByteArray::number(n) + "\r\n";
        aligns += word + "=0\r\n";
        for (int i = 1; i <= n; ++i)
            sections += textSection(word + QByteArray::number(i), word[0] + QByteArray::number(i));
    }
    file += counts + "cols=" + QByteArray::number(Columns) + "\r\n" + sections + aligns;
    file += textSection("colheader", "");
    for (int i = 1; i <= Columns; ++i)
        file += textSection("col" + QByteArray::number(i), "") + "merge=False\r\n";
    return file;
}

int textsOf(const pagecraft::Report& report)
{
    return report.Header()->texts().Count() + report.Footer()->texts().Count() + report.Title()->texts().Count()
        + report.Tail()->texts().Count() + report.LeftSection()->texts().Count()
        + report.RightSection()->texts().Count();
}

void BM_ReadTemplate(benchmark::State& state)
{
    const int texts = int(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("template.txt"));
    QFile file(path);
    const QByteArray content = templateWith(texts);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return state.SkipWithError("cannot write the template");
    file.close();
    const auto read = [&] {
        pagecraft::Report report;
        return report.ReadTemplate(path) && textsOf(report) == texts;
    };
    // One read outside the timing: the first read of a process also pays for the fresh memory the
    // kernel hands it, which would make the largest size (one read) look slower per byte.
    if (!read())
        return state.SkipWithError("ReadTemplate failed");
    for (auto _ : state) {
        if (!read())
            return state.SkipWithError("ReadTemplate failed");
    }
    state.counters["MB"] = double(content.size()) / 1e6;
    state.SetItemsProcessed(state.iterations() * texts);
}

} // namespace

BENCHMARK(BM_ReadTemplate)->Arg(1000)->Arg(8000)->Arg(64000)->Unit(benchmark::kMillisecond)->MinTime(3.0);

int main(int argc, char** argv)
{
    return bench_support::runQtBenchmarks(argc, argv, {[] { pagecraft::setPaperDefaultsSource([] { return pagecraft::PaperDefaults{true, 11906, 16838, pagecraft::Portrait}; }); }, {}});
}
