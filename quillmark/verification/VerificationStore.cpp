/*
 * Reads and writes the verification files (table YJWJM) and their records (table Invoice) through
 * the shared connection and the single shared recordset. Most reads reopen the shared recordset
 * with their query, take what they need and close it again. Writes close it first, so no open
 * cursor is left while they change the tables. deleteFile and RecordDeletion run inside a
 * database::Transaction. RecordDeletion spreads its deletes over several calls, so the caller
 * decides when each batch runs, and commits once after the last.
 */
#include "quillmark/verification/VerificationStore.h"

#include "platform/database/Connection.h"
#include "platform/database/Recordset.h"
#include "platform/database/Transaction.h"
#include "quillmark/common/SharedQuery.h"

#include <QVariant>
#include <utility>

namespace quillmark::verification_store {
namespace {

// Caps the IDs in one IN list; 1200 IDs take three statements of 500, 500 and 200.
constexpr int kIdsPerStatement = 500;

// "Dates are compared as days": a stored date with a time of day still matches its day.
const QString kKeyCondition = QStringLiteral(
    "date(Dateqs) = ? and date(Datejz) = ? and FS = ? and FPQH = ? and FPZH = ? and FPZL = ? "
    "and FPDM = ? and YJJG = ? and WJM = ?");

QVariantList keyValues(const VerificationRecord& record, const QString& fileName)
{
    // In the order of the placeholders in kKeyCondition; changing one means changing the other.
    return {record.start, record.end,        record.copies, record.firstNumber, record.lastNumber,
            record.type,  record.code,       record.result, fileName};
}

// Keeps the first ten characters, yyyy-MM-dd, so a stored text with a time after the day still
// reads as that day.
QDate storedDate(const QString& text) { return QDate::fromString(text.left(10), Qt::ISODate); }

VerificationRecord recordAtCursor(const database::Recordset& rows)
{
    VerificationRecord record;
    // Indexes 0 to 11 follow the select list of fileRecords.
    record.id = rows.value(0).toLongLong();
    record.type = rows.value(1).toString();
    record.result = rows.value(2).toString();
    record.code = rows.value(3).toString();
    record.books = rows.value(4).toLongLong();
    record.copies = rows.value(5).toLongLong();
    record.firstNumber = rows.value(6).toString();
    record.lastNumber = rows.value(7).toString();
    record.start = storedDate(rows.value(8).toString());
    record.end = storedDate(rows.value(9).toString());
    record.amount = amountFromStored(rows.value(10));
    record.tax = amountFromStored(rows.value(11));
    return record;
}

QString placeholders(qsizetype count)
{
    QString text;
    // Three IDs give "?, ?, ?"; zero gives "".
    for (qsizetype i = 0; i < count; ++i)
        text += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    return text;
}

} // namespace

QStringList codeTableColumn(database::Connection& connection, const QString& table, const QString& field)
{
    database::Recordset rows;
    // The table name is placed into the SQL text; only the given field is read, by name, from each
    // row.
    rows.open(connection, QStringLiteral("select * from %1").arg(table));
    QStringList values;
    values.reserve(rows.recordCount());
    for (; !rows.eof(); rows.moveNext())
        values << rows.text(field);
    return values;
}

QStringList fileNames()
{
    database::Recordset& rows = reopenSharedRecordset(QStringLiteral("select * from [YJWJM] order by ID"));
    QStringList names;
    for (; !rows.eof(); rows.moveNext())
        names << rows.text(QStringLiteral("YJWJM"));
    closeSharedRecordset();
    return names;
}

bool fileExists(const QString& name)
{
    const bool found =
        reopenSharedRecordset(QStringLiteral("select ID from YJWJM where YJWJM = ?"), {name}).recordCount() > 0;
    closeSharedRecordset();
    return found;
}

void createFile(const QString& name)
{
    // Closed first, as every write here does, before the table is opened for the new row.
    closeSharedRecordset();
    database::Recordset table;
    table.openTable(openSharedConnection(), QStringLiteral("YJWJM"));
    table.addNew();
    table.setValue(QStringLiteral("YJWJM"), name);
    table.update();
    table.close();
}

void deleteFile(const QString& name)
{
    database::Connection& connection = openSharedConnection();
    // The file's row and all its Invoice rows go in one transaction; if deleteFileRecords throws,
    // commit is never reached.
    database::Transaction transaction(connection);
    database::Recordset& rows = reopenSharedRecordset(QStringLiteral("select * from YJWJM where YJWJM = ?"), {name});
    // A name with no row in YJWJM still has its records deleted.
    if (!rows.eof())
        rows.deleteCurrent();
    closeSharedRecordset();
    deleteFileRecords(name);
    transaction.commit();
}

void deleteFileRecords(const QString& name)
{
    openSharedConnection().execute(QStringLiteral("delete from Invoice where WJM = ?"), {name});
}

QList<VerificationRecord> fileRecords(const QString& name)
{
    database::Recordset& rows = reopenSharedRecordset(
        QStringLiteral("select ID, FPZL, YJJG, FPDM, BS, FS, FPQH, FPZH, Dateqs, Datejz, KPJE, SE from Invoice "
                       "where WJM = ? order by ID"),
        {name});
    QList<VerificationRecord> records;
    records.reserve(rows.recordCount());
    for (; !rows.eof(); rows.moveNext())
        records << recordAtCursor(rows);
    closeSharedRecordset();
    return records;
}

bool hasDuplicate(const VerificationRecord& record, const QString& fileName, bool withValues)
{
    QString sql = QStringLiteral("select ID from Invoice where ") + kKeyCondition;
    QVariantList values = keyValues(record, fileName);
    if (withValues) {
        // round(KPJE * 100) turns the stored REAL into cents; Money units are divided by 100 to
        // match, so 12.34 (123400 units) is compared as 1234.
        sql += QStringLiteral(" and BS = ? and round(KPJE * 100) = ? and round(SE * 100) = ?");
        values << record.books << double(record.amount / 100) << double(record.tax / 100);
    }
    // No ID is excluded, so any stored row with these values counts, the record's own included.
    const bool found = reopenSharedRecordset(sql, values).recordCount() > 0;
    closeSharedRecordset();
    return found;
}

qint64 insertRecord(const VerificationRecord& record, const QString& fileName, const TaxpayerFields& taxpayer)
{
    closeSharedRecordset();
    database::Connection& connection = openSharedConnection();
    // SYYF is the start date's year and month as yyyyMM; amounts go in as REAL through
    // storedAmount.
    connection.execute(
        QStringLiteral("insert into Invoice (FPZL, YJJG, FPDM, BS, FS, FPQH, FPZH, Dateqs, Datejz, KPJE, SE, NSRMC, "
                       "SH, JBR, WJM, SYYF) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {record.type, record.result, record.code, record.books, record.copies, record.firstNumber, record.lastNumber,
         record.start, record.end, storedAmount(record.amount), storedAmount(record.tax), taxpayer.name, taxpayer.id,
         taxpayer.handler, fileName, record.start.toString(QStringLiteral("yyyyMM"))});
    // Asked on the same connection right after the insert, so it returns the ID just added.
    database::Recordset& added = reopenSharedRecordset(QStringLiteral("select last_insert_rowid()"));
    const qint64 id = added.value(0).toLongLong();
    closeSharedRecordset();
    return id;
}

int updateRecord(const VerificationRecord& record, const QString& fileName)
{
    closeSharedRecordset();
    // The WJM condition keeps an ID belonging to another file from being changed; the result is
    // what execute returns for the update.
    return openSharedConnection().execute(
        QStringLiteral("update Invoice set Dateqs = ?, Datejz = ?, SYYF = ?, FS = ?, FPQH = ?, FPZH = ?, FPZL = ?, "
                       "FPDM = ?, YJJG = ?, BS = ?, KPJE = ?, SE = ? where ID = ? and WJM = ?"),
        {record.start, record.end, record.start.toString(QStringLiteral("yyyyMM")), record.copies, record.firstNumber,
         record.lastNumber, record.type, record.code, record.result, record.books, storedAmount(record.amount),
         storedAmount(record.tax), record.id, fileName});
}

// The transaction opens in the constructor, so every batch runs inside it until commit.
RecordDeletion::RecordDeletion(database::Connection& connection, QList<qint64> ids, QString fileName)
    : m_connection(connection)
    , m_transaction(connection)
    , m_ids(std::move(ids))
    , m_fileName(std::move(fileName))
{
}

bool RecordDeletion::done() const { return m_next >= m_ids.size(); }

void RecordDeletion::deleteNextBatch()
{
    // mid clips the last batch to the IDs left; WJM is bound before the IDs, matching the
    // statement's placeholders.
    const QList<qint64> batch = m_ids.mid(m_next, kIdsPerStatement);
    QVariantList values{m_fileName};
    for (const qint64 id : batch)
        values << id;
    m_connection.execute(
        QStringLiteral("delete from Invoice where WJM = ? and ID in (%1)").arg(placeholders(batch.size())), values);
    m_next += batch.size();
}

void RecordDeletion::commit() { m_transaction.commit(); }

QString invoiceTypeCode(const QString& typeName)
{
    database::Recordset& rows = reopenSharedRecordset(QStringLiteral("select * from FPZL where FPZL = ?"), {typeName});
    // "" when FPZL has no row of that name.
    const QString code = rows.eof() ? QString() : rows.text(QStringLiteral("FPZLDM"));
    closeSharedRecordset();
    return code;
}

} // namespace quillmark::verification_store
