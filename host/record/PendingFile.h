#pragma once
// The file a recording is written to: a temporary name in the folder of the final one, renamed
// to the final name only when the recording is complete, so a failed run leaves no partial file
// under that name.
#include <string>

namespace aw {

class PendingFile {
public:
    PendingFile() = default;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile() { discard(); }

    // Creates the temporary file and opens it for writing; returns an error message or "".
    std::string create(const std::string& finalPath);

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
    std::string final_, temporary_;
    int fd_ = -1;
    bool exists_ = false;
};

}  // namespace aw
