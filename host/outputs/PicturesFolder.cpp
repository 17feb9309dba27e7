/*
 * Chooses a folder for pictures from the user's environment. picturesFolder finds the
 * configuration folder, has the text of user-dirs.dirs searched for the pictures line, and tests
 * the answer on disk before falling back to simpler choices. An unreadable file or an unset
 * variable becomes an empty string on the way, which the next step treats as no answer.
 */
#include "host/outputs/PicturesFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace aw {

namespace {

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    return value ? value : "";
}

bool isFolder(const std::string& path) {
    std::error_code ec;
    // With the error code given, a path that cannot be examined counts as no folder instead of
    // throwing.
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A value as the shell reads it: quotes removed, a backslash keeping the character after it.
std::string unquoted(std::string_view value) {
    std::string out;
    bool quoted = false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // The quote only switches the state, so "$HOME/My Pics" keeps its space, while a space,
        // tab or # outside quotes ends the value.
        if (c == '"') quoted = !quoted;
        else if (c == '\\' && i + 1 < value.size()) out += value[++i];
        else if (!quoted && (c == ' ' || c == '\t' || c == '#')) break;
        else out += c;
    }
    return out;
}

}  // namespace

UserPlaces userPlacesFromEnvironment() { return {environmentValue("HOME"), environmentValue("XDG_CONFIG_HOME")}; }

std::string picturesFolderInUserDirs(std::string_view fileText, const std::string& home) {
    constexpr std::string_view kName = "XDG_PICTURES_DIR=";
    std::string found;
    std::size_t start = 0;
    while (start < fileText.size()) {
        std::size_t end = fileText.find('\n', start);
        if (end == std::string_view::npos) end = fileText.size();
        std::string_view line = fileText.substr(start, end - start);
        start = end + 1;
        // On a blank line the search gives npos, which min brings down to the line's length, so
        // that remove_prefix stays in range.
        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        if (!line.starts_with(kName)) continue;
        std::string value = unquoted(line.substr(kName.size()));
        for (std::string_view prefix : {"$HOME", "${HOME}"}) {
            // The name must end there or go on with a slash: with the home /home/u, $HOME/Pics
            // becomes /home/u/Pics, but $HOMEPics is not expanded. With no home the value is
            // emptied and the line sets nothing.
            if (value.starts_with(prefix) && (value.size() == prefix.size() || value[prefix.size()] == '/')) {
                value = home.empty() ? "" : home + value.substr(prefix.size());
                break;
            }
        }
        while (value.size() > 1 && value.back() == '/') value.pop_back();
        // Anything else than an absolute path is no setting (the format allows no other).
        if (value.starts_with('/')) found = value;
    }
    return found;
}

std::string picturesFolder(const UserPlaces& places) {
    // A relative configuration folder is treated like an unset one, so the result does not depend
    // on the current folder.
    const bool relativeConfig = places.configHome.empty() || places.configHome[0] != '/';
    const std::string config = relativeConfig ? (places.home.empty() ? "" : places.home + "/.config") : places.configHome;
    if (!config.empty()) {
        const std::string named = picturesFolderInUserDirs(fileText(config + "/user-dirs.dirs"), places.home);
        // An empty answer fails this test too, so a file without the setting leads on to
        // ~/Pictures.
        if (isFolder(named)) return named;
    }
    if (!places.home.empty() && isFolder(places.home + "/Pictures")) return places.home + "/Pictures";
    return ".";
}

}  // namespace aw
