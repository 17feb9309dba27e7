// Text for a terminal in its encoding: the title's and the messages' dashes as UTF-8 only where
// the locale says UTF-8, and never a raw byte 0x80-0x9F, whatever the text holds.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include "host/outputs/TerminalText.h"

namespace aw {
namespace {

struct Case {
    const char* text;
    const char* ascii;
    const char* utf8;
};

// The program's own marks, a user's path, and bytes that are not UTF-8 or are C1 controls.
constexpr Case kCases[] = {
    {"Arc Weavers — 1/26 Four Circles — paused", "Arc Weavers - 1/26 Four Circles - paused",
     "Arc Weavers — 1/26 Four Circles — paused"},
    {"1–9, 640 × 480 … “it” ’s", "1-9, 640 x 480 ... \"it\" 's", "1–9, 640 × 480 … “it” ’s"},
    {"shots/café/日本", "shots/caf?/??", "shots/café/日本"},
    {"plain \x1b[1m ascii\t\n", "plain \x1b[1m ascii\t\n", "plain \x1b[1m ascii\t\n"},
    {"raw \x9d 0;x \x80\x94", "raw ? 0;x ??", "raw ? 0;x ??"},
    {"C1 as UTF-8: \xc2\x9d \xc2\x80", "C1 as UTF-8: ? ?", "C1 as UTF-8: ? ?"},
    {"overlong \xc0\xaf, surrogate \xed\xa0\x80, cut \xe2\x80", "overlong ??, surrogate ???, cut ??",
     "overlong ??, surrogate ???, cut ??"},
};

TEST(TerminalText, IsAsciiOrUtf8AsAsked) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        const std::string ascii = terminalText(c.text, TerminalEncoding::ascii);
        EXPECT_EQ(ascii, c.ascii);
        for (const char ch : ascii) EXPECT_LT(static_cast<unsigned char>(ch), 0x80);
        EXPECT_EQ(terminalText(c.text, TerminalEncoding::utf8), c.utf8);
    }
}

TEST(TerminalText, Utf8KeepsNoC1ControlEitherWay) {
    // Every two-byte sequence from U+0080 to U+07FF, and every byte from 0x80 alone.
    for (int cp = 0x80; cp < 0x800; ++cp) {
        const std::string one{static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
        const std::string out = terminalText(one, TerminalEncoding::utf8);
        if (cp < 0xA0) EXPECT_EQ(out, "?") << cp;
        else EXPECT_EQ(out, one) << cp;
    }
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const std::string alone(1, static_cast<char>(byte));
        EXPECT_EQ(terminalText(alone, TerminalEncoding::utf8), "?") << byte;
        EXPECT_EQ(terminalText(alone, TerminalEncoding::ascii), "?") << byte;
    }
}

// Sets LC_ALL for the test's own lifetime and puts it back.
class LocaleEnvironment {
public:
    explicit LocaleEnvironment(const char* value) {
        if (const char* was = std::getenv("LC_ALL")) before_ = was;
        if (value) setenv("LC_ALL", value, 1);
        else unsetenv("LC_ALL");
    }
    ~LocaleEnvironment() {
        if (before_) setenv("LC_ALL", before_->c_str(), 1);
        else unsetenv("LC_ALL");
    }

private:
    std::optional<std::string> before_;
};

TEST(TerminalText, TheLocaleSaysWhichEncoding) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the page has no locale of its environment";
#else
    struct LocaleCase {
        const char* lcAll;
        TerminalEncoding encoding;
    };
    for (const LocaleCase& c : {LocaleCase{"C", TerminalEncoding::ascii}, LocaleCase{"POSIX", TerminalEncoding::ascii},
                                LocaleCase{"C.UTF-8", TerminalEncoding::utf8}}) {
        SCOPED_TRACE(c.lcAll);
        LocaleEnvironment environment(c.lcAll);
        EXPECT_EQ(encodingFromLocale(), c.encoding);
    }
    // Reading the locale leaves the process's own as it was.
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
#endif
}

}  // namespace
}  // namespace aw
