#pragma once
// A program folder with a fresh database open as the shared connection, filled quickly with
// verification records, for the output benchmarks and screenshots.
#include "quillmark/verification/VerificationSnapshot.h"

#include <QString>
#include <QTemporaryDir>

namespace bench_data {

class ProgramFolder
{
public:
    ProgramFolder();
    ~ProgramFolder();
    bool ok() const { return m_ok; }
    // Makes this folder the program folder again and reopens the shared connection on it.
    void use();
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

// Adds count records to verification file `file` (ZT as given), in one transaction, on days of
// March 2014 and with five invoice types.
void addRecords(const QString& file, qint64 count, const QString& zt);
// The five invoice types and their codes.
void addTypes();
// A snapshot of count rows as the entry window lists them.
quillmark::VerificationSnapshot snapshotOf(int count);

} // namespace bench_data
