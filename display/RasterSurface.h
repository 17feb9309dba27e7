#pragma once
// The indexed raster screen: a framebuffer of attributes, 16 palette registers holding EGA colour
// numbers, the graphics cursor, the default attribute and the world window, with the drawing
// operations of the emulated adapter. The services here keep the adapter's rules (costs, trace,
// attributes, the world window, the cursor, failures) and leave the pixels to the canvas
// primitives (Primitives.h, FloodFill.h). The text mode is kept in the same framebuffer, each
// pixel holding a text colour 0-15 drawn by the TextConsole with its font.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "display/CallMeter.h"
#include "display/FloodFill.h"
#include "display/IndexedCanvas.h"
#include "display/Numeric.h"
#include "display/Point.h"
#include "display/Primitives.h"
#include "display/ScreenMode.h"
#include "display/WorldWindow.h"

namespace aw {

// The text drawn on the surface (the TextConsole): told when a mode is entered and when the
// screen is cleared, so its cursor and cells follow the picture. The surface knows no more of it.
class TextLayer {
public:
    virtual void onModeEntered() = 0;
    virtual void clearTextArea() = 0;

protected:
    ~TextLayer() = default;
};

// A rectangle of attributes taken by captureBlock and put back by pasteBlock.
struct PixelBlock {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // row by row
};

class RasterSurface {
public:
    explicit RasterSurface(CallMeter& meter);

    // Machine set-up (not show services): the modes the display has, the start-up mode.
    void setModeAvailable(ScreenMode mode, bool available);
    bool modeAvailable(ScreenMode mode) const { return available_[static_cast<int>(mode)]; }
    void powerOn(ScreenMode mode);
    void attachConsole(TextLayer* console) { console_ = console; }

    // Services.
    void setScreenMode(ScreenMode mode);
    void clearScreen();
    void setPixel(Point p, int attribute = -1);
    void drawLine(Point a, Point b, int attribute = -1);
    void drawLineTo(Point b, int attribute = -1);
    void drawBox(Point a, Point b, int attribute = -1);
    void drawEllipse(Point centre, Real r, int attribute = -1, std::optional<Real> aspect = {});
    void floodFill(Point p, int fill, int border = -1);
    int readPixel(Point p);
    PixelBlock captureBlock(Point a, Point b);
    void pasteBlock(Point topLeft, const PixelBlock& block);
    void setWorldWindow(Point a, Point b);
    void clearWorldWindow();
    void setPaletteEntry(int attribute, int value);
    void resetPalette();

    // State, for the console, the hosts and tests.
    ScreenMode mode() const { return mode_; }
    const ModeInfo& info() const { return modeInfo(mode_); }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::uint8_t* pixels() const { return pixels_.data(); }
    std::uint8_t* mutablePixels() { return pixels_.data(); }
    std::uint8_t pixelAt(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width() + x]; }
    // The EGA colour number each attribute shows now.
    const std::array<std::uint8_t, 16>& paletteColours() const { return paletteEga_; }
    PixelPos cursor() const { return cursor_; }
    bool worldWindowOn() const { return window_.has_value(); }
    // Bumped whenever the picture or the palette changes, so a host can skip unchanged frames.
    std::uint64_t changeCount() const { return changes_; }

    // Raw drawing for the text console: one character cell, untraced and uncharged.
    void drawCell(int left, int top, const std::uint8_t* glyphRows, int cellW, int cellH, int fg, int bg);
    void fillRect(int left, int top, int w, int h, int attribute);
    void scrollRows(int top, int bottom, int lines, int fillAttribute);

    static constexpr std::size_t kPixelCount = static_cast<std::size_t>(kMaxWidth) * kMaxHeight;

private:
    // The current mode's part of the framebuffer, for the primitives.
    IndexedCanvas canvas() { return {pixels_.data(), width_, height_, width_}; }
    // Every primitive that writes a pixel counts once as a change of the picture.
    std::int64_t noteWritten(std::int64_t pixels) {
        if (pixels) ++changes_;
        return pixels;
    }
    // setPixel's effect once its attribute and pixel are known, for its quick path and its full call.
    [[gnu::always_inline]] std::int64_t storePixel(PixelPos q, std::uint8_t attr) {
        cursor_ = q;
        return noteWritten(plotPixel(canvas(), q.x, q.y, attr));
    }

    int resolveAttribute(int attribute) const;
    PixelPos toPixel(Point p) const;
    PixelPos exactPixel(Point p) const;
    bool quickPixel(Point p, PixelPos& q) const;
    void setPixelCall(Point p, int attribute);
    long toPixelRadius(Real r) const;
    void enterMode(ScreenMode mode);
    void applyDefaultPalette();
    bool onScreen(long x, long y) const { return x >= 0 && y >= 0 && x < width() && y < height(); }

    CallMeter& meter_;
    TextLayer* console_ = nullptr;
    std::array<bool, kScreenModeCount> available_{true, true, true, true};
    ScreenMode mode_ = ScreenMode::text80x25;
    int width_ = 0, height_ = 0, topAttribute_ = 0;  // of the current mode, kept at hand
    std::vector<std::uint8_t> pixels_;
    std::array<std::uint8_t, 16> paletteEga_{};
    PixelPos cursor_{0, 0};
    std::optional<WorldWindow> window_;
    std::uint64_t changes_ = 0;
    FillSpanStack fillSpans_;  // kept between fills so a fill does not allocate
};

}  // namespace aw
