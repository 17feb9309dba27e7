#pragma once
// Where Alt+S puts a screenshot when no --snapshot folder is given: the desktop's pictures folder
// as xdg-user-dir names it (XDG_PICTURES_DIR in user-dirs.dirs, under $XDG_CONFIG_HOME or else
// ~/.config), else ~/Pictures, else the current folder. A folder named but not there is passed
// over, so that a screenshot does not fail for a setting left behind.
#include <string>
#include <string_view>

namespace aw {

struct UserPlaces {
    std::string home;        // $HOME, "" when unset
    std::string configHome;  // $XDG_CONFIG_HOME, "" when unset
};

UserPlaces userPlacesFromEnvironment();

// The pictures folder a user-dirs.dirs file names ("$HOME/..." expanded, or an absolute path), or
// "" when it names none. As the shell that reads the file would, the last line for it counts.
std::string picturesFolderInUserDirs(std::string_view fileText, const std::string& home);

// The folder for screenshots: always one that exists ("." at the last).
std::string picturesFolder(const UserPlaces& places);

}  // namespace aw
