#pragma once
// Writing one file into a chosen folder, the one way every export writes its file.
//
// The file is made under a temporary name in the same folder, written, flushed to disk and renamed
// over the target; then the folder is flushed. Until the rename the old file stays as it was; on
// any failure the temporary is removed. All of it works relative to the folder opened once, so
// nothing is ever written outside it: a link at the target (dangling or not) or a folder there is
// refused, and the temporary is created exclusively and never through a link. Only a write that
// asks to go through a link (LinkAtName::WriteTarget) follows it first and then works the same way
// in the folder of the file it ends in.
//
// A new file gets the usual mode (0666 less the umask); a replaced file keeps its mode. A file
// marked read-only (no owner write permission, or not writable for this user) is never replaced.
#include <QByteArray>
#include <QString>
#include <memory>

class QIODevice;

namespace files {

// Why name cannot be one file in a folder, "" when it can: refuses "", ".", "..", a "/" and NUL
// or any other control character. Everything else is plain text (a leading ":" included).
QString nameProblem(const QString& name);

// A control character no file name takes: C0 (U+0000-U+001F), DEL and C1 (U+007F-U+009F).
bool isControlCharacter(QChar c);

// The folder and the name joined as plain text with one "/" between them, for messages.
QString joinedPath(const QString& folder, const QString& name);

// A path split at its last "/": "a/b.pdf" gives "a" and "b.pdf", "/b.pdf" gives "/" and "b.pdf",
// "b.pdf" gives "" (the current folder) and "b.pdf", "a/" gives "a" and "" (no file name).
struct FolderAndName
{
    QString folder;
    QString name;
};
FolderAndName splitPath(const QString& path);

// What a write does with a link at the name. An export refuses it: the file it names is the one the
// operator chose. A settings file may be kept elsewhere through a link at its name: then the file the
// link ends in (through a chain of links, each relative one read from its own folder) is written, in
// its own folder with a temporary beside it, and every link stays as it is. A dangling link gets its
// file made where it points. A link ending in a folder or a special file is refused ("链接指向的是一个
// 文件夹", "链接指向的是一个特殊文件"), and so is a chain of more than 40 links, a loop included
// ("链接过多或形成循环"); the file it ends in is refused as any target is (read-only, say).
enum class LinkAtName
{
    Refuse,
    WriteTarget,
};

// One file on its way into a folder. The constructor checks the name and the target and makes the
// temporary; the producer then writes into device() or opens path(); commit() puts the file in
// place. A SafeWrite destroyed without commit() removes its temporary and leaves the target alone.
class SafeWrite
{
public:
    SafeWrite(const QString& folder, const QString& name, LinkAtName link = LinkAtName::Refuse);
    ~SafeWrite();
    SafeWrite(const SafeWrite&) = delete;
    SafeWrite& operator=(const SafeWrite&) = delete;

    // Whether the temporary is ready to be written; errorString() says why not.
    bool isOpen() const;
    // The temporary as a device open for writing; nullptr when not open.
    QIODevice* device();
    // A path naming the open temporary itself, for producers that open a file by name (e.g.
    // "/proc/self/fd/7"): renaming or linking inside the folder cannot redirect it. A producer that
    // opens it must close it again before commit(). "" when not open.
    QString path() const;
    // Flushes the temporary to disk, renames it over the target and flushes the folder. False with
    // errorString() on failure; the old file is kept unless the rename already happened (then only
    // the folder's flush failed).
    bool commit();
    // Removes the temporary; the target stays as it was. Called by the destructor when needed.
    void discard();
    // The reason of the last failure, with the system's error where there is one.
    QString errorString() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Writes content as the file name in folder through a SafeWrite. Returns "" on success, otherwise
// the reason.
QString writeFile(const QString& folder, const QString& name, const QByteArray& content,
                  LinkAtName link = LinkAtName::Refuse);

} // namespace files
