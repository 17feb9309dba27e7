#pragma once
// The program on a pseudo-terminal of a given size, for the terminal tests: what it writes is read
// as it comes, keys are typed into it, it is resized and stopped, and the terminal's mode can be
// compared with the one it was started in. The show gets TERM=xterm-256color and COLORTERM=truecolor,
// no TMUX and no DISPLAY, unless told otherwise.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace aw::test {

class PtyRun {
public:
    // environment: changes to the one the show gets, "NAME=value" to set, "NAME" to unset.
    PtyRun(int columns, int rows, std::vector<std::string> args, const std::vector<std::string>& environment = {}) {
        winsize size{};
        size.ws_col = static_cast<unsigned short>(columns);
        size.ws_row = static_cast<unsigned short>(rows);
        pid_ = forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ == 0) {
            setenv("TERM", "xterm-256color", 1);
            setenv("COLORTERM", "truecolor", 1);
            unsetenv("TMUX");
            unsetenv("DISPLAY");
            for (const std::string& change : environment) {
                const std::size_t equals = change.find('=');
                if (equals == std::string::npos) unsetenv(change.c_str());
                else setenv(change.substr(0, equals).c_str(), change.substr(equals + 1).c_str(), 1);
            }
            std::vector<char*> argv{const_cast<char*>(AW_BINARY)};
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(AW_BINARY, argv.data());
            _exit(127);
        }
        tcgetattr(master_, &before_);
    }
    ~PtyRun() {
        if (pid_ > 0 && status_ < 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(master_);
    }

    // Reads what the show writes until `done` holds of all of it, or 20 s pass.
    bool readUntil(const std::function<bool(const std::string&)>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done(output)) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            pollfd fd{master_, POLLIN, 0};
            if (poll(&fd, 1, 100) <= 0) continue;
            char buf[65536];
            const ssize_t n = read(master_, buf, sizeof buf);
            if (n <= 0) return done(output);
            output.append(buf, static_cast<std::size_t>(n));
        }
        return true;
    }
    void type(const std::string& bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
    void resize(int columns, int rows) {
        winsize size{};
        size.ws_col = static_cast<unsigned short>(columns);
        size.ws_row = static_cast<unsigned short>(rows);
        ioctl(master_, TIOCSWINSZ, &size);  // the show gets SIGWINCH
    }
    int stop(int signal) {
        kill(pid_, signal);
        return ended();
    }
    // Sends a signal and goes on.
    void signal(int signal) { kill(pid_, signal); }
    // Whether the show's process stops (a job control stop) within 10 s.
    bool stopped() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            const pid_t got = waitpid(pid_, &status, WUNTRACED | WNOHANG);
            if (got == pid_) return WIFSTOPPED(status);
            if (got < 0) return false;
            usleep(20'000);
        }
        return false;
    }
    // Waits for the show to end by itself; its exit status.
    int ended() {
        readUntil([](const std::string&) { return false; });  // to the end of its output
        waitpid(pid_, &status_, 0);
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }
    bool modeRestored() const {
        termios now{};
        tcgetattr(master_, &now);
        return now.c_lflag == before_.c_lflag && now.c_iflag == before_.c_iflag;
    }

    std::string output;

private:
    int master_ = -1;
    pid_t pid_ = -1;
    int status_ = -1;
    termios before_{};
};

}  // namespace aw::test
