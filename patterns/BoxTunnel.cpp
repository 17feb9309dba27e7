// Box Tunnel: fourteen nested boxes about the centre, in attributes 1 to 14, each holding four
// fans of string-art lines, one per quarter, joining the top or bottom edge to a side edge.
// The keyboard is polled before each box: ESC ends the show there, any other key lets that box
// be drawn in full and then ends the pattern.
#include "patterns/Patterns.h"

namespace aw {

void boxTunnel(ShowContext& show) {
    RasterSurface& screen = show.screen;
    screen.clearScreen();
    show.palette.loadPaletteSet(0);

    Int attribute = 0;
    constexpr Int kLargest = 349;
    forInt(24, kLargest, 25, [&](Int& h) {
        show.pollRemembered();
        if (show.rememberedKey == kEsc) show.endShow();

        attribute = toInt(attribute + 1);
        const Int w = toInt(h + 100);
        // Odd sizes give halves, settled to the even neighbour.
        const Int top = roundToInt(175 - static_cast<Ext>(h) / 2);
        const Int bottom = roundToInt(static_cast<Ext>(h) / 2 + 174);
        const Int left = roundToInt(320 - static_cast<Ext>(w) / 2);
        const Int right = roundToInt(static_cast<Ext>(w) / 2 + 320);
        screen.drawBox(Point(left, top), Point(right, bottom), attribute);

        forInt(left, 320, 8, [&](Int& x) {
            const Ext q = static_cast<Ext>(x - left) * h / (static_cast<Ext>(320 - left) * 2);
            const Ext qMirror = static_cast<Ext>(right - (640 - x)) * h / (static_cast<Ext>(right - 320) * 2);
            screen.drawLine(Point(x, bottom - 1), Point(left + 1, roundToInt(q + 175)), attribute);
            screen.drawLine(Point(x, top + 1), Point(left + 1, roundToInt(175 - q)), attribute);
            screen.drawLine(Point(640 - x, bottom - 1), Point(right - 1, roundToInt(qMirror + 175)), attribute);
            screen.drawLine(Point(640 - x, top + 1), Point(right - 1, roundToInt(175 - qMirror)), attribute);
        });

        if (!show.rememberedKey.empty()) h = kLargest + 1;  // past the bound: this box was the last
    });

    // ESC was acted on at the poll, so no ESC gate here.
    show.waitGate();
}

}  // namespace aw
