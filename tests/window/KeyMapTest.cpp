/*
 * Checks how SDL key presses and typed text are shared out between the show and its host. A press
 * goes through keystrokeForKey, which gives bytes for keys such as Enter, the arrows and Ctrl with
 * a letter, and nothing for keys that type text. Those characters come from keystrokesForText
 * instead, so one key must not be answered by both or it would count twice. hostControlFor and
 * isLookToggle pick out the Alt combinations that the host keeps. The tests call these functions
 * directly with key codes and modifier masks, without opening a window.
 */
#include <gtest/gtest.h>

#include "host/run/TextKeys.h"
#include "host/sdl/SdlKeyMap.h"

namespace aw {
namespace {

// An extended key is two bytes, a zero and then the scan code, so Up is 0 and 72. The braces build
// the string from single characters; a C string literal would end at the leading zero.
std::string ext(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

// Ctrl with a letter gives the letter's place in the alphabet: a is 1, z is 26 (0x1a), and c stays
// 3 with Shift held. Ctrl with a digit gives nothing.
TEST(WindowKeys, KeysWithoutTextGiveTheirKeystrokes) {
    struct Case {
        SDL_Keycode key;
        Uint16 mods;
        // No value means that this press yields no keystroke, either because the text will bring
        // it or because the key has none.
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {SDLK_ESCAPE, KMOD_NONE, "\x1b"},
        {SDLK_RETURN, KMOD_NONE, "\r"},
        {SDLK_KP_ENTER, KMOD_NUM, "\r"},
        {SDLK_BACKSPACE, KMOD_NONE, "\b"},
        {SDLK_TAB, KMOD_NONE, "\t"},
        {SDLK_a, KMOD_LCTRL, "\x01"},
        {SDLK_z, KMOD_RCTRL, "\x1a"},
        {SDLK_c, KMOD_LCTRL | KMOD_LSHIFT, "\x03"},
        {SDLK_UP, KMOD_NONE, ext(72)},
        {SDLK_DOWN, KMOD_NONE, ext(80)},
        {SDLK_LEFT, KMOD_NONE, ext(75)},
        {SDLK_RIGHT, KMOD_SHIFT, ext(77)},
        {SDLK_HOME, KMOD_NONE, ext(71)},
        {SDLK_END, KMOD_NONE, ext(79)},
        {SDLK_PAGEUP, KMOD_NONE, ext(73)},
        {SDLK_PAGEDOWN, KMOD_NONE, ext(81)},
        {SDLK_INSERT, KMOD_NONE, ext(82)},
        {SDLK_DELETE, KMOD_NONE, ext(83)},
        {SDLK_F1, KMOD_NONE, ext(59)},
        {SDLK_F10, KMOD_NONE, ext(68)},
        {SDLK_F11, KMOD_NONE, ext(133)},
        {SDLK_F12, KMOD_NONE, ext(134)},
        // The keypad without Num Lock moves; with it, it types digits (as text).
        {SDLK_KP_8, KMOD_NONE, ext(72)},
        {SDLK_KP_PERIOD, KMOD_NONE, ext(83)},
        {SDLK_KP_8, KMOD_NUM, std::nullopt},
        // Keys that type text are taken from the text, not from the key press.
        {SDLK_a, KMOD_NONE, std::nullopt},
        {SDLK_SPACE, KMOD_NONE, std::nullopt},
        {SDLK_1, KMOD_LCTRL, std::nullopt},
        // Modifiers alone and keys the old keyboard lacked give nothing.
        {SDLK_LSHIFT, KMOD_LSHIFT, std::nullopt},
        {SDLK_RCTRL, KMOD_RCTRL, std::nullopt},
        {SDLK_LALT, KMOD_LALT, std::nullopt},
        {SDLK_LGUI, KMOD_LGUI, std::nullopt},
        {SDLK_CAPSLOCK, KMOD_NONE, std::nullopt},
        {SDLK_PRINTSCREEN, KMOD_NONE, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keystrokeForKey(c.key, c.mods), c.expected) << SDL_GetKeyName(c.key) << " mods " << c.mods;
    }
}

// Either Alt key works, but Ctrl held as well cancels the control, as the rows for s and Home
// show. Without Alt the same keys give none, which leaves Enter and the arrows to the show.
TEST(WindowKeys, TheHostKeepsItsAltKeys) {
    struct Case {
        SDL_Keycode key;
        Uint16 mods;
        HostControl expected;
    };
    const Case cases[] = {
        {SDLK_RETURN, KMOD_LALT, HostControl::fullscreen}, {SDLK_KP_ENTER, KMOD_RALT, HostControl::fullscreen},
        {SDLK_p, KMOD_LALT, HostControl::pause},           {SDLK_f, KMOD_LALT, HostControl::fastForward},
        {SDLK_s, KMOD_RALT, HostControl::screenshot},      {SDLK_RETURN, KMOD_NONE, HostControl::none},
        {SDLK_p, KMOD_NONE, HostControl::none},            {SDLK_a, KMOD_LALT, HostControl::none},
        {SDLK_s, KMOD_LALT | KMOD_LCTRL, HostControl::none},
        {SDLK_g, KMOD_LALT, HostControl::flashGuard},      {SDLK_h, KMOD_RALT, HostControl::hostKeys},
        {SDLK_RIGHT, KMOD_LALT, HostControl::nextPattern}, {SDLK_LEFT, KMOD_LALT, HostControl::previousPattern},
        {SDLK_HOME, KMOD_RALT, HostControl::firstPattern}, {SDLK_RIGHT, KMOD_NONE, HostControl::none},
        {SDLK_HOME, KMOD_LCTRL | KMOD_LALT, HostControl::none}, {SDLK_g, KMOD_NONE, HostControl::none},
    };
    for (const Case& c : cases) EXPECT_EQ(hostControlFor(c.key, c.mods), c.expected) << c.key << " " << c.mods;
}

// Shift makes no difference here, while Ctrl rules the toggle out even together with Alt.
TEST(WindowKeys, AltCIsKeptByTheHost) {
    EXPECT_TRUE(isLookToggle(SDLK_c, KMOD_LALT));
    EXPECT_TRUE(isLookToggle(SDLK_c, KMOD_RALT | KMOD_SHIFT));
    EXPECT_FALSE(isLookToggle(SDLK_c, KMOD_NONE));
    EXPECT_FALSE(isLookToggle(SDLK_c, KMOD_LCTRL));                // Ctrl+C is the show's keystroke 3
    EXPECT_FALSE(isLookToggle(SDLK_c, KMOD_LCTRL | KMOD_LALT));
    EXPECT_FALSE(isLookToggle(SDLK_x, KMOD_LALT));
}

// Text arrives as UTF-8 and leaves as single Latin-1 bytes: c3 a9 decodes to 3 * 64 + 41 = 233,
// which is e9. Characters that don't fit are dropped whole, so the x after the four-byte emoji
// still comes through. The control character 7f is dropped too.
TEST(WindowKeys, TypedTextGivesOneKeystrokePerCharacter) {
    struct Case {
        const char* utf8;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a", {"a"}},
        {" ", {" "}},
        {"A~", {"A", "~"}},
        {"\xc3\xa9", {"\xe9"}},         // é is a Latin-1 character of the font
        {"\xe2\x82\xac", {}},           // € has no key on the old keyboard
        {"\xf0\x9f\x98\x80x", {"x"}},   // nor has an emoji
        {"\x7f", {}},
        {"\xc3", {}},                   // a cut-off sequence
    };
    for (const Case& c : cases) EXPECT_EQ(keystrokesForText(c.utf8), c.expected) << c.utf8;
}

}  // namespace
}  // namespace aw
