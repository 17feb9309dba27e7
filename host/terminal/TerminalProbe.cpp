/*
 * Finds out what the terminal can draw, by two routes. guessFromEnvironment judges by environment
 * variables and chafa's terminal database; queryTerminal writes kTerminalQuery and collects the
 * replies, which parseAnswers sorts from keystrokes typed meanwhile. chooseGraphics then weighs
 * the two. The query needs a terminal that passes bytes on without waiting for a line end, which
 * queryBeforeTakeover arranges for the length of the call.
 */
#include "host/terminal/TerminalProbe.h"

#include <chafa.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "host/run/Interrupt.h"
#include "host/terminal/ControlSequence.h"

namespace aw {

namespace {

constexpr char kEsc = '\x1b';

// The '=' test keeps TERM from matching TERM_PROGRAM. The view points into the environment's own
// string and must not outlive it; an unset variable and an empty one look the same.
std::string_view environmentValue(const std::vector<std::string>& environment, std::string_view name) {
    for (const std::string& entry : environment) {
        if (entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 && entry[name.size()] == '=') {
            return std::string_view(entry).substr(name.size() + 1);
        }
    }
    return {};
}

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// The kitty query asks about a 1 x 1 image it does not keep; CSI 16 t asks for the cell size;
// CSI ? 2 ; 1 S for the largest sixel image; CSI c for the device attributes.
const std::string_view kTerminalQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[16t\x1b[?2;1S\x1b[c";

EnvironmentGuess guessFromEnvironment(const std::vector<std::string>& environment) {
    std::vector<gchar*> envp;
    for (const std::string& entry : environment) envp.push_back(const_cast<gchar*>(entry.c_str()));
    // chafa expects an envp array closed by a null pointer; the strings still belong to
    // `environment`.
    envp.push_back(nullptr);
    ChafaTermInfo* info = chafa_term_db_detect(chafa_term_db_get_default(), envp.data());
    auto has = [info](ChafaTermSeq seq) { return chafa_term_info_have_seq(info, seq) != FALSE; };
    auto value = [&environment](std::string_view name) { return environmentValue(environment, name); };

    EnvironmentGuess guess;
    const std::string_view term = value("TERM");
    // A multiplexer passes no images through, whatever the terminal around it can show.
    const bool multiplexer = !value("TMUX").empty() || term.starts_with("screen") || term.starts_with("tmux");
    if (!multiplexer) {
        if (has(CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1) || !value("KITTY_WINDOW_ID").empty() ||
            value("TERM_PROGRAM") == "ghostty") {
            guess.pixels = TerminalGraphics::kitty;
        } else if (has(CHAFA_TERM_SEQ_BEGIN_SIXELS)) {
            guess.pixels = TerminalGraphics::sixel;
        } else if (has(CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE)) {
            guess.pixels = TerminalGraphics::iterm;
        }
    }
    const std::string_view colorterm = value("COLORTERM");
    if (colorterm == "truecolor" || colorterm == "24bit" || has(CHAFA_TERM_SEQ_SET_COLOR_FG_DIRECT)) {
        guess.colours = ColourDepth::truecolor;
    } else if (has(CHAFA_TERM_SEQ_SET_COLOR_FG_256)) {
        guess.colours = ColourDepth::indexed256;
    }
    // The Linux console's fonts have the half blocks only; xterm's core fonts lack the sextants.
    if (term == "linux") guess.split = CellSplit::halves;
    else if (!value("XTERM_VERSION").empty()) guess.split = CellSplit::quadrants;
    // The lambda `has` reads info, so the reference is given up only after the last test.
    chafa_term_info_unref(info);
    return guess;
}

TerminalName terminalName(const std::vector<std::string>& environment) {
    const std::string_view term = environmentValue(environment, "TERM");
    if (term == "dumb") return TerminalName::dumb;
    return term.empty() ? TerminalName::unnamed : TerminalName::named;
}

// Sequences and keys that are no answer go to rest in the order they came, so that what was typed
// during the query can still be used: ESC [ A for the up arrow lands there whole.
TerminalAnswers parseAnswers(std::string_view bytes, std::string& rest) {
    TerminalAnswers answers;
    rest.clear();
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (bytes[i] != kEsc || i + 1 >= bytes.size()) {
            rest += bytes[i++];
            continue;
        }
        if (bytes[i + 1] == '[') {
            std::size_t end = i + 2;
            while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7e)) ++end;
            // Cut off in mid-sequence, so left in rest for now. queryTerminal parses the whole
            // buffer again after each read and recognises the sequence once its end has arrived.
            if (end >= bytes.size()) {
                rest.append(bytes.substr(i));
                break;
            }
            const std::string_view params = bytes.substr(i + 2, end - i - 2);
            const char final = bytes[end];
            bool answer = true;
            // The query asks for the device attributes last, so this reply ends the wait, even on
            // a terminal that ignores the other questions. Attribute 4 means sixel: ESC[?62;4c
            // sets it.
            if (final == 'c' && params.starts_with('?')) {
                answers.complete = true;
                for (int n : controlParameters(params.substr(1)))
                    if (n == 4) answers.sixel = true;
            } else if (final == 't' && params.starts_with("6;")) {
                // Height comes before width: 6;16;8 is a cell 16 pixels high and 8 wide.
                const std::vector<int> v = controlParameters(params);
                if (v.size() == 3 && v[1] > 0 && v[2] > 0) answers.cellHeight = v[1], answers.cellWidth = v[2];
            } else if (final == 'S' && params.starts_with("?2;")) {
                // The second number is the status, 0 for success: ?2;0;1000;800 allows images up
                // to 1000 x 800.
                const std::vector<int> v = controlParameters(params.substr(1));
                if (v.size() == 4 && v[1] == 0) answers.sixelMaxWidth = v[2], answers.sixelMaxHeight = v[3];
            } else {
                answer = false;
            }
            if (!answer) rest.append(bytes.substr(i, end + 1 - i));
            i = end + 1;
        } else if (bytes[i + 1] == '_') {
            const std::size_t end = bytes.find("\x1b\\", i + 2);
            if (end == std::string_view::npos) {
                rest.append(bytes.substr(i));
                break;
            }
            const std::string_view body = bytes.substr(i + 2, end - i - 2);
            // The id 31 is the one the query sent. Any other string of this kind is dropped and
            // does not reach rest.
            if (body.starts_with("Gi=31;") && body.substr(6).starts_with("OK")) answers.kitty = true;
            i = end + 2;
        } else {
            // Only the ESC is passed on here; the byte after it is looked at afresh in the next
            // round.
            rest += bytes[i++];
        }
    }
    return answers;
}

TerminalAnswers queryTerminal(int in, int out, int waitMs, std::string& rest) {
    // write may take only part of the query, and a signal may interrupt it; any other failure
    // gives empty answers at once.
    for (std::size_t done = 0; done < kTerminalQuery.size();) {
        const ssize_t n = write(out, kTerminalQuery.data() + done, kTerminalQuery.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return parseAnswers("", rest);
        done += static_cast<std::size_t>(n);
    }
    const std::int64_t deadline = nowMs() + waitMs;
    std::string bytes;
    TerminalAnswers answers = parseAnswers(bytes, rest);
    for (std::int64_t left = waitMs; left > 0 && !answers.complete && !pendingInterrupt(); left = deadline - nowMs()) {
        pollfd fd{in, POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(left)) <= 0) continue;
        char buf[512];
        const ssize_t n = read(in, buf, sizeof buf);
        if (n <= 0) continue;
        bytes.append(buf, static_cast<std::size_t>(n));
        // parseAnswers clears rest first, so parsing everything again does not double the typed
        // bytes.
        answers = parseAnswers(bytes, rest);
    }
    return answers;
}

TerminalAnswers queryBeforeTakeover(int in, int out, int waitMs, std::string& rest) {
    termios saved{};
    if (tcgetattr(in, &saved) != 0) return parseAnswers("", rest);
    termios quiet = saved;
    // Without ICANON the replies can be read though no line end follows them, and without ECHO
    // they do not appear on the screen.
    quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    quiet.c_cc[VMIN] = 0;
    quiet.c_cc[VTIME] = 0;
    tcsetattr(in, TCSANOW, &quiet);
    const TerminalAnswers answers = queryTerminal(in, out, waitMs, rest);
    tcsetattr(in, TCSANOW, &saved);
    return answers;
}

TerminalGraphics chooseGraphics(TerminalGraphics asked, const EnvironmentGuess& guess, const TerminalAnswers& answers) {
    // An explicit choice wins over both sources. Otherwise either one is enough, with kitty before
    // sixel; iTerm2 rests on the environment alone, as the query has no question for it.
    if (asked != TerminalGraphics::automatic) return asked;
    if (answers.kitty || guess.pixels == TerminalGraphics::kitty) return TerminalGraphics::kitty;
    if (answers.sixel || guess.pixels == TerminalGraphics::sixel) return TerminalGraphics::sixel;
    if (guess.pixels == TerminalGraphics::iterm) return TerminalGraphics::iterm;
    return TerminalGraphics::symbols;
}

}  // namespace aw
