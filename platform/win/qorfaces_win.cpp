#include "platform/widgets/qorfaces.h"

#include <QFontDatabase>

FaceChoice faceChoice(const QString& face)
{
    // The bitmap "MS Sans Serif" has a few regular strikes only: bold, large or at another
    // display scale it comes out the wrong size. Its scalable twin is on every Windows.
    if (face == QLatin1String("MS Sans Serif"))
        return {{QStringLiteral("Microsoft Sans Serif")}};
    // Arial Narrow comes with Office, not with Windows.
    if (face == QLatin1String("Arial Narrow") && !QFontDatabase::hasFamily(face))
        return {{QStringLiteral("Arial")}, kArialNarrowStretch, kArialNarrowStretch / 100.0};
    return {{face}};
}
