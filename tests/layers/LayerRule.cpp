/*
 * Reads a table of folders out of markdown and holds the quoted includes of a source tree against
 * it. readFolderRules cuts the rows into cells and folder names and throws when the table is
 * missing or malformed. checkLayers first checks the table itself, then walks the source files,
 * matching each file and each include to the row with the longest fitting folder. On the way it
 * gathers a graph of includes, which a depth-first walk then searches for loops. Whatever breaks
 * the rule is added as text to one list, so a single run reports it all.
 */
#include "layers/LayerRule.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

namespace aw::layers {

namespace fs = std::filesystem;

namespace {

// Takes only names that end in '/', so other code words in a cell are passed over: "`show/`,
// `int`" gives just show/.
std::vector<std::string> backticked(const std::string& cell) {
    std::vector<std::string> out;
    static const std::regex quoted("`([^`]+)`");
    for (auto it = std::sregex_iterator(cell.begin(), cell.end(), quoted); it != std::sregex_iterator(); ++it) {
        std::string name = (*it)[1];
        if (!name.empty() && name.back() == '/') out.push_back(name);
    }
    return out;
}

// Starts after the leading '|' and closes a cell at each later one, so "| a | b |" gives " a " and
// " b " with their spaces. Text after the last '|' is dropped, which means a row needs its closing
// bar.
std::vector<std::string> cells(const std::string& row) {
    std::vector<std::string> out;
    std::string cell;
    for (std::size_t i = 1; i < row.size(); ++i) {
        if (row[i] == '|') {
            out.push_back(cell);
            cell.clear();
        } else {
            cell += row[i];
        }
    }
    return out;
}

// The row whose folder holds path (relative, with '/'), the longest folder winning.
const FolderRule* ruleFor(const std::string& path, const std::vector<FolderRule>& rules) {
    // Points into `rules`, or stays null when no folder fits; checkLayers compares these pointers
    // to tell whether two files share a row, so the vector must not change meanwhile.
    const FolderRule* best = nullptr;
    for (const FolderRule& r : rules) {
        // rfind with position 0 tests for a prefix. With rows host/ and host/run/, the file
        // host/run/Run.cpp belongs to host/run/. The '/' at the end keeps show/ from matching a
        // folder such as showcase/.
        if (path.rfind(r.folder, 0) == 0 && (!best || r.folder.size() > best->folder.size())) best = &r;
    }
    return best;
}

bool isSource(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".h" || ext == ".cpp";
}

// Folders of the tree that hold no sources of the project's own: build trees and installed modules.
bool skipped(const std::string& relative) {
    // The path is relative to one of the top folders, not to the root. "build" and "." are matched
    // at its start, node_modules anywhere in it.
    return relative.rfind("build", 0) == 0 || relative.find("node_modules") != std::string::npos ||
           relative.rfind(".", 0) == 0;
}

// Reads line by line without evaluating conditions, so an include in any #if branch counts.
// Includes in angle brackets do not match.
std::vector<std::string> quotedIncludes(const fs::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_search(line, m, include)) out.push_back(m[1]);
    }
    return out;
}

}  // namespace

std::vector<FolderRule> readFolderRules(const std::string& markdown) {
    const std::size_t marker = markdown.find("<!-- layer-rule");
    if (marker == std::string::npos) throw std::runtime_error("no <!-- layer-rule marker");
    std::istringstream lines(markdown.substr(marker));
    std::string line;
    std::getline(lines, line);  // the marker
    std::vector<FolderRule> rules;
    int row = 0;
    // The table has to begin on the line right after the marker, and the first line without a
    // leading '|' ends it, so later tables in the document are not read.
    while (std::getline(lines, line) && !line.empty() && line[0] == '|') {
        if (row++ < 2) continue;  // the heading and its rule
        const std::vector<std::string> c = cells(line);
        if (c.size() < 3) throw std::runtime_error("a row of the layer table has fewer than 3 cells: " + line);
        const std::vector<std::string> allowed = backticked(c.back());
        const bool anything = c.back().find("anything") != std::string::npos;
        // A row naming several folders becomes one rule for each. They share the allowed list but
        // are not allowed each other unless that list names them.
        for (const std::string& folder : backticked(c.front())) rules.push_back({folder, allowed, anything});
    }
    if (rules.empty()) throw std::runtime_error("the layer table after the marker has no rows");
    return rules;
}

