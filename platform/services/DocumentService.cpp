#include "platform/services/DocumentService.h"

#include <QDesktopServices>
#include <QUrl>

namespace services {
namespace {

class DesktopDocumentService final : public DocumentService
{
public:
    bool open(const QString& path) override { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }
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

} // namespace services
