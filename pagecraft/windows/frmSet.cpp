/*
 * Implements the settings dialog over one Report. The constructor fills the tabs and lists, loads
 * the page values into the boxes and keeps a LayoutSnapshot of the report. Page boxes are checked
 * when focus leaves them; a change only sets m_pageChanged, and the values are applied when the
 * page tab is left or on 确定. The other tabs write into the report's sections, column header and
 * content as soon as an edit is confirmed. The two previews share one drawing path, shifted left
 * by a cScrollBar value in units of 10 twips. done() puts the snapshot back unless 确定 was pressed.
 */
#include "pagecraft/windows/frmSet.h"

#include "pagecraft/Report.h"
#include "pagecraft/clsText.h"
#include "pagecraft/windows/LayoutSnapshot.h"
#include "pagecraft/windows/ModDeclare.h"
#include "pagecraft/windows/ModFmtData.h"
#include "pagecraft/windows/flatProgressBar.h"
#include "pagecraft/windows/frmText.h"
#include "pagecraft/windows/modBitmap.h"
#include "platform/files/FileNames.h"
#include "platform/services/FileChoice.h"
#include "platform/services/MessageService.h"
#include "ui_frmSet.h"

#include <QFileInfo>
#include <QFocusEvent>
#include <QLocale>
#include <QTabBar>
#include <array>
#include <cmath>

