#include "quillmark/queries/QueryWindows.h"

#include "platform/database/Recordset.h"
#include "quillmark/common/CommandWindows.h"
#include "quillmark/common/DatabaseFailure.h"
#include "quillmark/common/SharedQuery.h"
#include "quillmark/common/UserRights.h"
#include "quillmark/common/WindowRegistry.h"
#include "quillmark/common/mDateBase.h"
#include "quillmark/queries/frmFind.h"
#include "quillmark/queries/frmQuery.h"

namespace quillmark {
namespace {

const QString kCanReport = QStringLiteral("CanReport");
const QString kCanHalt = QStringLiteral("CanHalt");

void openTaxExport(TaxExportKind kind, QWidget* parent)
{
    if (!grantedOrReported(parent, [] { return currentUserHolds(kCanHalt); }))
        return;
    if (frmQuery* open = openWindowOf<frmQuery>())
        open->close(); // one export window at a time, of the kind asked for
    openWindow<frmQuery>(kind, parent)->exec();
}

} // namespace

bool currentUserHolds(const QString& right)
{
    // The field name is one of the fixed names above, never user text.
    if (right != kCanReport && right != kCanHalt)
        return false;
    database::Recordset user;
    user.open(openSharedConnection(), QStringLiteral("SELECT %1 FROM \"User\" WHERE UserName = ?").arg(right),
              {CurrentUser});
    return user.recordCount() > 0 && UserRights::granted(user.text(right));
}

void registerQueryWindows()
{
    setCommandWindow(CommandWindow::InvoiceDetailQuery, [](QWidget* parent) {
        if (grantedOrReported(parent, [] { return currentUserHolds(kCanReport); }))
            openWindow<frmFind>(parent)->exec();
    });
    setCommandWindow(CommandWindow::TaxDailyExport, [](QWidget* parent) { openTaxExport(TaxExportKind::Daily, parent); });
    setCommandWindow(CommandWindow::TaxDetailExport, [](QWidget* parent) { openTaxExport(TaxExportKind::Detail, parent); });
}

} // namespace quillmark
