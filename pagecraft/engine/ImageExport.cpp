// Writing page parts as image files, one file per part, into a folder. Each part is drawn into an
// image of the page's size at the scale and the picture box's resolution, and encoded straight into
// its file: JPEG at quality 100, or BMP when asked. Files are written through files::SafeWrite
// (atomically, never through a link); the process's current directory is never changed.
#include "pagecraft/Report.h"

#include "PageParts.h"
#include "pagecraft/PainterTarget.h"
#include "platform/files/SafeWrite.h"
#include "platform/services/MessageService.h"

#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace pagecraft {
namespace {

const QString LibraryName = QStringLiteral("Pagecraft");

// A prefix is part of one file name: no separator, no "..", no control character (C0, DEL or C1).
bool isPlainNameFragment(const QString& prefix)
{
    if (prefix.contains(u'/') || prefix.contains(u'\\') || prefix.contains(QLatin1String("..")))
        return false;
    return std::none_of(prefix.cbegin(), prefix.cend(), files::isControlCharacter);
}

QString imageFileName(const QString& prefix, int page, int cutpage, bool isBmp)
{
    return prefix + QString::number(page) + u'_' + QString::number(cutpage)
        + (isBmp ? QLatin1String(".bmp") : QLatin1String(".jpg"));
}

// Pixels of one side of a page image; a side too long for any image stays too long without
// overflowing, and the image then cannot be made.
int imagePixels(double length)
{
    constexpr int most = std::numeric_limits<int>::max();
    return length < double(most) ? qRound(length) : most;
}

// Encodes the image as the file name in folder, replacing a file of that name only when the whole
// file was written.
bool writeImage(const QImage& image, const QString& folder, const QString& name, bool isBmp, QString& failure)
{
    files::SafeWrite file(folder, name);
    const auto fail = [&](const QString& reason) {
        failure = QDir::toNativeSeparators(files::joinedPath(folder, name)) + QLatin1String(": ") + reason;
        return false;
    };
    if (!file.isOpen())
        return fail(file.errorString());
    QImageWriter writer(file.device(), isBmp ? QByteArrayLiteral("bmp") : QByteArrayLiteral("jpeg"));
    writer.setQuality(100);
    if (!writer.write(image))
        return fail(writer.errorString());
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

} // namespace

bool Report::Export2Jpg(const QString& filepath, QWidget* pic, int pageFrom, int cutPageFrom, int pageTo,
                        int cutPageTo, float sRate, bool isBmp, const QString& preFix)
{
    const PageRange range{pageFrom, cutPageFrom, pageTo, cutPageTo};
    if (!HasData() || !scaleAccepted(sRate) || !pagesAccepted(range, pages()) || !pic
        || !isPlainNameFragment(preFix))
        return false;

    // The picture box's scale: its pixels per twip.
    const double pixelsPerTwip = pic->logicalDpiX() / 1440.0;
    const QSize size(imagePixels(width() * sRate * pixelsPerTwip), imagePixels(height() * sRate * pixelsPerTwip));
    const QDir folder(filepath);
    QString failure;
    const auto writePart = [&](int page, int cutpage) {
        QImage image(size, QImage::Format_RGB32);
        if (image.isNull()) {
            failure = tr("The page image of %1 x %2 pixels cannot be made.").arg(size.width()).arg(size.height());
            return false;
        }
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            PainterTarget target(painter, pixelsPerTwip);
            PrintIt(target, page, cutpage, sRate);
        }
        return writeImage(image, folder.path(), imageFileName(preFix, page, cutpage, isBmp), isBmp, failure);
    };
    if (forEachPagePart(range, cutpages(), writePart))
        return true;
    services::showMessage(nullptr, failure, LibraryName, services::MessageIcon::None, services::MessageButtons::Ok);
    return false;
}

} // namespace pagecraft
