/*
 * Holds the values a run was given, by their row in the option table, and turns them into Options.
 * A caller claims an option or one of its values, which throws on a repeat, then adds the parsed
 * value; put replaces instead. options() first runs checkTogether, which settles where the run
 * plays and throws on exclusions, options the host does not take, and missing needs. After that it
 * copies the values over, so no Options come from a set that breaks those rules.
 */
#include "host/options/GivenOptions.h"

#include "host/crt/CrtLook.h"
#include "host/options/CommandLine.h"
#include "host/options/OptionTexts.h"

namespace aw {

namespace {

// The name must be in the table, since the null findOption gives for an unknown one would be
// dereferenced; tableHolds checks the names in excludes, needs, impliedBy and impliedUnless at
// compile time.
const OptionRow& rowNamed(std::string_view name) { return *findOption(name); }

// "the window", "the window and the terminal": the hosts among those a run plays in.
std::string hostNames(unsigned where) {
    constexpr std::pair<unsigned, std::string_view> kNames[] = {
        {hosts::window, "the window"}, {hosts::terminal, "the terminal"}, {hosts::headless, "a headless run"}};
    std::string out;
    for (const auto& [host, name] : kNames) {
        if (where & host) out += (out.empty() ? "" : " and ") + std::string(name);
    }
    return out;
}

}  // namespace

void GivenOptions::claim(const OptionRow& row) {
    if (row.oncePer.empty() && has(row)) throw UsageError("option " + std::string(row.name) + " given more than once");
}

void GivenOptions::claimValue(const OptionRow& row, std::string_view text) {
    if (row.oncePer.empty()) return;
    // A setting is named by what comes before its '='.
    const std::string_view key = row.kind == ValueKind::lookSetting ? text.substr(0, text.find('=')) : text;
    // The row's name is part of the entry because the options share one set. "--look-set glow=0.5"
    // is stored as "--look-set glow", so a later "glow=0.7" is refused although its value differs.
    const std::string claimed = std::string(row.name) + " " + std::string(key);
    if (!valuesClaimed_.insert(claimed).second) throw UsageError("option " + claimed + " given more than once");
}

void GivenOptions::add(const OptionRow& row, OptionValue value) { values_[indexOf(row)].push_back(std::move(value)); }

void GivenOptions::put(const OptionRow& row, OptionValue value) {
    values_[indexOf(row)].clear();
    add(row, std::move(value));
}

// Wider than givenOrStoodFor: --auto also counts when --headless is given without --keys, so a
// headless run may take --auto-hold with no --auto.
bool GivenOptions::counts(std::string_view name) const {
    const OptionRow& row = rowNamed(name);
    return givenOrStoodFor(name) ||
           (!row.impliedBy.empty() && has(rowNamed(row.impliedBy)) && !has(rowNamed(row.impliedUnless)));
}

bool GivenOptions::givenOrStoodFor(std::string_view name) const {
    if (has(rowNamed(name))) return true;
    for (const OptionRow& other : kOptionTable) {
        if (!has(other)) continue;
        // Takes the space-separated names one at a time: "--fullscreen --auto --loop" is compared
        // as three whole names. The names found are not followed further, so an implied option's
        // own implies does not count.
        for (std::string_view rest = other.implies; !rest.empty();) {
            const std::size_t space = rest.find(' ');
            if (rest.substr(0, space) == name) return true;
            rest = space == std::string_view::npos ? std::string_view{} : rest.substr(space + 1);
        }
    }
    return false;
}

void GivenOptions::checkTogether(unsigned host) const {
    // An option as the run's user wrote it: --name on the command line, ?name in the page's address.
    const auto said = [host](std::string_view name) {
        return host == hosts::page ? "?" + std::string(name.substr(2)) : std::string(name);
    };
    for (const OptionRow& row : kOptionTable) {
        if (has(row) && !row.excludes.empty() && has(rowNamed(row.excludes))) {
            throw UsageError(said(row.name) + " and " + said(row.excludes) + " exclude each other");
        }
    }
    // An option that means nothing for the run asked for is refused, never silently ignored. Where
    // the run plays is said by the last of the table's rows given that say it: --report over
    // --headless, and a run that plays over one that only prints (--list, --help, --version).
    const OptionRow* chooser = nullptr;
    for (const OptionRow& row : kOptionTable) {
        // A later row takes over unless it only prints and the chooser so far does not. With
        // --headless and --list the chooser stays --headless, so the loop below refuses --list as
        // a run of its own; with --list and --report it moves to --report.
        const bool over = !chooser || !(row.playsIn & hosts::printing) || (chooser->playsIn & hosts::printing);
        if (!host && has(row) && row.playsIn && over) chooser = &row;
    }
    const unsigned where = host ? host : chooser ? chooser->playsIn : hosts::window;
    for (const OptionRow& row : kOptionTable) {
        if (!has(row) || (row.hosts & where)) continue;
        // Only a headless run gets this pass: --speed max is skipped here, while --speed 2 goes on
        // to the refusal at the end of the loop.
        if (where == hosts::headless && !row.noOpValue.empty() && values(row).back().text == row.noOpValue) continue;
        if ((row.playsIn & hosts::printing) && where != hosts::report) {
            throw UsageError(std::string(row.name) + " is a run of its own and takes no other option");
        }
        if (where & hosts::printing) {
            throw UsageError(std::string(chooser->name) + " only prints, and takes no " + std::string(row.name));
        }
        if (where == hosts::report) {
            throw UsageError(std::string(chooser->name) + " runs the show by itself and takes no " +
                             std::string(row.name) + " (only " + reportTakesText() + ")");
        }
        if (where == hosts::flashReport) {
            throw UsageError(std::string(chooser->name) + " runs the show by itself and takes no " +
                             std::string(row.name));
        }
        throw UsageError(std::string(row.name) + " applies to " + hostNames(row.hosts) + " only" +
                         (row.hostNote.empty() ? "" : " " + std::string(row.hostNote)));
    }
    for (const OptionRow& row : kOptionTable) {
        // needsIn limits the rule to certain runs: --loop needs --until headless but not in a
        // window. counts is used so that --kiosk, which stands for --auto, satisfies --auto-hold.
        if (has(row) && !row.needs.empty() && (row.needsIn & where) && !counts(row.needs)) {
            throw UsageError(said(row.name) + " needs " + said(row.needs) +
                             ((row.needsIn & hosts::everywhere) == hosts::everywhere ? "" : " in " + hostNames(row.needsIn)));
        }
    }
}

// Null when the option was not given. The pointer goes into values_, so a later add or put for
// that row may invalidate it.
const OptionValue* GivenOptions::last(std::size_t index) const {
    return values_[index].empty() ? nullptr : &values_[index].back();
}

Options GivenOptions::options(unsigned host) const {
    checkTogether(host);
    const auto flag = [&](std::size_t i) { return last(i) != nullptr; };
    const auto number = [&](std::size_t i) { return last(i) ? std::optional<double>(last(i)->number) : std::nullopt; };
    const auto whole = [&](std::size_t i) {
        return last(i) ? std::optional<int>(static_cast<int>(last(i)->number)) : std::nullopt;
    };
    const auto text = [&](std::size_t i) { return last(i) ? std::optional<std::string>(last(i)->text) : std::nullopt; };

    Options o;
    o.headless = flag(optionIndex("--headless"));
    o.terminal = flag(optionIndex("--terminal"));
    o.help = flag(optionIndex("--help"));
    o.version = flag(optionIndex("--version"));
    o.report = flag(optionIndex("--report"));
    o.flashReport = flag(optionIndex("--flash-report"));
    // Given, or stood for by an option given (--kiosk).
    o.fullscreen = givenOrStoodFor("--fullscreen");
    // Uses givenOrStoodFor and not counts, so --headless alone leaves autoPlay unset here.
    o.autoPlay = givenOrStoodFor("--auto");
    o.loop = givenOrStoodFor("--loop");
    o.list = flag(optionIndex("--list"));
    o.overlay = flag(optionIndex("--overlay"));
    o.kiosk = flag(optionIndex("--kiosk"));
    o.startTime = number(optionIndex("--start-time"));
    o.until = number(optionIndex("--until"));
    o.autoHold = number(optionIndex("--auto-hold"));
    o.autoEndless = number(optionIndex("--auto-endless"));
    if (const OptionValue* v = last(optionIndex("--keys"))) o.keys = v->keys;
    o.tracePath = text(optionIndex("--trace"));
    o.snapshotDir = text(optionIndex("--snapshot"));
    o.recordPath = text(optionIndex("--record"));
    o.snapshotScale = whole(optionIndex("--snapshot-scale"));
    o.scale = whole(optionIndex("--scale"));
    o.pattern = whole(optionIndex("--pattern"));
    // The table caps the limit at 2^53, up to which a double holds whole numbers exactly, so the
    // cast loses nothing. When not given, the field keeps its initial value.
    if (const auto v = number(optionIndex("--trace-limit"))) o.traceLimitBytes = static_cast<std::uint64_t>(*v);
    if (const auto v = whole(optionIndex("--record-scale"))) o.recordScale = *v;
    if (const auto v = number(optionIndex("--speed"))) o.speed = Speed(*v);
    if (const auto v = number(optionIndex("--terminal-rate"))) o.terminalRate = *v;
    if (const OptionValue* v = last(optionIndex("--terminal-graphics"))) {
        o.terminalGraphics = static_cast<TerminalGraphics>(v->choice);
    }
    for (const OptionValue& v : values_[optionIndex("--without-mode")]) {
        // The choice is an index into kModeLeftOutNames, which is built from kModesLeftOut in the
        // same order.
        o.withoutModes.push_back(kModesLeftOut[v.choice]);
    }
    if (const OptionValue* v = last(optionIndex("--flash-guard"))) o.flashGuard = v->choice == 1;
    // An unattended screen has the flash guard on unless --flash-guard says off.
    if (o.kiosk && !o.flashGuard) o.flashGuard = true;
    // The look is chosen before the settings, which are then applied to it in the order given.
    if (const OptionValue* v = last(optionIndex("--look"))) chooseLook(o.look, v->text);
    for (const OptionValue& v : values_[optionIndex("--look-set")]) setLookParameter(o.look, v.text);
    return o;
}

}  // namespace aw
