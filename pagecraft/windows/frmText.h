#pragma once
// The editor of one text item: its text, field type and number format, alignment, wrapping and
// trimming, font and colour, and its width, height and row height in millimetres, with a live
// sample drawn by the item itself. Edits go into a working copy; the item changes only on OK.
// The caller sets cText and the flags before showing it modally and reads bSelect afterwards.
#include "pagecraft/Global.h"
#include "pagecraft/clsText.h"

#include <QDialog>
#include <QList>
#include <memory>

class QLineEdit;

namespace Ui {
class frmText;
}

namespace pagecraft {

class PAGECRAFT_EXPORT frmText : public QDialog
{
    Q_OBJECT
public:
    explicit frmText(QWidget* parent = nullptr);
    ~frmText() override;

    std::shared_ptr<clsText> cText;
    bool bSelect = false;
    bool bEditStringX = false;
    bool bEditWidth = false;
    bool bEditHeight = false;
    bool bEditRowHeight = false;

    // The sample shown for a field type.
    static QString sampleText(typeField type);
    // The copy the window edits and draws (valid once the window has been shown).
    const clsText& workingCopy() const { return m_work; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadWindow();
    void LoadTextFields();
    void chooseTab(int index);
    void applyFieldType(int index);
    void PreviewText();
    void chooseFont();
    void acceptDecimals();
    QList<QLineEdit*> numberBoxes() const;
    bool isNumberBox(QLineEdit* box) const;
    void validateBox(QLineEdit* box);
    void confirm();
    void cancel();

    std::unique_ptr<Ui::frmText> ui;
    clsText m_work;
    bool m_loaded = false;
};

} // namespace pagecraft
