#pragma once
// How the administration windows report a database failure that their steps leave open: a critical
// "错误" message naming the reason; the window stays open.
class QWidget;

namespace database {
class Error;
}

namespace quillmark {

void reportDatabaseFailure(QWidget* parent, const database::Error& error);

} // namespace quillmark
