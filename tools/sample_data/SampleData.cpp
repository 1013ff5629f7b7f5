/*
 * Sets up throw-away program folders and test data for benchmarks and screenshots. ProgramFolder
 * installs a database into a temporary directory, points quillmark's program folder, password and
 * shared connection at it, and undoes all of that in its destructor. addTypes and addRecords then
 * write rows through the shared connection, so a ProgramFolder whose ok() is true must exist
 * first. snapshotOf builds the same kind of rows in memory only and never touches the database.
 */
#include "tools/sample_data/SampleData.h"

#include "platform/database/Connection.h"
#include "platform/database/Transaction.h"
#include "quillmark/common/DbPasswordFile.h"
#include "quillmark/common/ProgramFolder.h"
#include "quillmark/common/SharedQuery.h"
#include "quillmark/common/mDateBase.h"
#include "tools/setup/DatabaseSetup.h"

namespace sample_data {
namespace {

// The type's index also gives its code, 10100 to 10104.
const QStringList kTypes{"普通发票", "定额发票", "机动车销售发票", "货物运输发票", "服务业发票"};
// Records step through both lists together, so with five types and six results each pairing comes
// back every 30 records.
const QStringList kResults{"10正常填开", "21填用作废", "22空白发票作废", "30未按规定开具发票", "31红字发票", "90其他"};

} // namespace

ProgramFolder::ProgramFolder()
{
    quillmark::setProgramFolder(m_dir.path());
    QString error;
    // If the install fails, m_ok stays false, the error text is dropped and no connection is
    // opened.
    m_ok = quillmark::setup::installDatabase(m_dir.path(), QString(), &error);
    if (!m_ok)
        return;
    use();
}

void ProgramFolder::use()
{
    // The shared recordset is closed before switching, so no open query is left on a previous
    // folder's connection.
    quillmark::closeSharedRecordset();
    quillmark::setProgramFolder(m_dir.path());
    // The password is read from this folder before any connection is opened on its database.
    quillmark::DbPassword = quillmark::readDbPassword(m_dir.path());
    const QString file = m_dir.path() + QStringLiteral("/") + quillmark::kDatabaseFileName;
    // Already open on this file: kept, with its page cache, as a benchmark that stays on one
    // database would find it.
    if (quillmark::SharedConnection && quillmark::SharedConnection->isOpen() && quillmark::SharedConnection->path() == file)
        return;
    quillmark::OpenDbConnection(file);
}

ProgramFolder::~ProgramFolder()
{
    // Recordset, then connection, then program folder are released in the body; the QTemporaryDir
    // member deletes the directory only after this body has run.
    quillmark::closeSharedRecordset();
    quillmark::SharedRecordset.reset();
    if (quillmark::SharedConnection)
        quillmark::SharedConnection->close();
    quillmark::setProgramFolder(QString());
}

void addTypes()
{
    auto& connection = quillmark::openSharedConnection();
    for (int i = 0; i < kTypes.size(); ++i)
        connection.execute(QStringLiteral("INSERT INTO FPZL (FPZL, FPZLDM) VALUES (?, ?)"),
                           {kTypes[i], QStringLiteral("1010%1").arg(i)});
}

void addRecords(const QString& file, qint64 count, const QString& zt)
{
    auto& connection = quillmark::openSharedConnection();
    // All inserts go into one transaction and are committed together only after the last row.
    database::Transaction transaction(connection);
    for (qint64 i = 0; i < count; ++i) {
        // The same zero-padded number fills both FPQH and FPZH; i = 0 gives 00000001, and numbers
        // wrap after 99999990 records.
        const QString first = QStringLiteral("%1").arg(i % 99999990 + 1, 8, 10, QLatin1Char('0'));
        // Days cycle from 01 to 28 of March 2014.
        const QString day = QStringLiteral("2014-03-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
        connection.execute(
            QStringLiteral("INSERT INTO Invoice (FPZL, YJJG, FPDM, BS, FS, FPQH, FPZH, Dateqs, Datejz, KPJE, SE, NSRMC, SH, "
                           "JBR, WJM, SYYF, ZT) VALUES (?, ?, '144001100111', 1, 1, ?, ?, ?, ?, 100.5, 6.03, "
                           "'广州示例贸易有限公司', '440101123456789', '张三', ?, '201403', ?)"),
            {kTypes[int(i % kTypes.size())], kResults[int(i % kResults.size())], first, first, day, day, file,
             zt.isEmpty() ? QVariant() : zt});
    }
    transaction.commit();
}

quillmark::VerificationSnapshot snapshotOf(int count)
{
    quillmark::VerificationSnapshot snap;
    snap.fileName = QStringLiteral("20140420101112");
    snap.taxpayerName = QStringLiteral("广州示例贸易有限公司");
    snap.taxpayerId = QStringLiteral("440101123456789");
    snap.handler = QStringLiteral("张三");
    snap.totalCopies = QString::number(count);
    // The total is built as text: 100 per row plus count / 2 in whole units, then ".50"; for count
    // = 3 that is 300 + 1, giving "301.50".
    snap.totalAmount = QStringLiteral("%1.50").arg(100 * qint64(count) + count / 2);
    for (int i = 0; i < count; ++i) {
        // For i below the wrap point, numbers, days, types and results follow the same cycles as
        // addRecords.
        const QString first = QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0'));
        const QString day = QStringLiteral("2014-03-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
        snap.rows << QStringList{kTypes[i % kTypes.size()], kResults[i % kResults.size()], QStringLiteral("144001100111"),
                                 QStringLiteral("1"), QStringLiteral("1"), first, first, day, day,
                                 QStringLiteral("100.50"), QStringLiteral("6.03")};
    }
    return snap;
}

} // namespace sample_data
