#pragma once
// What a restore or backup cut short (a kill, a power loss) leaves beside the database file, and
// how the program's start finishes it before the file is opened. A restore keeps the old database
// under a second name until the new one is open; the live file itself is always the old or the new
// database. Temporary copies are locked by the process making them, so leftovers are told from
// copies in use.
#include <QString>

namespace quillmark {

// The second name under which a restore keeps the old database ("Invoice.mdb.before-restore").
QString beforeRestorePath(const QString& livePath);

// Renames the kept old database back over livePath. A folder that could not be flushed afterwards
// is no failure: the file is in place. Throws database::CopyError when the rename fails.
void putKeptDatabaseBack(const QString& livePath);

// Recovers what an interrupted restore or backup left beside the database file at livePath: an
// old database kept aside goes back in place when the live file is missing (earlier builds moved it
// away before renaming the new one in) and is removed otherwise; temporary copies no process holds
// and their journals are removed. Anything of those names that is not a regular file (a FIFO, a
// link) is neither opened nor removed. The database's own journal ("-journal") is never touched: SQLite
// rolls a cut transaction back from it. Throws database::CopyError when the old database cannot be
// put back.
void recoverDatabaseFolder(const QString& livePath);

} // namespace quillmark
