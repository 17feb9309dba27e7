// Where screenshots go without --snapshot: the pictures folder of user-dirs.dirs, else ~/Pictures,
// else the current folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/outputs/PicturesFolder.h"

namespace aw {
namespace {

namespace fs = std::filesystem;

// Each text is a whole user-dirs.dirs file, read with /home/u as the home folder; an empty result
// means it holds no usable setting. The value follows shell quoting: unquoted, it ends at the
// space before a comment, while inside quotes a space is kept and \" gives a plain quote. A
// trailing slash is dropped, so "/srv/photos/" gives /srv/photos, and the last line needs no
// newline.
TEST(PicturesFolder, ReadsTheLineAsTheShellWould) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/u/Pictures"},
        {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         "/home/u/Bilder"},
        {"XDG_PICTURES_DIR=\"${HOME}/My Pictures\"", "/home/u/My Pictures"},
        {"XDG_PICTURES_DIR=\"/srv/photos/\"\n", "/srv/photos"},
        {"  XDG_PICTURES_DIR=$HOME/p # a comment\n", "/home/u/p"},
        {"XDG_PICTURES_DIR=\"$HOME/a\\\"b\"\n", "/home/u/a\"b"},
        {"XDG_PICTURES_DIR=\"$HOME/one\"\nXDG_PICTURES_DIR=\"$HOME/two\"\n", "/home/u/two"},  // the last counts
        {"XDG_PICTURES_DIR=\"Pictures\"\n", ""},                                            // not absolute
        {"XDG_PICTURES_DIR=\"$HOMEWARD/x\"\n", ""},                                         // another variable
        {"#XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", ""},
        {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(picturesFolderInUserDirs(c.text, "/home/u"), c.expected) << c.text;
    // With an empty home the result must be empty too, not "/Pictures" at the root of the file
    // system.
    EXPECT_EQ(picturesFolderInUserDirs("XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", ""), "") << "no HOME to expand";
}

// Gives each test its own folder tree with a made-up home inside, so results don't depend on the
// folders of whoever runs the tests.
class PicturesFolderPlaces : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps simultaneous runs apart, and the test name keeps tests of one
        // process apart.
        root = fs::temp_directory_path() / ("aw-pictures-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "home");
        home = (root / "home").string();
    }
    void TearDown() override { fs::remove_all(root); }
    // An ofstream doesn't create missing folders, so the parents come first. The temporary stream
    // closes at the end of its statement, so the text is in the file before picturesFolder reads
    // it.
    void write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    fs::path root;
    std::string home;
};

// A folder counts only if it exists, and ~/Shots only if a file names it: in the fourth case it
// exists unnamed, and ~/Pictures wins.
TEST_F(PicturesFolderPlaces, TheNamedFolderThenPicturesThenHere) {
    const std::string line = "XDG_PICTURES_DIR=\"$HOME/Shots\"\n";
    struct Case {
        const char* what;
        bool userDirs;        // ~/.config/user-dirs.dirs names ~/Shots
        bool configHome;      // ... or $XDG_CONFIG_HOME/user-dirs.dirs does
        bool shotsExists;     // ~/Shots is there
        bool picturesExists;  // ~/Pictures is there
        const char* expected; // under home, or "." for the current folder
    };
    const Case cases[] = {
        {"the folder user-dirs.dirs names", true, false, true, true, "Shots"},
        {"the file under XDG_CONFIG_HOME", false, true, true, true, "Shots"},
        {"a named folder that is not there", true, false, false, true, "Pictures"},
        {"no user-dirs.dirs", false, false, true, true, "Pictures"},
        {"nothing at all", false, false, false, false, "."},
        {"a named folder missing, no ~/Pictures", true, false, false, false, "."},
    };
    for (const Case& c : cases) {
        // The cases share one root, so it is emptied each time; otherwise the Shots folder of the
        // first case would still be there for the third, which expects Pictures.
        fs::remove_all(root);
        fs::create_directories(root / "home");
        if (c.userDirs) write(root / "home/.config/user-dirs.dirs", line);
        if (c.configHome) write(root / "config/user-dirs.dirs", line);
        if (c.shotsExists) fs::create_directories(root / "home/Shots");
        if (c.picturesExists) fs::create_directories(root / "home/Pictures");
        // An empty second value stands for XDG_CONFIG_HOME not being set, which leads to
        // ~/.config.
        const UserPlaces places{home, c.configHome ? (root / "config").string() : ""};
        const std::string expected = std::string(c.expected) == "." ? "." : home + "/" + c.expected;
        EXPECT_EQ(picturesFolder(places), expected) << c.what;
    }
}

TEST_F(PicturesFolderPlaces, AConfigHomeThatIsSetTakesThePlaceOfDotConfig) {
    write(root / "home/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Old\"\n");
    fs::create_directories(root / "home/Old");
    fs::create_directories(root / "config");  // set, with no user-dirs.dirs in it
    // Old exists and is named under ~/.config, so a fall back to that file would return it. With
    // no ~/Pictures either, the current folder is left.
    EXPECT_EQ(picturesFolder({home, (root / "config").string()}), ".");
    // A relative XDG_CONFIG_HOME is no setting: ~/.config is read.
    EXPECT_EQ(picturesFolder({home, "relative/config"}), home + "/Old");
    EXPECT_EQ(picturesFolder({"", ""}), ".") << "no HOME";
}

}  // namespace
}  // namespace aw
