/*
 * Carries out the drawing services on one framebuffer of attribute bytes, whose rows are packed at
 * the current mode's width. A drawing service opens a CallScope, gives it the arguments, resolves
 * the attribute, maps its points to pixels, calls a canvas primitive and reports the pixels
 * written. Attributes and points are settled before anything is drawn, so a call that fails on
 * them leaves the picture and cursor as they were. Entering a mode sets the size, top attribute,
 * palette, cursor and window that the services then rely on. The raw drawing at the end bypasses
 * the meter and the cursor.
 */
#include "display/RasterSurface.h"

#include <algorithm>
#include <cstring>

namespace aw {

namespace {

[[noreturn]] void illegal() { throw ServiceFailure(ErrorCode::illegalFunctionCall); }

}  // namespace

// The buffer is sized once for the largest mode, 640 x 350 = 224000 bytes, and is not resized by a
// mode change, so pointers given out by pixels() stay valid.
RasterSurface::RasterSurface(CallMeter& meter)
    : meter_(meter), pixels_(kPixelCount, 0) {
    fillSpans_.reserve(4096);
    // Width, height and top attribute are 0 until this runs. No console is attached yet, so none
    // is told of this first mode.
    enterMode(ScreenMode::text80x25);
}

void RasterSurface::setModeAvailable(ScreenMode mode, bool available) {
    available_[static_cast<int>(mode)] = available;
}

// Unlike setScreenMode, this is uncharged, does not ask whether the mode is available, and clears
// the screen even when the mode is already the current one.
void RasterSurface::powerOn(ScreenMode mode) { enterMode(mode); }

void RasterSurface::applyDefaultPalette() {
    paletteEga_ = info().defaultPalette;
    ++changes_;
}

void RasterSurface::enterMode(ScreenMode mode) {
    // Must come first, because info() looks up the mode through mode_.
    mode_ = mode;
    width_ = info().width;
    height_ = info().height;
    topAttribute_ = info().topAttribute;
    std::memset(pixels_.data(), 0, pixels_.size());
    // This also bumps the change count, which covers the cleared picture.
    applyDefaultPalette();
    cursor_ = {width() / 2, height() / 2};
    window_.reset();
    // Told last, so the console sees the new size and an already cleared raster if it draws in
    // response.
    if (console_) console_->onModeEntered();
}

// Maps -1 to the mode's top attribute, refuses anything lower, and lowers what is too high: with a
// top of 3, both -1 and 7 give 3. The result therefore always fits a byte and the palette.
int RasterSurface::resolveAttribute(int attribute) const {
    const int top = topAttribute_;
    if (attribute == -1) return top;
    if (attribute < 0) illegal();
    return attribute > top ? top : attribute;
}

// A point's pixel, through the world window when one is on: the quick mapping where it is sure,
// else the exact one, which may fail.
[[gnu::always_inline]] inline bool RasterSurface::quickPixel(Point p, PixelPos& q) const {
    if (!window_) return quickRoundedPixel(p, q);
    return window_->quickPixel(p, q);
}

PixelPos RasterSurface::exactPixel(Point p) const {
    if (!window_) return exactRoundedPixel(p);
    return window_->exactPixel(p);
}

[[gnu::always_inline]] inline PixelPos RasterSurface::toPixel(Point p) const {
    PixelPos q;
    if (quickPixel(p, q)) [[likely]] return q;
    return exactPixel(p);
}

long RasterSurface::toPixelRadius(Real r) const {
    if (!window_) return roundedPixelRadius(r);
    return window_->pixelRadius(r);
}

void RasterSurface::setScreenMode(ScreenMode mode) {
    CallScope call(meter_, Op::setScreenMode);
    call.args(modeInfo(mode).name);
    if (!modeAvailable(mode)) illegal();
    // Asking for the current mode keeps the picture, palette, cursor and world window.
    if (mode == mode_) return;
    enterMode(mode);
    call.addPixels(0);
}

void RasterSurface::clearScreen() {
    CallScope call(meter_, Op::clearScreen);
    // In the text mode the console does the clearing, and the graphics cursor stays where it is.
    if (!info().graphics) {
        if (console_) console_->clearTextArea();
        return;
    }
    // Rows are packed at the mode's width, so the visible part is one run from the start: 64000
    // bytes at 320 x 200.
    std::memset(pixels_.data(), 0, static_cast<std::size_t>(width()) * height());
    cursor_ = {width() / 2, height() / 2};
    ++changes_;
    call.addPixels(static_cast<std::int64_t>(width()) * height());
}

// Plotting single points is the busiest call of the show, so an untraced call that meets no
// deadline and no failure takes a path without calls, which needs no stack frame; it charges what
// the full call below charges and stores through the same storePixel.
void RasterSurface::setPixel(Point p, int attribute) {
    constexpr OpCost cost = costOf(Op::setPixel);
    EmulatedTime& time = meter_.time();
    PixelPos q;
    // Attributes below -1 are left to the full call, so resolveAttribute cannot throw here. The
    // time test covers the pixel's cost too, before it is known whether the point is on the
    // canvas. If a test fails, nothing has been charged or drawn yet and the full call starts
    // afresh.
    if (!meter_.tracing() && attribute >= -1 && time.fitsBeforeDeadline(cost.fixedNs + cost.perPixelNs) &&
        quickPixel(p, q)) [[likely]] {
        time.advanceBeforeDeadline(cost.fixedNs);
        // A point off the canvas still moves the cursor but costs only the fixed part.
        if (storePixel(q, static_cast<std::uint8_t>(resolveAttribute(attribute))))
            time.advanceBeforeDeadline(cost.perPixelNs);
        return;
    }
    setPixelCall(p, attribute);
}

[[gnu::noinline]] void RasterSurface::setPixelCall(Point p, int attribute) {
    CallScope call(meter_, Op::setPixel);
    call.args(TracePoint{p.x, p.y}, attribute);
    // The attribute is resolved before the point is mapped, so when both are bad the attribute's
    // failure is the one raised.
    const std::uint8_t attr = static_cast<std::uint8_t>(resolveAttribute(attribute));
    call.addPixels(storePixel(toPixel(p), attr));
}

void RasterSurface::drawLine(Point a, Point b, int attribute) {
    CallScope call(meter_, Op::drawLine);
    call.args(TracePoint{a.x, a.y}, TracePoint{b.x, b.y}, attribute);
    const std::uint8_t attr = static_cast<std::uint8_t>(resolveAttribute(attribute));
    const PixelPos p = toPixel(a), q = toPixel(b);
    call.addPixels(noteWritten(plotLine(canvas(), p.x, p.y, q.x, q.y, attr)));
    cursor_ = q;
}

void RasterSurface::drawLineTo(Point b, int attribute) {
    CallScope call(meter_, Op::drawLineTo);
    call.args(TracePoint{b.x, b.y}, attribute);
    const std::uint8_t attr = static_cast<std::uint8_t>(resolveAttribute(attribute));
    const PixelPos q = toPixel(b);
    // The start is the stored pixel, not a world point, so changing the world window between calls
    // does not move it. That pixel is written and counted again.
    call.addPixels(noteWritten(plotLine(canvas(), cursor_.x, cursor_.y, q.x, q.y, attr)));
    cursor_ = q;
}

void RasterSurface::drawBox(Point a, Point b, int attribute) {
    CallScope call(meter_, Op::drawBox);
    call.args(TracePoint{a.x, a.y}, TracePoint{b.x, b.y}, attribute);
    const std::uint8_t attr = static_cast<std::uint8_t>(resolveAttribute(attribute));
    const PixelPos p = toPixel(a), q = toPixel(b);
    const long x0 = std::min(p.x, q.x), x1 = std::max(p.x, q.x);
    const long y0 = std::min(p.y, q.y), y1 = std::max(p.y, q.y);
    const IndexedCanvas c = canvas();
    // Draws each outline pixel once, so none is charged twice. Corners (2,3) and (5,6) give two
    // spans of 4 and two columns of 2 for rows 4 to 5, 12 in all. The tests drop the second span
    // of a flat box and the second column of a box one pixel wide.
    std::int64_t n = noteWritten(plotSpan(c, x0, x1, y0, attr));
    if (y1 != y0) n += noteWritten(plotSpan(c, x0, x1, y1, attr));
    if (y1 - y0 > 1) {
        n += noteWritten(plotColumn(c, x0, y0 + 1, y1 - 1, attr));
        if (x1 != x0) n += noteWritten(plotColumn(c, x1, y0 + 1, y1 - 1, attr));
    }
    call.addPixels(n);
    // The cursor goes to the second corner as given, not to the sorted one.
    cursor_ = q;
}

void RasterSurface::drawEllipse(Point centre, Real r, int attribute, std::optional<Real> aspect) {
    CallScope call(meter_, Op::drawEllipse);
    call.args(TracePoint{centre.x, centre.y}, r, attribute, aspect);
    const std::uint8_t attr = static_cast<std::uint8_t>(resolveAttribute(attribute));
    if (r < 0) illegal();
    const Ext asp = aspect ? static_cast<Ext>(*aspect) : static_cast<Ext>(info().aspectNumerator) / 256;
    // Written as a negation so that a NaN aspect is refused along with zero and negative ones.
    if (!(asp > 0) || isinf(asp)) illegal();
    const PixelPos c = toPixel(centre);
    const long radius = toPixelRadius(r);
    cursor_ = c;
    if (radius == 0) {
        call.addPixels(noteWritten(plotPixel(canvas(), c.x, c.y, attr)));
        return;
    }
    // The radius is the longer semi-axis, and the shorter one uses a ratio rounded to 256ths. With
    // radius 100 and aspect 1.2, 256 / 1.2 = 213.3 becomes 213, and 100 * 213 / 256 = 83.2 becomes
    // 83, giving a = 83 and b = 100.
    const Ext q = static_cast<Ext>(roundToInt32(256 * std::min(asp, 1 / asp))) / 256;
    const long shortAxis = roundToInt32(radius * q);
    const long a = asp <= 1 ? radius : shortAxis;  // x semi-axis
    const long b = asp <= 1 ? shortAxis : radius;  // y semi-axis
    call.addPixels(noteWritten(plotEllipse(canvas(), c.x, c.y, a, b, attr)));
}

void RasterSurface::floodFill(Point p, int fill, int border) {
    CallScope call(meter_, Op::floodFill);
    call.args(TracePoint{p.x, p.y}, fill, border);
    const int fillAttr = resolveAttribute(fill);
    // An omitted border means the resolved fill attribute, not the top attribute that
    // resolveAttribute would give for -1.
    const int borderAttr = border == -1 ? fillAttr : resolveAttribute(border);
    const PixelPos q = toPixel(p);
    // The cursor moves even when the start is off the screen or on the border and nothing is
    // filled.
    cursor_ = q;
    if (!onScreen(q.x, q.y)) return;
    if (pixelAt(static_cast<int>(q.x), static_cast<int>(q.y)) == borderAttr) return;
    call.addPixels(noteWritten(fillRegion(canvas(), static_cast<int>(q.x), static_cast<int>(q.y),
                                          static_cast<std::uint8_t>(fillAttr), static_cast<std::uint8_t>(borderAttr),
                                          fillSpans_)));
}

int RasterSurface::readPixel(Point p) {
    CallScope call(meter_, Op::readPixel);
    call.args(TracePoint{p.x, p.y});
    const PixelPos q = toPixel(p);
    // Text mode and points off the screen answer -1 instead of failing, though mapping the point
    // may still fail first.
    if (!info().graphics || !onScreen(q.x, q.y)) return call.result(-1);
    return call.result(static_cast<int>(pixelAt(static_cast<int>(q.x), static_cast<int>(q.y))));
}

PixelBlock RasterSurface::captureBlock(Point a, Point b) {
    CallScope call(meter_, Op::captureBlock);
    call.args(TracePoint{a.x, a.y}, TracePoint{b.x, b.y});
    const PixelPos p = toPixel(a), q = toPixel(b);
    const long x0 = std::min(p.x, q.x), x1 = std::max(p.x, q.x);
    const long y0 = std::min(p.y, q.y), y1 = std::max(p.y, q.y);
    // The corners are sorted, so these two being on screen puts the whole rectangle on screen.
    // Nothing is clipped.
    if (!info().graphics || !onScreen(x0, y0) || !onScreen(x1, y1)) illegal();
    PixelBlock block;
    block.width = static_cast<int>(x1 - x0 + 1);
    block.height = static_cast<int>(y1 - y0 + 1);
    block.pixels.resize(static_cast<std::size_t>(block.width) * block.height);
    for (int row = 0; row < block.height; ++row) {
        std::memcpy(&block.pixels[static_cast<std::size_t>(row) * block.width],
                    &pixels_[static_cast<std::size_t>(y0 + row) * width() + x0], block.width);
    }
    call.addPixels(static_cast<std::int64_t>(block.width) * block.height);
    return block;
}

void RasterSurface::pasteBlock(Point topLeft, const PixelBlock& block) {
    CallScope call(meter_, Op::pasteBlock);
    call.args(TracePoint{topLeft.x, topLeft.y});
    const PixelPos p = toPixel(topLeft);
    if (!info().graphics || block.width <= 0 || block.height <= 0) illegal();
    // The block must fit entirely: at width 320, a block 40 wide may start at x = 280 but not at
    // 281.
    if (!onScreen(p.x, p.y) || !onScreen(p.x + block.width - 1, p.y + block.height - 1)) illegal();
    std::uint8_t* to = &pixels_[static_cast<std::size_t>(p.y) * width_ + p.x];
    const std::uint8_t* from = block.pixels.data();
    for (int row = 0; row < block.height; ++row, to += width_, from += block.width) std::memcpy(to, from, block.width);
    cursor_ = p;
    ++changes_;
    call.addPixels(static_cast<std::int64_t>(block.width) * block.height);
}

void RasterSurface::setWorldWindow(Point a, Point b) {
    CallScope call(meter_, Op::setWorldWindow);
    call.args(TracePoint{a.x, a.y}, TracePoint{b.x, b.y});
    const Real xmin = std::min(a.x, b.x), ymin = std::min(a.y, b.y), xmax = std::max(a.x, b.x), ymax = std::max(a.y, b.y);
    // Refuses a window with no width or height, and the negated tests also catch NaN coordinates.
    if (!(xmin < xmax) || !(ymin < ymax)) illegal();
    // The window is built for the current mode's pixel size, which is why enterMode drops it.
    window_.emplace(xmin, ymin, xmax, ymax, width_, height_);
}

void RasterSurface::clearWorldWindow() {
    CallScope call(meter_, Op::clearWorldWindow);
    window_.reset();
}

void RasterSurface::setPaletteEntry(int attribute, int value) {
    CallScope call(meter_, Op::setPaletteEntry);
    call.args(attribute, value);
    const ModeInfo& m = info();
    if (!m.graphics || attribute < 0 || attribute > m.topAttribute) illegal();
    // Leaves the entry unchanged, but only after the mode and attribute have passed their checks.
    if (value == -1) return;
    // The limit also keeps the table lookup below in range, as it is 15 in the modes that use it.
    // Value 6 is stored as 20 in those modes and as 6 in the 640 x 350 graphics mode.
    if (value < -1 || value > m.topPaletteValue) illegal();
    // In the 200-line modes a value is one of the 16 standard colours (bit 3 is intensity).
    paletteEga_[attribute] = m.standardColourValues ? standardColours()[value] : static_cast<std::uint8_t>(value);
    ++changes_;
}

void RasterSurface::resetPalette() {
    CallScope call(meter_, Op::resetPalette);
    applyDefaultPalette();
}

// ---- raw drawing ---------------------------------------------------------------------------

void RasterSurface::drawCell(int left, int top, const std::uint8_t* glyphRows, int cellW, int cellH, int fg,
                             int bg) {
    for (int row = 0; row < cellH; ++row) {
        const int y = top + row;
        if (y < 0 || y >= height()) continue;
        // One byte holds a glyph row, its top bit leftmost: 0x81 paints columns 0 and 7 in fg and
        // the rest in bg.
        const std::uint8_t bits = glyphRows[row];
        std::uint8_t* dst = &pixels_[static_cast<std::size_t>(y) * width()];
        for (int col = 0; col < cellW; ++col) {
            const int x = left + col;
            if (x < 0 || x >= width()) continue;
            dst[x] = static_cast<std::uint8_t>((bits & (0x80 >> col)) ? fg : bg);
        }
    }
    ++changes_;
}

void RasterSurface::fillRect(int left, int top, int w, int h, int attribute) {
    for (int y = std::max(top, 0); y < std::min(top + h, height()); ++y) {
        // Clips to the screen, so a rectangle partly or wholly outside it is allowed.
        const int x0 = std::max(left, 0), x1 = std::min(left + w, width());
        if (x1 > x0) std::memset(&pixels_[static_cast<std::size_t>(y) * width() + x0], attribute, x1 - x0);
    }
    ++changes_;
}

void RasterSurface::scrollRows(int top, int bottom, int lines, int fillAttribute) {
    const std::size_t stride = width();
    if (lines < bottom - top) {
        // Source and destination may overlap, which memmove allows and memcpy does not.
        std::memmove(&pixels_[top * stride], &pixels_[(top + lines) * stride], (bottom - top - lines) * stride);
    }
    // When lines covers the whole range, nothing was moved and the maximum limits the fill to
    // start at top.
    const int clearFrom = std::max(top, bottom - lines);
    std::memset(&pixels_[clearFrom * stride], fillAttribute, (bottom - clearFrom) * stride);
    ++changes_;
}

}  // namespace aw
