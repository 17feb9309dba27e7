/*
 * Carries calls between the show's C++ code and the page's JavaScript object. Each EM_JS or
 * EM_ASYNC_JS body is the JavaScript half, and the functions in aw::page wrap them, turning
 * strings, optionals and lists into the numbers and C strings that can cross. Plain calls return
 * at once, while the three waits suspend the C++ stack through Asyncify until a promise settles.
 * Text coming in is measured first and then copied into a buffer of that size; text going out is
 * read from memory during the call. The flash guard's flag is the one piece of state kept here,
 * written by both sides.
 */
#include "host/web/PageBridge.h"

#include <emscripten.h>

#include <cmath>
#include <vector>

#include "host/options/KeyScript.h"

// The page's side of each call lives in web/bridge.js as the object Aw.bridge.

EM_JS(double, aw_page_now_ms, (), { return Aw.bridge.now(); });
EM_JS(double, aw_page_start_time_of_day, (), { return Aw.bridge.startTimeOfDay(); });
EM_JS(int, aw_page_query_length, (), { return lengthBytesUTF8(location.search); });
EM_JS(void, aw_page_query, (char* out, int size), { stringToUTF8(location.search, out, size); });
EM_JS(int, aw_page_hash_length, (), { return lengthBytesUTF8(location.hash); });
EM_JS(void, aw_page_hash, (char* out, int size), { stringToUTF8(location.hash, out, size); });
EM_JS(int, aw_page_held, (), { return Aw.bridge.held() ? 1 : 0; });

// A keystroke as the page typed it: -1 for none; a character code 0-255; or 256 when it is a key
// of the key script by name (written to `name`).
EM_JS(int, aw_page_take_key, (char* name, int size), {
    const key = Aw.bridge.takeKey();
    if (key === null) return -1;
    if (key.length === 1) return key.charCodeAt(0) & 255;
    stringToUTF8(key, name, size);
    return 256;
});

EM_JS(void, aw_page_pressed, (int first, int second, int length), {
    Aw.bridge.pressed(length === 2 ? [first, second] : [first]);
});

// The subarray is a view of the program's memory, not a copy: width * height * 4 bytes from rgba,
// so 1,024,000 for 640 x 400. The caller still owns the pixels, and a later change to them shows
// through the view.
EM_JS(void, aw_page_present, (const std::uint8_t* rgba, int width, int height, double emulatedSeconds), {
    Aw.bridge.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, emulatedSeconds);
});

// Both waits note how much of the saved-stack buffer the show's call stack took, which the
// browser test reports.
EM_ASYNC_JS(void, aw_page_wait_for_refresh, (), {
    await Aw.bridge.nextRefresh();
    Aw.bridge.noteSavedStack(HEAP32[Asyncify.currData >> 2] - (Asyncify.currData + 12));
});
// The count is taken after the await because the stack is saved only once control has left the C++
// code. The first word at currData is the current end of the saved data, which begins after a
// 12-byte header, so the difference is the bytes used.
EM_ASYNC_JS(void, aw_page_wait_for_key, (int milliseconds), {
    await Aw.bridge.keyOrTimeout(milliseconds);
    Aw.bridge.noteSavedStack(HEAP32[Asyncify.currData >> 2] - (Asyncify.currData + 12));
});

EM_JS(void, aw_page_look, (const char* json), {
    if (Aw.crt) Aw.crt.configure(JSON.parse(UTF8ToString(json)));
});

EM_ASYNC_JS(void, aw_page_wait_while_held, (), {
    await Aw.bridge.resumed();
    Aw.bridge.noteSavedStack(HEAP32[Asyncify.currData >> 2] - (Asyncify.currData + 12));
});

EM_JS(void, aw_page_scene, (int row, const char* name), { Aw.bridge.scene(row, UTF8ToString(name)); });
EM_JS(void, aw_page_waiting, (int waiting), { Aw.bridge.waiting(waiting !== 0); });
EM_JS(void, aw_page_ended, (int status, const char* message), { Aw.bridge.ended(status, UTF8ToString(message)); });
// The names arrive as one string with a line break between them, so a name must not contain one
// itself.
EM_JS(void, aw_page_patterns, (const char* names), { Aw.bridge.patterns(UTF8ToString(names).split("\n")); });
EM_JS(void, aw_page_left_aside, (const char* names, const char* takes), {
    Aw.bridge.leftAside(UTF8ToString(names).split("\n"), UTF8ToString(takes));
});
// `given` has three states: negative becomes null (the address says nothing), 0 false, and other
// values true.
EM_JS(int, aw_page_flash_guard, (int given, int kiosk), {
    return Aw.bridge.flashGuard(given < 0 ? null : given !== 0, kiosk !== 0) ? 1 : 0;
});

namespace {
// Set from the page's answer at the start and again by each call of the exported switch;
// flashGuardOn() reads the latest value.
bool flashGuardOn_ = false;
}  // namespace

// The page's switch for the flash guard (Module._aw_flash_guard), at any moment of the show.
extern "C" EMSCRIPTEN_KEEPALIVE void aw_flash_guard(int on) { flashGuardOn_ = on != 0; }
// What the show's host holds of it (the browser test reads it back).
extern "C" EMSCRIPTEN_KEEPALIVE int aw_flash_guard_on() { return flashGuardOn_ ? 1 : 0; }

EM_JS(void, aw_page_starting_at, (int row), { Aw.bridge.startingAt(row); });
EM_JS(void, aw_page_passing, (int row), { Aw.bridge.passing(row); });
EM_JS(void, aw_page_arrived, (const char* arguments), { Aw.bridge.arrived(UTF8ToString(arguments)); });

