/*
 * Opens files through QDesktopServices, unless a test installed another DocumentService; the URL
 * keeps the path's exact bytes.
 */
#include "platform/services/DocumentService.h"

#include "platform/files/FileNames.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace services {
namespace {

class DesktopDocumentService final : public DocumentService
{
public:
    bool open(const QString& path) override { return QDesktopServices::openUrl(documentUrl(path)); }
};

DocumentService* installed = nullptr;

} // namespace

DocumentService& DocumentService::instance()
{
    static DesktopDocumentService desktop;
    return installed ? *installed : desktop;
}

void DocumentService::install(DocumentService* service) { installed = service; }

bool openDocument(const QString& path) { return DocumentService::instance().open(path); }

QUrl documentUrl(const QString& path)
{
    const QByteArray bytes = files::encodedPath(QFileInfo(path).absoluteFilePath());
    // The absolute path's bytes from files::encodedPath are percent-encoded with "/" kept, so a
    // GBK name reaches the URL unchanged; StrictMode makes malformed input give an invalid URL.
    return QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/"), QUrl::StrictMode);
}

} // namespace services
