#pragma once
// Writing one file into a chosen folder, the one way every export writes its file.
//
// The file is made under a temporary name in the same folder, written, flushed to disk and renamed
// over the target; then the folder is flushed. Until the rename the old file stays as it was; on
// any failure the temporary is removed. All of it works relative to the folder opened once, so
// nothing is ever written outside it: a link at the target (dangling or not) or a folder there is
// refused, and the temporary is created exclusively and never through a link.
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

// One file on its way into a folder. The constructor checks the name and the target and makes the
// temporary; the producer then writes into device() or opens path(); commit() puts the file in
// place. A SafeWrite destroyed without commit() removes its temporary and leaves the target alone.
class SafeWrite
{
public:
    SafeWrite(const QString& folder, const QString& name);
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
QString writeFile(const QString& folder, const QString& name, const QByteArray& content);

} // namespace files
