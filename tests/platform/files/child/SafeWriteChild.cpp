// safe_write_child FOLDER NAME SOURCE: writes NAME in FOLDER twice through SafeWrite: first a write
// whose producer gives up (its temporary is removed), then the content of SOURCE, committed.
// Exits 0 when the second write succeeded.
#include "platform/files/SafeWrite.h"

#include <QFile>
#include <QIODevice>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    QFile source(QString::fromLocal8Bit(argv[3]));
    if (!source.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray content = source.readAll();
    {
        files::SafeWrite abandoned(folder, name);
        if (abandoned.isOpen())
            abandoned.device()->write(content.left(content.size() / 2));
    }
    const QString failure = files::writeFile(folder, name, content);
    if (!failure.isEmpty())
        std::fprintf(stderr, "%s\n", failure.toLocal8Bit().constData());
    return failure.isEmpty() ? 0 : 1;
}
