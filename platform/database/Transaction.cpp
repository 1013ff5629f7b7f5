/*
 * Transaction opens a savepoint when it is made and releases it on commit(). Otherwise it rolls
 * back to the savepoint when it is destroyed. Every level uses the same name, so RELEASE and
 * ROLLBACK TO act on the innermost savepoint still open.
 */
#include "platform/database/Transaction.h"

#include "platform/database/Connection.h"

#include <sqlite3.h>

namespace database {
namespace {
// A savepoint, unlike BEGIN, may be opened inside another one.
const QString kBegin = QStringLiteral("SAVEPOINT unit_of_work");
const QString kRelease = QStringLiteral("RELEASE SAVEPOINT unit_of_work");
// ROLLBACK TO undoes the work but leaves the savepoint open, so the RELEASE after it closes it.
const char kRollback[] = "ROLLBACK TO SAVEPOINT unit_of_work; RELEASE SAVEPOINT unit_of_work";
} // namespace

Transaction::Transaction(Connection& connection) : m_connection(connection) { m_connection.execute(kBegin); }

Transaction::~Transaction()
{
    if (!m_done)
        rollback();
}

void Transaction::commit()
{
    m_connection.execute(kRelease);
    // Set only after the release succeeds: if execute throws, the destructor still rolls back.
    m_done = true;
}

void Transaction::rollback() noexcept
{
    m_done = true;
    if (sqlite3* db = m_connection.handle())
        sqlite3_exec(db, kRollback, nullptr, nullptr, nullptr);
}

} // namespace database
