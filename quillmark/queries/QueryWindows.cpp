/*
 * Binds the detail query and the two tax exports to their command hooks. Each opener first checks
 * the operator's right through grantedOrReported, and opens its window modally only when that
 * answers true.
 */
#include "quillmark/queries/QueryWindows.h"

#include "quillmark/common/CommandWindows.h"
#include "quillmark/common/DatabaseFailure.h"
#include "quillmark/common/UserRights.h"
#include "quillmark/common/WindowRegistry.h"
#include "quillmark/queries/frmFind.h"
#include "quillmark/queries/frmQuery.h"

namespace quillmark {
namespace {

void openTaxExport(TaxExportKind kind, QWidget* parent)
{
    if (!grantedOrReported(parent, [] { return currentOperatorHolds(UserRight::CanHalt); }))
        return;
    // Closing any open export window before opening the new one keeps a single frmQuery, whichever
    // kind it was showing.
    if (frmQuery* open = openWindowOf<frmQuery>())
        open->close(); // one export window at a time, of the kind asked for
    openWindow<frmQuery>(kind, parent)->exec();
}

} // namespace

void registerQueryWindows()
{
    setCommandWindow(CommandWindow::InvoiceDetailQuery, [](QWidget* parent) {
        if (grantedOrReported(parent, [] { return currentOperatorHolds(UserRight::CanReport); }))
            openWindow<frmFind>(parent)->exec();
    });
    setCommandWindow(CommandWindow::TaxDailyExport, [](QWidget* parent) { openTaxExport(TaxExportKind::Daily, parent); });
    setCommandWindow(CommandWindow::TaxDetailExport, [](QWidget* parent) { openTaxExport(TaxExportKind::Detail, parent); });
}

} // namespace quillmark
