#pragma once
// The editor of one code table (invoice types, invoice codes or verification results): a list of
// the table's rows with a check box each, one or two input boxes, and add, modify and delete.
// Everything in which the three editors differ comes from their CodeTableKind.
#include "quillmark/admin/CodeTableKind.h"

#include <QDialog>
#include <QVariantList>
#include <memory>

class QLineEdit;
class QTreeWidgetItem;

namespace Ui {
class CodeTableEditor;
}

namespace quillmark {

class CodeTableEditor : public QDialog
{
    Q_OBJECT

public:
    CodeTableEditor(const CodeTableKind& kind, QWidget* parent);
    ~CodeTableEditor() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void load();
    void fillList();
    void setSelectAll(bool checked);
    void onSelectAll(bool checked);
    void onRowChanged(QTreeWidgetItem* item, int column);
    void onRowClicked(QTreeWidgetItem* item);
    void onAdd();
    void onModify();
    void onDelete();

    bool checkInput();
    bool isDuplicate(const QVariantList& values, const QString& editedId);
    void refuseDuplicate();
    void rebuildAfterWrite();
    void deleteCheckedRows();
    void clearBoxes();
    QVariantList trimmedValues() const;
    QString keyCondition() const;

    const CodeTableKind& m_kind;
    std::unique_ptr<Ui::CodeTableEditor> ui;
    QList<QLineEdit*> m_boxes;
    bool m_bNoCheckClick = false;
    QTreeWidgetItem* m_checkToggled = nullptr;
};

} // namespace quillmark
