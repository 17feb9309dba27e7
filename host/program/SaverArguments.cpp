/*
 * Splits a screensaver command line into the hack's own words and the ordinary options, then
 * settles where to draw. One pass over the arguments notes the words and gathers the rest; the
 * target follows from those notes and the saver's environment value, and the rest, with defaults
 * added, goes to parseCommandLine. Bad input of either sort leaves as an exception.
 */
#include "host/program/SaverArguments.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "host/options/CommandLine.h"

namespace aw {

namespace {

constexpr std::array<const char*, 4> kSaverWords = {"-root", "-window", "-window-id", "-fps"};

// The hack's word an argument is, spelt with one dash or two (XScreenSaver passes "--root"); ""
// for another argument.
std::string saverWord(const std::string& arg) {
    // Drops one dash of two, so "--root" is compared as "-root"; a bare "root" matches nothing.
    const std::string single = arg.rfind("--", 0) == 0 ? arg.substr(1) : arg;
    for (const char* word : kSaverWords) {
        if (single == word) return word;
    }
    return "";
}

bool isSaverWord(const std::string& arg) { return !saverWord(arg).empty(); }

// An X window id: decimal, or hexadecimal after 0x, above 0 and within X's 29 bits.
std::uint64_t windowIdFrom(const std::string& text, const std::string& from) {
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    // Checked before converting because strtoull itself accepts leading blanks and a sign: "-1"
    // would come back as a huge number. A bare "0x" is too short to count as hexadecimal and fails
    // here at its x.
    const bool digitsOnly = !digits.empty() && std::all_of(digits.begin(), digits.end(), [&](char c) {
        return hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : (c >= '0' && c <= '9');
    });
    // strtoull sets errno on overflow but doesn't clear it on success, so an old ERANGE would
    // otherwise refuse a good id.
    errno = 0;
    const unsigned long long id = digitsOnly ? std::strtoull(digits.c_str(), nullptr, hex ? 16 : 10) : 0;
    if (!digitsOnly || errno == ERANGE || id == 0 || id > 0x1FFFFFFFULL) {
        throw std::invalid_argument(from + " is not an X window id: \"" + text + "\"");
    }
    return id;
}

// The options the hack is given unless its double-dash options say otherwise.
void addDefault(std::vector<std::string>& rest, const char* option, const char* value = nullptr) {
    if (std::find(rest.begin(), rest.end(), option) != rest.end()) return;
    rest.emplace_back(option);
    if (value) rest.emplace_back(value);
}

}  // namespace

bool isSaverCommandLine(const std::vector<std::string>& args) {
    return std::any_of(args.begin(), args.end(), isSaverWord);
}

SaverCommand parseSaverCommandLine(const std::vector<std::string>& args, const char* envWindow) {
    bool root = false, ownWindow = false;
    std::uint64_t givenId = 0;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const std::string word = saverWord(arg);
        if (word == "-window-id") {
            if (i + 1 == args.size()) throw std::invalid_argument("-window-id needs a window id");
            // Steps over the value so that it isn't read as an argument; if the word is repeated,
            // the last id wins.
            givenId = windowIdFrom(args[++i], "-window-id's value");
        } else if (word == "-root") {
            root = true;
        } else if (word == "-window") {
            ownWindow = true;
        } else if (word == "-fps") {
            // Nothing drawn over the show's own picture.
        } else if (arg.size() > 1 && arg[0] == '-' && arg[1] != '-') {
            throw std::invalid_argument("the screensaver's hack does not take " + arg);
        } else {
            rest.push_back(arg);
        }
    }
    const bool saverWindow = envWindow && *envWindow;
    SaverCommand command;
    // Zero can stand for "no id given" because windowIdFrom refuses 0. A given id beats
    // everything; next comes the saver's window, unless -window stands without -root; then the
    // root window for -root. Otherwise the target keeps its default, a window of its own.
    if (givenId) {
        command.target = {SaverTarget::Kind::foreignWindow, givenId};
    } else if ((root || !ownWindow) && saverWindow) {
        command.target = {SaverTarget::Kind::foreignWindow, windowIdFrom(envWindow, "XSCREENSAVER_WINDOW")};
    } else if (root) {
        command.target = {SaverTarget::Kind::rootWindow, 0};
    }
    addDefault(rest, "--auto");
    addDefault(rest, "--loop");
    command.options = parseCommandLine(rest);
    if (command.options.headless || command.options.terminal) {
        throw std::invalid_argument("the screensaver's hack draws in a window, not --headless or --terminal");
    }
    // Filled in only where the options left it unset, so an explicit choice, even off, stands.
    if (!command.options.flashGuard) command.options.flashGuard = true;
    return command;
}

}  // namespace aw
