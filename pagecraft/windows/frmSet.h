#pragma once
// The settings window of the preview: page size, orientation, margins and the table's placement;
// the texts of the six sections; the header's and each column's format with previews; templates.
// Edits go into the report at once (page values when the page tab is left or on OK); 确定 applies
// the page values, recomputes and re-saves the report's template file; 取消 or any other close puts
// back the layout the report had when the window opened (kept in memory) and recomputes.
#include "pagecraft/Global.h"
#include "pagecraft/windows/cScrollBar.h"

#include <QDialog>
#include <memory>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace Ui {
class frmSet;
}

namespace pagecraft {

class Report;
class clsCollection;
class clsText;
class LayoutSnapshot;

class PAGECRAFT_EXPORT frmSet : public QDialog
{
    Q_OBJECT
public:
    explicit frmSet(Report* rpt, QWidget* parent = nullptr);
    ~frmSet() override;

    Report* rpt() const { return m_rpt; }
    // A page value was changed since the page values were last applied.
    bool pageChanged() const { return m_pageChanged; }
    QString currentTab() const { return m_currentTab; }
    int headerPreviewCutPage() const { return m_headerCutPage; }
    int contentPreviewCutPage() const { return m_contentCutPage; }
    cScrollBar& HColheader() { return m_hColheader; }
    cScrollBar& HContent() { return m_hContent; }

    // The scroll maximum of a preview: the part of w twips beyond the box width, in units of 10
    // twips rounded up.
    static double previewScrollMax(double w, double boxWidth);

    void LoadPageSettings();
    void ApplyPageSettings();
    void ListSectionTexts();
    void DrawHeaderPreview();
    void ListColumns();
    void DrawContentPreview();

public slots:
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillSettingLists();
    void switchTab(int index);
    void validatePageBox(QLineEdit* box);
    void validateFocusedPageBox();
    void leaveOrientList();
    void confirm();
    void recompute();
    void restoreLayout(const LayoutSnapshot& snapshot);
    void ShowTemplateFile();
    void loadTemplate();
    void saveTemplateAs();

    // The editing tabs.
    std::shared_ptr<clsCollection> chosenSection() const;
    bool chosenSectionIsVertical() const;
    QString alignmentLetter(int align, bool vertical) const;
    // Opens a new editor on text; true when the user confirmed.
    bool editText(const std::shared_ptr<clsText>& text, bool everything);
    void AddSectionText();
    void EditSectionText();
    void DeleteSectionText();
    void editHeaderFormat();
    void editColumnFormat();
    void showMergeOfSelectedColumn();
    void storeMergeFlag();
    int selectedColumn() const;
    void drawHeaderAt(double value);
    void drawContentAt(double value);
    void setPreviewBar(cScrollBar& bar, double w, double boxWidth);
    void stepHeaderCutPage(int step);
    void stepContentCutPage(int step);

    std::unique_ptr<Ui::frmSet> ui;
    Report* m_rpt;
    std::unique_ptr<LayoutSnapshot> m_snapshot;
    cScrollBar m_hColheader;
    cScrollBar m_hContent;
    QString m_currentTab = QStringLiteral("page");
    bool m_pageChanged = false;
    bool m_confirmed = false;
    bool m_closing = false;
    bool m_mergeGuard = false;
    int m_headerCutPage = 1;
    int m_contentCutPage = 1;
};

} // namespace pagecraft
