/*
 * Plays terminal output into a grid of pixels that tests can compare with the picture they expect.
 * play() splits the bytes into escape sequences and hands each to the handler for its kind; cursor
 * moves set the cell where the next image goes. Sixel and iTerm2 images are painted into the grid
 * at once, while kitty's image is kept apart and laid over it only when seen() is asked. The
 * PNG-based protocols share the base64 and PNG decoders here. Breaches of a protocol are reported
 * as test failures from within the handlers.
 */
#pragma once
// A terminal's screen in pixels, as the image tests read it: the bytes the host writes are played
// onto cells of cw x ch pixels. The cursor moves (CUP), ED 2 clears; sixel images paint at the
// cursor (a colour register defined with "#n;2;r;g;b" and chosen with "#n", later sixels painting over earlier ones,
// unset bits leaving the screen as it was); iTerm2's inline PNG covers the cells at the cursor;
// kitty's image 1 is placed at the cursor (a=T), edited in place (a=f, r=1, at x, y) and deleted
// (a=d), and shows above the rest. A pixel is 0xRRGGBB (sixel's percents scaled back), or -1
// where nothing was drawn since the screen was cleared.
#include <gtest/gtest.h>
#include <png.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace aw::test {

inline std::string decodeBase64(std::string_view text) {
    static const std::string kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Old bits fall off the top of v as it shifts; only the lowest ones counted by bits are still
    // to be written.
    std::uint32_t v = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=') break;
        v = v << 6 | static_cast<std::uint32_t>(kDigits.find(c));
        bits += 6;
        // "Zg==" gives 25 and 32: after the second digit v is 1632 with 12 bits, and 1632 >> 4 is
        // 102, 'f'. The 4 bits left over are padding and are dropped.
        if (bits >= 8) out += static_cast<char>((v >> (bits -= 8)) & 255);
    }
    return out;
}

// Pixels are row by row as 0xRRGGBB; an empty one stands for no image.
struct Bitmap {
    int width = 0, height = 0;
    std::vector<int> pixels;
};

// Gives an empty Bitmap when libpng cannot read the data, so callers see a size of 0 x 0.
inline Bitmap decodePngBitmap(const std::string& png) {
    png_image image{};
    // libpng's simplified API needs the version set before the first call.
    image.version = PNG_IMAGE_VERSION;
    Bitmap out;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return out;
    // Set after the header is read and before the buffer is sized, since PNG_IMAGE_SIZE depends on
    // the format. Whatever the file's own depth, the pixels then come as three bytes each.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed without gaps, which the loop below relies on.
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) out.pixels.push_back(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
    return out;
}

// Cursor, grid and kitty image last from one play() to the next, so output can be fed in parts, as
// long as each part ends between escape sequences.
class PixelScreen {
public:
    PixelScreen(int columns, int rows, int cellWidth, int cellHeight)
        : cw_(cellWidth), ch_(cellHeight), width_(columns * cellWidth), height_(rows * cellHeight),
          pixels_(static_cast<std::size_t>(width_) * height_, -1) {}

    // What a viewer sees: the screen, and kitty's image above it.
    std::vector<int> seen() const {
        // Composed on a copy, so the grid still holds what lies under kitty's image when that is
        // deleted.
        std::vector<int> out = pixels_;
        if (!kitty_.pixels.empty())
            for (int y = 0; y < kitty_.height; ++y)
                for (int x = 0; x < kitty_.width; ++x) set(out, kittyX_ + x, kittyY_ + y, kitty_.pixels[y * kitty_.width + x]);
        return out;
    }
    int width() const { return width_; }

    void play(std::string_view bytes) {
        for (std::size_t i = 0; i < bytes.size();) {
            // Plain bytes, and an ESC with nothing after it, are passed over without moving the
            // cursor.
            if (bytes[i] != 0x1b || i + 1 >= bytes.size()) {
                ++i;  // text: the tests' pictures have none
                continue;
            }
            const char kind = bytes[i + 1];
            if (kind == '[') {
                std::size_t end = i + 2;
                while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7e)) ++end;
                // The parameters go without the introducer and the final byte, which is passed
                // separately.
                csi(bytes.substr(i + 2, end - i - 2), bytes[end]);
                i = end + 1;
            } else if (kind == 'P' || kind == '_' || kind == ']') {
                std::size_t end = i + 2;
                while (end < bytes.size() && bytes[end] != '\a' && !(bytes[end] == 0x1b && bytes[end + 1] == '\\')) ++end;
                // The body excludes both the two-byte introducer and the terminator.
                const std::string_view body = bytes.substr(i + 2, end - i - 2);
                if (kind == 'P') sixel(body);
                else if (kind == '_') kitty(body);
                else iterm(body);
                i = end + (bytes[end] == '\a' ? 1 : 2);
            } else {
                // Other two-byte escapes have no effect on the picture.
                i += 2;
            }
        }
    }