namespace pagecraft {
namespace {

// Millimetres to twips: 210 mm gives 210 × 56.6928 ≈ 11905.5 twips, and mmText divides by the same
// factor to go back.
constexpr double TwipsPerMillimetre = 56.6928;
constexpr qint16 MmDecimals = 1;
// Upper bound in millimetres for the width and height boxes; validatePageBox computes the margins'
// bounds instead.
constexpr double PageMax = 2000;
constexpr double PreviewUnit = 10; // twips per scroll unit of the previews
const QString TemplateFilter = QStringLiteral("模板文件(*.txt)");

// The caption is shown on the tab bar; the key is stored as tab data and compared in switchTab.
// The order must match the frames array in switchTab.
struct TabInfo
{
    const char* caption;
    const char* key;
};
constexpr std::array<TabInfo, 5> Tabs = {{
    {"页面设置", "page"},
    {"标签集合", "collection"},
    {"列头设置", "colheader"},
    {"表体设置", "content"},
    {"模板", "template"},
}};

// get reaches the section through a member pointer. Vertical sections show 顶/底 instead of 左/右, and
// their texts are set to Portrait when listed.
struct SectionInfo
{
    const char* caption;
    std::shared_ptr<clsCollection> (Report::*get)() const;
    bool vertical;
};
// The rows of cmbCollection follow this order, and chosenSection indexes it by row.
constexpr std::array<SectionInfo, 6> Sections = {{
    {"表头", &Report::Header, false},
    {"表尾", &Report::Footer, false},
    {"页头", &Report::Title, false},
    {"页尾", &Report::Tail, false},
    {"页左", &Report::LeftSection, true},
    {"页右", &Report::RightSection, true},
}};

const std::array<std::pair<const char*, const char*>, 9> Macros = {{
    {"|", "一行文本中识别左中右的分隔符"},
    {"||", "输出字符'|'"},
    {"&D或&d", "当前日期"},
    {"&T或&t", "当前时间"},
    {"&P或&p", "当前页"},
    {"&C或&c", "当前分页"},
    {"&S或&s", "总页数"},
    {"&A或&a", "总分页数"},
    {"&&", "输出字符'&'"},
}};

// Used only for the bounds in validatePageBox, so a box is checked against whole millimetres taken
// from its sibling boxes.
double wholeMm(const QLineEdit* box) { return roundHalfEven(NumberInBox(box)); }

// Uses 17 significant digits in the C locale, so 1440 twips shows as about 25.40005 until
// FormatNumberBox cuts it to one decimal.
QString mmText(float twips) { return QLocale::c().toString(double(twips) / TwipsPerMillimetre, 'g', 17); }

// A length in twips as its page box shows it: millimetres with one decimal.
QString shownMm(float twips)
{
    clsText number;
    number.fieldtype = tyNumeric;
    number.showzero = true;
    number.decimalnumber = MmDecimals;
    number.stringX = mmText(twips);
    return number.GetStr();
}

// The box's value in twips; a box that still shows the report's value gives that value exactly, so
// applying unchanged boxes does not round the page to tenths of a millimetre.
float twipsOf(const QLineEdit* box, float current)
{
    // For a report width of 11906 twips, the box shows "210.0". An untouched box returns 11906
    // rather than 210.0 × 56.6928 = 11905.488.
    if (box->text() == shownMm(current))
        return current;
    return float(NumberInBox(box) * TwipsPerMillimetre);
}

// Widths are in twips and are divided by 15 to get pixels, so 1950 becomes 130. A width of 0
// leaves the column at its default, as with lvTip's first column.
void setColumns(QTreeWidget* list, const QStringList& captions, const QList<int>& twips)
{
    list->setColumnCount(int(captions.size()));
    list->setHeaderLabels(captions);
    for (int i = 0; i < twips.size(); ++i)
        if (twips[i] > 0)
            list->setColumnWidth(i, twips[i] / 15);
}

// The text's stored colour, passed through colorFromBgr, is applied to every column of the row.
void colourItem(QTreeWidgetItem* item, qint32 foreColor)
{
    for (int column = 0; column < item->columnCount(); ++column)
        item->setForeground(column, colorFromBgr(foreColor));
}

} // namespace

frmSet::frmSet(Report* rpt, QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmSet>()), m_rpt(rpt)
{
    ui->setupUi(this);
    setUpWindowProgress(ui->prg);
    ui->cmdConfirm->setDefault(true);
    // The report's progress values drive the bar that is shown while recomputing or restoring.
    connect(m_rpt, &Report::InitProgress, ui->prg, &flatProgressBar::setValue);

    // Loading, in order: centre, the page tab in front, the lists, the page values, flat list
    // headers, then the layout kept for 取消.
    CenterForm(this);
    FillSettingLists();
    switchTab(0);
    LoadPageSettings();
    FlatListViewHeader(ui->lvCollection);
    FlatListViewHeader(ui->lvContent);
    FlatListViewHeader(ui->lvTip);
    // The snapshot is taken after loading, when nothing has been applied, so it holds the report
    // as the window received it.
    m_confirmed = false;
    m_snapshot = std::make_unique<LayoutSnapshot>(*m_rpt);

    // Through eventFilter, these boxes select all text when focused and are validated when left;
    // the orientation list reports only when focus leaves it.
    for (QLineEdit* box : {ui->txtWidth, ui->txtHeight, ui->txtLeftMargin, ui->txtRightMargin, ui->txtTopMargin,
                           ui->txtBottomMargin})
        box->installEventFilter(this);
    ui->cmbOrient->installEventFilter(this);
    connect(ui->tabBK, &QTabBar::tabBarClicked, this, &frmSet::switchTab);
    // Page placement goes into the report at once, unlike the page boxes. Index -1 (no item) is
    // ignored; otherwise the index is used as the typeAlign value.
    connect(ui->cmbPageAlign, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            m_rpt->setAlign(typeAlign(index));
    });
    connect(ui->cmdTemLoad, &QPushButton::clicked, this, &frmSet::loadTemplate);
    connect(ui->cmdTemSaveAs, &QPushButton::clicked, this, &frmSet::saveTemplateAs);
    connect(ui->cmdConfirm, &QPushButton::clicked, this, &frmSet::confirm);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    connect(ui->cmbCollection, &QListWidget::currentRowChanged, this, &frmSet::ListSectionTexts);
    // Index 0 and 1 (表体对齐, 页面对齐) become the chosen section's typeAlignMode directly.
    connect(ui->cmbCollectionAlign, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (auto section = chosenSection(); section && index >= 0)
            section->AlignMode = typeAlignMode(index);
    });
    connect(ui->cmdCollectionAdd, &QPushButton::clicked, this, &frmSet::AddSectionText);
    connect(ui->cmdCollectionDelete, &QPushButton::clicked, this, &frmSet::DeleteSectionText);
    connect(ui->lvCollection, &QTreeWidget::itemDoubleClicked, this, &frmSet::EditSectionText);
    connect(ui->cmdColHeader, &QPushButton::clicked, this, &frmSet::editHeaderFormat);
    // The cut page moves only within 1 to cutpages; steps outside that range are ignored.
    connect(ui->cmdColHeaderPre, &QPushButton::clicked, this, [this] { stepHeaderCutPage(-1); });
    connect(ui->cmdColHeaderNxt, &QPushButton::clicked, this, [this] { stepHeaderCutPage(1); });
    connect(&m_hColheader, &cScrollBar::Change, this, [this] { drawHeaderAt(m_hColheader.Value()); });
    // A click or a key that moves the selection shows that column's merge flag.
    connect(ui->lvContent, &QTreeWidget::currentItemChanged, this, &frmSet::showMergeOfSelectedColumn);
    connect(ui->lvContent, &QTreeWidget::itemDoubleClicked, this, &frmSet::editColumnFormat);
    // clicked fires only on user input, so setChecked in showMergeOfSelectedColumn does not store
    // a flag; m_mergeGuard checks this again.
    connect(ui->chkMerge, &QCheckBox::clicked, this, &frmSet::storeMergeFlag);
    connect(ui->cmdContent, &QPushButton::clicked, this, &frmSet::editColumnFormat);
    connect(ui->cmdContentPre, &QPushButton::clicked, this, [this] { stepContentCutPage(-1); });
    connect(ui->cmdContentNxt, &QPushButton::clicked, this, [this] { stepContentCutPage(1); });
    connect(&m_hContent, &cScrollBar::Change, this, [this] { drawContentAt(m_hContent.Value()); });
}

