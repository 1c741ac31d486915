#include "platform/widgets/qorstyle.h"

#include "platform/widgets/qorfaces.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPalette>
#include <QPixmap>

QFont qorFont(const QString& face, double points, bool bold)
{
    const FaceChoice choice = faceChoice(face);
    QFont font;
    font.setFamilies(choice.families);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    if (choice.stretch == QFont::AnyStretch)
        return font;
    QFont normal = font;
    font.setStretch(choice.stretch);
    if (choice.width > 0) {
        // Windows' GDI narrows by whole pixels of the average letter (at 11 px, Arial at 80 to 85
        // comes out 0.80 as wide), and rounds each letter's width: the letters' advances are
        // spaced to the width asked for of the face's own, measured ten times as large.
        const QString sample =
            QStringLiteral("The quick brown fox jumps over the lazy dog 0123456789");
        normal.setPointSizeF(points * 10);
        const qreal normalWidth = QFontMetricsF(normal).horizontalAdvance(sample) / 10;
        const qreal narrowWidth = QFontMetricsF(font).horizontalAdvance(sample);
        if (normalWidth > 0 && narrowWidth > 0)
            font.setLetterSpacing(QFont::PercentageSpacing,
                                  100 * choice.width * normalWidth / narrowWidth);
    }
    return font;
}

QColor systemColour(SystemColour which)
{
    const QPalette palette = QApplication::palette();
    switch (which) {
    case SystemColour::Window:
        return palette.color(QPalette::Base);
    case SystemColour::WindowText:
        return palette.color(QPalette::Text);
    case SystemColour::MenuText:
        return palette.color(QPalette::WindowText);
    case SystemColour::ButtonFace:
        return palette.color(QPalette::Button);
    case SystemColour::ButtonText:
        return palette.color(QPalette::ButtonText);
    }
    return Qt::black;
}

QCursor handCursor()
{
    const QPixmap hand(QStringLiteral(":/art/hand_cursor.png"));
    if (hand.isNull())
        return QCursor(Qt::PointingHandCursor);
    return QCursor(hand, 12, 1);
}