private:
    // Advances i past the digits and gives 0 when there are none, so an omitted parameter reads as
    // 0.
    static int number(std::string_view s, std::size_t& i) {
        int n = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') n = n * 10 + (s[i++] - '0');
        return n;
    }
    // Clips to the screen, so an image that runs over the edge is cut off there and does not wrap
    // into the next row.
    void set(std::vector<int>& into, int x, int y, int colour) const {
        if (x >= 0 && y >= 0 && x < width_ && y < height_) into[static_cast<std::size_t>(y) * width_ + x] = colour;
    }
    void paint(const Bitmap& image, int left, int top) {
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) set(pixels_, left + x, top + y, image.pixels[y * image.width + x]);
    }

    void csi(std::string_view params, char final) {
        std::size_t i = 0;
        if (final == 'H') {
            // Positions count from 1, and a missing one reads as 0, so a bare ESC [ H goes to row
            // 1, column 1.
            row_ = std::max(1, number(params, i));
            if (i < params.size() && params[i] == ';') ++i;
            column_ = std::max(1, number(params, i));
        } else if (final == 'J' && params == "2") {
            // Clears the grid only: the cursor and kitty's image stay as they are.
            std::fill(pixels_.begin(), pixels_.end(), -1);
        }
    }

    void sixel(std::string_view s) {
        std::size_t i = s.find('q');
        ASSERT_NE(i, std::string_view::npos);
        ASSERT_EQ(s.substr(0, i), "0;1;0") << "unset bits leave the screen as it was";
        ++i;
        // With cells 16 pixels high, row 3 starts at pixel (3 - 1) * 16 = 32.
        const int left = (column_ - 1) * cw_, top = (row_ - 1) * ch_;
        // Local to the call, so each sixel image has to define the registers it uses.
        std::map<int, int> registers;
        int x = 0, band = 0, colour = -1, rasterWidth = 0, rasterHeight = 0;
        while (i < s.size()) {
            const char c = s[i];
            if (c == '"') {
                ++i;
                number(s, i), ++i, number(s, i), ++i;
                rasterWidth = number(s, i), ++i;
                rasterHeight = number(s, i);
            } else if (c == '#') {
                ++i;
                const int n = number(s, i);
                if (i < s.size() && s[i] == ';') {
                    // A definition leaves the colour chosen before chosen, as xterm does.
                    ++i;
                    EXPECT_EQ(number(s, i), 2) << "RGB colours";
                    int rgb = 0;
                    // Rounded back from percent: 100 gives 255, but 33 gives 84 and 67 gives 171.
                    // A channel of 85 or 170 therefore returns one off, and expected colours must
                    // go through the same rounding.
                    for (int k = 0; k < 3; ++k) ++i, rgb = rgb << 8 | (number(s, i) * 255 + 50) / 100;
                    registers[n] = rgb;
                } else {
                    colour = n;
                }
            } else if (c == '$' || c == '-') {
                x = 0;
                band += c == '-';
                ++i;
            } else {
                int repeat = 1;
                if (c == '!') ++i, repeat = number(s, i);
                const int bits = s[i++] - 63;
                ASSERT_TRUE(bits >= 0 && bits < 64);
                // Checked first because registers[colour] would otherwise add a missing register
                // as black.
                ASSERT_TRUE(registers.contains(colour)) << "register " << colour << " chosen and defined before use";
                for (int k = 0; k < repeat; ++k, ++x)
                    for (int b = 0; b < 6; ++b)
                        if (bits & (1 << b)) {
                            // The size declared in the raster attributes is a limit the sixels
                            // must keep to, apart from the clipping at the screen's edge.
                            EXPECT_LT(x, rasterWidth);
                            EXPECT_LT(band * 6 + b, rasterHeight);
                            set(pixels_, left + x, top + band * 6 + b, registers[colour]);
                        }
            }
        }
    }

    // Called once for each chunk. Keys and base64 text gather in action_ and data_, and the action
    // is carried out when the last chunk arrives.
    void kitty(std::string_view s) {
        ASSERT_EQ(s[0], 'G');
        const std::size_t semi = s.find(';');
        // Starts after the 'G'; a command without data has no semicolon, and its keys run to the
        // end.
        const std::string_view control = s.substr(1, semi == std::string_view::npos ? s.size() - 1 : semi - 1);
        std::map<std::string, std::string> keys;
        for (std::size_t at = 0; at < control.size();) {
            std::size_t comma = control.find(',', at);
            if (comma == std::string_view::npos) comma = control.size();
            const std::string_view pair = control.substr(at, comma - at);
            keys[std::string(pair.substr(0, pair.find('=')))] = std::string(pair.substr(pair.find('=') + 1));
            at = comma + 1;
        }
        // A sequence with neither key is no action and no chunk, so it is ignored.
        if (!keys.contains("a") && !keys.contains("m")) return;
        if (keys.contains("a")) action_ = keys;  // the first chunk; the later ones carry only m
        // Joined as text and decoded only when complete.
        if (semi != std::string_view::npos) data_ += s.substr(semi + 1);
        // A command sent in one piece has no m; the lookup then gives an empty string and it is
        // carried out at once.
        if (keys["m"] == "1") return;
        const std::string a = action_["a"];
        if (a == "d") {
            kitty_ = {};
        } else if (a == "T") {
            EXPECT_EQ(action_["i"], "1");
            kitty_ = decodePngBitmap(decodeBase64(data_));
            // The corner is fixed when the image is placed; later cursor moves do not shift it.
            kittyX_ = (column_ - 1) * cw_;
            kittyY_ = (row_ - 1) * ch_;
        } else if (a == "f") {
            EXPECT_EQ(action_["i"], "1");
            EXPECT_EQ(action_["r"], "1") << "the image's own frame, edited in place";
            EXPECT_FALSE(kitty_.pixels.empty()) << "an edit of an image that is not there";
            const Bitmap piece = decodePngBitmap(decodeBase64(data_));
            // x and y are pixels within the image, not the screen, and both keys must be present:
            // std::stoi throws on an empty string.
            const int px = std::stoi(action_["x"]), py = std::stoi(action_["y"]);
            EXPECT_LE(px + piece.width, kitty_.width);
            EXPECT_LE(py + piece.height, kitty_.height);
            for (int y = 0; y < piece.height; ++y)
                for (int x = 0; x < piece.width; ++x)
                    if (px + x < kitty_.width && py + y < kitty_.height)
                        kitty_.pixels[(py + y) * kitty_.width + px + x] = piece.pixels[y * piece.width + x];
        }
        // The next command must start with no data, or its base64 would be appended to this one's.
        data_.clear();
    }

    void iterm(std::string_view s) {
        ASSERT_EQ(s.rfind("1337;File=", 0), 0u);
        const std::size_t colon = s.find(':');
        // The first colon ends the arguments, and all after it is the PNG in base64.
        const Bitmap image = decodePngBitmap(decodeBase64(s.substr(colon + 1)));
        const std::string head(s.substr(0, colon));
        EXPECT_NE(head.find(";width=" + std::to_string(image.width) + "px;height=" + std::to_string(image.height) + "px"),
                  std::string::npos)
            << "shown at its own size";
        // Written into the grid itself, so it replaces what was there and a later clear removes
        // it.
        paint(image, (column_ - 1) * cw_, (row_ - 1) * ch_);
    }

    int cw_, ch_, width_, height_;
    std::vector<int> pixels_;
    // The cursor as cells counted from 1, as CUP gives it.
    int row_ = 1, column_ = 1;
    Bitmap kitty_;
    // The top left corner of kitty's image in screen pixels.
    int kittyX_ = 0, kittyY_ = 0;
    // The keys of the command whose chunks are being gathered.
    std::map<std::string, std::string> action_;
    std::string data_;
};

}  // namespace aw::test
