// XScreenSaver's settings file for the hack (packaging/arcweavers.xml) against the option table:
// each slider within its option's range with the option's default, each choice one of the
// option's, and every argument the file can give taken by the hack.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "host/options/OptionTable.h"
#include "host/program/SaverArguments.h"

namespace aw {
namespace {

// A file that cannot be opened gives an empty text; the tests then fail where they ask for at
// least one element.
std::string settingsFile() {
    std::ifstream in(AW_SAVER_SETTINGS);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The value of name="..." in an element (a name that starts the element's text or follows a space).
std::string attribute(const std::string& element, const std::string& name) {
    // The key ends in =" so that "arg" does not match arg-set="...".
    const std::string key = name + "=\"";
    for (std::size_t at = element.find(key); at != std::string::npos; at = element.find(key, at + 1)) {
        // Passes over a match inside a longer name: "set" would be found at the end of arg-set=",
        // where the character before it is a dash.
        if (at > 0 && element[at - 1] != ' ' && element[at - 1] != '\n' && element[at - 1] != '\t') continue;
        const std::size_t start = at + key.size(), end = element.find('"', start);
        // A value without its closing quote reads as empty, the same as a missing attribute, so
        // callers cannot tell the two apart.
        return end == std::string::npos ? "" : element.substr(start, end - start);
    }
    return "";
}

// Each <tag ...> element's opening, whole.
std::vector<std::string> elements(const std::string& text, const std::string& tag) {
    std::vector<std::string> found;
    const std::string open = "<" + tag;
    for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
        // The tag's name must end here, or "option" would also match "<options". At the end of the
        // text the null character fails the test below.
        const char next = at + open.size() < text.size() ? text[at + open.size()] : '\0';
        if (next != ' ' && next != '>' && next != '/' && next != '\n' && next != '\t') continue;
        const std::size_t end = text.find('>', at);
        // With no '>' after this one, no later element can be closed either.
        if (end == std::string::npos) break;
        found.push_back(text.substr(at, end - at + 1));
    }
    return found;
}

// Splits at white space only and knows no quotes, so a value with a space in it would become two
// words.
std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

TEST(SaverSettings, TheCommandIsTheHacksRootWindow) {
    const std::vector<std::string> commands = elements(settingsFile(), "command");
    // Stops the test before commands[0] is read from an empty list.
    ASSERT_EQ(commands.size(), 1u);
    const std::vector<std::string> args = words(attribute(commands[0], "arg"));
    EXPECT_TRUE(isSaverCommandLine(args));
    EXPECT_EQ(parseSaverCommandLine(args, nullptr).target.kind, SaverTarget::Kind::rootWindow);
}

// A slider may cover less than its option's range but never more, and its default must equal the
// option's exactly.
TEST(SaverSettings, SlidersKeepToTheirOptionsRangeAndDefault) {
    const std::vector<std::string> numbers = elements(settingsFile(), "number");
    ASSERT_FALSE(numbers.empty());
    for (const std::string& number : numbers) {
        SCOPED_TRACE(number);
        const std::vector<std::string> arg = words(attribute(number, "arg"));
        ASSERT_EQ(arg.size(), 2u);
        // The "%" is where the slider's value goes; below, the low and high values are put in its
        // place.
        ASSERT_EQ(arg[1], "%");
        const OptionRow* row = findOption(arg[0]);
        ASSERT_NE(row, nullptr);
        // stod throws on an empty string, so a slider that lacks either end fails the test.
        const double low = std::stod(attribute(number, "low")), high = std::stod(attribute(number, "high"));
        EXPECT_GE(low, row->low);
        EXPECT_LE(high, row->high);
        ASSERT_TRUE(row->byDefault);
        EXPECT_EQ(std::stod(attribute(number, "default")), *row->byDefault);
        // Both ends also go through the hack's own parser as the file spells them, which the
        // comparison of numbers above does not check.
        for (const std::string& value : {attribute(number, "low"), attribute(number, "high")}) {
            EXPECT_NO_THROW(parseSaverCommandLine({"--root", arg[0], value}, nullptr)) << value;
        }
    }
}

// Gathers every argument the selects and switches can add, then parses each on its own after
// "--root".
TEST(SaverSettings, ChoicesAndSwitchesAreTheOptionsOwn) {
    const std::string text = settingsFile();
    std::vector<std::string> given;
    for (const char* tag : {"option", "boolean"}) {
        for (const std::string& e : elements(text, tag)) {
            for (const char* kind : {"arg-set", "arg-unset"}) {
                if (const std::string arg = attribute(e, kind); !arg.empty()) given.push_back(arg);
            }
        }
    }
    // Without this, a file that gave no arguments would pass with nothing checked.
    ASSERT_FALSE(given.empty());
    for (const std::string& arg : given) {
        SCOPED_TRACE(arg);
        std::vector<std::string> args = words(arg);
        // Each argument is tried as part of a command line that asks for the hack.
        args.insert(args.begin(), "--root");
        EXPECT_NO_THROW(parseSaverCommandLine(args, nullptr));
    }
    // The select's entry without an argument is the option's default: the first of the looks.
    const std::vector<std::string> looks = elements(text, "option");
    ASSERT_FALSE(looks.empty());
    EXPECT_EQ(attribute(looks[0], "arg-set"), "");
    // The default of --look is held as a number, the index of its name in kLookNames, so the first
    // entry's id must be spelled as that name.
    EXPECT_EQ(attribute(looks[0], "id"), kLookNames[static_cast<std::size_t>(*optionRow("--look").byDefault)]);
}

}  // namespace
}  // namespace aw
