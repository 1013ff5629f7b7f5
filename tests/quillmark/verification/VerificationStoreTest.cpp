// The verification data layer on its own, over a fresh database with the shared connection open.
#include "tests/support/ShellFixture.h"

#include "platform/database/Connection.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/Recordset.h"
#include "quillmark/common/DbPasswordFile.h"
#include "quillmark/common/mDateBase.h"
#include "quillmark/verification/VerificationStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace store = quillmark::verification_store;
using quillmark::VerificationRecord;

// A second file lets each test show that lookups, updates and deletions stay within the file
// named.
const QString kFile = QStringLiteral("20140301080000");
const QString kOther = QStringLiteral("20140302080000");

VerificationRecord sampleRecord()
{
    VerificationRecord record;
    record.type = QStringLiteral("普通发票");
    record.result = QStringLiteral("10正常填开");
    record.code = QStringLiteral("144001100111");
    record.books = 2;
    record.copies = 5;
    record.firstNumber = QStringLiteral("00000001");
    record.lastNumber = QStringLiteral("00000005");
    record.start = QDate(2014, 4, 1);
    record.end = QDate(2014, 4, 10);
    // The stored amount is an integer in ten-thousandths of the money value. The negative tax
    // checks that the sign survives a round trip.
    record.amount = 1234500; // 123.45
    record.tax = -60000;
    return record;
}

class VerificationStore : public shell_testing::ShellFixture
{
protected:
    // The password must be read before the shared connection opens the database file. Both files
    // are created so that every test starts with two empty files.
    void SetUp() override
    {
        ShellFixture::SetUp();
        quillmark::DbPassword = quillmark::readDbPassword(folderPath());
        quillmark::OpenDbConnection(QDir(folderPath()).filePath(quillmark::kDatabaseFileName));
        store::createFile(kFile);
        store::createFile(kOther);
    }
    void TearDown() override
    {
        // The password is global, so it is cleared for the next test.
        quillmark::DbPassword.clear();
        ShellFixture::TearDown();
    }

    // Runs a query on the shared connection and returns the first column of each row as text, in
    // the order read.
    QStringList column(const QString& sql, const QVariantList& values = {})
    {
        database::Recordset rows;
        rows.open(*quillmark::SharedConnection, sql, values);
        QStringList texts;
        for (; !rows.eof(); rows.moveNext())
            texts << rows.value(0).toString();
        return texts;
    }
    qint64 insert(const VerificationRecord& record, const QString& file = kFile)
    {
        // Every record is stored with the same taxpayer triple; the value returned is the new
        // record's ID.
        return store::insertRecord(record, file, {QStringLiteral("某某商贸"), QStringLiteral("440100"), QStringLiteral("王五")});
    }
    // The steps of the plan SQLite makes for the statement, its values all NULL, one a line.
    std::string planOf(const QString& sql)
    {
        database::Recordset steps;
        // EXPLAIN QUERY PLAN still needs one value per placeholder, so as many null values are
        // bound as there are "?" characters in the text.
        steps.open(*quillmark::SharedConnection, QStringLiteral("EXPLAIN QUERY PLAN ") + sql, QVariantList(sql.count(u'?')));
        QStringList details;
        for (; !steps.eof(); steps.moveNext())
            details << steps.text(QStringLiteral("detail"));
        return details.join(u'\n').toStdString();
    }
    // Runs a deletion to its end and commits it; returns the steps it took.
    int deleteAll(const QList<qint64>& ids, const QString& file)
    {
        // The commit comes only after the last batch; a deletion left uncommitted takes nothing
        // away, as a later test shows.
        store::RecordDeletion deletion(*quillmark::SharedConnection, ids, file);
        int steps = 0;
        for (; !deletion.done(); ++steps)
            deletion.deleteNextBatch();
        deletion.commit();
        return steps;
    }
    // The IDs come through fileRecords, so they are in the order that function reads them.
    QList<qint64> idsOf(const QString& file)
    {
        QList<qint64> ids;
        for (const VerificationRecord& record : store::fileRecords(file))
            ids << record.id;
        return ids;
    }
};

