/*
 * Runs the text-item dialog. On first show it copies cText into m_work, reshapes the copy to fill
 * the preview box and fills the controls. Each control's handler then writes its setting into
 * m_work and redraws the sample through PreviewText. Only confirm writes back: it clones m_work
 * into cText, then restores the text and the three sizes from their boxes, because m_work holds
 * the sample string and the preview geometry. Number boxes are checked through the event filter
 * when they lose focus.
 */
#include "pagecraft/windows/frmText.h"

#include "pagecraft/windows/ModDeclare.h"
#include "pagecraft/windows/ModFmtData.h"
#include "pagecraft/windows/modBitmap.h"
#include "platform/services/DialogService.h"
#include "ui_frmText.h"

#include <QLocale>
#include <QTabBar>
#include <cmath>

namespace pagecraft {
namespace {

// Twips per millimetre, that is 1440 per inch divided by 25.4; a 10 mm box stores 566.928 twips.
constexpr double TwipsPerMillimetre = 56.6928;
constexpr qint16 SizeDecimals = 1;
constexpr double SizeMin = 2;
constexpr double SizeMax = 2000;

// Writes millimetres in the C locale with up to 17 significant digits, so the decimal separator is
// always a dot; 566.928 twips shows as about 10.
QString mmText(float twips) { return QLocale::c().toString(double(twips) / TwipsPerMillimetre, 'g', 17); }

QFont fontOf(const clsText& text)
{
    QFont font(text.FontName);
    // A size of zero or less falls back to 9 points, so the preview never gets an empty font size.
    font.setPointSizeF(text.fontsize > 0 ? double(text.fontsize) : 9.0);
    font.setBold(text.FontBold);
    font.setItalic(text.FontItalic);
    font.setUnderline(text.FontUnderLine);
    font.setStrikeOut(text.FontStrikeThru);
    return font;
}

} // namespace

frmText::frmText(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmText>())
{
    ui->setupUi(this);
    ui->cmdConfirm->setDefault(true);
    ui->tbBK->setFocusPolicy(Qt::NoFocus);
    for (const char* caption : {"文本", "设置", "大小", "字体"})
        ui->tbBK->addTab(QString::fromUtf8(caption));
    // Each number box sends its focus events to eventFilter, which selects or validates it.
    for (QLineEdit* box : numberBoxes())
        box->installEventFilter(this);

    connect(ui->tbBK, &QTabBar::currentChanged, this, &frmText::chooseTab);
    connect(ui->cmbField, &QComboBox::currentIndexChanged, this, &frmText::applyFieldType);
    // Index -1 comes from clearing the combo; ignoring it keeps Align from taking a value outside
    // the list.
    connect(ui->cmbAlign, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0)
            return;
        m_work.Align = typeAlign(index);
        PreviewText();
    });
    // Binds a check box to one bool of m_work through a pointer to member, so all four boxes share
    // one handler.
    const auto flag = [this](QCheckBox* box, bool clsText::*field) {
        connect(box, &QCheckBox::clicked, this, [this, field](bool checked) {
            m_work.*field = checked;
            PreviewText();
        });
    };
    flag(ui->chkShowZero, &clsText::showzero);
    flag(ui->chkUseSpe, &clsText::usesperator);
    flag(ui->chkAutoTrim, &clsText::autotrim);
    flag(ui->chkAutoWrap, &clsText::autowrap);
    connect(ui->cmdFont, &QPushButton::clicked, this, &frmText::chooseFont);
    connect(ui->cmdConfirm, &QPushButton::clicked, this, &frmText::confirm);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &frmText::cancel);
}

frmText::~frmText() = default;

// Numbers and dates get a typical value so that separators and decimals show; every other type
// gets the mixed Latin and Chinese string.
QString frmText::sampleText(typeField type)
{
    switch (type) {
    case tyNumeric: return QStringLiteral("1023.456789");
    case tyDateTime: return QStringLiteral("2002/06/01");
    default: return QStringLiteral("ABCDEFGabcdefg文本测试");
    }
}

void frmText::showEvent(QShowEvent* event)
{
    // Runs on the first show only, so later shows keep the edits already made. m_loaded is set
    // before loadWindow so that PreviewText inside it draws.
    if (!m_loaded) {
        m_loaded = true;
        loadWindow();
    }
    QDialog::showEvent(event);
}

