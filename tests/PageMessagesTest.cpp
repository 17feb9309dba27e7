// The page's messages speak of the address in its own words (a parameter, never a command-line
// option), and show what came in it escaped: every control character, NUL included, and every
// character that turns the text's direction.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "host/options/CommandLine.h"
#include "host/options/PageAddress.h"
#include "host/options/PrintableText.h"

namespace aw {
namespace {

std::string pageMessage(const std::string& search) {
    try {
        pageOptions(search);
    } catch (const UsageError& e) {
        return e.what();
    }
    return "(accepted)";
}

TEST(PageMessages, NameThePagesParametersInItsOwnWords) {
    const struct {
        const char* search;
        const char* message;
    } cases[] = {
        {"?look-set=glow=0.3&look-set=glow=0.4",
         "\"look-set=glow=0.4\" in the address gives its setting a second time: give each setting once."},
        {"?without-mode=320x200x4&without-mode=320x200x4",
         "\"without-mode=320x200x4\" in the address gives its mode a second time: give each mode once."},
        {"?auto-hold=3", "?auto-hold needs ?auto"},
        {"?auto-endless=3", "?auto-endless needs ?auto"},
    };
    for (const auto& c : cases) EXPECT_EQ(pageMessage(c.search), c.message) << c.search;
    for (const auto& c : cases) EXPECT_EQ(std::string(c.message).find("--"), std::string::npos);
}

TEST(PageMessages, EscapeEveryControlAndDirectionCharacterAndKeepTheirQuotesBalanced) {
    const char* searches[] = {"?keys=space%00x",    "?keys=%E2%80%AEab",  "?speed=%E2%80%AE", "?speed=%E2%81%A6",
                              "?keys=a%E2%80%8Fb",  "?start-time=%1B[2J", "?look=%C2%9B",     "?pattern=%00",
                              "?look-set=glow%00=1"};
    for (const char* search : searches) {
        const std::string message = pageMessage(search);
        ASSERT_NE(message, "(accepted)") << search;
        for (std::size_t i = 0; i < message.size(); ++i) {
            const auto c = static_cast<unsigned char>(message[i]);
            EXPECT_FALSE(c < 0x20 || c == 0x7f) << search << ": " << message;
            EXPECT_FALSE(c == 0xe2 && i + 2 < message.size() && (message[i + 1] & 0xfe) == '\x80') << search;
        }
        EXPECT_EQ(std::count(message.begin(), message.end(), '"') % 2, 0) << search << ": " << message;
    }
}

TEST(PrintableText, EscapesTheCharactersThatTurnTextsDirectionAndNothingNearThem) {
    const struct {
        std::string text, shown;
    } cases[] = {
        {"a\xe2\x80\xae" "b", "a\\xe2\\x80\\xaeb"},      // right-to-left override
        {"\xe2\x80\xaa", "\\xe2\\x80\\xaa"},             // left-to-right embedding
        {"\xe2\x81\xa6\xe2\x81\xa9", "\\xe2\\x81\\xa6\\xe2\\x81\\xa9"},  // an isolate and its end
        {"\xe2\x80\x8e\xe2\x80\x8f", "\\xe2\\x80\\x8e\\xe2\\x80\\x8f"},  // the marks
        {std::string("x\0y", 3), "x\\x00y"},
        {"\xe2\x80\x94 \xe2\x80\xa9 \xe2\x81\xa0 \xe2\x80\x8d", "\xe2\x80\x94 \xe2\x80\xa9 \xe2\x81\xa0 \xe2\x80\x8d"},
        {"\xe2\x80", "\xe2\x80"},  // cut short: stays as it is
    };
    for (const auto& c : cases) EXPECT_EQ(printable(c.text), c.shown);
}

}  // namespace
}  // namespace aw