namespace aw::page {

std::int64_t now() { return std::llround(aw_page_now_ms() * 1e6); }

double startTimeOfDay() { return aw_page_start_time_of_day(); }

// The length leaves out the closing NUL, hence the extra byte: "?speed=2" measures 8 and needs 9,
// or stringToUTF8 would drop the last character. An empty search part gives a buffer of 1 and an
// empty string.
std::string query() {
    std::vector<char> buffer(static_cast<std::size_t>(aw_page_query_length()) + 1);
    aw_page_query(buffer.data(), static_cast<int>(buffer.size()));
    return buffer.data();
}

std::string hash() {
    std::vector<char> buffer(static_cast<std::size_t>(aw_page_hash_length()) + 1);
    aw_page_hash(buffer.data(), static_cast<int>(buffer.size()));
    return buffer.data();
}

bool held() { return aw_page_held() != 0; }

void waitWhileHeld() { aw_page_wait_while_held(); }

// Takes keys until one yields a keystroke or the page has none left; it does not wait. A code
// below 256 is the byte itself, and 256 means the name has to be looked up. The page is told of a
// key only after it has become a keystroke, so skipped names are not reported.
std::optional<std::string> takeKeystroke() {
    for (;;) {
        char name[16] = {};
        const int code = aw_page_take_key(name, sizeof name);
        if (code < 0) return std::nullopt;
        std::optional<std::string> stroke;
        if (code < 256) stroke = std::string(1, static_cast<char>(code));
        else stroke = keystrokeForName(name);
        // A name the key script does not know has no keystroke: take the next key.
        if (!stroke) continue;
        // Goes through unsigned char so that byte 0xE0 reaches the page as 224, not as -32 where
        // char is signed.
        const auto byte = [&](std::size_t i) { return static_cast<int>(static_cast<unsigned char>((*stroke)[i])); };
        aw_page_pressed(byte(0), stroke->size() > 1 ? byte(1) : 0, static_cast<int>(stroke->size()));
        return stroke;
    }
}

void presentRgba(const std::uint8_t* rgba, int width, int height, double emulatedSeconds) {
    aw_page_present(rgba, width, height, emulatedSeconds);
}

namespace {

// Quotes text for JSON.parse, which rejects raw control characters inside a string. Line breaks
// survive as \n, which shader source needs for its preprocessor lines; other control characters,
// tabs included, become spaces. The unsigned cast keeps UTF-8 bytes from 0x80 up from counting as
// control characters where char is signed.
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\', out += c;
        else if (c == '\n') out += "\\n";
        else if (static_cast<unsigned char>(c) < 0x20) out += ' ';
        else out += c;
    }
    return out + "\"";
}

}  // namespace

void chooseLook(const LookChoice& look) {
    std::string parameters;
    for (std::size_t i = 0; i < kCrtParameters.size(); ++i) {
        // The index i ties a parameter's name to its value, so look.value() must follow the order
        // of kCrtParameters.
        parameters += (i ? "," : "") + std::string("{\"uniform\":") + jsonString(crtUniformName(kCrtParameters[i])) +
                      ",\"value\":" + std::to_string(look.value(i)) + "}";
    }
    const std::string json = "{\"shader\":" + jsonString(crtShaderSource()) +
                             ",\"sharpDefines\":" + jsonString(crtSharpDefines()) +
                             ",\"glowPassDefines\":" + jsonString(crtGlowPassDefines()) +
                             ",\"lookDefines\":" + jsonString(crtLookDefines(look)) +
                             ",\"hasGlow\":" + (crtHasGlow(look) ? "true" : "false") +
                             ",\"glowDivisor\":" + std::to_string(kCrtGlowDivisor) +
                             ",\"minRowsPerLine\":" + std::to_string(kCrtMinRowsPerLine) +
                             ",\"on\":" + (look.crt ? "true" : "false") + ",\"parameters\":[" + parameters + "]}";
    aw_page_look(json.c_str());
}

void waitForRefresh() { aw_page_wait_for_refresh(); }

void waitForKeyOrTimeout(int milliseconds) { aw_page_wait_for_key(milliseconds); }

void sceneChanged(int row, const std::string& name) { aw_page_scene(row, name.c_str()); }

void waitingChanged(bool waiting) { aw_page_waiting(waiting ? 1 : 0); }

void showEnded(int status, const std::string& message) { aw_page_ended(status, message.c_str()); }

void leftAside(const std::vector<std::string>& names, const std::string& takes) {
    // Without this return an empty list would reach the page as "", which split("\n") turns into
    // one empty name.
    if (names.empty()) return;
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : "\n") + name;
    aw_page_left_aside(joined.c_str(), takes.c_str());
}

void chooseFlashGuard(std::optional<bool> given, bool kiosk) {
    // An absent choice crosses as -1, on as 1 and off as 0; the page's decision comes back as the
    // flag's starting value.
    flashGuardOn_ = aw_page_flash_guard(given ? (*given ? 1 : 0) : -1, kiosk ? 1 : 0) != 0;
}

bool flashGuardOn() { return flashGuardOn_; }

void describePatterns(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : "\n") + name;
    aw_page_patterns(joined.c_str());
}

void startingAt(int row) { aw_page_starting_at(row); }

void passing(int row) { aw_page_passing(row); }

void arrived(const std::string& arguments) { aw_page_arrived(arguments.c_str()); }

}  // namespace aw::page