void frmText::loadWindow()
{
    if (!cText)
        cText = std::make_shared<clsText>();
    // The working copy takes the sample box's geometry so the sample fills it.
    cText->Clone(m_work);
    const double tpp = ui->picPreview->twipsPerPixel();
    // The working copy takes the size of the preview box in twips, minus 100 in width. Row height
    // is half the height, so two rows fit.
    m_work.width = float(ui->picPreview->width() * tpp - 100);
    m_work.height = float(ui->picPreview->height() * tpp);
    m_work.rowheight = m_work.height / 2;
    m_work.Left = 0;
    m_work.Top = 0;

    // Signals are blocked while the items are added, so applyFieldType cannot run before the
    // fields are loaded.
    ui->cmbField->blockSignals(true);
    ui->cmbField->addItems({QStringLiteral("文本"), QStringLiteral("数字"), QStringLiteral("日期")});
    ui->cmbField->blockSignals(false);
    ui->cmbAlign->blockSignals(true);
    if (cText->orient() == Landscape)
        ui->cmbAlign->addItems({QStringLiteral("左对齐"), QStringLiteral("居中对齐"), QStringLiteral("右对齐")});
    else
        ui->cmbAlign->addItems({QStringLiteral("顶对齐"), QStringLiteral("居中对齐"), QStringLiteral("底对齐")});
    // Setting -1 here makes the later setCurrentIndex in LoadTextFields a real change, so the
    // align handler runs even for index 0.
    ui->cmbAlign->setCurrentIndex(-1);
    ui->cmbAlign->blockSignals(false);
    chooseTab(0);
    LoadTextFields();
    PreviewText();
}

void frmText::LoadTextFields()
{
    // Text and sizes come from cText, not m_work: PreviewText overwrites m_work's string with the
    // sample, and its sizes follow the preview box.
    ui->txtString->setText(cText->stringX);
    // Going through -1 forces currentIndexChanged even when fieldtype equals the index addItems
    // already selected, so applyFieldType still enables the right controls.
    ui->cmbField->setCurrentIndex(-1);
    ui->cmbField->setCurrentIndex(int(m_work.fieldtype));
    ui->cmbAlign->setCurrentIndex(int(m_work.Align));
    ui->chkAutoWrap->setChecked(m_work.autowrap);
    ui->chkAutoTrim->setChecked(m_work.autotrim);
    ui->chkUseSpe->setChecked(m_work.usesperator);
    ui->chkShowZero->setChecked(m_work.showzero);
    ui->txtDecNum->setText(QString::number(m_work.decimalnumber));
    ui->txtWidth->setText(mmText(cText->width));
    ui->txtHeight->setText(mmText(cText->height));
    ui->txtRowHeight->setText(mmText(cText->rowheight));
    ui->picPreview->setFont(fontOf(m_work));
    ui->txtString->setVisible(bEditStringX);
    ui->txtWidth->setEnabled(bEditWidth);
    ui->txtHeight->setEnabled(bEditHeight);
    ui->txtRowHeight->setEnabled(bEditRowHeight);
    for (QLineEdit* box : {ui->txtWidth, ui->txtHeight, ui->txtRowHeight})
        FormatNumberBox(box, SizeDecimals);
    FormatNumberBox(ui->txtDecNum, 0);
}

void frmText::chooseTab(int index)
{
    // Called from the tab bar and directly from loadWindow; only the frame of the chosen tab is
    // visible.
    QWidget* frames[] = {ui->fraText, ui->fraSet, ui->fraSize, ui->fraFont};
    for (int i = 0; i < 4; ++i)
        frames[i]->setVisible(i == index);
    if (ui->tbBK->currentIndex() != index)
        ui->tbBK->setCurrentIndex(index);
}

void frmText::applyFieldType(int index)
{
    if (index < 0)
        return;
    // All type-specific controls are disabled first and then those of the chosen type are enabled:
    // text gets wrap and trim; numbers get separator, zero and decimals; dates get wrap only.
    for (QWidget* control : std::initializer_list<QWidget*>{ui->chkAutoWrap, ui->chkAutoTrim, ui->chkUseSpe,
                                                            ui->chkShowZero, ui->txtDecNum})
        control->setEnabled(false);
    if (index == tyText) {
        ui->chkAutoWrap->setEnabled(true);
        ui->chkAutoTrim->setEnabled(true);
    } else if (index == tyNumeric) {
        ui->chkUseSpe->setEnabled(true);
        ui->chkShowZero->setEnabled(true);
        ui->txtDecNum->setEnabled(true);
    } else if (index == tyDateTime) {
        ui->chkAutoWrap->setEnabled(true);
    }
    m_work.fieldtype = typeField(index);
    PreviewText();
}