frmSet::~frmSet() = default;

void frmSet::FillSettingLists()
{
    // The tab bar takes no focus, so the box being typed in keeps it; switchTab validates that box
    // itself.
    ui->tabBK->setFocusPolicy(Qt::NoFocus);
    for (const TabInfo& tab : Tabs) {
        const int index = ui->tabBK->addTab(QString::fromUtf8(tab.caption));
        ui->tabBK->setTabData(index, QString::fromLatin1(tab.key));
    }
    // The two preview bars draw themselves into these picture boxes.
    m_hColheader.setPictureBoxToUse(ui->picHColheader);
    m_hContent.setPictureBoxToUse(ui->picHContent);
    setColumns(ui->lvCollection, {QStringLiteral("文本"), QStringLiteral("对齐"), QStringLiteral("字体")}, {1950, 600, 1000});
    ui->cmbCollectionAlign->addItems({QStringLiteral("表体对齐"), QStringLiteral("页面对齐")});
    for (const SectionInfo& section : Sections)
        ui->cmbCollection->addItem(QString::fromUtf8(section.caption));
    ui->cmbCollection->setCurrentRow(0);
    // The constructor connects currentRowChanged only after this runs, so the first section is
    // listed here explicitly.
    ListSectionTexts();
    setColumns(ui->lvContent, {QStringLiteral("文本"), QStringLiteral("对齐"), QStringLiteral("合并")}, {2620, 600, 600});
    setColumns(ui->lvTip, {QStringLiteral("特殊字符"), QStringLiteral("说明")}, {0, 3400});
    for (const auto& [macro, meaning] : Macros)
        ui->lvTip->addTopLevelItem(new QTreeWidgetItem({QString::fromUtf8(macro), QString::fromUtf8(meaning)}));
    // List index + 1 is the typeOrient value, both when loading and when applying.
    ui->cmbOrient->addItems({QStringLiteral("纵向"), QStringLiteral("横向")});
    // The list index is used directly as the typeAlign value.
    ui->cmbPageAlign->addItems({QStringLiteral("左对齐"), QStringLiteral("居中对齐"), QStringLiteral("右对齐")});
}

// ---- page tab -------------------------------------------------------------------------------

