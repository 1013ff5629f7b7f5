#include "platform/services/DocumentService.h"

#include <QUrl>
#include <gtest/gtest.h>

namespace {

// The desktop is given a document by its own bytes: a name that is no UTF-8 (each byte carried as
// U+DC00 + byte) is percent-encoded byte for byte, any other name as Qt encodes it.
TEST(DocumentUrl, carriesTheFilesOwnBytes)
{
    QString gbk = QStringLiteral("/tmp/");
    for (const char16_t byte : {0xB1, 0xB8, 0xB7, 0xDD}) // "备份" in code page 936
        gbk += QChar(char16_t(0xDC00 + byte));
    EXPECT_EQ(services::documentUrl(gbk + QStringLiteral("/明细.xlsx")).toEncoded(),
              QByteArray("file:///tmp/%B1%B8%B7%DD/%E6%98%8E%E7%BB%86.xlsx"));
    const QString plain = QStringLiteral("/tmp/导出 #1?/a%b.xlsx");
    EXPECT_EQ(services::documentUrl(plain).toEncoded(), QUrl::fromLocalFile(plain).toEncoded());
    EXPECT_EQ(services::documentUrl(plain).toLocalFile(), plain);
}

} // namespace