std::vector<std::string> checkLayers(const fs::path& root, const std::vector<FolderRule>& rules) {
    std::vector<std::string> findings;

    // The table itself: a folder that may include one which may include it back makes a loop.
    for (const FolderRule& a : rules) {
        for (const std::string& b : a.mayInclude) {
            for (const FolderRule& rb : rules) {
                // A folder that may include anything would pair with every folder that names it,
                // so such rows are left out.
                if (rb.folder != b || a.anything || rb.anything) continue;
                // The comparison of names reports a pair once: display/ and show/ are found in
                // both orders, but only display/ < show/ passes.
                if (std::find(rb.mayInclude.begin(), rb.mayInclude.end(), a.folder) != rb.mayInclude.end() &&
                    a.folder < b) {
                    findings.push_back("the table lets " + a.folder + " and " + b + " include each other");
                }
            }
        }
    }

    for (const FolderRule& r : rules) {
        if (!fs::is_directory(root / r.folder)) findings.push_back("the table names " + r.folder + ", which the tree does not have");
    }

    std::map<std::string, std::vector<std::string>> graph;  // file -> the project's files it includes
    const std::vector<std::string> tops = {"display", "show", "patterns", "host", "tools", "tests", "bench", "fuzz"};
    for (const std::string& top : tops) {
        if (!fs::is_directory(root / top)) continue;
        for (auto it = fs::recursive_directory_iterator(root / top); it != fs::recursive_directory_iterator(); ++it) {
            // The generic form has '/' on every platform, as the folder names in the table do.
            const std::string relative = fs::relative(it->path(), root).generic_string();
            if (it->is_directory() && skipped(fs::relative(it->path(), root / top).generic_string())) {
                // Without this the iterator would still descend into the folder at its next step;
                // `continue` alone only passes over the folder's own entry.
                it.disable_recursion_pending();
                continue;
            }
            if (!it->is_regular_file() || !isSource(it->path())) continue;
            const FolderRule* own = ruleFor(relative, rules);
            if (!own) {
                findings.push_back(relative + " is in no folder of the table");
                continue;
            }
            // Makes an entry even for a file without includes.
            std::vector<std::string>& edges = graph[relative];
            for (const std::string& target : quotedIncludes(it->path())) {
                // An include is the project's file at that path from the root, or beside the file
                // (the tests' support headers); anything else is generated at build time.
                std::string resolved;
                if (fs::is_regular_file(root / target)) {
                    // Normalised so that show/../display/Surface.h becomes display/Surface.h, the
                    // same key the file has in the graph.
                    resolved = fs::path(target).lexically_normal().generic_string();
                } else if (fs::is_regular_file(it->path().parent_path() / target)) {
                    resolved = fs::relative(it->path().parent_path() / target, root).lexically_normal().generic_string();
                } else {
                    continue;
                }
                // Recorded before the permission is looked at, so files of folders that may
                // include anything still take part in the search for loops.
                edges.push_back(resolved);
                if (own->anything) continue;
                const FolderRule* theirs = ruleFor(resolved, rules);
                if (theirs == own) continue;
                // The target's own row must be named exactly: where host/run/ has a row, allowing
                // host/ does not allow it. A target in no row is never allowed.
                const bool allowed = theirs && std::find(own->mayInclude.begin(), own->mayInclude.end(),
                                                         theirs->folder) != own->mayInclude.end();
                if (!allowed) {
                    findings.push_back(relative + " includes " + resolved + ": " + own->folder + " may not include " +
                                       (theirs ? theirs->folder : std::string("a file outside the table")));
                }
            }
        }
    }

    // Loops of includes between files (a depth-first walk; each loop is reported once, at the
    // include that closes it).
    std::map<std::string, int> state;  // 0 unseen, 1 on the walk, 2 done
    std::vector<std::string> walk;
    std::function<void(const std::string&)> visit = [&](const std::string& file) {
        state[file] = 1;
        walk.push_back(file);
        // Looking up a file that has no entry adds an empty one while the loop below is going
        // through the map. That is sound because inserting into a std::map leaves its iterators
        // and references valid.
        for (const std::string& next : graph[file]) {
            if (state[next] == 1) {
                std::string loop;
                // `next` is still on the walk, so the loop is the walk from there to its end,
                // closed by `next` again. With a walk of X, A, B and an include of A, it reads A
                // -> B -> A.
                for (auto at = std::find(walk.begin(), walk.end(), next); at != walk.end(); ++at) loop += *at + " -> ";
                findings.push_back("a loop of includes: " + loop + next);
            } else if (state[next] == 0) {
                visit(next);
            }
        }
        walk.pop_back();
        state[file] = 2;
    };
    for (const auto& [file, edges] : graph) {
        if (state[file] == 0) visit(file);
    }
    return findings;
}

}  // namespace aw::layers