void frmSet::LoadPageSettings()
{
    ui->txtWidth->setText(mmText(m_rpt->width()));
    ui->txtHeight->setText(mmText(m_rpt->height()));
    // An orientation or placement outside its list (set by a host) shows no item and is kept.
    const int orient = int(m_rpt->orient());
    // Index orient − 1 is the inverse of typeOrient(index + 1) in ApplyPageSettings.
    ui->cmbOrient->setCurrentIndex(orient == Portrait || orient == Landscape ? orient - 1 : -1);
    // The tag holds the text shown on entry, so leaveOrientList can tell whether the choice
    // changed.
    ui->cmbOrient->setProperty("tag", ui->cmbOrient->currentText());
    const int align = int(m_rpt->Align());
    ui->cmbPageAlign->setCurrentIndex(align >= tyLeft && align <= tyRight ? align : -1);
    ui->txtTopMargin->setText(mmText(m_rpt->TopMargin()));
    ui->txtLeftMargin->setText(mmText(m_rpt->LeftMargin()));
    ui->txtBottomMargin->setText(mmText(m_rpt->BottomMargin()));
    ui->txtRightMargin->setText(mmText(m_rpt->RightMargin()));
    // Formatting happens last, so these texts are exactly what shownMm produces and twipsOf
    // recognises them.
    for (QLineEdit* box : {ui->txtWidth, ui->txtHeight, ui->txtTopMargin, ui->txtLeftMargin, ui->txtBottomMargin,
                           ui->txtRightMargin})
        FormatNumberBox(box, MmDecimals);
}

// Bounds are in millimetres. With margins of 20 and 25, the width must be at least 55; with a
// width of 210 and a right margin of 25, the left margin may be at most 185. Any other box is
// ignored.
void frmSet::validatePageBox(QLineEdit* box)
{
    double min = 0;
    double max = PageMax;
    if (box == ui->txtWidth)
        min = wholeMm(ui->txtLeftMargin) + wholeMm(ui->txtRightMargin) + 10;
    else if (box == ui->txtHeight)
        min = wholeMm(ui->txtTopMargin) + wholeMm(ui->txtBottomMargin) + 10;
    else if (box == ui->txtLeftMargin)
        max = wholeMm(ui->txtWidth) - wholeMm(ui->txtRightMargin);
    else if (box == ui->txtRightMargin)
        max = wholeMm(ui->txtWidth) - wholeMm(ui->txtLeftMargin);
    else if (box == ui->txtTopMargin)
        max = wholeMm(ui->txtHeight) - wholeMm(ui->txtBottomMargin);
    else if (box == ui->txtBottomMargin)
        max = wholeMm(ui->txtHeight) - wholeMm(ui->txtTopMargin);
    else
        return;
    // Only a true result from ValidateNumberBox marks the page as changed.
    if (ValidateNumberBox(box, MmDecimals, max, min))
        m_pageChanged = true;
}

void frmSet::leaveOrientList()
{
    const QString text = ui->cmbOrient->currentText();
    // Once set, the flag stays on even if the user later picks the first text again.
    if (text != ui->cmbOrient->property("tag").toString())
        m_pageChanged = true;
    ui->cmbOrient->setProperty("tag", text);
}

// The tab bar and a click from a test take no focus, so the box being typed in is checked here as
// leaving it would check it.
void frmSet::validateFocusedPageBox()
{
    QWidget* focus = focusWidget();
    if (focus == ui->cmbOrient)
        leaveOrientList();
    else if (auto* box = qobject_cast<QLineEdit*>(focus))
        validatePageBox(box);
}

bool frmSet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->cmbOrient) {
        // Opening the drop-down moves focus to its popup with PopupFocusReason; that is not
        // treated as leaving the list.
        if (event->type() == QEvent::FocusOut
            && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            leaveOrientList();
    } else if (auto* box = qobject_cast<QLineEdit*>(watched)) {
        if (event->type() == QEvent::FocusIn)
            SelectAllText(box);
        else if (event->type() == QEvent::FocusOut)
            validatePageBox(box);
    }
    // Events are passed on and never consumed here.
    return QDialog::eventFilter(watched, event);
}

void frmSet::ApplyPageSettings()
{
    const int orientIndex = ui->cmbOrient->currentIndex();
    // With no item shown, the report's own orientation is kept.
    const typeOrient orient = orientIndex >= 0 ? typeOrient(orientIndex + 1) : m_rpt->orient();
    m_rpt->SetPrinter(twipsOf(ui->txtWidth, m_rpt->width()), twipsOf(ui->txtHeight, m_rpt->height()), orient);
    m_rpt->SetMargin(twipsOf(ui->txtLeftMargin, m_rpt->LeftMargin()), twipsOf(ui->txtTopMargin, m_rpt->TopMargin()),
                     twipsOf(ui->txtRightMargin, m_rpt->RightMargin()),
                     twipsOf(ui->txtBottomMargin, m_rpt->BottomMargin()));
    // Recomputation runs once, after both size and margins are set.
    recompute();
    // A report with a template file has it rewritten, so the file matches the applied page.
    if (!m_rpt->TemplateFile().isEmpty())
        m_rpt->SaveTemplate(m_rpt->TemplateFile());
    // The boxes show what the report holds, so values it refused do not stay on screen.
    LoadPageSettings();
}

