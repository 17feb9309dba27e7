#include "host/outputs/PendingFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/outputs/OutputPath.h"

namespace aw {

namespace {
std::string systemError() { return std::strerror(errno); }
}  // namespace

std::string PendingFile::create(const std::string& finalPath, Link link) {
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
    fd_ = createUniqueFile(folder, "." + name + ".part-", temporary_);
    if (fd_ < 0) return "cannot write " + finalPath + ": " + systemError();
    exists_ = true;
    return {};
}

std::string PendingFile::write(const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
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
    fd_ = -1;
    if (rc != 0) return "cannot write " + final_ + ": " + systemError();
    return {};
}

std::string PendingFile::commit() {
    if (auto e = close(); !e.empty()) return e;
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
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
