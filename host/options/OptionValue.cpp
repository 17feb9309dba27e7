/*
 * Checks the text given for one option against its table row and turns it into an OptionValue.
 * parseOptionValue picks a helper by the row's kind and stores the result in the field for that
 * kind. Numbers pass through numberIn, which enforces the range, while the helpers above it supply
 * the wording. Refusals leave as BadValue, and their messages are mostly filled by optionText from
 * the same row, so the limits shown are the ones checked.
 */
#include "host/options/OptionValue.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "host/crt/CrtLook.h"
#include "host/options/DecimalNumber.h"
#include "host/options/OptionTexts.h"
#include "host/options/Speed.h"
#include "patterns/PatternTable.h"

namespace aw {

namespace {

// Both ends of the range are allowed. The exception carries no reason, because the limits may be
// scaled here and the callers know the wording.
double numberIn(const std::string& text, double low, double high) {
    const std::optional<double> v = parseDecimal(text);
    if (!v || *v < low || *v > high) throw BadValue{};
    return *v;
}

// A value of the row's kind that is out of its range, or no number, is refused with the range.
double numberOf(const OptionRow& row, const std::string& text, std::string_view expected) {
    try {
        return numberIn(text, row.low, row.high);
    } catch (const BadValue&) {
        throw BadValue{optionText(row, expected)};
    }
}

double wholeNumberOf(const OptionRow& row, const std::string& text) {
    constexpr std::string_view expected = "expected a whole number from {low} to {high}";
    const double v = numberOf(row, text, expected);
    // The range has passed by now, so this refuses fractions such as 2.5, with the same message.
    if (v != std::floor(v)) throw BadValue{optionText(row, expected)};
    return v;
}

// Bytes a second, with an optional k (thousand) or M (million).
double rate(const OptionRow& row, const std::string& text) {
    const char unit = text.empty() ? '\0' : text.back();
    const double factor = unit == 'k' ? 1e3 : unit == 'M' ? 1e6 : 1;
    const std::string digits = factor == 1 ? text : text.substr(0, text.size() - 1);
    try {
        // The limits are divided by the factor so that they compare with the digits alone. With a
        // high of 2000000, "3M" checks 3 against 2 and is refused, while "1.5M" passes and returns
        // 1500000.
        return numberIn(digits, row.low / factor, row.high / factor) * factor;
    } catch (const BadValue&) {
        throw BadValue{optionText(row, "expected bytes a second, {low} to {high}")};
    }
}

// The match is exact, case included. The index returned is the same numbering that a choice row's
// default uses.
std::size_t choice(const OptionRow& row, const std::string& text) {
    const auto it = std::find(row.choices.begin(), row.choices.end(), text);
    if (it == row.choices.end()) throw BadValue{optionText(row, "expected {choices}")};
    return static_cast<std::size_t>(it - row.choices.begin());
}

// A pattern's name, in any case, or its row.
double pattern(const OptionRow& row, const std::string& text) {
    // Rows count from 1 but the array from 0, hence the r - 1.
    for (int r = 1; r <= kPatternCount; ++r) {
        const std::string_view name = kPatternTable[r - 1].name;
        // With both ends given, std::equal is false for different lengths, so the beginning of a
        // name doesn't match.
        if (std::equal(name.begin(), name.end(), text.begin(), text.end(),
                       [](char a, char b) { return std::tolower(a) == std::tolower(b); })) {
            return r;
        }
    }
    // Digits alone get through, so a sign or a decimal point is refused here and the row returned
    // is whole.
    if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
        if (const std::optional<double> v = parseDecimal(text); v && *v >= row.low && *v <= row.high) return *v;
    }
    throw BadValue{optionText(row, "expected {low}-{high} or a pattern's name (see --list)")};
}

void lookSetting(const std::string& text) {
    // The setting is tried on a throwaway look just to learn whether it is accepted; an empty
    // answer means yes. The caller keeps the text, not the look.
    LookChoice scratch;
    const std::string wrong = setLookParameter(scratch, text);
    if (!wrong.empty()) throw BadValue{wrong};
}

std::vector<ScriptKey> keyScript(const std::string& text) {
    try {
        return parseKeyScript(text);
    } catch (const KeyScriptError& e) {
        // Rethrown as BadValue so that callers have one type to catch for a bad script as for a
        // bad number.
        throw BadValue{e.what()};
    }
}

}  // namespace

bool whyIsTheWholeMessage(ValueKind kind) { return kind == ValueKind::keyScript; }

OptionValue parseOptionValue(const OptionRow& row, const std::string& text) {
    OptionValue v;
    // The text is kept for every kind. For a flag, a text or a look setting it is all that the
    // result carries.
    v.text = text;
    switch (row.kind) {
        case ValueKind::flag:
        case ValueKind::text: break;
        case ValueKind::number: v.number = numberOf(row, text, "expected a number from {low} to {high}"); break;
        case ValueKind::wholeNumber: v.number = wholeNumberOf(row, text); break;
        case ValueKind::speed:
            // "max" is matched exactly and skips the range check, so unpaced's factor need not lie
            // between the row's limits.
            v.number = text == "max" ? Speed::unpaced().factor()
                                     : numberOf(row, text, "expected a number from {low} to {high}, or max");
            break;
        case ValueKind::rate: v.number = rate(row, text); break;
        case ValueKind::choice: v.choice = choice(row, text); break;
        case ValueKind::pattern: v.number = pattern(row, text); break;
        case ValueKind::lookSetting: lookSetting(text); break;
        case ValueKind::keyScript: v.keys = keyScript(text); break;
    }
    return v;
}

}  // namespace aw
