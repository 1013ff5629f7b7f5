#pragma once
// How a command reports a database failure that stops it: a critical "错误" message
// "数据库操作失败，本次操作未完成！" followed by the reason. The command does nothing more.
#include <QString>
#include <functional>

class QWidget;

namespace quillmark {

void reportUnfinishedOperation(QWidget* parent, const QString& reason);

// The operator's right as readRight reads it; a database failure is reported and grants nothing.
bool grantedOrReported(QWidget* parent, const std::function<bool()>& readRight);

} // namespace quillmark
