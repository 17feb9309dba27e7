// The terminal's images, decoded again: a sixel image and a PNG show the picture scaled by the
// shared sampling rule, pixel for pixel, in the palette's colours; kitty and iTerm2 get that PNG.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <map>

#include "host/picture/PictureSampling.h"
#include "host/terminal/ImageEncoders.h"
#include "tests/terminal/PixelScreen.h"

namespace aw {
namespace {

// A picture with every attribute in it, and edges that scaling moves: attribute (x / 3 + y) % 16.
struct Picture {
    // 23 rows are three full bands of six and one of five, so the last sixel band is a partial one
    // even at the picture's own size.
    int width = 37, height = 23;
    std::vector<std::uint8_t> pixels;
    std::array<std::uint8_t, 16> palette = standardColours();
    // Attributes run in steps three pixels wide that shift with each row: pixel (10, 8) is 10 / 3
    // + 8 = 11. Row 0 reaches attribute 12, and by row 3 all sixteen have appeared.
    Picture() {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixels.push_back(static_cast<std::uint8_t>((x / 3 + y) % 16));
        // Set here so that the expected colours have to come from the frame's own palette.
        palette[5] = 42;
        palette[9] = 21;
    }
    // The view points into pixels, so the Picture has to outlive it.
    FrameView frame() const { return {pixels.data(), width, height, ScreenMode::ega640x350x16, palette, 1}; }
    // The attribute at (x, y) of the picture scaled to w x h.
    int scaled(int x, int y, int w, int h) const {
        // Rows and columns are sampled independently; sourceIndex takes the shown position, the
        // shown size and the source size, in that order.
        return pixels[sourceIndex(y, h, height) * width + sourceIndex(x, w, width)];
    }
};

// A sixel image decoded: the colour register of every pixel (-1 where none is set), the registers'
// colours in percent, and the size the raster attributes give.
struct Sixels {
    // Both stay 0 until the raster attributes are read.
    int width = 0, height = 0;
    std::map<int, std::array<int, 3>> registers;
    // Row by row, width entries to a row.
    std::vector<int> pixels;
};

// Walks the image once with a single index i that number() and the branches share. Problems are
// reported as test expectations, and the decoded image is returned for the caller to compare.
Sixels decodeSixels(const std::string& s) {
    Sixels out;
    // The middle 1 asks that unset bits leave the screen as it was, which is what lets a piece
    // skip pixels.
    EXPECT_EQ(s.rfind("\x1bP0;1;0q", 0), 0u);
    EXPECT_TRUE(s.ends_with("\x1b\\"));
    std::size_t i = s.find('q') + 1;
    // Leaves i on the first character that is not a digit, and gives 0 without moving when there
    // is none. Callers step over the separator themselves.
    auto number = [&]() {
        int n = 0;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) n = n * 10 + (s[i++] - '0');
        return n;
    };
    int x = 0, band = 0, colour = -1;
    while (i < s.size() && s[i] != '\x1b') {
        const char c = s[i];
        if (c == '"') {
            ++i;
            // The first two numbers, the pixel aspect ratio, are read only to get past them; each
            // ++i steps over a semicolon.
            number(), ++i, number(), ++i;
            out.width = number(), ++i;
            out.height = number();
            // This must come before any sixel data, because painting indexes into pixels by
            // out.width.
            out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, -1);
        } else if (c == '#') {
            ++i;
            const int n = number();
            // "#3;2;..." defines register 3, while a bare "#3" chooses it for the sixels that
            // follow.
            if (s[i] == ';') {
                // A definition does not choose the register (xterm keeps the one chosen before).
                ++i;
                EXPECT_EQ(number(), 2) << "RGB colours";
                std::array<int, 3> rgb{};
                // i stands on the semicolon before each component, so it is stepped over first.
                for (int& v : rgb) ++i, v = number();
                out.registers[n] = rgb;
            } else {
                colour = n;
            }
        } else if (c == '$' || c == '-') {
            // Both go back to the left edge; only '-' also moves down a band, so '$' lets another
            // colour be drawn over the same six rows.
            x = 0;
            band += c == '-';
            ++i;
        } else {
            // "!5~" stands for five copies of '~'; without '!' the character counts once.
            int repeat = 1;
            if (c == '!') ++i, repeat = number();
            // '?' (63) is an empty column and '~' (126) gives 63, all six bits set.
            const int bits = s[i++] - 63;
            EXPECT_TRUE(bits >= 0 && bits < 64);
            for (int k = 0; k < repeat; ++k, ++x)
                for (int b = 0; b < 6; ++b)
                    if (bits & (1 << b)) {
                        // The lowest bit is the top row of the band: bit 3 in band 2 is row 15.
                        const int y = band * 6 + b;
                        EXPECT_LT(y, out.height);
                        EXPECT_LT(x, out.width);
                        // A later colour paints over an earlier one.
                        EXPECT_TRUE(out.registers.contains(colour)) << "register " << colour << " defined before use";
                        out.pixels[static_cast<std::size_t>(y) * out.width + x] = colour;
                    }
        }
    }
    return out;
}

