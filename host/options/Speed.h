#pragma once
// The pace a run asks for (--speed): emulated seconds per wall second, or unpaced, as fast as the
// CPU goes (--speed max). The clocks that follow it take the factor, 0 meaning unpaced.
namespace aw {

class Speed {
public:
    constexpr Speed() = default;
    constexpr explicit Speed(double factor) : factor_(factor) {}
    static constexpr Speed unpaced() { return Speed(0.0); }

    constexpr bool isUnpaced() const { return factor_ == 0; }
    // Emulated seconds per wall second; 0 when unpaced.
    constexpr double factor() const { return factor_; }
    // The pace of a wait the host times itself (a pause, fast forward): the show's own when unpaced.
    constexpr double forWaits() const { return isUnpaced() ? 1.0 : factor_; }

    constexpr bool operator==(const Speed&) const = default;

private:
    double factor_ = 1.0;
};

}  // namespace aw
