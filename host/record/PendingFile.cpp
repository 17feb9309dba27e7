/*
 * Tracks the temporary file by two members: fd_ is -1 when nothing is open, and exists_ is true
 * while there is a file to remove. create() must succeed before write(); after commit() both are
 * reset, so the destructor's discard() does nothing.
 */
#include "host/record/PendingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace aw {

namespace {
std::string systemError() { return std::strerror(errno); }
}  // namespace

std::string PendingFile::create(const std::string& finalPath) {
    final_ = finalPath;
    const std::size_t slash = finalPath.rfind('/');
    // "out/a.gif" splits into "out/" and "a.gif", and process 42 writes "out/.a.gif.part-42".
    // Sharing the folder keeps the rename within one file system.
    const std::string dir = slash == std::string::npos ? std::string() : finalPath.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? finalPath : finalPath.substr(slash + 1);
    struct stat st {};
    if (name.empty() || (::stat(finalPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
        return "cannot write " + finalPath + ": it names a folder, not a file";
    }
    temporary_ = dir + "." + name + ".part-" + std::to_string(::getpid());
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) return "cannot write " + finalPath + ": " + systemError();
    exists_ = true;
    return {};
}

std::string PendingFile::write(const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            // An interrupted call wrote nothing and is repeated; a short write goes on from where
            // it stopped.
            if (errno == EINTR) continue;
            return "cannot write " + final_ + ": " + systemError();
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return {};
}

std::string PendingFile::close() {
    if (fd_ < 0) return {};
    const int rc = ::close(fd_);
    fd_ = -1;
    if (rc != 0) return "cannot write " + final_ + ": " + systemError();
    return {};
}

std::string PendingFile::commit() {
    // Closing can report a late write error, so it comes before the rename. On failure exists_
    // stays true and discard() still removes the file.
    if (auto e = close(); !e.empty()) return e;
    if (std::rename(temporary_.c_str(), final_.c_str()) != 0) {
        return "cannot write " + final_ + ": " + systemError();
    }
    exists_ = false;
    return {};
}

void PendingFile::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (exists_) ::unlink(temporary_.c_str());
    exists_ = false;
}

}  // namespace aw
