// 导出XML and 打印 of the verification entry window: both work on a snapshot of the record list
// and the window's fields taken when the command starts, and keep the lists, the file commands and
// closing unavailable until the run has ended.
#include "quillmark/verification/Frmfpxxlr.h"

#include "ui_Frmfpxxlr.h"

#include "platform/services/Clock.h"
#include "platform/services/MessageService.h"
#include "quillmark/common/SharedQuery.h"
#include "quillmark/common/UserRights.h"
#include "quillmark/common/mDateBase.h"
#include "quillmark/common/WindowRegistry.h"
#include "quillmark/common/LoopYield.h"
#include "quillmark/common/MessageTitles.h"
#include "quillmark/verification/VerificationExport.h"
#include "quillmark/verification/VerificationSheet.h"
#include "quillmark/verification/VerificationStore.h"

#include <QCloseEvent>
#include <QLabel>

namespace quillmark {
namespace {

// All of this file's messages carry the title kHint.
void inform(QWidget* parent, const QString& text) { services::showMessage(parent, text, kHint); }

} // namespace

// The snapshot copies texts, so the run works on the list as it stood when the command started.
VerificationSnapshot Frmfpxxlr::outputSnapshot() const
{
    VerificationSnapshot snap;
    snap.fileName = fields().CurFileName;
    snap.taxpayerName = ui->Txtqyname->text();
    snap.taxpayerId = ui->Txtsh->text();
    snap.handler = ui->TxtCompanyName->text();
    snap.totalCopies = ui->Txtzzs->text();
    snap.totalAmount = ui->Txtyye->text();
    const int rows = ui->lvwTable->topLevelItemCount();
    snap.rows.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        const QTreeWidgetItem* item = ui->lvwTable->topLevelItem(i);
        QStringList texts;
        texts.reserve(RecordColumnCount);
        // Columns 1 through RecordColumnCount are taken. Column 0, the row number and check box,
        // is not.
        for (int column = 1; column <= RecordColumnCount; ++column)
            texts << item->text(column);
        snap.rows << texts;
    }
    return snap;
}

void Frmfpxxlr::setOutputRunning(bool running)
{
    m_outputRunning = running;
    // Check1 and the record inputs are not in this list. onExportXml disables the inputs itself
    // through DisableInputs.
    for (QWidget* control : std::initializer_list<QWidget*>{ui->cmdnew, ui->cmdDel, ui->Cmddcxml, ui->Cmdprint, ui->cmdExit,
                                                             ui->ListView1, ui->lvwTable})
        control->setEnabled(!running);
}

void Frmfpxxlr::setStatusText(const QString& text) { findChild<QLabel*>(QStringLiteral("Panel1"))->setText(text); }

void Frmfpxxlr::closeEvent(QCloseEvent* event)
{
    if (m_outputRunning) {
        // Ignoring the event keeps the window open until setOutputRunning(false).
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void Frmfpxxlr::onExportXml()
{
    // Refuses a second start from events handled while a run yields.
    if (m_outputRunning)
        return;
    bool mayExport = false;
    // A failing rights lookup is reported by guarded and ends the command.
    if (!guarded([&] { mayExport = currentOperatorHolds(UserRight::CanHalt); }))
        return;
    if (!mayExport) {
        inform(this, QStringLiteral("您没有税局文件导出的权限！"));
        return;
    }
    if (SelIndex <= 0) {
        inform(this, QStringLiteral("您还没有选择要导出XML文件的发票验旧文件名！"));
        return;
    }
    if (ui->lvwTable->topLevelItemCount() == 0) {
        inform(this, QStringLiteral("没有发票验旧信息，无法导出XML文件！"));
        return;
    }
    BrowseExportDir();
    // An empty ExportDir ends the export without a message.
    if (ExportDir.isEmpty())
        return;
    // A trailing slash is ensured so that file names can be appended directly.
    if (!ExportDir.endsWith(QLatin1Char('/')))
        ExportDir += QLatin1Char('/');

    const VerificationSnapshot snap = outputSnapshot();
    // DisableInputs also clears the inputs but keeps SelRow.
    DisableInputs();
    setOutputRunning(true);
    bool exported = false;
    {
        const DisabledWhileRunning disabled(this);
        LoopYield yield;
        ExportHooks hooks;
        hooks.beforeRow = [&](int row) {
            yield.maybeYield();
            // The status bar shows the row the export is about to write.
            setStatusText(QStringLiteral("正在生成第%1条数据，请稍候...").arg(row));
        };
        hooks.typeCode = [](const QString& name) { return verification_store::invoiceTypeCode(name); };
        exported = runVerificationExport(this, snap, ExportDir, services::Clock::now().date(), hooks);
    }
    // The inputs are enabled again whether the export succeeded or not. Only success is announced.
    EnableInputs();
    setOutputRunning(false);
    setStatusText(QStringLiteral("就绪"));
    if (exported)
        inform(this, QStringLiteral("导出XML文件成功！"));
}

void Frmfpxxlr::onPrintSheet()
{
    if (m_outputRunning)
        return;
    if (SelIndex <= 0) {
        inform(this, QStringLiteral("您还没有选择要打印的发票验旧文件名！"));
        return;
    }
    if (ui->lvwTable->topLevelItemCount() == 0) {
        inform(this, QStringLiteral("没有发票验旧信息，无法进行打印！"));
        return;
    }
    // The same overflow condition that showTotals reports.
    if (m_file.totalAmountBeyondRange()) {
        inform(this, QStringLiteral("金额合计超出可计算的范围，无法进行打印！"));
        return;
    }
    const VerificationSnapshot snap = outputSnapshot();
    setOutputRunning(true);
    {
        const DisabledWhileRunning disabled(this);
        LoopYield yield;
        // The callback lets the print routine yield between steps.
        printVerificationSheet(this, Cell20001, snap, services::Clock::now().date(), [&] { yield.maybeYield(); });
    }
    setOutputRunning(false);
}

} // namespace quillmark
