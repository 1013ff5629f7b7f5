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
