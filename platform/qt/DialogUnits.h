// Dialog units to pixels, measured the way the classic dialog manager does
// it: the horizontal base unit is the average width of the 52 Latin letters
// of the dialog font, the vertical one the font's height.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

namespace platform::qt {

struct BaseUnits {
    int x = 0;
    int y = 0;
};

// a * b / c rounded to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c);

// The installed face the dialog uses for `face`: the face itself, then
// "PMingLiU", then "AR PL UMing TW", then the system's Traditional Chinese
// face, then the system's default face.
QString ResolveDialogFace(const QString& face);

// The template font: its resolved face at pointSize, in whole pixels for
// the screen's logical resolution.
QFont DialogFont(const QString& face, int pointSize);

BaseUnits MeasureBaseUnits(const QFont& font);

QRect DluToPixels(int x, int y, int cx, int cy, BaseUnits units);

}  // namespace platform::qt
