#include "platform/widgets/qorfaces.h"

#include <QFile>
#include <QFontDatabase>

namespace {

// True once "MS Sans Serif" can be drawn at any size and weight. The Wine file on Debian is
// only a set of regular bitmap strikes (13, 16 and 20 px): scaled to 18 pt or made bold it
// comes out small and thin, so then the clean sans serif stands in everywhere.
bool msSansSerifScalable()
{
    static const bool scalable = [] {
        const QString wineSans = QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf");
        if (!QFile::exists(wineSans))
            return false;
        const int id = QFontDatabase::addApplicationFont(wineSans);
        for (const QString& family : QFontDatabase::applicationFontFamilies(id)) {
            if (family == QLatin1String("MS Sans Serif") && QFontDatabase::isScalable(family))
                return true;
        }
        return false;
    }();
    return scalable;
}

} // namespace

FaceChoice faceChoice(const QString& face)
{
    // "Arial" and "Arial Narrow" become Liberation Sans (Narrow) through fontconfig, and
    // "MS Sans Serif" falls back on a plain sans serif.
    const bool msSansSerif = msSansSerifScalable();
    QStringList families;
    if (face == QLatin1String("Arial Narrow"))
        families = {QStringLiteral("Arial Narrow"), QStringLiteral("Liberation Sans Narrow"),
                    QStringLiteral("Nimbus Sans Narrow"), QStringLiteral("DejaVu Sans Condensed")};
    else if (face == QLatin1String("Arial"))
        families = {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                    QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")};
    else if (face == QLatin1String("MS Sans Serif") && !msSansSerif)
        families = {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    else
        families = {face, QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    families.append(QStringLiteral("sans-serif"));
    return {families};
}
