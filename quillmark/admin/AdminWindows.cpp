/*
 * Wires the seven administration commands to their windows, each through the same modal opener. A
 * command then gets its window from openWindow with the caller's parent and runs it with exec(),
 * so the command returns only when that window closes.
 */
#include "quillmark/admin/AdminWindows.h"

#include "quillmark/admin/frmfpdmsz.h"
#include "quillmark/admin/frmfpyjjg.h"
#include "quillmark/admin/frmDataBaseBackup.h"
#include "quillmark/admin/frmDataDelete.h"
#include "quillmark/admin/frmDataRenew.h"
#include "quillmark/admin/frmLoginSet.h"
#include "quillmark/admin/frmfpzlsz.h"
#include "quillmark/common/CommandWindows.h"
#include "quillmark/common/WindowRegistry.h"

namespace quillmark {
namespace {

// Builds a WindowOpener that gets a Window from openWindow<Window> for the parent and runs exec()
// on it. The lambda captures nothing, so a single template serves every window type.
template <class Window>
WindowOpener modalOpener()
{
    return [](QWidget* parent) { openWindow<Window>(parent)->exec(); };
}

} // namespace

// The three code-table commands go to frmfpzlsz, frmfpdmsz and frmfpyjjg. The operator list and
// the backup, restore and cleanup commands go to their own windows.
void registerAdminWindows()
{
    setCommandWindow(CommandWindow::InvoiceTypes, modalOpener<frmfpzlsz>());
    setCommandWindow(CommandWindow::InvoiceCodes, modalOpener<frmfpdmsz>());
    setCommandWindow(CommandWindow::VerificationResults, modalOpener<frmfpyjjg>());
    setCommandWindow(CommandWindow::OperatorList, modalOpener<frmLoginSet>());
    setCommandWindow(CommandWindow::DatabaseBackup, modalOpener<frmDataBaseBackup>());
    setCommandWindow(CommandWindow::DatabaseRestore, modalOpener<frmDataRenew>());
    setCommandWindow(CommandWindow::DatabaseCleanup, modalOpener<frmDataDelete>());
}

} // namespace quillmark
