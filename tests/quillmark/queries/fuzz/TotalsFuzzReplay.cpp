// The totals fuzz target under the test build: every input of the checked-in corpus, then inputs
// drawn from a fixed seed, so that every run tries the same ones. A difference aborts the program
// with its description, as it would under the fuzzer.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

TEST(TotalsFuzz, TheCorpusAndSeededInputsAddUpAsTheirRows)
{
    const QDir corpus(QStringLiteral(TOTALS_CORPUS_DIR));
    const QStringList names = corpus.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray input = file.readAll();
        std::fprintf(stderr, "corpus input %s\n", name.toUtf8().constData());
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.constData()), size_t(input.size()));
    }

    std::mt19937_64 random(20261217);
    for (int i = 0; i < 300; ++i) {
        std::vector<uint8_t> input(random() % 200);
        for (uint8_t& byte : input)
            byte = uint8_t(random());
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
}

} // namespace
