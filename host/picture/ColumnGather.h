#pragma once
// Picks the bytes of one scaled row from its source row: output byte x is source byte
// columns[x]. Where 16 neighbouring outputs come from within 16 neighbouring sources (any
// enlargement, a slight shrink) one byte shuffle picks them; elsewhere they are picked one by one.
#include <array>
#include <cstdint>
#include <vector>

#include "host/picture/SimdPath.h"

namespace aw {

class ColumnGather {
public:
    // columns: the source column of each output column, each below sourceWidth.
    void prepare(const std::vector<int>& columns, int sourceWidth);

    // Every output column shows the source column of its own number.
    bool identity() const { return identity_; }
    // Writes the bytes of output columns first to end - 1 to out, by the fastest path or by the
    // one named.
    void pick(const std::uint8_t* sourceRow, std::uint8_t* out, int first, int end) const;
    void pick(SimdPath path, const std::uint8_t* sourceRow, std::uint8_t* out, int first, int end) const;

    // Output columns 16 b to 16 b + 15: the bytes at start + offsets[i]; a start below 0 picks
    // them one by one.
    struct Block {
        int start = -1;
        std::array<std::uint8_t, 16> offsets{};
    };

private:
    std::vector<int> columns_;
    std::vector<Block> blocks_;
    bool identity_ = true;
};

}  // namespace aw
