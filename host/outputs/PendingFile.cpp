/*
 * Builds a file beside its final place and moves it there in one step. create picks the target and
 * opens the temporary file, write fills it, and commit closes and renames it. Until commit
 * succeeds, discard, which the destructor also calls, removes what was made. The descriptor, the
 * exists_ mark and the slot record how far this has come, and each step resets what it has
 * finished with.
 */
#include "host/outputs/PendingFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/outputs/OutputPath.h"
#include "host/outputs/TemporaryFiles.h"

namespace aw {

namespace {

constexpr std::size_t kLongestName = 255;  // NAME_MAX of every file system a run writes to
// This must equal the number of characters createUniqueFile appends, or the longest names would no
// longer fit.
constexpr std::size_t kRandomLength = 10;  // as createUniqueFile adds

std::string systemError() { return std::strerror(errno); }

// The temporary's prefix for a final name: `.NAME.part-`, with NAME cut (at a character's start)
// so that the whole name, random characters included, fits wherever the final name does.
std::string temporaryPrefix(const std::string& name) {
    const std::string dot = ".", suffix = ".part-";
    // This leaves 255 - 1 - 6 - 10 = 238 bytes for NAME; a final name of 250 bytes is cut to 238,
    // and the whole is 255 again.
    const std::size_t room = kLongestName - dot.size() - suffix.size() - kRandomLength;
    std::size_t keep = std::min(name.size(), room);
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    return dot + name.substr(0, keep) + suffix;
}

}  // namespace

std::string PendingFile::create(const std::string& finalPath, Link link) {
    // Whatever an earlier create left uncommitted is removed first, so one object can serve
    // several files in turn.
    discard();
    final_ = finalPath;
    std::string folder, name;
    if (link == Link::follow) {
        const OutputTarget target = resolveOutput(finalPath);
        if (target.kind == OutputTarget::Kind::folder) return "cannot write " + finalPath + ": it names a folder, not a file";
        if (target.kind == OutputTarget::Kind::special) return "cannot write " + finalPath + ": not a regular file";
        target_ = target.path;
        folder = target.folder;
        name = target.path.substr(target.path.rfind('/') + 1);
    } else {
        target_ = finalPath;
        const std::size_t slash = finalPath.rfind('/');
        folder = slash == std::string::npos ? "." : slash == 0 ? "/" : finalPath.substr(0, slash);
        name = slash == std::string::npos ? finalPath : finalPath.substr(slash + 1);
        if (name.empty()) return "cannot write " + finalPath + ": it names a folder, not a file";
    }
    // The temporary file shares the target's folder because rename cannot move a file from one
    // file system to another.
    fd_ = createUniqueFile(folder, temporaryPrefix(name), temporary_);
    if (fd_ < 0) return "cannot write " + finalPath + ": " + systemError();
    exists_ = true;
    slot_ = rememberTemporary(temporary_.c_str());
    return {};
}

std::string PendingFile::write(const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped; a call
        // interrupted by a signal is repeated.
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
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
    // The descriptor is given up even when closing fails, so no later call closes the same number
    // again.
    fd_ = -1;
    if (rc != 0) return "cannot write " + final_ + ": " + systemError();
    return {};
}

std::string PendingFile::commit() {
    if (auto e = close(); !e.empty()) return e;
    // If closing or renaming fails, exists_ stays true and discard still removes the temporary
    // file. The slot is given up only after the rename, so the name is remembered as long as the
    // file bears it.
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        return "cannot write " + final_ + ": " + systemError();
    }
    exists_ = false;
    forgetTemporary(slot_);
    slot_ = -1;
    return {};
}

void PendingFile::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (exists_) ::unlink(temporary_.c_str());
    exists_ = false;
    // On an object that never created a file this passes -1, so forgetTemporary has to accept that
    // value.
    forgetTemporary(slot_);
    slot_ = -1;
}

}  // namespace aw