// Rounds to the nearest percent: 85 gives 8627 / 255 = 33, 170 gives 17127 / 255 = 67, and 255
// gives 100.
int percent(std::uint32_t channel) { return static_cast<int>((channel * 100 + 127) / 255); }

TEST(SixelImage, ShowsTheScaledPictureWithTheSixteenAttributesAsRegisters) {
    const Picture picture;
    SixelImage sixel;
    // The picture's own size, two larger with uneven steps, a smaller one, a large one, and a
    // single pixel.
    for (auto [w, h] : {std::pair{37, 23}, std::pair{100, 75}, std::pair{20, 15}, std::pair{640, 480}, std::pair{1, 1}}) {
        std::string out = "already here";
        sixel.encode(picture.frame(), w, h, out);
        ASSERT_EQ(out.rfind("already here", 0), 0u) << "appends";
        // Skips the 12 characters of "already here".
        const Sixels d = decodeSixels(out.substr(12));
        ASSERT_EQ(d.width, w);
        ASSERT_EQ(d.height, h);
        ASSERT_LE(d.registers.size(), 16u) << "16 registers at most, what a VT340 has";
        const auto rgb = picture.frame().rgb();
        for (const auto& [a, got] : d.registers) {
            // Register numbers are the attributes themselves, which is why d.pixels can be
            // compared with scaled() directly below.
            ASSERT_LT(a, 16);
            const std::array<int, 3> want = {percent(rgb[a] >> 16), percent((rgb[a] >> 8) & 255), percent(rgb[a] & 255)};
            EXPECT_EQ(got, want) << a;
        }
        // Mismatches are counted so that a bad image gives one failure, not one for each pixel. A
        // pixel left unset is -1 and counts as wrong, since attributes are 0 to 15.
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) wrong += d.pixels[static_cast<std::size_t>(y) * w + x] != picture.scaled(x, y, w, h);
        EXPECT_EQ(wrong, 0) << w << " x " << h;
    }
}

TEST(SixelImage, APiecePaintsOnlyThePixelsWhoseColourDiffersFromThePictureBefore) {
    const Picture picture;
    ScreenPicture before = ScreenPicture::of(picture.frame());
    SixelImage sixel;
    const int w = 74, h = 46;  // each screen pixel 2 x 2
    // Each range is first and end, with the end excluded: 30 columns by 24 rows, or four whole
    // bands. Screen pixel (10, 8) lands at (20, 16) to (21, 17), inside it.
    const PixelBox box{{10, 40}, {6, 30}};
    std::string out = "kept";
    EXPECT_FALSE(sixel.encode(picture.frame(), w, h, box, out, &before)) << "nothing differs";
    EXPECT_EQ(out, "kept");
    // Screen pixel (10, 8) showed another attribute; attribute 9's colour changed.
    before.attributes[8 * picture.width + 10] ^= 1;
    // Flips the lowest bit of each channel, the smallest change that still makes the colour
    // differ. Attribute 9 has to be repainted everywhere in the box although its pixels kept their
    // attribute.
    before.rgb[9] ^= 0x010101;
    ASSERT_TRUE(sixel.encode(picture.frame(), w, h, box, out, &before));
    const Sixels d = decodeSixels(out.substr(4));
    ASSERT_EQ(d.width, 30);
    ASSERT_EQ(d.height, 24);
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x) {
            // The piece's pixels count from its own corner, but sampling is defined on the whole
            // image, so the box's offset is added before sourceIndex.
            const int ox = box.columns.first + x, oy = box.rows.first + y;
            const int sx = sourceIndex(ox, w, picture.width), sy = sourceIndex(oy, h, picture.height);
            const int want = picture.scaled(ox, oy, w, h);
            const bool differs = (sx == 10 && sy == 8) || want == 9;
            // -1 here means the piece leaves that pixel as the screen had it.
            const int got = d.pixels[static_cast<std::size_t>(y) * d.width + x];
            if (differs) EXPECT_EQ(got, want) << ox << "," << oy;
            else EXPECT_TRUE(got == -1 || got == want) << "a pixel that keeps its colour is left or painted the same, at " << ox << "," << oy;
        }
}

