#pragma once
// Where an output file really goes, and whether it can go there, found out before anything is
// opened. A file the user names (the trace, the recording) is followed through its symbolic
// links, as a shell's `>` follows them; its folder is made absolute and canonical, so that two
// spellings of one place compare equal. A new file in a folder is only ever made under a name
// nobody can have prepared (random, created exclusively, never through a link).
#include <sys/types.h>

#include <string>

namespace aw {

struct OutputTarget {
    enum class Kind { absent, regular, folder, special };  // special: a FIFO, a device, a socket

    std::string given;   // as the user wrote it (for messages)
    std::string path;    // the file after its links, in the canonical folder; as given for a special file
    std::string folder;  // the canonical folder of `path`
    Kind kind = Kind::absent;
    dev_t device = 0;
    ino_t inode = 0;

    bool exists() const { return kind != Kind::absent; }
    // The same file: the same resolved name, or (for existing files) the same inode.
    bool sameFileAs(const OutputTarget& other) const;
};

OutputTarget resolveOutput(const std::string& path);

// A folder's absolute, canonical name (the part that does not exist yet taken as written).
std::string canonicalFolder(const std::string& folder);

// Creates a new file `prefix` + random characters in `folder` (O_CREAT | O_EXCL | O_NOFOLLOW, so
// neither an existing file nor a planted link is ever opened); returns its descriptor, open for
// writing, and sets `path`; or -1 with errno set.
int createUniqueFile(const std::string& folder, const std::string& prefix, std::string& path);

// "" when a new file can be made in the folder (one is made under a unique name and removed at
// once); otherwise the reason, as strerror gives it.
std::string probeFolder(const std::string& folder);

// Whether a file output can be written where `target` says: a new or regular file in a folder
// that takes new files (or, when allowed, a FIFO or device). "" or the message.
std::string checkOutputFile(const OutputTarget& target, bool specialAllowed);

}  // namespace aw
