#pragma once
// Opening a written file in the program the desktop associates with it, behind a seam, so tests
// record the request instead of starting another program.
#include <QString>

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

// Shorthand for DocumentService::instance().open(path).
bool openDocument(const QString& path);

} // namespace services
