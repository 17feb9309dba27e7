#pragma once
// When the terminal may get its next picture: at most 30 a second, and each one pays for its size
// at the output cap before the next may follow, so the output stays under the cap however big the
// pictures are. Frames that come meanwhile are not sent (the latest one goes when the time comes),
// so the frame rate drops and the show keeps its pace.
#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace aw {

class OutputBudget {
public:
    static constexpr std::int64_t kMinGapNs = 1'000'000'000 / 30;

    explicit OutputBudget(double bytesPerSecond) : bytesPerSecond_(bytesPerSecond) {}

    bool allows(std::int64_t nowNs) const { return nowNs >= nextNs_; }
    std::int64_t nextAllowedNs() const { return nextNs_; }

    void spent(std::int64_t nowNs, std::size_t bytes) {
        const auto paid = static_cast<std::int64_t>(static_cast<double>(bytes) * 1e9 / bytesPerSecond_);
        nextNs_ = nowNs + std::max(kMinGapNs, paid);
    }

private:
    double bytesPerSecond_;
    std::int64_t nextNs_ = INT64_MIN;
};

}  // namespace aw
