/*
 * Shows a database failure as a critical message titled "错误": a fixed prefix line, then the
 * error's own text.
 */
#include "quillmark/admin/AdminFailure.h"

#include "platform/database/DatabaseError.h"
#include "platform/services/MessageService.h"

namespace quillmark {

void reportDatabaseFailure(QWidget* parent, const database::Error& error)
{
    services::showMessage(parent, QStringLiteral("数据库操作失败：\n") + error.text(), QStringLiteral("错误"),
                          services::MessageIcon::Critical);
}

} // namespace quillmark