TEST(PngImage, IsTheScaledPictureInThePalettesColours) {
    const Picture picture;
    PngImage png;
    // Unscaled, enlarged and reduced.
    for (auto [w, h] : {std::pair{37, 23}, std::pair{81, 60}, std::pair{10, 7}}) {
        const test::Bitmap got = test::decodePngBitmap(png.encode(picture.frame(), w, h));
        ASSERT_EQ(got.width, w);
        ASSERT_EQ(got.height, h);
        const auto rgb = picture.frame().rgb();
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) wrong += static_cast<std::uint32_t>(got.pixels[static_cast<std::size_t>(y) * w + x]) != rgb[picture.scaled(x, y, w, h)];
        EXPECT_EQ(wrong, 0) << w << " x " << h;
    }
}

TEST(TerminalImages, Base64AsTheStandardWritesIt) {
    // Lengths 0 to 6 meet each padding case twice or more. The last case has a zero byte, hence
    // the explicit length, and uses digits 63 and 62, '/' and '+'.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
        {std::string("\xff\x00\xfe", 3), "/wD+"},
    };
    for (const auto& [bytes, text] : cases) {
        std::string out;
        appendBase64(out, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        EXPECT_EQ(out, text);
    }
}

TEST(TerminalImages, KittyGetsThePngInChunksReplacingItsLastImage) {
    std::string png(10'000, '\0');
    // 7 is odd, so each run of 256 bytes holds every byte value once, zeros and escapes included.
    for (std::size_t i = 0; i < png.size(); ++i) png[i] = static_cast<char>(i * 7);
    std::string out;
    appendKittyImage(png, out);
    ASSERT_EQ(out.rfind(kKittyDeleteImage, 0), 0u) << "the show's last image goes first";
    std::string data;
    std::vector<std::string> controls;
    // Each turn takes one whole escape sequence and leaves at on the start of the next.
    for (std::size_t at = std::strlen(kKittyDeleteImage); at < out.size();) {
        ASSERT_EQ(out.compare(at, 3, "\x1b_G"), 0);
        const std::size_t semi = out.find(';', at), end = out.find("\x1b\\", at);
        // The 3 skips ESC, '_' and 'G', leaving only the keys.
        controls.push_back(out.substr(at + 3, semi - at - 3));
        EXPECT_LE(end - semi - 1, 4096u) << "chunks of 4096 at most";
        data += out.substr(semi + 1, end - semi - 1);
        at = end + 2;
    }
    // 10000 bytes make 3334 groups of four characters: three chunks of 4096 and one of 1048.
    ASSERT_EQ(controls.size(), 4u);  // 13336 base64 characters
    // Only the first chunk carries the image's keys; m=1 says more follows and m=0 ends the
    // transfer.
    EXPECT_EQ(controls.front(), "a=T,f=100,i=1,p=1,q=2,C=1,m=1");
    EXPECT_EQ(controls[1], "m=1");
    EXPECT_EQ(controls.back(), "m=0");
    // Decoded as one text after joining, so the chunks must carry a single base64 stream.
    EXPECT_EQ(test::decodeBase64(data), png);
}

TEST(TerminalImages, ItermGetsThePngWithItsSizeInPixels) {
    // 15 bytes, the size expected in the header below: it counts the PNG's bytes before base64.
    const std::string png = "\x89PNG not really";
    std::string out;
    appendItermImage(png, 640, 480, out);
    const std::string head = "\x1b]1337;File=inline=1;size=15;width=640px;height=480px;preserveAspectRatio=0:";
    ASSERT_EQ(out.rfind(head, 0), 0u);
    ASSERT_TRUE(out.ends_with("\a"));
    // The 1 taken off is the closing BEL.
    EXPECT_EQ(test::decodeBase64(out.substr(head.size(), out.size() - head.size() - 1)), png);
}

}  // namespace
}  // namespace aw
