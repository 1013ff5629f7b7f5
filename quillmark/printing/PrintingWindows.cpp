/*
 * Registers the opener of the print-training window. The opener checks the invoicing right,
 * centres the window on a screen and runs it modally.
 */
#include "quillmark/printing/PrintingWindows.h"

#include "quillmark/common/CommandWindows.h"
#include "quillmark/common/DatabaseFailure.h"
#include "quillmark/common/UserRights.h"
#include "quillmark/common/WindowRegistry.h"
#include "quillmark/printing/FrmModual1_PrintTrain.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace quillmark {

bool currentUserCanInvoice() { return currentOperatorHolds(UserRight::CanInvoice); }

void registerPrintingWindows()
{
    setCommandWindow(CommandWindow::PrintTraining, [](QWidget* parent) {
        // When the right is missing or cannot be read, nothing opens.
        if (!grantedOrReported(parent, currentUserCanInvoice))
            return;
        auto* window = openWindow<FrmModual1_PrintTrain>(parent);
        // In the middle of the screen, modal: the main window takes no input until it is closed.
        if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
            window->move(screen->geometry().center() - window->rect().center());
        window->exec();
        // exec returns only once the window is closed; the parent is enabled again after that.
        if (parent)
            parent->setEnabled(true);
    });
}

} // namespace quillmark