void frmSet::recompute()
{
    // The dialog is disabled while CalPage runs, so no edit reaches the report mid-calculation.
    setEnabled(false);
    ui->prg->show();
    m_rpt->CalPage();
    setEnabled(true);
    ui->prg->hide();
}

void frmSet::switchTab(int index)
{
    // tabBarClicked sends -1 for a click that misses every tab.
    if (index < 0 || index >= int(Tabs.size()))
        return;
    validateFocusedPageBox();
    // Page values are applied whenever the current tab is the page tab, including when the page
    // tab itself is clicked again.
    if (m_currentTab == QLatin1String("page") && m_pageChanged) {
        ApplyPageSettings();
        m_pageChanged = false;
    }
    const QString key = QString::fromLatin1(Tabs[size_t(index)].key);
    // Previews and the column list are rebuilt on every entry, since other tabs may have changed
    // the report.
    if (key == QLatin1String("colheader"))
        DrawHeaderPreview();
    else if (key == QLatin1String("content")) {
        ListColumns();
        DrawContentPreview();
    } else if (key == QLatin1String("template"))
        ShowTemplateFile();
    QWidget* frames[] = {ui->fraPage, ui->fraCollection, ui->fraColHeader, ui->fraContent, ui->fraTemplate};
    for (int i = 0; i < int(Tabs.size()); ++i)
        frames[i]->setVisible(i == index);
    frames[index]->raise();
    ui->tabBK->setCurrentIndex(index);
    // The key recorded here decides, on the next switch, whether page values must be applied.
    m_currentTab = key;
}

// ---- OK and closing -------------------------------------------------------------------------

void frmSet::confirm()
{
    // The box still being typed in is validated first. m_confirmed is set before accept, so done()
    // does not restore the snapshot. Page values are applied even when unchanged.
    validateFocusedPageBox();
    m_confirmed = true;
    ApplyPageSettings();
    accept();
}

void frmSet::done(int result)
{
    // Every close but OK (取消, Esc, the close box) puts the layout back once.
    if (!m_confirmed && !m_closing) {
        // m_closing stops a second done call from restoring again.
        m_closing = true;
        restoreLayout(*m_snapshot);
    }
    QDialog::done(result);
}

void frmSet::restoreLayout(const LayoutSnapshot& snapshot)
{
    setEnabled(false);
    ui->prg->show();
    snapshot.restore(*m_rpt);
    m_rpt->CalPage();
    ui->prg->hide();
    setEnabled(true);
}

// ---- template tab ---------------------------------------------------------------------------

void frmSet::ShowTemplateFile()
{
    const QString file = m_rpt->TemplateFile();
    ui->labtemplatefile->setText(file.isEmpty() ? QStringLiteral("无") : file);
}

void frmSet::loadTemplate()
{
    const QString file =
        services::chooseFileToOpen(this, QStringLiteral("装载模板文件"), QString(), TemplateFilter).path;
    // An empty path means the choice was cancelled.
    if (file.isEmpty())
        return;
    // A template that fails half way is taken back whole.
    const LayoutSnapshot before(*m_rpt);
    setEnabled(false);
    ui->prg->show();
    const bool loaded = m_rpt->ReadTemplate(file);
    // On failure, the snapshot taken before reading is restored and the page is recomputed.
    if (!loaded) {
        before.restore(*m_rpt);
        m_rpt->CalPage();
    }
    ui->prg->hide();
    setEnabled(true);
    if (loaded) {
        services::showMessage(this, QStringLiteral("装载模板文件成功！"), windowTitle(),
                              services::MessageIcon::Information);
        // On success the new file is recorded, the boxes are reloaded and the change flag is
        // cleared, because the boxes now match the report.
        m_rpt->setTemplateFile(file);
        LoadPageSettings();
        m_pageChanged = false;
        ListSectionTexts();
    } else {
        services::showMessage(this, QStringLiteral("装载模板文件失败!"), windowTitle(), services::MessageIcon::Warning);
    }
    ShowTemplateFile();
}

