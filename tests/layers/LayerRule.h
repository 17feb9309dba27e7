#pragma once
// The layer rule: docs/architecture.md's table of folders and what each may include, read as data, held
// against every #include "..." of every source file in a tree.
#include <filesystem>
#include <string>
#include <vector>

namespace aw::layers {

struct FolderRule {
    std::string folder;                // "host/run/"
    std::vector<std::string> mayInclude;  // other folders; its own files always
    bool anything = false;             // tools, tests: no limit
};

// The rows of the table that follows the "<!-- layer-rule" marker in the markdown text. A row
// names its folders in backticks in the first cell and the folders it may include in the last;
// "the standard library" names none, "anything" lifts the limit. Throws std::runtime_error when
// the marker or the table is missing.
std::vector<FolderRule> readFolderRules(const std::string& markdown);

// Everything the rule finds wrong in the tree under root: an include of a folder a file's row
// does not name, a source file in no row, a row for a folder the tree lacks, a row that lets two
// folders include each other, and a loop of includes between files. Each finding is one line naming the files.
std::vector<std::string> checkLayers(const std::filesystem::path& root, const std::vector<FolderRule>& rules);

}  // namespace aw::layers