void frmText::PreviewText()
{
    // Handlers fire while controls are filled before the first show; drawing waits until the
    // window is loaded.
    if (!m_loaded)
        return;
    // The sample is drawn instead of the user's text, so the preview shows how the format treats a
    // value of this type.
    m_work.stringX = sampleText(m_work.fieldtype);
    ui->picPreview->Cls();
    ui->picPreview->Draw([this](DrawTarget& target) { m_work.PrintIt(target, 1.0f); });
}

void frmText::chooseFont()
{
    const services::FontAndColor initial{fontOf(m_work), colorFromBgr(m_work.ForeColor)};
    const auto chosen = services::DialogService::instance().fontAndColor(this, QStringLiteral("字体颜色"), initial);
    if (!chosen)
        return;
    m_work.FontName = chosen->font.family();
    m_work.fontsize = float(chosen->font.pointSizeF());
    m_work.FontBold = chosen->font.bold();
    m_work.FontItalic = chosen->font.italic();
    m_work.FontUnderLine = chosen->font.underline();
    m_work.FontStrikeThru = chosen->font.strikeOut();
    const QColor c = chosen->color;
    // Packed as 0x00BBGGRR: pure red (255, 0, 0) gives 0x0000FF, and pure blue gives 0xFF0000.
    m_work.ForeColor = qint32(c.red() | (c.green() << 8) | (c.blue() << 16));
    ui->picPreview->setFont(fontOf(m_work));
    PreviewText();
}

void frmText::acceptDecimals()
{
    // Clamps the box first so that NumberInBox reads an accepted value; the preview redraws only
    // when the count changes.
    ValidateNumberBox(ui->txtDecNum, 0, 10, -1);
    const qint16 decimals = qint16(NumberInBox(ui->txtDecNum));
    if (decimals != m_work.decimalnumber) {
        m_work.decimalnumber = decimals;
        PreviewText();
    }
}

QList<QLineEdit*> frmText::numberBoxes() const { return {ui->txtWidth, ui->txtHeight, ui->txtRowHeight, ui->txtDecNum}; }

bool frmText::isNumberBox(QLineEdit* box) const { return numberBoxes().contains(box); }

void frmText::validateBox(QLineEdit* box)
{
    if (box == ui->txtDecNum)
        acceptDecimals();
    else
        ValidateNumberBox(box, SizeDecimals, SizeMax, SizeMin);
}

bool frmText::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* box = qobject_cast<QLineEdit*>(watched)) {
        // Only the size boxes select all their text on entry; the decimals box keeps its caret.
        if (event->type() == QEvent::FocusIn && box != ui->txtDecNum)
            SelectAllText(box);
        else if (event->type() == QEvent::FocusOut)
            validateBox(box);
    }
    return QDialog::eventFilter(watched, event);
}

void frmText::confirm()
{
    // A click from the keyboard or a test leaves the focused number box unchecked; check it as leaving
    // would. The text box is no number box: its text is kept as typed.
    if (auto* box = qobject_cast<QLineEdit*>(focusWidget()); box && isNumberBox(box))
        validateBox(box);
    const QString text = ui->txtString->text();
    // Converts millimetres back to twips: 10 in a box gives 566.928.
    const auto width = static_cast<float>(NumberInBox(ui->txtWidth) * TwipsPerMillimetre);
    const auto height = static_cast<float>(NumberInBox(ui->txtHeight) * TwipsPerMillimetre);
    const auto rowheight = static_cast<float>(NumberInBox(ui->txtRowHeight) * TwipsPerMillimetre);
    // Clone copies every edited setting; the four assignments after it replace the sample text and
    // preview geometry that it carried over.
    m_work.Clone(*cText);
    cText->stringX = text;
    cText->width = width;
    cText->height = height;
    cText->rowheight = rowheight;
    // bSelect tells the caller whether OK was pressed; cancel clears it.
    bSelect = true;
    accept();
}

void frmText::cancel()
{
    bSelect = false;
    reject();
}

} // namespace pagecraft
