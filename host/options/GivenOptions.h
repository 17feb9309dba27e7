#pragma once
// The options a run is given, each value checked by its kind, before they become Options. The
// command line and the page's address both come to this, and are then held to the same rules
// (how often each may be given, which go together) and made into Options the same way.
#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/options/OptionValue.h"
#include "host/options/Options.h"

namespace aw {

class GivenOptions {
public:
    // An option given once may not come again: throws UsageError when this one came before.
    void claim(const OptionRow& row);
    // An option given once per value (--without-mode) or per setting (--look-set): throws
    // UsageError when this value or setting came before.
    void claimValue(const OptionRow& row, std::string_view text);
    void add(const OptionRow& row, OptionValue value);
    // In place of the value given before (the page's address, where the last one counts).
    void put(const OptionRow& row, OptionValue value);

    bool has(const OptionRow& row) const { return !values(row).empty(); }
    const std::vector<OptionValue>& values(const OptionRow& row) const { return values_[indexOf(row)]; }

    // The options these come to, for a run in `host` (hosts::page), or by default where the
    // options say it plays: the window, or where --headless, --terminal or --report put it.
    // Throws UsageError for options that do not go together: one that excludes another, one the
    // run's host does not take, one given without the option it needs.
    Options options(unsigned host = 0) const;

private:
    static std::size_t indexOf(const OptionRow& row) { return static_cast<std::size_t>(&row - kOptionTable); }
    void checkTogether(unsigned host) const;
    bool counts(std::string_view name) const;
    // Given, or stood for by an option given (--kiosk stands for --auto).
    bool givenOrStoodFor(std::string_view name) const;
    const OptionValue* last(std::size_t index) const;

    std::array<std::vector<OptionValue>, kOptionCount> values_;
    std::set<std::string> valuesClaimed_;  // "--without-mode 320x200x4", "--look-set glow"
};

}  // namespace aw
