/*
 * Checks the option table while compiling and looks rows up by name at run time. tableHolds goes
 * through the rows once, comparing each with those before it, and a static_assert on its result
 * stops the build when a rule is broken, so code that reads the table need not test these rules
 * again.
 */
#include "host/options/OptionTable.h"

#include "patterns/PatternTable.h"

namespace aw {

namespace {

// Empty passes, since it means the row names no other option.
constexpr bool named(std::string_view name) {
    if (name.empty()) return true;
    for (const OptionRow& row : kOptionTable) {
        if (row.name == name) return true;
    }
    return false;
}

constexpr bool takesRange(ValueKind kind) {
    return kind == ValueKind::number || kind == ValueKind::wholeNumber || kind == ValueKind::speed ||
           kind == ValueKind::rate || kind == ValueKind::pattern;
}

// What the table's readers take for granted.
constexpr bool tableHolds() {
    // Groups may repeat or rise from row to row but not fall, which keeps the rows of one heading
    // together.
    int group = 0;
    for (std::size_t i = 0; i < kOptionCount; ++i) {
        const OptionRow& row = kOptionTable[i];
        for (std::size_t j = 0; j < i; ++j) {
            if (kOptionTable[j].name == row.name) return false;                                 // one row a name
            if (row.page.listed && kOptionTable[j].page.listed == row.page.listed) return false;  // one place a row
            if (row.reportListed && kOptionTable[j].reportListed == row.reportListed) return false;
        }
        if (row.group < group || row.group >= static_cast<int>(std::size(kUsageGroups))) return false;  // in groups
        group = row.group;
        for (const std::string_view other : {row.excludes, row.needs, row.impliedBy, row.impliedUnless}) {
            if (!named(other)) return false;
        }
        if ((row.kind == ValueKind::flag) != row.value.empty()) return false;
        if ((row.kind == ValueKind::choice) != !row.choices.empty()) return false;
        if (row.kind == ValueKind::choice && row.byDefault && *row.byDefault >= row.choices.size()) return false;
        if (takesRange(row.kind) && (row.low > row.high || (row.byDefault && (*row.byDefault < row.low ||
                                                                               *row.byDefault > row.high)))) {
            return false;
        }
        if (((row.hosts & hosts::page) != 0) != (row.page.listed > 0)) return false;
        if (row.reportListed && !(row.hosts & hosts::report)) return false;
        // Otherwise checkTogether would refuse the very option that chose the run.
        if (row.playsIn && !(row.hosts & row.playsIn)) return false;
    }
    return true;
}
static_assert(tableHolds());
// The upper bound is a literal in the row of --pattern, so a change in the pattern count must be
// made there too.
static_assert(optionRow("--pattern").high == kPatternCount, "--pattern takes every row");

}  // namespace

const OptionRow* findOption(std::string_view nameOrAlias) {
    for (const OptionRow& row : kOptionTable) {
        // The alias test keeps an empty argument from matching the rows that have no alias.
        if (row.name == nameOrAlias || (!row.alias.empty() && row.alias == nameOrAlias)) return &row;
    }
    return nullptr;
}

}  // namespace aw
