#pragma once
// The monotonic wall clock the interactive hosts pace and time themselves by.
#include <chrono>
#include <cstdint>

namespace aw {

// Nanoseconds of the monotonic clock.
inline std::int64_t wallNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace aw
