#include "quillmark/printing/PrintingWindows.h"

#include "platform/database/DatabaseError.h"
#include "platform/database/Recordset.h"
#include "quillmark/common/CommandWindows.h"
#include "quillmark/common/SharedQuery.h"
#include "quillmark/common/UserRights.h"
#include "quillmark/common/WindowRegistry.h"
#include "quillmark/common/mDateBase.h"
#include "quillmark/printing/FrmModual1_PrintTrain.h"

#include <QWidget>

namespace quillmark {

bool currentUserCanInvoice()
{
    try {
        database::Recordset user;
        user.open(openSharedConnection(), QStringLiteral("SELECT CanInvoice FROM \"User\" WHERE UserName = ?"),
                  {CurrentUser});
        return !user.eof() && UserRights::granted(user.text(QStringLiteral("CanInvoice")));
    } catch (const database::Error&) {
        return false;
    }
}

void registerPrintingWindows()
{
    setCommandWindow(CommandWindow::PrintTraining, [](QWidget* parent) {
        if (!currentUserCanInvoice())
            return;
        // Modal: the main window takes no input until the training window is closed.
        openWindow<FrmModual1_PrintTrain>(parent)->exec();
        if (parent)
            parent->setEnabled(true);
    });
}

} // namespace quillmark
