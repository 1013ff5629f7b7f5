/*
 * Gives an editable combo box type-ahead by filtering its key presses. Each printable key,
 * Backspace or Delete is first applied to a copy of the edit text. The list is then searched for
 * that projected text, and on a match the item becomes current with the untyped tail left
 * selected. The filter sits on the combo itself and is removed on detach or destruction. The combo
 * must have a line edit whenever a key is handled.
 */
#include "quillmark/queries/cComboHelper.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace quillmark {
namespace {

QString DropFirstChar(const QString& text) { return text.mid(1); }
QString DropLastChar(const QString& text) { return text.left(text.size() - 1); }

} // namespace

cComboHelper::cComboHelper(QObject* parent) : QObject(parent) {}

cComboHelper::~cComboHelper() { AttachTo(nullptr); }

void cComboHelper::AttachTo(QComboBox* combo)
{
    // The combo receives the keys and passes on to its edit field those it does not take.
    if (moCombo)
        moCombo->removeEventFilter(this);
    moCombo = combo;
    if (moCombo)
        moCombo->installEventFilter(this);
}

bool cComboHelper::Contains(const QString& text) const
{
    return moCombo && findItem(text, 0, Search::Exact) != -1;
}

int cComboHelper::findItem(const QString& text, int start, Search search) const
{
    const int count = moCombo ? moCombo->count() : 0;
    for (int step = 1; step <= count; ++step) {
        // A negative start begins at index 0, and the modulo wraps. With 3 items and start 1 the
        // order is 2, 0, 1, so start itself is checked last. With no items the loop never runs, so
        // the modulo never divides by zero.
        const int index = ((start < 0 ? -1 : start) + step) % count;
        const QString item = moCombo->itemText(index);
        const bool match = search == Search::Exact ? item.compare(text, Qt::CaseInsensitive) == 0
                                                   : item.startsWith(text, Qt::CaseInsensitive);
        if (match)
            return index;
    }
    return -1;
}

QString cComboHelper::ProjectedText(int key) const
{
    const QLineEdit* edit = moCombo->lineEdit();
    const QString text = edit->text();
    // The key replaces the selection when there is one, else it acts at the cursor: text "Bei"
    // with the cursor at 3 and key 'j' projects "Beij".
    const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const int length = edit->hasSelectedText() ? int(edit->selectedText().size()) : 0;
    const QString before = text.left(start);
    const QString after = text.mid(start + length);
    if (key == kBackspace)
        return length > 0 ? before + after : DropLastChar(before) + after;
    if (key == kDelete)
        return length > 0 ? before + after : before + DropFirstChar(after);
    return before + QChar(key) + after;
}

bool cComboHelper::FindAndSelect(const QString& text, Search search)
{
    // Searching from the item before the current one makes the current item the first candidate,
    // so it stays chosen while it still matches.
    const int start = std::max(moCombo->currentIndex() - 1, -1);
    if (text.isEmpty()) {
        moCombo->setCurrentIndex(-1);
        moCombo->setEditText(QString());
        return start != -1;
    }
    const int found = findItem(text, start, search);
    if (found == -1)
        return false;
    moCombo->setCurrentIndex(found);
    QLineEdit* edit = moCombo->lineEdit();
    edit->setText(moCombo->itemText(found));
    // Selects the completed tail: typed "be" choosing "Beijing" selects from 2 with length 5, so
    // "ijing" is replaced by the next key.
    edit->setSelection(int(text.size()), int(edit->text().size() - text.size()));
    return true;
}

bool cComboHelper::keyPressed(const QKeyEvent& key)
{
    if (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
        return false;
    if (key.key() == Qt::Key_Delete)
        return FindAndSelect(ProjectedText(kDelete), Search::Exact);
    if (key.key() == Qt::Key_Backspace)
        return FindAndSelect(ProjectedText(kBackspace), Search::Exact);
    const QString typed = key.text();
    // Keys with no single printable character, such as arrows, go on to the combo.
    if (typed.size() != 1 || !typed[0].isPrint())
        return false;
    return FindAndSelect(ProjectedText(typed[0].unicode()), Search::Prefix);
}

bool cComboHelper::eventFilter(QObject* watched, QEvent* event)
{
    // ProjectedText uses the line edit without checking it, so only combos that have one are
    // handled.
    if (event->type() == QEvent::KeyPress && moCombo && watched == moCombo && moCombo->lineEdit())
        return keyPressed(static_cast<const QKeyEvent&>(*event));
    return QObject::eventFilter(watched, event);
}

} // namespace quillmark
