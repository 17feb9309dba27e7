#include "host/flash/FlashAnalyser.h"

#include <algorithm>
#include <cstring>

namespace aw {

namespace {

constexpr std::uint8_t markOf(int channel, Turn turn) {
    return turn == Turn::none ? 0 : static_cast<std::uint8_t>(1u << (2 * channel + (turn == Turn::down)));
}

// countTurns takes a turn's mark from the state's turn bits.
static_assert(markOf(0, Turn::up) == static_cast<int>(Turn::up) && markOf(0, Turn::down) == static_cast<int>(Turn::down));

}  // namespace

void FlashAnalyser::restart(const FrameView& frame) {
    started_ = true;
    width_ = frame.width;
    height_ = frame.height;
    const std::size_t n = frame.pixelCount();
    pixels_.assign(frame.pixels, frame.pixels + n);
    palette_ = frame.palette;
    generation_ = frame.generation;
    for (auto& lights : lights_) lights.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const LightState start = startState(frame.palette[frame.pixels[i] & 15]);
        for (auto& lights : lights_) lights[i] = start;
    }
    marks_.assign(n, 0);
    area_ = FlashArea(width_, height_);
}

FlashCounts FlashAnalyser::add(const FrameView& frame) {
    ++frames_;
    if (!started_ || frame.width != width_ || frame.height != height_) {
        // A new picture size starts every light afresh: a change of mode is no flash by itself.
        restart(frame);
    } else if (frame.generation != generation_ || frame.palette != palette_) {
        std::array<bool, 16> recoloured{};
        for (int a = 0; a < 16; ++a) recoloured[a] = frame.palette[a] != palette_[a];
        countTurns(frame, recoloured);
        palette_ = frame.palette;
        generation_ = frame.generation;
        std::memcpy(pixels_.data(), frame.pixels, pixels_.size());
    }
    // Transitions older than a second no longer count.
    for (auto& times : transitions_) {
        while (!times.empty() && times.front() <= frames_ - kAnalysedFramesPerSecond) times.pop_front();
    }
    return counts();
}

void FlashAnalyser::countTurns(const FrameView& frame, const std::array<bool, 16>& recoloured) {
    const TransitionRule& rule = transitionRule();
    const auto& general = rule.table(Channel::general);
    const auto& red = rule.table(Channel::red);
    LightState* g = lights_[0].data();
    LightState* r = lights_[1].data();
    const std::uint8_t* now = frame.pixels;
    const std::uint8_t* before = pixels_.data();
    std::uint8_t* marks = marks_.data();
    // The pixels that turn each way, two counts to a word: general up and down, red up and down.
    std::uint64_t generalTurns = 0, redTurns = 0;
    bool anyRecoloured = false;
    for (bool b : recoloured) anyRecoloured = anyRecoloured || b;
    // The pixels a palette change or a drawing reaches; every mark is written, 0 where no turn.
    // With the palette as it was, a run of 8 attributes the same as before holds no turn.
    const std::size_t n = pixels_.size();
    std::size_t i = 0;
    while (i < n) {
        if (!anyRecoloured && i + 8 <= n) {
            std::uint64_t a, b;
            std::memcpy(&a, now + i, 8);
            std::memcpy(&b, before + i, 8);
            if (a == b) {
                std::memset(marks + i, 0, 8);
                i += 8;
                continue;
            }
        }
        for (const std::size_t end = std::min(n, i + 8); i < end; ++i) {
            const std::uint8_t a = now[i] & 15;
            std::uint8_t mark = 0;
            if (a != before[i] || recoloured[a]) {
                const int colour = frame.palette[a] & 63;
                const LightState ng = general[g[i]][colour], nr = red[r[i]][colour];
                // A turn's bits are its new state's top two (up 1, down 2): the mark without a branch.
                const unsigned generalMark = ((g[i] ^ ng) & 0xC0u) ? ng >> 6 : 0u;
                const unsigned redMark = ((r[i] ^ nr) & 0xC0u) ? nr >> 6 : 0u;
                mark = static_cast<std::uint8_t>(generalMark | (redMark << 2));
                g[i] = ng;
                r[i] = nr;
                generalTurns += (mark & 1u) | (static_cast<std::uint64_t>((mark >> 1) & 1u) << 32);
                redTurns += ((mark >> 2) & 1u) | (static_cast<std::uint64_t>((mark >> 3) & 1u) << 32);
            }
            marks[i] = mark;
        }
    }
    const std::array<std::uint64_t, 4> turned = {generalTurns & 0xFFFFFFFFu, generalTurns >> 32, redTurns & 0xFFFFFFFFu,
                                                 redTurns >> 32};
    // The screen turns where enough of it turns together; a turn the same way as its last counts
    // once, and a frame that turns both ways is one transition.
    for (int ch = 0; ch < kChannels; ++ch) {
        const auto reaches = [&](Turn turn) {
            const std::uint8_t bit = markOf(ch, turn);
            return turned[2 * ch + (turn == Turn::down)] >= static_cast<std::uint64_t>(area_.threshold()) &&
                   area_.reached(marks, bit);
        };
        const bool up = reaches(Turn::up);
        const bool down = reaches(Turn::down);
        if (!up && !down) continue;
        const Turn last = lastTurn_[ch];
        const Turn turn = up && down ? (last == Turn::up ? Turn::down : Turn::up) : up ? Turn::up : Turn::down;
        if (turn == last) continue;
        lastTurn_[ch] = turn;
        transitions_[ch].push_back(frames_);
    }
}

FlashCounts FlashAnalyser::counts() const {
    return {static_cast<int>(transitions_[0].size() / 2), static_cast<int>(transitions_[1].size() / 2)};
}

}  // namespace aw
