/*
 * Translates the layout's faces and alignments into Qt's terms and builds labels, pictures and
 * buttons as children of a parent, each named, placed by converting its twips rectangle to pixels,
 * and styled from the layout's look.
 */
#include "platform/widgets/controls.h"

#include "platform/widgets/qorlabel.h"
#include "platform/widgets/qorpicture.h"

#include <QPushButton>

QString toolkit::faceName(Face face)
{
    switch (face) {
    case Face::Arial:
        return QStringLiteral("Arial");
    case Face::ArialNarrow:
        return QStringLiteral("Arial Narrow");
    case Face::MsSansSerif:
        // MS Sans Serif shares the fallback return below, so a value the switch does not list gets
        // it too.
        break;
    }
    return QStringLiteral("MS Sans Serif");
}

Qt::Alignment toolkit::alignment(Align align)
{
    switch (align) {
    case Align::Centre:
        return Qt::AlignHCenter | Qt::AlignTop;
    case Align::Right:
        return Qt::AlignRight | Qt::AlignTop;
    case Align::Left:
        // Left, like any value the switch does not list, falls to the top-left return below.
        break;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

QorLabel* makeLabel(QWidget* parent, const QString& name, const Twips& place, const LabelLook& look,
                    const QString& text)
{
    auto* label = new QorLabel(parent);
    label->setObjectName(name);
    label->setGeometry(units::pixels(place));
    // Each optional part of the look is applied only when set, so a default LabelLook gives a
    // plain left-aligned, borderless label.
    if (look.font)
        label->setFont(*look.font);
    label->setAlignment(toolkit::alignment(look.align));
    if (look.fill)
        label->setFillColour(*look.fill);
    if (look.text)
        label->setTextColour(*look.text);
    label->setBorder(look.border);
    label->setText(text);
    return label;
}

QorPicture* makePicture(QWidget* parent, const QString& name, const Twips& place,
                        const QString& picture, bool stretch)
{
    auto* image = new QorPicture(parent);
    image->setObjectName(name);
    image->setGeometry(units::pixels(place));
    image->setPicture(picture);
    image->setStretch(stretch);
    return image;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const Twips& place,
                        const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(units::pixels(place));
    // Every button gets this bold 8.25-point face, whatever faces the layout gives the labels.
    button->setFont(qorFont(toolkit::faceName(Face::MsSansSerif), 8.25, true));
    button->setCursor(handCursor());
    button->setAutoDefault(false);
    return button;
}
