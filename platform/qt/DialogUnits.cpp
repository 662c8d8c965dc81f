/*
 * Turns point sizes and dialog units into pixels. DialogFont picks an installed face and gives it
 * a pixel size, MeasureBaseUnits reads the two base units from such a font, and DluToPixels scales
 * template rectangles by them, so the font measured must be the one the dialog is shown in.
 */
#include "platform/qt/DialogUnits.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

#include <cstdint>

namespace platform::qt {

int MulDiv(int a, int b, int c)
{
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    // Half the divisor is added to the magnitude before dividing: 9 * 96 / 72 becomes (864 + 36) /
    // 72 = 12. c must not be zero.
    const std::int64_t half = (c < 0 ? -c : c) / 2;
    const bool negative = (product < 0) != (c < 0);
    const std::int64_t magnitude = ((product < 0 ? -product : product) + half) / (c < 0 ? -c : c);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

QString ResolveDialogFace(const QString& face)
{
    const QStringList candidates = {face, QStringLiteral("PMingLiU"), QStringLiteral("AR PL UMing TW")};
    for (const QString& candidate : candidates)
        if (QFontDatabase::hasFamily(candidate))
            return candidate;
    const QStringList chinese = QFontDatabase::families(QFontDatabase::TraditionalChinese);
    if (!chinese.isEmpty())
        return chinese.first();
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QFont DialogFont(const QString& face, int pointSize)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int dpi = screen ? qRound(screen->logicalDotsPerInchY()) : 96;
    QFont font(ResolveDialogFace(face));
    // A point size turns into whole pixels, as the template font does.
    font.setPixelSize(MulDiv(pointSize, dpi, 72));
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

BaseUnits MeasureBaseUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int width =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Halves the width per letter pair, rounding up: 390 pixels give 390 / 26 = 15, then (15 + 1)
    // / 2 = 8.
    return {(width / 26 + 1) / 2, metrics.height()};
}

QRect DluToPixels(int x, int y, int cx, int cy, BaseUnits units)
{
    return {MulDiv(x, units.x, 4), MulDiv(y, units.y, 8), MulDiv(cx, units.x, 4),
            MulDiv(cy, units.y, 8)};
}

}  // namespace platform::qt
