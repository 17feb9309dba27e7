#include "host/record/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "host/run/Interrupt.h"

extern char** environ;

namespace aw {

namespace {

// How often a wait for a child looks for the end of the grace.
constexpr auto kPollStep = std::chrono::milliseconds(10);

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

void reap(pid_t pid, int& status) {
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

bool InterruptGrace::over() {
    const auto now = std::chrono::steady_clock::now();
    if (!endsAt_ && pendingInterrupt()) endsAt_ = now + length_;
    return endsAt_ && now >= *endsAt_;
}

ChildProcess::~ChildProcess() {
    kill();
    closeFd(input_);
    closeFd(output_);
    if (pid_ > 0) {
        int status = 0;
        reap(pid_, status);
    }
    if (log_) std::fclose(log_);
}

std::string ChildProcess::start(const std::string& path, std::vector<std::string> args, ChildStreams streams) {
    name_ = path.substr(path.rfind('/') + 1);
    if (streams.errorLog) log_ = std::tmpfile();  // without one, stderr goes to /dev/null
    int in[2] = {-1, -1}, out[2] = {-1, -1};
    if ((streams.input && ::pipe2(in, O_CLOEXEC) != 0) || (streams.output && ::pipe2(out, O_CLOEXEC) != 0)) {
        const std::string why = std::strerror(errno);
        closeFd(in[0]);
        closeFd(in[1]);
        return "cannot start " + name_ + ": " + why;
    }
    if (in[1] >= 0) ::fcntl(in[1], F_SETPIPE_SZ, 1 << 20);  // fewer switches between us and the child

    // The child's streams, opened before the fork: between fork and exec only async-signal-safe
    // calls are allowed, since other threads of ours may hold locks the child would never see let go.
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    const int childIn = in[0] >= 0 ? in[0] : devNull;
    const int childOut = out[1] >= 0 ? out[1] : devNull;
    const int childErr = log_ ? ::fileno(log_) : devNull;
    // exec's failure comes back through this pipe (closed by a successful exec).
    int report[2] = {-1, -1};
    if (devNull < 0 || ::pipe2(report, O_CLOEXEC) != 0) {
        const std::string why = std::strerror(errno);
        for (int* fd : {&in[0], &in[1], &out[0], &out[1]}) closeFd(*fd);
        if (devNull >= 0) ::close(devNull);
        return "cannot start " + name_ + ": " + why;
    }
    args.insert(args.begin(), path);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        // A process group of its own: a Ctrl+C at the terminal stops the run, which then ends the
        // child in order. And the child dies with us: a run that ends at once (a third signal,
        // _exit) leaves no encoder behind. (The death signal follows the thread that forked, the
        // show's, which lives as long as the run.)
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
        struct sigaction defaults {};
        defaults.sa_handler = SIG_DFL;
        ::sigaction(SIGPIPE, &defaults, nullptr);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (::dup2(childIn, STDIN_FILENO) < 0 || ::dup2(childOut, STDOUT_FILENO) < 0 ||
            ::dup2(childErr, STDERR_FILENO) < 0) {
            const int e = errno;
            [[maybe_unused]] ssize_t n = ::write(report[1], &e, sizeof e);
            ::_exit(127);
        }
        ::execve(path.c_str(), argv.data(), environ);
        const int e = errno;
        [[maybe_unused]] ssize_t n = ::write(report[1], &e, sizeof e);
        ::_exit(127);
    }
    int rc = pid_ < 0 ? errno : 0;
    ::close(report[1]);
    ::close(devNull);
    if (pid_ > 0) {
        int childErrno = 0;
        ssize_t n;
        while ((n = ::read(report[0], &childErrno, sizeof childErrno)) < 0 && errno == EINTR) {
        }
        if (n == sizeof childErrno) {
            int status = 0;
            reap(pid_, status);
            rc = childErrno;
        }
    }
    ::close(report[0]);

    // The child's ends are its own now.
    closeFd(in[0]);
    closeFd(out[1]);
    input_ = in[1];
    output_ = out[0];
    if (rc != 0) {
        pid_ = -1;
        closeFd(input_);
        closeFd(output_);
        return "cannot start " + path + ": " + std::strerror(rc);
    }
    return {};
}

std::string ChildProcess::write(const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(input_, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return "cannot write to " + name_ + ": " + std::strerror(errno);
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return {};
}

void ChildProcess::closeInput() { closeFd(input_); }

std::string ChildProcess::readOutput(InterruptGrace& grace) {
    std::string text;
    char buf[256];
    while (output_ >= 0) {
        pollfd fd{output_, POLLIN, 0};
        const int ready = ::poll(&fd, 1, static_cast<int>(kPollStep.count()));
        if (ready > 0) {
            const ssize_t n = ::read(output_, buf, sizeof buf);
            if (n <= 0) break;
            text.append(buf, static_cast<std::size_t>(n));
        } else if (ready < 0 && errno != EINTR) {
            break;
        }
        if (grace.over()) break;
    }
    closeFd(output_);
    return text;
}

bool ChildProcess::wait(int& status, InterruptGrace& grace) {
    if (pid_ <= 0) return false;
    for (;;) {
        const pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_ || (r < 0 && errno != EINTR)) {
            const bool ended = r == pid_;
            pid_ = -1;
            return ended;
        }
        if (grace.over()) {
            kill();
            reap(pid_, status);
            pid_ = -1;
            return false;
        }
        std::this_thread::sleep_for(kPollStep);
    }
}

void ChildProcess::kill() {
    if (pid_ <= 0 || killed_) return;
    ::kill(pid_, SIGKILL);
    killed_ = true;
}

std::string ChildProcess::lastErrorLine() const {
    if (!log_) return {};
    std::fflush(log_);
    std::string text;
    char buf[4096];
    std::rewind(log_);
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, log_)) > 0) text.append(buf, n);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    const std::size_t nl = text.rfind('\n');
    return nl == std::string::npos ? text : text.substr(nl + 1);
}

std::string findProgram(const std::string& name) {
    const char* env = std::getenv("PATH");
    const std::string path = env ? env : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        const std::string dir = end > start ? path.substr(start, end - start) : ".";
        const std::string candidate = dir + "/" + name;
        struct stat st {};
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return {};
}

std::string describeWaitStatus(int status) {
    return WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                             : "killed by signal " + std::to_string(WTERMSIG(status));
}

}  // namespace aw
