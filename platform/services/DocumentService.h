#pragma once
// Opening a written file in the program the desktop associates with it, behind a seam, so tests
// record the request instead of starting another program.
#include <QString>
#include <QUrl>

namespace services {

class DocumentService
{
public:
    virtual ~DocumentService() = default;

    // Asks the desktop to show the file; false when it refuses.
    virtual bool open(const QString& path) = 0;

    // The service in use: the desktop's unless one was installed.
    static DocumentService& instance();
    // Installs a service (not owned); nullptr goes back to the desktop's.
    static void install(DocumentService* service);
};

// Shorthand for DocumentService::instance().open(path). path is in files::decodedPath form, so a
// name that is no UTF-8 is the file's own bytes.
bool openDocument(const QString& path);

// The URL the desktop is given for path: its exact bytes, percent-encoded (QUrl::fromLocalFile
// would turn each byte that is no UTF-8 into other bytes).
QUrl documentUrl(const QString& path);

} // namespace services
