#pragma once
// A file written under a temporary name in the folder of the final one, renamed to the final name
// only when it is complete, so a failed run leaves no partial file under that name. The temporary
// name is `.NAME.part-` and random characters (NAME cut short where the whole would pass the
// longest name a folder takes), created exclusively and never through a link, so nothing planted
// beside the final file is opened or overwritten. While it exists it is remembered for a signal's
// immediate exit, which removes it (host/outputs/TemporaryFiles.h).
#include <string>

namespace aw {

class PendingFile {
public:
    // What a link at the final name means: the file the user named is followed to where it points
    // (as a shell's `>` follows it); a file the run names itself replaces whatever entry is there.
    enum class Link { follow, replace };

    PendingFile() = default;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile() { discard(); }

    // Creates the temporary file and opens it for writing; returns an error message or "".
    std::string create(const std::string& finalPath, Link link = Link::follow);

    const std::string& finalPath() const { return final_; }
    const std::string& temporaryPath() const { return temporary_; }
    int fd() const { return fd_; }

    // Writes all of it; returns an error message or "".
    std::string write(const void* data, std::size_t size);
    // Closes the descriptor (the data was written by someone else through the path, or by write).
    std::string close();
    // Closes and renames to the final name; returns an error message or "".
    std::string commit();
    // Closes and removes the temporary file.
    void discard();

private:
    std::string final_;   // as given, for messages
    std::string target_;  // the name the file is renamed to
    std::string temporary_;
    int fd_ = -1;
    bool exists_ = false;
    int slot_ = -1;  // in the table of remembered temporaries
};

}  // namespace aw
