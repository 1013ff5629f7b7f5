#include "platform/services/FileChoice.h"

#include "platform/files/FileNames.h"
#include "platform/services/DialogService.h"
#include "platform/services/MessageService.h"

#include <QWidget>

namespace services {
namespace {

// The dialog's result as the entry it showed; a refusal is shown under the title of the window
// that asked (the dialog's caption when it has none).
FileChoice chosen(QWidget* parent, const QString& caption, const QString& shown, files::ChosenKind kind)
{
    if (shown.isEmpty())
        return {};
    const files::ChosenPath entry = files::chosenPath(shown, kind);
    if (entry.refusal.isEmpty())
        return {entry.path, false};
    const QString title = parent ? parent->window()->windowTitle() : QString();
    showMessage(parent, entry.refusal, title.isEmpty() ? caption : title, MessageIcon::Warning);
    return {QString(), true};
}

} // namespace

FileChoice chooseFolder(QWidget* parent, const QString& caption, const QString& start)
{
    return chosen(parent, caption, DialogService::instance().existingDirectory(parent, caption, start),
                  files::ChosenKind::Folder);
}

FileChoice chooseFileToOpen(QWidget* parent, const QString& caption, const QString& start, const QString& filter)
{
    return chosen(parent, caption, DialogService::instance().openFileName(parent, caption, start, filter),
                  files::ChosenKind::File);
}

FileChoice chooseFileToSave(QWidget* parent, const QString& caption, const QString& start, const QString& filter)
{
    return chosen(parent, caption, DialogService::instance().saveFileName(parent, caption, start, filter),
                  files::ChosenKind::File);
}

} // namespace services
