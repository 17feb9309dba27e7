// XScreenSaver's settings file for the hack (packaging/arcweavers.xml) against the option table:
// each slider within its option's range with the option's default, each choice one of the
// option's, and every argument the file can give taken by the hack.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "host/options/OptionTable.h"
#include "host/program/SaverArguments.h"

namespace aw {
namespace {

std::string settingsFile() {
    std::ifstream in(AW_SAVER_SETTINGS);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string attribute(const std::string& element, const std::string& name) {
    std::smatch m;
    const std::regex pattern("\\b" + name + "=\"([^\"]*)\"");
    return std::regex_search(element, m, pattern) ? m[1].str() : "";
}

std::vector<std::string> elements(const std::string& text, const std::string& tag) {
    std::vector<std::string> found;
    const std::regex pattern("<" + tag + "\\b[^>]*>");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it) {
        found.push_back(it->str());
    }
    return found;
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

TEST(SaverSettings, TheCommandIsTheHacksRootWindow) {
    const std::vector<std::string> commands = elements(settingsFile(), "command");
    ASSERT_EQ(commands.size(), 1u);
    const std::vector<std::string> args = words(attribute(commands[0], "arg"));
    EXPECT_TRUE(isSaverCommandLine(args));
    EXPECT_EQ(parseSaverCommandLine(args, nullptr).target.kind, SaverTarget::Kind::rootWindow);
}

TEST(SaverSettings, SlidersKeepToTheirOptionsRangeAndDefault) {
    const std::vector<std::string> numbers = elements(settingsFile(), "number");
    ASSERT_FALSE(numbers.empty());
    for (const std::string& number : numbers) {
        SCOPED_TRACE(number);
        const std::vector<std::string> arg = words(attribute(number, "arg"));
        ASSERT_EQ(arg.size(), 2u);
        ASSERT_EQ(arg[1], "%");
        const OptionRow* row = findOption(arg[0]);
        ASSERT_NE(row, nullptr);
        const double low = std::stod(attribute(number, "low")), high = std::stod(attribute(number, "high"));
        EXPECT_GE(low, row->low);
        EXPECT_LE(high, row->high);
        ASSERT_TRUE(row->byDefault);
        EXPECT_EQ(std::stod(attribute(number, "default")), *row->byDefault);
        for (const std::string& value : {attribute(number, "low"), attribute(number, "high")}) {
            EXPECT_NO_THROW(parseSaverCommandLine({"--root", arg[0], value}, nullptr)) << value;
        }
    }
}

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
    ASSERT_FALSE(given.empty());
    for (const std::string& arg : given) {
        SCOPED_TRACE(arg);
        std::vector<std::string> args = words(arg);
        args.insert(args.begin(), "--root");
        EXPECT_NO_THROW(parseSaverCommandLine(args, nullptr));
    }
    // The select's entry without an argument is the option's default: the first of the looks.
    const std::vector<std::string> looks = elements(text, "option");
    ASSERT_FALSE(looks.empty());
    EXPECT_EQ(attribute(looks[0], "arg-set"), "");
    EXPECT_EQ(attribute(looks[0], "id"), kLookNames[static_cast<std::size_t>(*optionRow("--look").byDefault)]);
}

}  // namespace
}  // namespace aw