void frmSet::saveTemplateAs()
{
    QString file = services::chooseFileToSave(this, QStringLiteral("保存模板文件"), QString(), TemplateFilter).path;
    if (file.isEmpty())
        return;
    // A name without a suffix gets .txt, and overwriting is asked about separately; answering
    // anything but Yes aborts the save.
    if (QFileInfo(file).suffix().isEmpty()) {
        // The dialog asked about the name as typed; the name with its suffix is asked about here.
        file += QStringLiteral(".txt");
        if (files::exists(file)
            && services::showMessage(this, QStringLiteral("%1 已存在。\n要替换它吗？").arg(QFileInfo(file).fileName()),
                                     QStringLiteral("保存模板文件"), services::MessageIcon::Warning,
                                     services::MessageButtons::YesNo)
                   != services::MessageAnswer::Yes)
            return;
    }
    if (m_rpt->SaveTemplate(file)) {
        services::showMessage(this, QStringLiteral("保存模板文件成功！"), windowTitle(),
                              services::MessageIcon::Information);
        // The saved file becomes the report's template file, so a later 确定 rewrites it.
        m_rpt->setTemplateFile(file);
    } else {
        services::showMessage(this, QStringLiteral("只在模板文件失败!"), windowTitle(), services::MessageIcon::Warning);
    }
    ShowTemplateFile();
}

// ---- 标签集合 ------------------------------------------------------------------------------

std::shared_ptr<clsCollection> frmSet::chosenSection() const
{
    const int row = ui->cmbCollection->currentRow();
    // A row out of range yields null, and every caller then does nothing.
    if (row < 0 || row >= int(Sections.size()))
        return nullptr;
    return (m_rpt->*Sections[size_t(row)].get)();
}

bool frmSet::chosenSectionIsVertical() const
{
    const int row = ui->cmbCollection->currentRow();
    return row >= 0 && row < int(Sections.size()) && Sections[size_t(row)].vertical;
}

// Vertical sections show 顶 and 底 for the ends. Any other value gives an empty string.
QString frmSet::alignmentLetter(int align, bool vertical) const
{
    switch (align) {
    case tyLeft: return vertical ? QStringLiteral("顶") : QStringLiteral("左");
    case tymiddle: return QStringLiteral("中");
    case tyRight: return vertical ? QStringLiteral("底") : QStringLiteral("右");
    default: return QString();
    }
}

void frmSet::ListSectionTexts()
{
    ui->lvCollection->clear();
    const auto section = chosenSection();
    if (!section)
        return;
    const bool vertical = chosenSectionIsVertical();
    for (const auto& [key, text] : section->texts().entries()) {
        auto* item = new QTreeWidgetItem({text->stringX, alignmentLetter(text->Align, vertical),
                                          text->FontName + u'(' + QString::number(double(text->fontsize)) + u')'});
        // The collection key is kept with the row so that editing and deleting find the text
        // again.
        item->setData(0, Qt::UserRole, key);
        colourItem(item, text->ForeColor);
        ui->lvCollection->addTopLevelItem(item);
        // Listing also sets each text's orientation from the section: Portrait for vertical
        // sections, Landscape otherwise.
        text->setOrient(vertical ? Portrait : Landscape);
    }
    const int mode = int(section->AlignMode);
    // The mode is used as the list index; a value that is neither mode shows no item.
    ui->cmbCollectionAlign->setCurrentIndex(mode == tyContent || mode == tyPage ? mode : -1);
}

bool frmSet::editText(const std::shared_ptr<clsText>& text, bool everything)
{
    frmText editor(this);
    editor.cText = text;
    editor.bEditStringX = everything;
    editor.bEditWidth = everything;
    editor.bEditHeight = everything;
    // Row height is always editable; text, width and height only when everything is true.
    editor.bEditRowHeight = true;
    editor.exec();
    return editor.bSelect;
}

void frmSet::AddSectionText()
{
    const auto section = chosenSection();
    if (!section)
        return;
    auto text = std::make_shared<clsText>();
    if (editText(text, true)) {
        // The first free key from the count + 1 up, so a key left by a deletion does not drop the text.
        int k = section->texts().Count() + 1;
        while (section->texts().Exists(QStringLiteral("n%1").arg(k)))
            ++k;
        section->AddText(QStringLiteral("n%1").arg(k), text);
    }
    ListSectionTexts();
}

