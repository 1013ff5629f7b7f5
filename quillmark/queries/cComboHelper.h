#pragma once
// Type-ahead for an editable combo box: while the user types, the text completes to the first list
// item that begins with what was typed, and the completed tail stays selected so the next key
// replaces it. Searches ignore letter case, start at the current item and wrap to the top.
#include <QObject>
#include <QPointer>
#include <QString>

class QComboBox;
class QKeyEvent;

namespace quillmark {

class cComboHelper : public QObject
{
public:
    explicit cComboHelper(QObject* parent = nullptr);
    ~cComboHelper() override;

    // Gives the combo box the type-ahead, replacing any combo attached before; nullptr detaches.
    void AttachTo(QComboBox* combo);
    // Whether the attached combo's list holds an item equal to text (letter case ignored); false
    // while no combo is attached.
    bool Contains(const QString& text) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Search { Prefix, Exact };
    static constexpr int kBackspace = 8;
    static constexpr int kDelete = 46;

    // The item matching text, searching from the item after start (-1: from the top) and
    // wrapping; -1 when none matches.
    int findItem(const QString& text, int start, Search search) const;
    QString ProjectedText(int key) const;
    bool FindAndSelect(const QString& text, Search search);
    // True when the key was dealt with and must not reach the combo.
    bool keyPressed(const QKeyEvent& key);

    QPointer<QComboBox> moCombo;
};

} // namespace quillmark
