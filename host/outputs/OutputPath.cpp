/*
 * Finds the file that a user's path leads to and tells whether it can be written. resolveOutput
 * follows links and sorts the result into a kind; checkOutputFile turns that kind into a message
 * or an empty string, trying the folder out through probeFolder. createUniqueFile does the
 * exclusive creation, both for that trial and for callers that want a new file to fill.
 */
#include "host/outputs/OutputPath.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

namespace aw {

namespace {

constexpr int kMaxLinks = 40;  // as the kernel follows them

// The names of a process's own descriptors (/dev/stdout, /dev/fd/3, /proc/self/fd/3): written
// through as they are, even when the descriptor is a regular file, which another process holds
// open. Any other file under /proc (/proc/self/status) is no descriptor, and no place for a file.
bool namesDescriptor(const std::string& path) {
    for (const char* prefix : {"/dev/stdout", "/dev/stderr", "/dev/fd/"}) {
        if (path.rfind(prefix, 0) == 0) return true;
    }
    const std::size_t fd = path.find("/fd/");
    // The search starts after the six characters of "/proc/", so "/fd/" must follow the first
    // component directly: in /proc/self/fd/3 both searches give 10, while in
    // /proc/self/task/7/fd/3 they give 10 and 17, which is no match.
    return path.rfind("/proc/", 0) == 0 && fd != std::string::npos && path.find('/', 6) == fd;
}

std::string joined(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

}  // namespace

bool OutputTarget::sameFileAs(const OutputTarget& other) const {
    // Inode numbers are unique only within one device, so both must agree. This finds hard links
    // under different names; the path comparison serves files that do not exist yet.
    if (exists() && other.exists() && device == other.device && inode == other.inode) return true;
    return path == other.path;
}

std::string canonicalFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // An empty name means the current folder. If the links cannot be resolved, the absolute name
    // is only tidied as text; if even that name cannot be had, the folder comes back as given.
    const fs::path absolute = fs::absolute(folder.empty() ? "." : folder, ec);
    if (ec) return folder;
    const fs::path canonical = fs::weakly_canonical(absolute, ec);
    std::string s = (ec ? absolute.lexically_normal() : canonical).string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

OutputTarget resolveOutput(const std::string& path) {
    OutputTarget t;
    t.given = path;
    struct stat st {};
    // stat looks through links, so a link to a device or FIFO also ends here under its given name.
    // The folder field stays empty for this kind, so callers must sort it out before they use the
    // folder.
    if (::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && (!S_ISREG(st.st_mode) || namesDescriptor(path))) {
        t.kind = OutputTarget::Kind::special;
        t.path = path;
        t.device = st.st_dev;
        t.inode = st.st_ino;
        return t;
    }
    // Follow the last component's links by hand: a dangling link names the file to be made.
    std::string p = path;
    // The bound on hops ends the walk when links lead round in a circle.
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat link {};
        if (::lstat(p.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) break;
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(p.c_str(), buf, sizeof buf);
        if (n <= 0) break;
        // readlink writes no terminating NUL, so the length has to come from n.
        std::string target(buf, static_cast<std::size_t>(n));
        // A relative target counts from the folder of the link, not from the current one: /a/b/log
        // pointing to ../x becomes /a/b/../x.
        if (target[0] != '/') {
            const std::size_t slash = p.rfind('/');
            target = (slash == std::string::npos ? std::string() : p.substr(0, slash + 1)) + target;
        }
        p = target;
    }
    const std::size_t slash = p.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : p.substr(0, slash);
    const std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
    t.folder = canonicalFolder(folder);
    t.path = joined(t.folder, name);
    // A path ending in a slash leaves an empty name, so it counts as a folder even when nothing is
    // there.
    if (name.empty() || name == "." || name == "..") {
        t.kind = OutputTarget::Kind::folder;
        return t;
    }
    // When stat fails, the kind keeps its default, absent.
    if (::stat(t.path.c_str(), &st) == 0) {
        t.kind = S_ISDIR(st.st_mode)   ? OutputTarget::Kind::folder
                 : S_ISREG(st.st_mode) ? OutputTarget::Kind::regular
                                       : OutputTarget::Kind::special;
        t.device = st.st_dev;
        t.inode = st.st_ino;
    }
    return t;
}

int createUniqueFile(const std::string& folder, const std::string& prefix, std::string& path) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    // sizeof counts the closing NUL: 63 - 2 = 61 is the index of the last of the 62 characters.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kLetters) - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = prefix;
        for (int i = 0; i < 10; ++i) name += kLetters[pick(random)];
        path = joined(folder.empty() ? "." : folder, name);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // Only a name already taken is worth another try; any other error goes back at once with
        // errno as open left it.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

std::string probeFolder(const std::string& folder) {
    std::string probe;
    // Really making a file also shows what permission bits do not, such as a read-only file
    // system.
    const int fd = createUniqueFile(folder, ".arcweavers-probe-", probe);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

std::string checkOutputFile(const OutputTarget& target, bool specialAllowed) {
    switch (target.kind) {
    case OutputTarget::Kind::folder:
        return "cannot write " + target.given + ": it names a folder, not a file";
    case OutputTarget::Kind::special:
        if (!specialAllowed) return "cannot write " + target.given + ": not a regular file";
        // Written through as it is, so it must take writes (/proc/self/status does not).
        if (::access(target.path.c_str(), W_OK) != 0) return "cannot write " + target.given + ": " + std::strerror(errno);
        return {};
    case OutputTarget::Kind::absent:
    case OutputTarget::Kind::regular:
        break;
    }
    // An existing regular file is not tested itself: what counts is that its folder takes a new
    // file, as PendingFile needs for its temporary one.
    if (auto why = probeFolder(target.folder); !why.empty()) return "cannot write " + target.given + ": " + why;
    return {};
}

}  // namespace aw
