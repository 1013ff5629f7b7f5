#pragma once
// Export folders whose names a careless exporter rewrites: "\" is an ordinary character of a
// name on Linux (one name holds "..\..", beside a folder "a" that a rewritten "a/../../escape"
// would pass through), and a GBK name is no UTF-8. Names are bytes here, read without decoding.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <filesystem>
#include <system_error>
#include <sys/stat.h>
#include <vector>

namespace testing_support {

struct AwkwardFolder
{
    const char* label;
    QByteArray name;
};

inline std::vector<AwkwardFolder> awkwardFolders()
{
    return {{"dots between backslashes", "a\\..\\..\\escape"},
            {"a backslash", "exports\\2026"},
            {"a GBK name", "\xB5\xBC\xB3\xF6"}}; // "导出" in code page 936
}

// Makes base/in/name beside base/in/a and returns what a folder dialog gives for it: the path as
// Qt decodes names (a GBK name's bytes become U+FFFD).
inline QString plantAwkwardFolder(const QString& base, const QByteArray& name)
{
    const QByteArray in = QFile::encodeName(base) + "/in";
    EXPECT_EQ(::mkdir(in.constData(), 0755), 0);
    EXPECT_EQ(::mkdir((in + "/a").constData(), 0755), 0);
    EXPECT_EQ(::mkdir((in + '/' + name).constData(), 0755), 0);
    return QFile::decodeName(in + '/' + name);
}

// "备份" in code page 936, as a folder unpacked from an archive made on Chinese Windows is named.
inline const QByteArray kGbkBackupFolder = "\xB1\xB8\xB7\xDD";

// Two folders that a dialog shows under one name: two GBK names that decode alike, or a GBK name
// beside a name that holds U+FFFD itself (the folder an earlier build made for the GBK one).
struct AlikeFolders
{
    const char* label;
    QByteArray chosen;
    QByteArray other;
};

inline std::vector<AlikeFolders> alikeFolders()
{
    return {{"two GBK names alike", "\xB5\xBC", "\xC4\xE3"},
            {"a GBK name beside its look-alike", kGbkBackupFolder, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}};
}

// Makes base/in/chosen and base/in/other and returns what a folder dialog gives for the chosen one.
inline QString plantAlikeFolders(const QString& base, const AlikeFolders& folders)
{
    const QByteArray in = QFile::encodeName(base) + "/in";
    EXPECT_EQ(::mkdir(in.constData(), 0755), 0);
    EXPECT_EQ(::mkdir((in + '/' + folders.chosen).constData(), 0755), 0);
    EXPECT_EQ(::mkdir((in + '/' + folders.other).constData(), 0755), 0);
    EXPECT_EQ(QFile::decodeName(in + '/' + folders.chosen), QFile::decodeName(in + '/' + folders.other));
    return QFile::decodeName(in + '/' + folders.chosen);
}

// Removes base/in and everything below it by the bytes of their names (QTemporaryDir cannot
// remove a name that is no UTF-8).
inline void removePlantedFolders(const QString& base)
{
    std::error_code error;
    std::filesystem::remove_all(std::filesystem::path((QFile::encodeName(base) + "/in").toStdString()), error);
    EXPECT_FALSE(error) << error.message();
}

// What a window says when two entries show the name chosen; shown is the path as the dialog showed
// it, up to that name.
inline QString sameNameRefusal(const QString& shown)
{
    return QStringLiteral("有两个文件或文件夹显示为同一个名称“%1”，无法确定选择的是哪一个，未做任何操作。\n"
                          "请先将其中一个改名，再重新选择。")
        .arg(shown);
}

// Every entry below folder as its path of bytes relative to folder, folders with a trailing "/",
// sorted; links are not followed.
inline QList<QByteArray> treeOf(const QByteArray& folder, const QByteArray& prefix = {})
{
    QList<QByteArray> entries;
    DIR* listing = ::opendir(folder.constData());
    if (!listing)
        return entries;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat status;
        const QByteArray path = folder + '/' + name;
        const bool isFolder = ::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
        entries << prefix + name + (isFolder ? "/" : "");
        if (isFolder)
            entries << treeOf(path, prefix + name + '/');
    }
    ::closedir(listing);
    std::sort(entries.begin(), entries.end());
    return entries;
}

// The tree below base after files were written into base/in/name: the two folders planted and the
// files in the chosen one, nothing anywhere else.
inline QList<QByteArray> expectedTree(const QByteArray& name, const QList<QByteArray>& files)
{
    QList<QByteArray> entries{"in/", "in/a/", "in/" + name + '/'};
    for (const QByteArray& file : files)
        entries << "in/" + name + '/' + file;
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Renames base/in/name to base/opened, so that its files can be read through ordinary paths.
inline QString openedFolder(const QString& base, const QByteArray& name)
{
    const QByteArray from = QFile::encodeName(base) + "/in/" + name;
    const QByteArray to = QFile::encodeName(base) + "/opened";
    EXPECT_EQ(::rename(from.constData(), to.constData()), 0);
    return QFile::decodeName(to);
}

} // namespace testing_support