TEST_F(VerificationStore, ARecordReadsBackAsStoredWithItsTaxpayerAndMonth)
{
    const VerificationRecord record = sampleRecord();
    const qint64 id = insert(record);
    const QList<VerificationRecord> records = store::fileRecords(kFile);
    ASSERT_EQ(records.size(), 1);
    const VerificationRecord& read = records.first();
    EXPECT_EQ(read.id, id);
    EXPECT_EQ((QStringList{read.type, read.result, read.code, read.firstNumber, read.lastNumber}),
              (QStringList{record.type, record.result, record.code, record.firstNumber, record.lastNumber}));
    EXPECT_EQ((std::vector<qint64>{read.books, read.copies, read.amount, read.tax}),
              (std::vector<qint64>{2, 5, 1234500, -60000}));
    EXPECT_EQ(read.start, record.start);
    EXPECT_EQ(read.end, record.end);
    // SYYF holds the year and month of the start day as six digits, with no separator.
    EXPECT_EQ(column(QStringLiteral("SELECT NSRMC || '|' || SH || '|' || JBR || '|' || SYYF FROM Invoice WHERE ID = ?"), {id}),
              QStringList{QStringLiteral("某某商贸|440100|王五|201404")});
    EXPECT_TRUE(store::fileRecords(kOther).isEmpty());
}

TEST_F(VerificationStore, DuplicatesAreFoundWithinTheFileComparingDatesAsDays)
{
    const VerificationRecord record = sampleRecord();
    const qint64 id = insert(record);
    // Rows an earlier build stored with a time of day still match their day.
    quillmark::SharedConnection->execute(
        QStringLiteral("UPDATE Invoice SET Dateqs = '2014-04-01T08:30:00', Datejz = '2014-04-10 17:00:00' WHERE ID = ?"),
        {id});
    // keyOnly is the expected answer when only the identifying fields are compared; withValues is
    // the answer when books, amount and tax must also match.
    struct Case
    {
        const char* name;
        std::function<void(VerificationRecord&)> change;
        bool keyOnly;
        bool withValues;
    };
    // A different first number, end day or result is no duplicate either way. Books, amount or tax
    // differences still match on the key alone but not with the values.
    const std::vector<Case> cases = {
        {"the same record", [](VerificationRecord&) {}, true, true},
        {"another number", [](VerificationRecord& r) { r.firstNumber = QStringLiteral("00000006"); }, false, false},
        {"another end day", [](VerificationRecord& r) { r.end = r.end.addDays(1); }, false, false},
        {"another result", [](VerificationRecord& r) { r.result = QStringLiteral("90其他"); }, false, false},
        {"more books", [](VerificationRecord& r) { r.books = 3; }, true, false},
        {"the amount a cent off", [](VerificationRecord& r) { r.amount += 100; }, true, false},
        {"another tax", [](VerificationRecord& r) { r.tax = 0; }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VerificationRecord probe = record;
        c.change(probe);
        EXPECT_EQ(store::hasDuplicate(probe, kFile, false), c.keyOnly);
        EXPECT_EQ(store::hasDuplicate(probe, kFile, true), c.withValues);
        // The same record never counts as a duplicate in another file.
        EXPECT_FALSE(store::hasDuplicate(probe, kOther, false));
    }
}

// The check before every add and modify seeks the file's run by one index, never walking the
// records that share the file, type or code; statistics over a code shared by every row keep it so.
TEST_F(VerificationStore, TheDuplicateCheckIsOneIndexSeekWithOrWithoutStatistics)
{
    // Two thousand rows share one type and code; they alternate between the two files and have
    // distinct numbers. A scan on type or code would therefore have many rows to walk.
    quillmark::SharedConnection->execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                       "INSERT INTO Invoice (FPZL, FPDM, WJM, FPQH) SELECT '普通发票', '144001100111', "
                       "CASE WHEN i % 2 = 0 THEN ? ELSE ? END, printf('%08d', i) FROM n"),
        {kFile, kOther});
    // StrSql holds the statement hasDuplicate last ran. Its plan must be exactly this one search
    // on InvoiceByRun, so any extra scan or temporary B-tree step fails the test.
    const std::string seek = "SEARCH TABLE Invoice USING INDEX InvoiceByRun (WJM=? AND FPDM=? AND FPQH=?)";
    // ANALYZE writes statistics that can change SQLite's choice of index, so the plan is checked
    // without statistics and again with them.
    for (const char* statistics : {"none", "ANALYZE"}) {
        SCOPED_TRACE(statistics);
        if (QLatin1String(statistics) == QLatin1String("ANALYZE"))
            quillmark::SharedConnection->execute(QStringLiteral("ANALYZE"));
        for (const bool withValues : {false, true}) {
            store::hasDuplicate(sampleRecord(), kFile, withValues);
            EXPECT_EQ(planOf(quillmark::StrSql), seek)
                << quillmark::StrSql.toStdString();
        }
    }
}

