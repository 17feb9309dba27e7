// The raster surface and text console driven by random sequences of every operation with random
// arguments, in and out of range, in every mode, with and without a world window. A failure must
// be code 5 (an argument out of range) or 6 (a coordinate beyond 16 bits); every pixel stays an
// attribute of the mode and nothing is written past the mode's part of the framebuffer.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "display/DisplayMachine.h"

namespace {

// Turns the input into arguments, a byte at a time. Past the end it gives zeros, so an operation
// begun on the last bytes still gets all its arguments.
class Reader {
public:
    Reader(const std::uint8_t* d, std::size_t n) : d_(d), n_(n) {}
    bool empty() const { return i_ >= n_; }
    std::uint8_t byte() { return i_ < n_ ? d_[i_++] : 0; }
    // Both ends are included. For small(-3, 20) the span is 24, so byte 30 gives 30 % 24 = 6 and
    // the result 3.
    int small(int lo, int hi) { return lo + byte() % (hi - lo + 1); }
    float real() {
        switch (byte() % 4) {
            case 0: return static_cast<float>(small(-40, 700));
            // Any 16-bit integer, so coordinates reach both ends of the range, -32768 and 32767.
            case 1: return static_cast<float>(static_cast<std::int16_t>(byte() | byte() << 8));
            case 2: {
                // Any bit pattern at all, NaN and the infinities included; the cast before the
                // last shift keeps the top byte out of the sign bit of an int.
                std::uint32_t bits = byte() | byte() << 8 | byte() << 16 | static_cast<std::uint32_t>(byte()) << 24;
                float f;
                std::memcpy(&f, &bits, 4);
                return f;
            }
            default: return small(-20, 20) * 0.37f;
        }
    }
    aw::Point point() { return {real(), real()}; }
    int attribute() { return small(-3, 20); }

private:
    const std::uint8_t* d_;
    std::size_t n_, i_ = 0;
};

constexpr aw::ScreenMode kModes[] = {aw::ScreenMode::text80x25, aw::ScreenMode::cga320x200x4,
                                     aw::ScreenMode::ega320x200x16, aw::ScreenMode::ega640x350x16};

// The first width times height bytes hold the picture, 64,000 of them at 320x200, and none may
// exceed the mode's highest attribute; the bytes after them must still be 0.
void checkInvariants(const aw::RasterSurface& s) {
    const std::size_t used = static_cast<std::size_t>(s.width()) * s.height();
    const int top = s.info().graphics ? s.info().topAttribute : 15;
    for (std::size_t i = 0; i < aw::RasterSurface::kPixelCount; ++i) {
        const int v = s.pixels()[i];
        if (i < used ? v > top : v != 0) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);
    aw::DisplayMachine machine;
    aw::RasterSurface& s = machine.screen();
    aw::TextConsole& t = machine.text();
    s.powerOn(kModes[in.byte() % 4]);
    // Kept across operations, so a block captured in one mode can be pasted in another, and a
    // default one before any capture.
    aw::PixelBlock block;
    int ops = 0;
    // At most 64 operations, which bounds the work one input can cause.
    while (!in.empty() && ops++ < 64) {
        // The try is inside the loop, so a refused operation does not end the sequence: the next
        // one runs on whatever state it left.
        try {
            switch (in.byte() % 19) {
                case 0: s.setScreenMode(kModes[in.byte() % 4]); break;
                case 1: s.clearScreen(); break;
                case 2: s.setPixel(in.point(), in.attribute()); break;
                case 3: s.drawLine(in.point(), in.point(), in.attribute()); break;
                case 4: s.drawLineTo(in.point(), in.attribute()); break;
                case 5: s.drawBox(in.point(), in.point(), in.attribute()); break;
                case 6: {
                    const aw::Point c = in.point();
                    const float r = in.real();
                    const int a = in.attribute();
                    if (in.byte() & 1) s.drawEllipse(c, r, a, in.real());
                    else s.drawEllipse(c, r, a);
                    break;
                }
                case 7: s.floodFill(in.point(), in.attribute(), in.attribute()); break;
                case 8: s.readPixel(in.point()); break;
                case 9: block = s.captureBlock(in.point(), in.point()); break;
                case 10: s.pasteBlock(in.point(), block); break;
                case 11: s.setWorldWindow(in.point(), in.point()); break;
                case 12: s.clearWorldWindow(); break;
                case 13: s.setPaletteEntry(in.small(-2, 17), in.small(-2, 70)); break;
                case 14: s.resetPalette(); break;
                case 15: t.setTextColour(in.small(-1, 17), in.small(-1, 9)); break;
                case 16: t.locate(in.small(0, 26), in.small(0, 82)); break;
                case 17: {
                    std::string text;
                    // Up to 90 characters of any value, zero included, so that a line can run past
                    // column 80 and wrap.
                    for (int n = in.small(0, 90); n > 0; --n) text += static_cast<char>(in.byte());
                    (in.byte() & 1) ? t.printLine(text) : t.printText(text);
                    break;
                }
                default: t.printNumber(static_cast<std::int16_t>(in.byte() | in.byte() << 8)); break;
            }
        } catch (const aw::ServiceFailure& f) {
            if (f.number() != 5 && f.number() != 6) __builtin_trap();
        }
        // Checked after each operation, refused ones too; the pixel scan covers the whole
        // framebuffer and waits for the end.
        for (std::uint8_t c : s.paletteColours())
            if (c > 63) __builtin_trap();
    }
    checkInvariants(s);
    return 0;
}
