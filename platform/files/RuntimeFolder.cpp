#include "platform/files/RuntimeFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace files {
namespace {

// A real folder (not a link) of this user that no one else may enter.
bool isPrivateFolder(const QByteArray& path)
{
    struct stat info {};
    return lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid()
           && (info.st_mode & 0777) == 0700;
}

} // namespace

void ProvideRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    // One folder per user, kept between runs as Qt's own fallback is, so a run stopped by Ctrl+C
    // leaves nothing new behind; a folder of that name that is not private is never used.
    const QByteArray temp = QFile::encodeName(QDir::tempPath());
    QByteArray folder = temp + "/quillmark-runtime-" + QByteArray::number(geteuid());
    mkdir(folder.constData(), 0700);
    if (!isPrivateFolder(folder)) {
        folder = temp + "/quillmark-runtime-XXXXXX";
        if (!mkdtemp(folder.data()))
            return;
    }
    qputenv("XDG_RUNTIME_DIR", folder);
}

} // namespace files
