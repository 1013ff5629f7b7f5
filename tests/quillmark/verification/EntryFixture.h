#pragma once
// The verification entry window over a fresh database with two invoice types, two invoice codes
// and a taxpayer, the clock fixed at 2014-04-20 10:11:12, driven by object name.
#include "tests/support/ShellFixture.h"

#include "quillmark/common/WindowRegistry.h"
#include "quillmark/verification/Frmfpxxlr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace entry_testing {

inline const QDate kToday(2014, 4, 20);

// One record as the operator enters it; empty texts leave a box empty.
struct Entry
{
    QString type = QStringLiteral("普通发票");
    QString result = QStringLiteral("10正常填开");
    QString code = QStringLiteral("144001100111");
    QString books = QStringLiteral("1");
    QString copies = QStringLiteral("5");
    QString first = QStringLiteral("00000001");
    QDate start = QDate(2014, 4, 1);
    QDate end = QDate(2014, 4, 10);
    QString amount = QStringLiteral("100.00");
    QString tax = QStringLiteral("6.00");
};

class EntryWindow : public shell_testing::ShellFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the window (its load step runs) and shows it active.
    quillmark::Frmfpxxlr* openEntry();
    quillmark::Frmfpxxlr* window() const { return m_window; }

    template <class W>
    W* child(const char* name) const
    {
        return m_window->findChild<W*>(QString::fromLatin1(name));
    }
    QLineEdit* box(const char* name) const { return child<QLineEdit>(name); }
    QComboBox* list(const char* name) const { return child<QComboBox>(name); }
    QPushButton* button(const char* name) const { return child<QPushButton>(name); }
    QTreeWidget* records() const { return child<QTreeWidget>("lvwTable"); }
    QTreeWidget* files() const { return child<QTreeWidget>("ListView1"); }
    QCheckBox* selectAll() const { return child<QCheckBox>("Check1"); }

    // Adds a file row and records straight to the database.
    void addFile(const QString& name);
    void addRecord(const QString& file, const QString& copies, const QVariant& amount, const QString& first = QStringLiteral("00000001"),
                   const QString& type = QStringLiteral("普通发票"), const QString& code = QStringLiteral("144001100111"));
    // How many records of the file the database holds.
    int recordCount(const QString& file);
    QList<QVariantList> query(const QString& sql, const QVariantList& values = {});

    // Clicks the file entry with that name / presses 新建 at a fixed time.
    void chooseFile(const QString& name);
    void newFileAt(const QDateTime& time);
    // Puts an entry into the inputs as typed (no leave check runs).
    void type(const Entry& entry);
    // Clicks a record row (not its box) / toggles its box by mouse.
    void clickRecord(int row);
    void clickRecordBox(int row);
    // Where those clicks go in the record list's viewport.
    QPoint recordPoint(int row) const;
    QPoint recordBoxPoint(int row) const;
    QStringList rowTexts(int row) const;

    QStringList messageTexts() const { return messages.texts(); }
    static quillmark::FrmfpxxlrFields& kept() { return quillmark::keptFields<quillmark::FrmfpxxlrFields>(); }

private:
    quillmark::Frmfpxxlr* m_window = nullptr;
};

} // namespace entry_testing
