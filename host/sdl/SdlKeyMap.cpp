/*
 * Translates an SDL key code and its modifier bits into one of two things: a keystroke string for
 * the show, or a command the host acts on itself. The functions keep no state and do not call
 * across these two sides, so a caller has to ask the host's side separately. A key that neither
 * side knows comes back as an empty optional, HostControl::none or false.
 */
#include "host/sdl/SdlKeyMap.h"

#include "host/options/KeyScript.h"

namespace aw {

namespace {

// Keys by the names the key script uses for them, so the scan codes live in one table.
const char* nameOfKey(SDL_Keycode key, bool numLock) {
    // These keys give the same name whatever Num Lock says, so they are matched before the lock is
    // looked at.
    switch (key) {
        case SDLK_ESCAPE: return "esc";
        case SDLK_RETURN: case SDLK_RETURN2: case SDLK_KP_ENTER: return "enter";
        case SDLK_BACKSPACE: return "backspace";
        case SDLK_TAB: return "tab";
        case SDLK_UP: return "up";
        case SDLK_DOWN: return "down";
        case SDLK_LEFT: return "left";
        case SDLK_RIGHT: return "right";
        case SDLK_HOME: return "home";
        case SDLK_END: return "end";
        case SDLK_PAGEUP: return "pgup";
        case SDLK_PAGEDOWN: return "pgdn";
        case SDLK_INSERT: return "ins";
        case SDLK_DELETE: return "del";
        case SDLK_F1: return "f1";
        case SDLK_F2: return "f2";
        case SDLK_F3: return "f3";
        case SDLK_F4: return "f4";
        case SDLK_F5: return "f5";
        case SDLK_F6: return "f6";
        case SDLK_F7: return "f7";
        case SDLK_F8: return "f8";
        case SDLK_F9: return "f9";
        case SDLK_F10: return "f10";
        case SDLK_F11: return "f11";
        case SDLK_F12: return "f12";
        default: break;
    }
    if (numLock) return nullptr;  // the keypad then types digits, which arrive as text
    // With Num Lock off the keypad shares its names with the separate arrow and editing keys.
    // Keypad 5 has no entry and gives nullptr.
    switch (key) {
        case SDLK_KP_8: return "up";
        case SDLK_KP_2: return "down";
        case SDLK_KP_4: return "left";
        case SDLK_KP_6: return "right";
        case SDLK_KP_7: return "home";
        case SDLK_KP_1: return "end";
        case SDLK_KP_9: return "pgup";
        case SDLK_KP_3: return "pgdn";
        case SDLK_KP_0: return "ins";
        case SDLK_KP_PERIOD: return "del";
        default: return nullptr;
    }
}

}  // namespace

std::optional<std::string> keystrokeForKey(SDL_Keycode key, Uint16 modifiers) {
    const bool ctrl = (modifiers & KMOD_CTRL) != 0;
    const bool alt = (modifiers & KMOD_ALT) != 0;
    // Letters become control characters 1 to 26: Ctrl+C is 99 - 97 + 1 = 3. With Alt held as well,
    // a letter falls through to the name lookup, finds no name and gives nullopt.
    if (ctrl && !alt && key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>(key - SDLK_a + 1));
    if (const char* name = nameOfKey(key, (modifiers & KMOD_NUM) != 0)) return keystrokeForName(name);
    return std::nullopt;
}

HostControl hostControlFor(SDL_Keycode key, Uint16 modifiers) {
    // Either Alt key will do, but Ctrl must be up. Shift is not looked at, so Alt+Shift+P still
    // pauses.
    if ((modifiers & KMOD_ALT) == 0 || (modifiers & KMOD_CTRL) != 0) return HostControl::none;
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return HostControl::fullscreen;
        case SDLK_p: return HostControl::pause;
        case SDLK_f: return HostControl::fastForward;
        case SDLK_s: return HostControl::screenshot;
        case SDLK_g: return HostControl::flashGuard;
        case SDLK_h: return HostControl::hostKeys;
        case SDLK_RIGHT: return HostControl::nextPattern;
        case SDLK_LEFT: return HostControl::previousPattern;
        case SDLK_HOME: return HostControl::firstPattern;
        default: return HostControl::none;
    }
}

// Follows the same modifier rule as hostControlFor, which answers none for Alt+C.
bool isLookToggle(SDL_Keycode key, Uint16 modifiers) {
    return key == SDLK_c && (modifiers & KMOD_ALT) != 0 && (modifiers & KMOD_CTRL) == 0;
}

}  // namespace aw