TEST_F(VerificationStore, AnUpdateChangesOnlyTheRecordOfThatIdInThatFile)
{
    const qint64 mine = insert(sampleRecord());
    const qint64 theirs = insert(sampleRecord(), kOther);
    VerificationRecord changed = sampleRecord();
    changed.start = QDate(2014, 5, 2);
    changed.copies = 9;
    changed.id = theirs;
    // An ID that belongs to the other file updates nothing, and the call returns 0 affected rows.
    EXPECT_EQ(store::updateRecord(changed, kFile), 0);
    changed.id = mine;
    EXPECT_EQ(store::updateRecord(changed, kFile), 1);
    // Rows are ordered by ID, so the first is this file's record. It now has 9 copies and the
    // month of its new start day; the other file's record is unchanged.
    EXPECT_EQ(column(QStringLiteral("SELECT FS || '|' || SYYF FROM Invoice ORDER BY ID")),
              (QStringList{QStringLiteral("9|201405"), QStringLiteral("5|201404")}));
}

TEST_F(VerificationStore, DeletingRecordsTakesOnlyThatFilesRowsOverManyStatements)
{
    // There are 1201 rows: even i go to kFile (600 rows) and odd i go to kOther (601 rows).
    quillmark::SharedConnection->execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1201) "
                       "INSERT INTO Invoice (WJM, FPQH) SELECT CASE WHEN i % 2 = 0 THEN ? ELSE ? END, i FROM n"),
        {kFile, kOther});
    const QList<qint64> mine = idsOf(kFile);
    // The request mixes three IDs from the other file with all of this file's IDs except the
    // first. Only the 599 matching ones may go, and it must take more than one step.
    QList<qint64> asked = idsOf(kOther).mid(0, 3); // another file's IDs are never deleted
    asked += mine.mid(1);
    EXPECT_GT(deleteAll(asked, kFile), 1);
    EXPECT_EQ(idsOf(kFile), QList<qint64>{mine.first()});
    EXPECT_EQ(idsOf(kOther).size(), 601);
}

TEST_F(VerificationStore, ADeletionThatFailsInALaterBatchOrIsNotCommittedDeletesNothing)
{
    quillmark::SharedConnection->execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1200) "
                       "INSERT INTO Invoice (WJM, FPQH) SELECT ?, i FROM n"),
        {kFile});
    const QList<qint64> ids = idsOf(kFile);
    // The trigger aborts only on the last ID, so the failure comes in the final batch after
    // earlier batches have run. The check afterwards shows those batches were undone as well.
    quillmark::SharedConnection->execute(
        QStringLiteral("CREATE TRIGGER KeepLast BEFORE DELETE ON Invoice WHEN old.ID = %1 BEGIN SELECT RAISE(ABORT, 'kept'); END")
            .arg(ids.last()));
    EXPECT_THROW(deleteAll(ids, kFile), database::Error);
    EXPECT_EQ(idsOf(kFile), ids);

    quillmark::SharedConnection->execute(QStringLiteral("DROP TRIGGER KeepLast"));
    {
        store::RecordDeletion deletion(*quillmark::SharedConnection, ids, kFile);
        while (!deletion.done())
            deletion.deleteNextBatch();
    }
    EXPECT_EQ(idsOf(kFile), ids);
}

