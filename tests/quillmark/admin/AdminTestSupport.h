#pragma once
// Shared by the administration window tests: the program's connection opened on the fixture's
// database, rows read back through a connection of their own, and controls found by object name.
#include "tests/support/ShellFixture.h"

#include "platform/database/Connection.h"
#include "platform/database/Recordset.h"
#include "quillmark/common/DbPasswordFile.h"
#include "quillmark/common/ProgramFolder.h"
#include "quillmark/common/mDateBase.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTreeWidget>

namespace admin_testing {

class AdminFixture : public shell_testing::ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        quillmark::AppPath = quillmark::programFolder();
        quillmark::DbPassword = quillmark::readDbPassword(quillmark::AppPath);
        quillmark::OpenDbConnection(databasePath());
    }

    QString databasePath() const { return quillmark::AppPath + quillmark::kDatabaseFileName; }

    // The values of one column of a query, read through a connection of the test's own.
    QStringList column(const QString& sql, const QVariantList& values = {}) const
    {
        database::Connection connection;
        connection.open(databasePath(), quillmark::DbPassword.toUtf8());
        database::Recordset rows;
        rows.open(connection, sql, values);
        QStringList texts;
        for (; !rows.eof(); rows.moveNext())
            texts.append(rows.value(0).isNull() ? QStringLiteral("<null>") : rows.text(rows.fieldName(0)));
        return texts;
    }
};

template <class T>
T* child(QWidget* window, const char* name)
{
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(found) << name;
    return found;
}

inline QLineEdit* box(QWidget* window, const char* name) { return child<QLineEdit>(window, name); }
inline void click(QWidget* window, const char* name) { child<QAbstractButton>(window, name)->click(); }

// The texts of one column of a list, top to bottom.
inline QStringList listColumn(QTreeWidget* list, int column)
{
    QStringList texts;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        texts.append(list->topLevelItem(row)->text(column));
    return texts;
}

} // namespace admin_testing

#include <QApplication>
#include <QTest>
#include <functional>

namespace admin_testing {

// Runs trigger; when it opens a modal window, act runs on that window (and must close it).
// Returns the modal window's object name, "" when none opened.
inline QString duringModal(const std::function<void()>& trigger, const std::function<void(QWidget*)>& act)
{
    QString seen;
    shell_testing::duringModal(trigger, [&](QWidget* modal) {
        seen = modal->objectName();
        modal->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(modal));
        QCoreApplication::processEvents();
        act(modal);
    });
    return seen;
}

// Types text key by key, as the keyboard would (any characters, not only ASCII).
inline void typeText(QWidget* widget, const QString& text)
{
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
}

} // namespace admin_testing