void frmSet::EditSectionText()
{
    const auto section = chosenSection();
    QTreeWidgetItem* item = ui->lvCollection->currentItem();
    if (section && item) {
        if (auto text = section->GetText(item->data(0, Qt::UserRole).toString()))
            editText(text, true);
    }
    ListSectionTexts();
}

void frmSet::DeleteSectionText()
{
    const auto section = chosenSection();
    QTreeWidgetItem* item = ui->lvCollection->currentItem();
    // Deletion needs a selected row and a Yes answer; the list is rebuilt in every case.
    if (section && item && item->isSelected()
        && services::showMessage(this, QStringLiteral("你是否要删除此项？"), windowTitle(), services::MessageIcon::Warning,
                                 services::MessageButtons::YesNo)
               == services::MessageAnswer::Yes)
        section->RemoveText(item->data(0, Qt::UserRole).toString());
    ListSectionTexts();
}

// ---- 列头设置 ------------------------------------------------------------------------------

double frmSet::previewScrollMax(double w, double boxWidth)
{
    // The negated test also returns 0 when w is NaN.
    if (!(w > boxWidth))
        return 0;
    const double d = (w - boxWidth) / PreviewUnit;
    // With w = 5005 and box = 4000, d = 100.5 and the result is roundHalfEven(100.999999999) =
    // 101; an exact 100 stays 100.
    return d == std::floor(d) ? d : roundHalfEven(d + 0.499999999);
}

void frmSet::setPreviewBar(cScrollBar& bar, double w, double boxWidth)
{
    bar.setMax(previewScrollMax(w, boxWidth));
    // One small step is 100 twips and one large step is 3000 twips.
    bar.setSmallChange(10);
    bar.setLargeChange(300);
    bar.setValue(0);
}

void frmSet::drawHeaderAt(double value)
{
    ui->picColHeader->Cls();
    ui->picColHeader->Draw([&](DrawTarget& target) {
        // The bar value, truncated and times 10 twips, shifts the drawing left; a value of 37
        // draws from −370.
        m_rpt->ColHeader()->PrintIt(target, m_headerCutPage, float(-PreviewUnit * std::trunc(value)), 0, 1.0f);
    });
}

void frmSet::DrawHeaderPreview()
{
    drawHeaderAt(0);
    // The box width in pixels is converted to twips, to compare with the header width.
    const double boxWidth = ui->picColHeader->width() * ui->picColHeader->twipsPerPixel();
    setPreviewBar(m_hColheader, m_rpt->ColHeader()->GetWidth(m_headerCutPage), boxWidth);
}

void frmSet::stepHeaderCutPage(int step)
{
    const int next = m_headerCutPage + step;
    if (next < 1 || next > m_rpt->cutpages())
        return;
    m_headerCutPage = next;
    DrawHeaderPreview();
}

void frmSet::editHeaderFormat()
{
    const auto header = m_rpt->ColHeader();
    // Cell (1,1) supplies the starting format; a header without it cannot be formatted.
    const auto first = header->GetText(1, 1);
    if (!first)
        return;
    auto fmt = std::make_shared<clsText>();
    first->Clone(*fmt);
    // The border is off while editing and is turned on when the format is applied to the cells.
    fmt->drawBorder = false;
    if (!editText(fmt, false))
        return;
    fmt->drawBorder = true;
    // Every cell takes the edited format but keeps its own text, width and position; its height
    // becomes its row height.
    for (int col = 1; col <= header->Cols(); ++col) {
        for (int row = 1; row <= header->rows(); ++row) {
            const auto cell = header->GetText(col, row);
            if (!cell)
                continue;
            const QString text = cell->stringX;
            const float width = cell->width;
            const float left = cell->Left;
            const float top = cell->Top;
            fmt->Clone(*cell);
            cell->stringX = text;
            cell->width = width;
            cell->Left = left;
            cell->Top = top;
            cell->height = cell->rowheight;
        }
    }
    // The header is merged against the body width: page width minus both margins minus both side
    // sections.
    header->Merge(m_rpt->width() - (m_rpt->RightMargin() + m_rpt->LeftMargin())
                  - (m_rpt->RightSection()->GetWidth() + m_rpt->LeftSection()->GetWidth()));
    DrawHeaderPreview();
}

