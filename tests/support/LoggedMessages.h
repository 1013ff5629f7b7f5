#pragma once
// The messages Qt's logging receives while a piece of code runs, each with its type and category,
// caught instead of printed.
#include <QString>
#include <QtGlobal>
#include <functional>
#include <vector>

namespace testing_support {

struct LoggedMessage
{
    QtMsgType type;
    QString category;
    QString text;
};

inline std::vector<LoggedMessage> loggedMessages(const std::function<void()>& run)
{
    static std::vector<LoggedMessage>* seen = nullptr;
    std::vector<LoggedMessage> messages;
    seen = &messages;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            seen->push_back({type, QString::fromLatin1(context.category ? context.category : ""), text});
        });
    run();
    qInstallMessageHandler(previous);
    seen = nullptr;
    return messages;
}

} // namespace testing_support
