#pragma once
// The faces that draw a face the layout names, on this platform: each platform folder has its
// own, linux/qorfaces_linux.cpp (the free faces a Linux desktop has) or win/qorfaces_win.cpp
// (the faces every Windows has).

#include <QFont>
#include <QString>
#include <QStringList>

struct FaceChoice
{
    // Best first.
    QStringList families;
    // A percentage of the normal width; AnyStretch leaves the face's own width.
    int stretch = QFont::AnyStretch;
    // With a stretch: how wide a text must come out against the face at its normal width. The
    // platform narrows letters in whole pixels of their average width, and the letters' advances
    // make up the rest.
    double width = 0;
};

// Where Arial Narrow is missing, Windows draws Arial this much narrower in its place: Arial
// Narrow's letters are 82 % as wide as Arial's (docs/WINDOWS.md, "Faces").
inline constexpr int kArialNarrowStretch = 82;

// The faces to ask for in place of the named one ("MS Sans Serif", "Arial", "Arial Narrow").
FaceChoice faceChoice(const QString& face);
