/*
 * Implements the scripted test doubles. Each constructor installs its object as the process's
 * message, dialog or document service, and each destructor installs null, so the double is in
 * force for exactly its own lifetime. Every call first records what it was asked, then takes the
 * front of the matching answer queue. takeFront turns an empty queue into nullopt, and each method
 * maps that to its "cancelled" result: an empty string, nullopt or false. For messages, an empty
 * queue gives the first button instead.
 */
#include "tests/support/ScriptedServices.h"

namespace testing_support {
namespace {

// Copies the oldest queued answer out before pop_front removes it. Returns nullopt when nothing is
// queued, and each caller maps that to its own default.
template <typename T>
std::optional<T> takeFront(std::deque<T>& queue)
{
    if (queue.empty())
        return std::nullopt;
    T value = queue.front();
    queue.pop_front();
    return value;
}

// The answer a message box gets when no answer is queued: the first button of its set. For
// example, YesNoCancel gives Yes and AbortRetryIgnore gives Abort.
services::MessageAnswer firstButton(services::MessageButtons buttons)
{
    using services::MessageAnswer;
    using services::MessageButtons;
    switch (buttons) {
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel: return MessageAnswer::Yes;
    case MessageButtons::RetryCancel: return MessageAnswer::Retry;
    case MessageButtons::AbortRetryIgnore: return MessageAnswer::Abort;
    // Ok and OkCancel leave the switch and share the Ok return below.
    case MessageButtons::Ok:
    case MessageButtons::OkCancel: break;
    }
    return MessageAnswer::Ok;
}

} // namespace

// Installing in the constructor makes the double take effect as soon as a test or fixture member
// is built.
ScriptedMessages::ScriptedMessages() { services::MessageService::install(this); }
ScriptedMessages::~ScriptedMessages() { services::MessageService::install(nullptr); }

services::MessageAnswer ScriptedMessages::show(QWidget* owner, const QString& text, const QString& title,
                                               services::MessageIcon icon,
                                               services::MessageButtons buttons)
{
    // The message is recorded before the answer is taken, so it shows in messages() and texts()
    // whether its answer was scripted or defaulted.
    m_messages.append({text, title, icon, buttons, owner});
    // A queued answer is returned as it is, even if it is none of the buttons shown.
    return takeFront(m_answers).value_or(firstButton(buttons));
}

QStringList ScriptedMessages::texts() const
{
    QStringList out;
    for (const RecordedMessage& m : m_messages)
        out << m.text;
    return out;
}

ScriptedDialogs::ScriptedDialogs() { services::DialogService::install(this); }
ScriptedDialogs::~ScriptedDialogs() { services::DialogService::install(nullptr); }

// All three file dialogs and fontAndColor append to the one captions list, so it interleaves every
// kind in call order.
QString ScriptedDialogs::existingDirectory(QWidget*, const QString& caption, const QString&)
{
    captions << caption;
    return takeFront(directories).value_or(QString());
}

QString ScriptedDialogs::openFileName(QWidget*, const QString& caption, const QString&, const QString&)
{
    captions << caption;
    return takeFront(openFiles).value_or(QString());
}

QString ScriptedDialogs::saveFileName(QWidget*, const QString& caption, const QString&, const QString&)
{
    captions << caption;
    return takeFront(saveFiles).value_or(QString());
}

// font and color record nothing; an empty queue gives nullopt, the cancelled result.
std::optional<QFont> ScriptedDialogs::font(QWidget*, const QFont&) { return takeFront(fonts); }

std::optional<QColor> ScriptedDialogs::color(QWidget*, const QColor&) { return takeFront(colors); }

std::optional<services::FontAndColor> ScriptedDialogs::fontAndColor(QWidget*, const QString& title,
                                                                    const services::FontAndColor& initial)
{
    captions << title;
    // The opening value is kept even when the dialog is answered as cancelled.
    fontAndColorShown.push_back(initial);
    return takeFront(fontsAndColors);
}

// With no queued answer, print setup counts as declined.
bool ScriptedDialogs::printSetup(QWidget*, QPrinter&) { return takeFront(printSetups).value_or(false); }

std::optional<services::PrintTarget> ScriptedDialogs::printTarget(QWidget*, const services::PrintTarget& preset)
{
    // The preset is logged before the answer is taken, so a cancelled print still shows what it
    // offered.
    printPresets << preset;
    return takeFront(printTargets);
}

ScriptedDocuments::ScriptedDocuments() { services::DocumentService::install(this); }
ScriptedDocuments::~ScriptedDocuments() { services::DocumentService::install(nullptr); }

} // namespace testing_support
