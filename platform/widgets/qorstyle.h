#pragma once
// Fonts, system colours and the hand cursor of the game's windows.

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QString>

// The named face at the given size in points, drawn by the faces this platform has for it
// (faceChoice, qorfaces.h).
QFont qorFont(const QString& face, double points, bool bold);

// The colours that the layout names after the classic system colours.
enum class SystemColour { Window, WindowText, MenuText, ButtonFace, ButtonText };
QColor systemColour(SystemColour which);

// The 32 x 32 pointing hand with its hot spot on the fingertip (12, 1); the toolkit's own
// pointing hand if the picture is missing.
QCursor handCursor();
