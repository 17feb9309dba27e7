#pragma once
// Failures of the display services carry a numeric code, as the old machine's did.
#include <stdexcept>
#include <string>

namespace aw {

enum class ErrorCode : int {
    illegalFunctionCall = 5,  // a mode the display lacks, or an argument out of range
    overflow = 6,             // a 16-bit integer or real result out of range
    divisionByZero = 11,
};

const char* errorMessage(ErrorCode code);

class ServiceFailure : public std::runtime_error {
public:
    explicit ServiceFailure(ErrorCode code) : std::runtime_error(errorMessage(code)), code_(code) {}
    ErrorCode code() const { return code_; }
    int number() const { return static_cast<int>(code_); }

private:
    ErrorCode code_;
};

inline const char* errorMessage(ErrorCode code) {
    switch (code) {
        case ErrorCode::illegalFunctionCall: return "Illegal function call";
        case ErrorCode::overflow: return "Overflow";
        case ErrorCode::divisionByZero: return "Division by zero";
    }
    return "Unknown error";
}

}  // namespace aw
