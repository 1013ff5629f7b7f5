/*
 * Shows the stop message with the reason after a line break. It also wraps a right check so that a
 * database::Error becomes a reported refusal.
 */
#include "quillmark/common/DatabaseFailure.h"

#include "platform/database/DatabaseError.h"
#include "platform/services/MessageService.h"

namespace quillmark {

void reportUnfinishedOperation(QWidget* parent, const QString& reason)
{
    services::showMessage(parent, QStringLiteral("数据库操作失败，本次操作未完成！\n") + reason, QStringLiteral("错误"),
                          services::MessageIcon::Critical);
}

bool grantedOrReported(QWidget* parent, const std::function<bool()>& readRight)
{
    try {
        return readRight();
    } catch (const database::Error& error) {
        reportUnfinishedOperation(parent, error.text());
        return false;
    }
}

} // namespace quillmark
