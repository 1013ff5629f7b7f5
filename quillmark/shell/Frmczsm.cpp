/*
 * The operating-instructions dialog filters events of its text box and of the box's viewport. The
 * first key press or right click inside the box makes it read-only, and the paste shortcut is
 * swallowed. 退出 closes the window.
 */
#include "quillmark/shell/Frmczsm.h"

#include "ui_Frmczsm.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace quillmark {

Frmczsm::Frmczsm(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::Frmczsm>())
{
    ui->setupUi(this);
    ui->Txtczsm->installEventFilter(this);
    // Mouse presses land on the viewport rather than on the text widget itself, so without this
    // filter a right click would never be seen.
    ui->Txtczsm->viewport()->installEventFilter(this);
    connect(ui->Cmdexit, &QPushButton::clicked, this, &QWidget::close);
}

Frmczsm::~Frmczsm() = default;

bool Frmczsm::eventFilter(QObject* watched, QEvent* event)
{
    const bool inTextBox = watched == ui->Txtczsm || watched == ui->Txtczsm->viewport();
    if (inTextBox && event->type() == QEvent::KeyPress) {
        // Any key makes the box read-only; Ctrl+V is dropped, so nothing can be pasted.
        ui->Txtczsm->setReadOnly(true);
        if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste))
            return true;
    }
    if (inTextBox && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        ui->Txtczsm->setReadOnly(true);
    // Every event, including the key that set read-only, still goes on to the base filter. Only
    // the paste shortcut stops above.
    return QDialog::eventFilter(watched, event);
}

} // namespace quillmark
