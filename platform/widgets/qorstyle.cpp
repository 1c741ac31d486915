#include "platform/widgets/qorstyle.h"

#include "platform/widgets/qorfaces.h"

#include <QApplication>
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
    if (choice.stretch != QFont::AnyStretch)
        font.setStretch(choice.stretch);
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