// ---- 表体设置 ------------------------------------------------------------------------------

int frmSet::selectedColumn() const
{
    QTreeWidgetItem* item = ui->lvContent->currentItem();
    // 0 means no selected row; otherwise the result is the 1-based column number.
    if (!item || !item->isSelected())
        return 0;
    return ui->lvContent->indexOfTopLevelItem(item) + 1;
}

void frmSet::ListColumns()
{
    ui->lvContent->clear();
    const auto header = m_rpt->ColHeader();
    const auto content = m_rpt->Content();
    // One row per header column, titled from header row 1, with the column's alignment and merge
    // flag.
    for (int col = 1; col <= header->Cols(); ++col) {
        const auto title = header->GetText(col, 1);
        const auto format = content->GetColText(col);
        auto* item = new QTreeWidgetItem({title ? title->stringX : QString(),
                                          format ? alignmentLetter(format->Align, false) : QString(),
                                          content->GetMergeCol(col) ? QStringLiteral("是") : QStringLiteral("否")});
        if (format)
            colourItem(item, format->ForeColor);
        ui->lvContent->addTopLevelItem(item);
    }
    // The first row is selected so the merge box shows a real column.
    if (ui->lvContent->topLevelItemCount() > 0) {
        ui->lvContent->setCurrentItem(ui->lvContent->topLevelItem(0));
        showMergeOfSelectedColumn();
    }
}

void frmSet::showMergeOfSelectedColumn()
{
    m_mergeGuard = true;
    ui->chkMerge->setChecked(m_rpt->Content()->GetMergeCol(selectedColumn()));
    m_mergeGuard = false;
}

void frmSet::storeMergeFlag()
{
    const int col = selectedColumn();
    if (m_mergeGuard || col < 1)
        return;
    m_rpt->Content()->SetMergeCol(col, ui->chkMerge->isChecked());
    // Relisting shows the new 是/否 and moves the selection back to the first row.
    ListColumns();
}

void frmSet::drawContentAt(double value)
{
    // Header and body share one offset so their columns line up. The body is drawn below the
    // header's height, for page 1.
    const float left = float(-PreviewUnit * std::trunc(value));
    ui->picContent->Cls();
    ui->picContent->Draw([&](DrawTarget& target) {
        m_rpt->ColHeader()->PrintIt(target, m_contentCutPage, left, 0, 1.0f);
        m_rpt->Content()->PrintIt(target, 1, m_contentCutPage, left, m_rpt->ColHeader()->GetHeight(), 1.0f);
    });
}

void frmSet::DrawContentPreview()
{
    drawContentAt(0);
    const double boxWidth = ui->picContent->width() * ui->picContent->twipsPerPixel();
    setPreviewBar(m_hContent, m_rpt->ColHeader()->GetWidth(m_contentCutPage), boxWidth);
}

void frmSet::stepContentCutPage(int step)
{
    const int next = m_contentCutPage + step;
    if (next < 1 || next > m_rpt->cutpages())
        return;
    m_contentCutPage = next;
    DrawContentPreview();
}

void frmSet::editColumnFormat()
{
    const int col = selectedColumn();
    const auto content = m_rpt->Content();
    const auto current = col > 0 ? content->GetColText(col) : nullptr;
    if (!current)
        return;
    auto fmt = std::make_shared<clsText>();
    current->Clone(*fmt);
    fmt->drawBorder = false;
    if (editText(fmt, false)) {
        // The column keeps its Left position whatever the editor changed.
        fmt->Left = current->Left;
        fmt->drawBorder = true;
        content->SetColText(col, fmt);
        // Every column takes the edited row height, so all body rows stay one height.
        for (int i = 1; i <= m_rpt->ColHeader()->Cols(); ++i) {
            if (const auto format = content->GetColText(i)) {
                format->rowheight = fmt->rowheight;
                content->SetColText(i, format);
            }
        }
    }
    // The page is recomputed and redrawn even when the edit was cancelled.
    recompute();
    DrawContentPreview();
    ListColumns();
}

} // namespace pagecraft
