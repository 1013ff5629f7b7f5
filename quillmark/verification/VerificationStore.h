#pragma once
// The verification data in the database: verification files (table YJWJM) and their records
// (table Invoice, linked by WJM). Reads go through the shared record set, writes through the
// shared connection, except where a function takes its connection; every value is a bound
// parameter. No function runs the event loop: a window that wants to stay responsive paces its own
// loop. Every failure throws database::Error.
#include "platform/database/Transaction.h"
#include "quillmark/verification/VerificationRecord.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace database {
class Connection;
}

namespace quillmark {

// The taxpayer values each new record carries.
struct TaxpayerFields
{
    QString name;    // NSRMC
    QString id;      // SH
    QString handler; // JBR
};

namespace verification_store {

// The values of one field over every row of a code table ("select * from FPZL"), in table order.
// The table is one of the program's own names, never the operator's text.
QStringList codeTableColumn(database::Connection& connection, const QString& table, const QString& field);

// The file names, in ID order.
QStringList fileNames();
bool fileExists(const QString& name);
// Adds the file's row; the caller has made sure that the name is new.
void createFile(const QString& name);
// Deletes the file's row and its records, all or nothing.
void deleteFile(const QString& name);
// Deletes every record of the file.
void deleteFileRecords(const QString& name);

// The records of a file, in ID order.
QList<VerificationRecord> fileRecords(const QString& name);

// Whether the file holds a record with the nine key values of the given one; withValues adds
// books, amount and tax to the comparison.
bool hasDuplicate(const VerificationRecord& record, const QString& fileName, bool withValues);
// Inserts the record into the file; returns its ID.
qint64 insertRecord(const VerificationRecord& record, const QString& fileName, const TaxpayerFields& taxpayer);
// Rewrites the record of the file with the record's ID; returns the rows changed (0 or 1).
int updateRecord(const VerificationRecord& record, const QString& fileName);

// A delete of the file's records with these IDs, all or nothing: it begins a transaction on the
// connection, each step deletes the next batch of IDs by one statement, commit() makes it final.
// Destroyed before commit() (a step threw), it rolls back. The caller drives the steps.
class RecordDeletion
{
public:
    RecordDeletion(database::Connection& connection, QList<qint64> ids, QString fileName);
    RecordDeletion(const RecordDeletion&) = delete;
    RecordDeletion& operator=(const RecordDeletion&) = delete;

    // Whether every batch is deleted.
    bool done() const;
    void deleteNextBatch();
    void commit();

private:
    database::Connection& m_connection;
    database::Transaction m_transaction;
    QList<qint64> m_ids;
    QString m_fileName;
    qsizetype m_next = 0;
};

// FPZLDM of the first invoice type of that name; "" when there is none.
QString invoiceTypeCode(const QString& typeName);

} // namespace verification_store
} // namespace quillmark