TEST_F(VerificationStore, AFileIsDeletedWithItsRecordsOrNotAtAll)
{
    insert(sampleRecord());
    insert(sampleRecord(), kOther);
    // This trigger blocks every Invoice deletion. Removing the file's name must then be undone
    // too, so both names stay listed.
    quillmark::SharedConnection->execute(QStringLiteral(
        "CREATE TRIGGER KeepRecords BEFORE DELETE ON Invoice BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    EXPECT_THROW(store::deleteFile(kFile), database::Error);
    EXPECT_EQ(store::fileNames(), (QStringList{kFile, kOther}));
    EXPECT_EQ(store::fileRecords(kFile).size(), 1);

    quillmark::SharedConnection->execute(QStringLiteral("DROP TRIGGER KeepRecords"));
    store::deleteFile(kFile);
    EXPECT_EQ(store::fileNames(), QStringList{kOther});
    EXPECT_FALSE(store::fileExists(kFile));
    EXPECT_TRUE(store::fileRecords(kFile).isEmpty());
    EXPECT_EQ(store::fileRecords(kOther).size(), 1);
}

TEST_F(VerificationStore, CodeTablesAndTypeCodesReadInTableOrder)
{
    // The type "普通发票" appears under codes 01 and 03. The lookup returns the first in table order,
    // and an unknown type gives an empty string.
    quillmark::SharedConnection->execute(
        QStringLiteral("INSERT INTO FPZL (FPZL, FPZLDM) VALUES ('普通发票', '01'), ('定额发票', '02'), ('普通发票', '03')"));
    EXPECT_EQ(store::codeTableColumn(*quillmark::SharedConnection, QStringLiteral("FPZL"), QStringLiteral("FPZLDM")),
              (QStringList{"01", "02", "03"}));
    EXPECT_EQ(store::invoiceTypeCode(QStringLiteral("普通发票")), QStringLiteral("01"));
    EXPECT_EQ(store::invoiceTypeCode(QStringLiteral("无此发票")), QString());
}

TEST_F(VerificationStore, CodeTablesAreReadThroughTheConnectionGiven)
{
    // The copy is opened with the same password and changed on its own, so the rows found must
    // come from the connection passed in, not the shared one.
    const QString copyPath = QDir(folderPath()).filePath(QStringLiteral("copy.mdb"));
    ASSERT_TRUE(QFile::copy(QDir(folderPath()).filePath(quillmark::kDatabaseFileName), copyPath));
    database::Connection copy;
    copy.open(copyPath, quillmark::DbPassword.toUtf8());
    copy.execute(QStringLiteral("INSERT INTO FPDM (FPDM) VALUES ('144001100111')"));
    EXPECT_EQ(store::codeTableColumn(copy, QStringLiteral("FPDM"), QStringLiteral("FPDM")), QStringList{"144001100111"});
    EXPECT_TRUE(store::codeTableColumn(*quillmark::SharedConnection, QStringLiteral("FPDM"), QStringLiteral("FPDM")).isEmpty());
}

// A store function returns values and leaves the event loop alone, however long it takes: work that
// takes well over a window's yield interval (30 ms) delivers no posted event.
TEST_F(VerificationStore, LongStoreWorkNeverRunsTheEventLoop)
{
    // Deleting the file's first record counts to 500,000 before the next statement; the code table
    // is a view of 20,000 rows.
    quillmark::SharedConnection->execute(QStringLiteral(
        "CREATE VIEW Numbers AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500000) "
        "SELECT i FROM n"));
    // Only the record whose number is '1' triggers the slow count, so one statement of the
    // deletion takes long and the rest are quick.
    quillmark::SharedConnection->execute(QStringLiteral(
        "CREATE TRIGGER SlowDelete BEFORE DELETE ON Invoice WHEN old.FPQH = '1' "
        "BEGIN SELECT count(*) FROM Numbers; END"));
    quillmark::SharedConnection->execute(
        QStringLiteral("CREATE VIEW LongCodes AS SELECT i AS FPDM FROM Numbers WHERE i <= 20000"));
    // The file gets 1001 records, so deleting them needs three statements.
    quillmark::SharedConnection->execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1001) "
                       "INSERT INTO Invoice (WJM, FPQH) SELECT ?, i FROM n"),
        {kFile});

    const std::vector<std::pair<const char*, std::function<void()>>> work{
        {"deleting records over three statements",
         [&] { deleteAll(idsOf(kFile), kFile); }},
        {"reading a code table",
         [] { store::codeTableColumn(*quillmark::SharedConnection, QStringLiteral("LongCodes"), QStringLiteral("FPDM")); }},
    };
    for (const auto& [name, run] : work) {
        SCOPED_TRACE(name);
        bool delivered = false;
        QObject receiver; // takes the posted call with it should run() throw
        // The call is queued before the work starts. If the work processed posted events,
        // delivered would already be true when checked.
        QMetaObject::invokeMethod(&receiver, [&delivered] { delivered = true; }, Qt::QueuedConnection);
        run();
        EXPECT_FALSE(delivered);
        // Delivering the posted events afterwards sets the flag, which shows the event was waiting
        // and the check above could have caught it.
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(delivered);
    }
    // The deletion committed, so the file has no records left.
    EXPECT_TRUE(idsOf(kFile).isEmpty());
}

TEST_F(VerificationStore, EveryFailureIsADatabaseError)
{
    // With the table renamed, every query fails. Closing the connection then makes even the file
    // list fail, and each failure must surface as database::Error.
    quillmark::SharedConnection->execute(QStringLiteral("ALTER TABLE Invoice RENAME TO Gone"));
    EXPECT_THROW(store::fileRecords(kFile), database::Error);
    EXPECT_THROW(insert(sampleRecord()), database::Error);
    EXPECT_THROW(store::hasDuplicate(sampleRecord(), kFile, true), database::Error);
    quillmark::SharedConnection->close();
    EXPECT_THROW(store::fileNames(), database::Error);
}

} // namespace
