#include "quillmark/queries/ExportSupport.h"

#include "platform/services/DialogService.h"
#include "quillmark/common/mDateBase.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>

namespace quillmark {
namespace {
constexpr int kYieldMilliseconds = 30;

class EnterPresses final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        static_cast<QPushButton*>(watched)->click();
        return true;
    }
};
} // namespace

void enterPressesButtons(QWidget* window)
{
    auto* filter = new EnterPresses(window);
    for (QPushButton* button : window->findChildren<QPushButton*>())
        button->installEventFilter(filter);
}

void BrowseExportDir(QWidget* parent, const QString& title)
{
    ExportDir.clear();
    QString chosen = services::DialogService::instance().existingDirectory(parent, title, QString());
    ExportDir = chosen.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QString exportFolder()
{
    return ExportDir.endsWith(QLatin1Char('/')) ? ExportDir : ExportDir + QLatin1Char('/');
}

LoopPacer::LoopPacer() { m_sinceYield.start(); }

bool LoopPacer::due() const { return m_sinceYield.elapsed() >= kYieldMilliseconds; }

void LoopPacer::yieldNow()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_sinceYield.restart();
}

void LoopPacer::maybeYield()
{
    if (due())
        yieldNow();
}

bool isPlainNamePart(const QString& text)
{
    if (text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\')) || text.contains(QLatin1String(".."))
        || text.startsWith(QLatin1Char(':')))
        return false;
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

bool refusesReplacing(const QString& path)
{
    const QFileInfo file(path);
    return file.exists() && (file.isDir() || !file.isWritable() || !(file.permissions() & QFile::WriteOwner));
}

} // namespace quillmark
