#pragma once
// Text output at a cursor of rows and columns: in the text mode as coloured character cells, in a
// graphics mode as glyphs drawn into the raster in the default attribute over attribute 0.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "display/CallMeter.h"
#include "display/RasterSurface.h"

namespace aw {

struct TextCell {
    char ch = ' ';
    std::uint8_t fg = 7, bg = 0;
};

class TextConsole final : public TextLayer {
public:
    static constexpr int kRows = 25;
    static constexpr int kScrollRows = 24;
    static constexpr int kMaxColumns = 80;

    TextConsole(CallMeter& meter, RasterSurface& surface);

    void setTextColour(int fg, int bg);
    void locate(int row, int column);
    void locate(int column);
    void printText(std::string_view s);
    void printLine(std::string_view s);
    void printNumber(long n);

    // Called by the surface.
    void onModeEntered() override;
    void clearTextArea() override;

    int row() const { return row_; }
    int column() const { return column_; }
    int columns() const { return surface_.info().columns; }
    // The character grid (meaningful in the text mode; graphics text lives in the raster).
    const TextCell& cell(int row, int column) const { return grid_[(row - 1) * kMaxColumns + (column - 1)]; }
    std::string rowText(int row) const;

private:
    void put(char ch);
    void newLine();
    void drawCellAt(int row, int column);

    CallMeter& meter_;
    RasterSurface& surface_;
    int row_ = 1, column_ = 1;
    int fg_ = 7, bg_ = 0;
    std::array<TextCell, kRows * kMaxColumns> grid_{};
};

}  // namespace aw
