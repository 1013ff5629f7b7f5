/*
 * Maps Windows font names to installed faces through a fixed table of two families, a plain one
 * and a Kai one. Each family pairs a list of Windows names with the faces that replace them, best
 * first. The same table answers single lookups and feeds QFont's substitution list.
 */
#include "quillmark/common/WindowsFonts.h"

#include <QFont>

namespace quillmark {
namespace {

const QString kHei = QStringLiteral("WenQuanYi Micro Hei");
const QString kKai = QStringLiteral("AR PL UKai CN");

struct FontFamily
{
    QStringList windowsNames;
    QStringList faces;
};

const QList<FontFamily>& families()
{
    // Built once on the first call; the Kai family lists the Hei face after the Kai face as a
    // fallback.
    static const QList<FontFamily> all = {
        {{QStringLiteral("宋体"), QStringLiteral("新宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun"), QStringLiteral("黑体"), QStringLiteral("SimHei"),
          QStringLiteral("仿宋_GB2312"), QStringLiteral("仿宋"), QStringLiteral("FangSong_GB2312"), QStringLiteral("FangSong"), QStringLiteral("微软雅黑"),
          QStringLiteral("Microsoft YaHei"), QStringLiteral("MS Sans Serif"), QStringLiteral("MS Shell Dlg"), QStringLiteral("MS Shell Dlg 2")},
         {kHei}},
        {{QStringLiteral("楷体_GB2312"), QStringLiteral("楷体"), QStringLiteral("KaiTi_GB2312"), QStringLiteral("KaiTi")}, {kKai, kHei}},
    };
    return all;
}

} // namespace

QStringList installedFacesFor(const QString& windowsFontName)
{
    // Names compare case-insensitively, so "simsun" finds the first family and yields only the Hei
    // face.
    for (const FontFamily& family : families())
        if (family.windowsNames.contains(windowsFontName, Qt::CaseInsensitive))
            return family.faces;
    return {};
}

void installWindowsFontSubstitutes()
{
    for (const FontFamily& family : families())
        for (const QString& name : family.windowsNames)
            QFont::insertSubstitutions(name, family.faces);
}

} // namespace quillmark
