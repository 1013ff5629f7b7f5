#pragma once
// Test doubles for the message and dialog seams: they record what a window asked and answer from a
// script. Construct one in a test; it installs itself and uninstalls when destroyed.
#include "platform/services/DialogService.h"
#include "platform/services/DocumentService.h"
#include "platform/services/MessageService.h"

#include <QList>
#include <QString>
#include <deque>

namespace testing_support {

struct RecordedMessage
{
    QString text;
    QString title;
    services::MessageIcon icon;
    services::MessageButtons buttons;
    QWidget* owner = nullptr; // the window the box opens over
};

class ScriptedMessages final : public services::MessageService
{
public:
    ScriptedMessages();
    ~ScriptedMessages() override;

    // Queues the answer to the next message; without one, a message gets its first button.
    void answerNext(services::MessageAnswer answer) { m_answers.push_back(answer); }

    services::MessageAnswer show(QWidget* parent, const QString& text, const QString& title,
                                 services::MessageIcon icon, services::MessageButtons buttons) override;

    const QList<RecordedMessage>& messages() const { return m_messages; }
    QStringList texts() const;
    QString lastText() const { return m_messages.isEmpty() ? QString() : m_messages.last().text; }
    void clear() { m_messages.clear(); }

private:
    std::deque<services::MessageAnswer> m_answers;
    QList<RecordedMessage> m_messages;
};

class ScriptedDialogs final : public services::DialogService
{
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // Each queue answers the next call of its kind; an empty queue answers "cancelled".
    std::deque<QString> directories;
    std::deque<QString> openFiles;
    std::deque<QString> saveFiles;
    std::deque<QFont> fonts;
    std::deque<QColor> colors;
    std::deque<bool> printSetups;
    std::deque<services::PrintTarget> printTargets;
    QList<services::PrintTarget> printPresets; // every preset offered, in order
    std::deque<services::FontAndColor> fontsAndColors;
    std::deque<services::FontAndColor> fontAndColorShown; // what each font-and-colour dialog opened with
    QStringList captions; // every caption asked, in order

    QString existingDirectory(QWidget*, const QString& caption, const QString&) override;
    QString openFileName(QWidget*, const QString& caption, const QString&, const QString&) override;
    QString saveFileName(QWidget*, const QString& caption, const QString&, const QString&) override;
    std::optional<QFont> font(QWidget*, const QFont&) override;
    std::optional<QColor> color(QWidget*, const QColor&) override;
    std::optional<services::FontAndColor> fontAndColor(QWidget*, const QString& title,
                                                       const services::FontAndColor& initial) override;
    bool printSetup(QWidget*, QPrinter&) override;
    std::optional<services::PrintTarget> printTarget(QWidget*, const services::PrintTarget& preset) override;
};

// Records the files a window asked the desktop to show; answers with accept.
class ScriptedDocuments final : public services::DocumentService
{
public:
    ScriptedDocuments();
    ~ScriptedDocuments() override;

    bool open(const QString& path) override
    {
        opened << path;
        return accept;
    }

    QStringList opened;
    bool accept = true;
};

} // namespace testing_support
