#pragma once
// What tells the three code-table editors apart: their table, fields, captions, messages and the
// few steps in which they behave differently. One editor class serves all three.
#include <QList>
#include <QString>
#include <QStringList>

namespace quillmark {

struct CodeTableField
{
    QString column;        // field of the table
    QString box;           // object name of its input box
    QString label;         // caption beside the box
    int maxTyped = 0;      // characters the box takes
    bool digitsOnly = false; // typing accepts only 0-9 and Backspace (a paste is not filtered)
    QString emptyMessage;  // exclamation, "提示"
    int byteLimit = 0;     // code page 936 bytes; 0: no length check
    QString lengthMessage; // information, "提示"
    bool mustBeMoney = false; // the value must pass IsMoney instead of a length check
};

struct CodeTableKind
{
    QString windowName;   // object name of the window
    QString caption;
    QString table;
    QString frameCaption;
    QList<CodeTableField> fields; // in tab and check order
    QStringList columns;          // list headers: "编号" then one per field
    QList<int> columnTwips;
    QString emptyTableMessage;    // information, "操作提示"
    bool fillUnchecksSelectAll = true;
    bool checkSelectsRow = true;
    bool anyClickTakesSelectedRow = false;
    bool modifyExcludesEditedRow = false;
    QString duplicateMessage;
    QString noSelectionMessage;
    QString nothingCheckedMessage;
    QString deleteAllQuestion;
    QString deleteQuestion;

    static const CodeTableKind& invoiceTypes();
    static const CodeTableKind& invoiceCodes();
    static const CodeTableKind& verificationResults();
};

} // namespace quillmark
