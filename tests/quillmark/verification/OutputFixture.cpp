/*
 * Opens a program folder's database as the shared connection and gives the output tests small
 * helpers. listRow and snapshotOf build record-list texts and snapshots without touching the
 * database. addFile, addRecords and addType seed the YJWJM, Invoice and FPZL tables, and query
 * reads rows back. The seeding and query helpers go through the shared connection, so SetUp must
 * have run first.
 */
#include "tests/quillmark/verification/OutputFixture.h"

#include "platform/database/Recordset.h"
#include "quillmark/common/DbPasswordFile.h"
#include "quillmark/common/mDateBase.h"

namespace output_testing {

QStringList listRow(const QString& type, const QString& result, const QString& books, const QString& first,
                    const QString& amount, const QString& tax)
{
    // Eleven columns with the code and the copies fixed. first serves as both the first and the
    // last number, which matches one copy.
    return {type, result, QStringLiteral("144001100111"), books, QStringLiteral("1"), first, first,
            QStringLiteral("2014-03-05"), QStringLiteral("2014-03-20"), amount, tax};
}

// Rows are numbered i from 1 to n. Books cycle as i % 3 (1, 2, 0, ...), and first numbers are
// zero-padded to eight digits, so 7 becomes "00000007". The totals agree with the rows: n = 3
// gives "3" copies and "30.00". n = 0 gives no rows, "0" and "0.00".
quillmark::VerificationSnapshot snapshotOf(int n)
{
    quillmark::VerificationSnapshot snap;
    snap.fileName = QStringLiteral("20140420101112");
    snap.taxpayerName = QStringLiteral("广州示例贸易有限公司");
    snap.taxpayerId = QStringLiteral("440101123456789");
    snap.handler = QStringLiteral("张三");
    snap.totalCopies = QString::number(n);
    snap.totalAmount = QStringLiteral("%1.00").arg(10 * n);
    for (int i = 1; i <= n; ++i)
        snap.rows << listRow(QStringLiteral("普通发票"), QStringLiteral("10正常填开"), QString::number(i % 3),
                             QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("10.00"),
                             QStringLiteral("0.60"));
    return snap;
}

void OutputFixture::SetUp()
{
    ShellFixture::SetUp();
    // The password is read from the folder before the connection that needs it is opened.
    quillmark::DbPassword = quillmark::readDbPassword(folderPath());
    quillmark::OpenDbConnection(folderPath() + QLatin1Char('/') + quillmark::kDatabaseFileName);
    quillmark::CurrentUser = QStringLiteral("系统管理员");
}

void OutputFixture::addFile(const QString& name, const QString& zt)
{
    // A null zt stores NULL, while an empty but non-null string stores empty text.
    execute(QStringLiteral("INSERT INTO YJWJM (YJWJM, ZT) VALUES (?, ?)"), {name, zt.isNull() ? QVariant() : zt});
}

void OutputFixture::addRecords(const QString& file, int count, const QString& zt)
{
    // Row i gets i as both its first and last number, amount 10 and tax 0.6. A count of 0 or less
    // adds nothing.
    for (int i = 1; i <= count; ++i)
        execute(QStringLiteral("INSERT INTO Invoice (FPZL, YJJG, FPDM, BS, FS, FPQH, FPZH, Dateqs, Datejz, KPJE, SE, WJM, ZT) "
                               "VALUES ('普通发票', '10正常填开', '144001100111', 1, 1, ?, ?, '2014-03-05', '2014-03-20', 10, 0.6, ?, ?)"),
                {i, i, file, zt.isNull() ? QVariant() : zt});
}

void OutputFixture::addType(const QString& name, const QString& code)
{
    execute(QStringLiteral("INSERT INTO FPZL (FPZL, FPZLDM) VALUES (?, ?)"), {name, code});
}

QList<QVariantList> OutputFixture::query(const QString& sql, const QVariantList& values)
{
    database::Recordset rows;
    rows.open(*quillmark::SharedConnection, sql, values);
    QList<QVariantList> out;
    // A query with no rows returns an empty list. Each row holds every field in column order.
    for (; !rows.eof(); rows.moveNext()) {
        QVariantList row;
        for (int i = 0; i < rows.fieldCount(); ++i)
            row << rows.value(i);
        out << row;
    }
    return out;
}

} // namespace output_testing
