#pragma once
// The host's own controls (Alt+Enter, Alt+P, Alt+F, Alt+S), which the show never sees.
namespace aw {

enum class HostControl { none, fullscreen, pause, fastForward, screenshot };

}  // namespace aw
