#pragma once
// A program folder with a fresh database open as the shared connection, for the verification
// output tests: snapshots of record lists, verification files and exported records.
#include "tests/support/ShellFixture.h"

#include "quillmark/verification/VerificationSnapshot.h"

#include <QDate>
#include <QVariantList>

namespace output_testing {

// One record-list row: type, result, code, books, copies, first, last, start, end, amount, tax.
QStringList listRow(const QString& type, const QString& result, const QString& books, const QString& first,
                    const QString& amount, const QString& tax);

// A snapshot of n rows, numbered first numbers 1, 2, ..., all of type 普通发票 and result 10.
quillmark::VerificationSnapshot snapshotOf(int n);

class OutputFixture : public shell_testing::ShellFixture
{
protected:
    void SetUp() override;

    // Adds a verification file row and one Invoice row per record of the snapshot's list (values
    // taken from the texts), with ZT as given.
    void addFile(const QString& name, const QString& zt = QString());
    void addRecords(const QString& file, int count, const QString& zt = QString());
    void addType(const QString& name, const QString& code);
    // Rows of a query on the shared connection's database.
    QList<QVariantList> query(const QString& sql, const QVariantList& values = {});
};

} // namespace output_testing
