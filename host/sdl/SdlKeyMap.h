#pragma once
// Key presses in the window as keystrokes of the old keyboard. Keys that type text (letters,
// digits, the space bar) arrive as text and are taken from there; this map covers the rest:
// Esc, Enter, Backspace, Tab, Ctrl+letter and the keys without a character (character 0 and the
// key's scan code). Modifier keys alone give no keystroke.
#include <SDL.h>

#include <optional>
#include <string>

#include "host/run/HostControl.h"

namespace aw {

std::optional<std::string> keystrokeForKey(SDL_Keycode key, Uint16 modifiers);

// The keys the host keeps for itself, which the show never sees (HostKeys lists them): Alt+Enter
// (full screen and back), Alt+P (pause), Alt+F (fast forward), Alt+S (a screenshot), Alt+G (the
// flash guard), Alt+H (the host's keys), Alt+Right, Alt+Left and Alt+Home (the patterns).
HostControl hostControlFor(SDL_Keycode key, Uint16 modifiers);

// Alt+C: the host keeps it to switch the CRT look on and off (and the text "c" it types).
bool isLookToggle(SDL_Keycode key, Uint16 modifiers);

}  // namespace aw
