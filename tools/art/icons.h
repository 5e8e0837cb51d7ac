// The program icon and the small pictures: signal indicator, TARGET picker, parallel-port pins, and
// the keyed bitmaps of the key and group lists.
#pragma once

#include <QByteArray>
#include <QImage>

namespace art {

QImage programIcon(int size);
// The same drawing at its full detail as scalable vector graphics, for the hicolor theme.
QByteArray programIconSvg();

enum class IndicatorState { Idle, BlinkA, BlinkB, Spare, Off };
QImage indicatorIcon(IndicatorState state);

QImage targetIcon(bool withCrosshair);
QImage targetCursor();  // hot spot in the middle, at 16, 16

enum class PinState { Lit, UnlitHighlighted, Unlit };
QImage pinFace(PinState state);

// Keyed bitmaps: the key colour marks the transparent pixels.
QImage keySignalBitmap(int size);
QImage groupItemsBitmap();  // entry, group, root; 16 x 16 each

}  // namespace art
