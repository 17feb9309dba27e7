// The hack's single-dash arguments: where it draws, and the options it plays with.
#include <gtest/gtest.h>

#include "host/program/SaverArguments.h"

namespace aw {
namespace {

using Kind = SaverTarget::Kind;

// One dash or two, the word counts wherever it stands: "--auto -window" asks for the hack though
// its first word does not. A word must match whole, so "--roots" is not "--root", and the
// program's other options alone, or no arguments, do not ask for it.
TEST(SaverArguments, TheHacksWordsInEitherSpellingAskForTheHack) {
    struct Case {
        std::vector<std::string> args;
        bool hack;
    };
    const Case cases[] = {
        {{"-root"}, true},           {{"--root"}, true},        {{"-window-id", "0x1a"}, true},
        {{"--window"}, true},        {{"-fps"}, true},          {{"--auto", "-window"}, true},
        {{}, false},                 {{"--auto"}, false},       {{"--look", "crt"}, false},
        {{"-h"}, false},             {{"--roots"}, false},      {{"--keys", "space"}, false},
    };
    for (const Case& c : cases) {
        // One case has no arguments, and front() on an empty vector is undefined.
        EXPECT_EQ(isSaverCommandLine(c.args), c.hack) << (c.args.empty() ? "(none)" : c.args.front());
    }
}

// The order of precedence: a -window-id beats the environment's window, the environment's window
// beats -root, and -window ignores the environment. With none of these words, as with -fps alone,
// the environment's window is taken if there is one, else a window of its own. An empty
// environment value counts as unset.
TEST(SaverArguments, WhereTheHackDraws) {
    struct Case {
        std::vector<std::string> args;
        const char* envWindow;
        SaverTarget target;
    };
    // Window numbers may be hexadecimal or decimal: 6291459 is 0x600003.
    const Case cases[] = {
        {{"-root"}, nullptr, {Kind::rootWindow, 0}},
        {{"--root"}, "", {Kind::rootWindow, 0}},
        {{"-root"}, "0x600003", {Kind::foreignWindow, 0x600003}},
        {{"-root"}, "6291459", {Kind::foreignWindow, 6291459}},
        {{"-window-id", "0x200001"}, nullptr, {Kind::foreignWindow, 0x200001}},
        {{"-window-id", "12345", "-root"}, "0x600003", {Kind::foreignWindow, 12345}},
        {{"-window"}, "0x600003", {Kind::ownWindow, 0}},
        {{"-window"}, nullptr, {Kind::ownWindow, 0}},
        {{"-fps"}, "0x600003", {Kind::foreignWindow, 0x600003}},
        {{"-fps"}, nullptr, {Kind::ownWindow, 0}},
    };
    for (const Case& c : cases) {
        // A null envWindow must not be appended to a string, so it is spelled out.
        SCOPED_TRACE(c.args.front() + " with XSCREENSAVER_WINDOW=" + (c.envWindow ? c.envWindow : "(unset)"));
        EXPECT_EQ(parseSaverCommandLine(c.args, c.envWindow).target, c.target);
    }
}

// Without a word about them, autoPlay, loop and the flash guard are on; a given option then
// overrides its own default.
TEST(SaverArguments, PlaysByItselfInALoopWithTheFlashGuardUnlessTold) {
    const Options plain = parseSaverCommandLine({"-root"}, nullptr).options;
    EXPECT_TRUE(plain.autoPlay);
    EXPECT_TRUE(plain.loop);
    // Compared as an optional, so a guard left unset fails here too, not only one that is off.
    EXPECT_EQ(plain.flashGuard, std::optional<bool>(true));
    EXPECT_FALSE(plain.headless || plain.terminal);

    const Options set =
        parseSaverCommandLine({"--root", "--auto-hold", "9", "--look", "crt", "--flash-guard", "off", "--auto"}, nullptr)
            .options;
    EXPECT_TRUE(set.autoPlay);
    EXPECT_EQ(set.autoHold, std::optional<double>(9));
    EXPECT_TRUE(set.look.crt);
    EXPECT_EQ(set.flashGuard, std::optional<bool>(false));
}

// Each refusal is an exception. The window number must be there, whole, above zero and within 29
// bits: 0x20000000 is 2 to the 29th, the first value too large. Options that the hack cannot use,
// unknown ones and values out of range are refused even after a valid -root.
TEST(SaverArguments, RefusesWhatItCannotTake) {
    const std::vector<std::vector<std::string>> cases = {
        {"-window-id"},
        {"-window-id", "0"},
        {"-window-id", "0x"},
        {"-window-id", "0xnothing"},
        {"-window-id", "-5"},
        {"-window-id", "0x20000000"},   // beyond X's 29 bits
        {"-window-id", "99999999999999999999999"},
        {"-root", "-delay", "5"},        // another hack's argument
        {"-root", "--headless"},
        {"-root", "--terminal"},
        {"-root", "--no-such-option"},
        {"-root", "--auto-hold", "99999"},
    };
    for (const auto& args : cases) {
        std::string joined;
        for (const std::string& a : args) joined += a + " ";
        EXPECT_THROW(parseSaverCommandLine(args, nullptr), std::exception) << joined;
    }
    // The same -root is taken when the environment is unset, so it is the malformed window that is
    // refused here, not passed over for the root window.
    EXPECT_THROW(parseSaverCommandLine({"-root"}, "not-a-window"), std::exception);
}

}  // namespace
}  // namespace aw
