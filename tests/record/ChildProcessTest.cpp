// A child process as the video recorder runs its encoder: what it is given on stdin, what comes
// back on stdout, how its end is told (exit status or signal), the last line of its complaints,
// and that it does not outlive a run that ends at once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <thread>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "host/record/ChildProcess.h"

namespace aw::test {
namespace {

TEST(ChildProcess, RunsAProgramAndTellsHowItEnded) {
    struct Case {
        const char* name;
        std::string script;  // for sh -c
        ChildStreams streams;
        std::string input;  // written to stdin when it is a pipe
        std::string output, status, lastErrorLine;
    };
    const std::vector<Case> cases = {
        {"stdin to stdout", "cat", {.input = true, .output = true}, "frame bytes\n", "frame bytes\n", "exit status 0", ""},
        {"the last of its complaints", "echo one >&2; echo two >&2; exit 3", {.errorLog = true}, "", "", "exit status 3",
         "two"},
        {"a complaint's line end and spaces left off", "echo first >&2; printf 'gave up  \\r\\n\\n' >&2; exit 1",
         {.errorLog = true}, "", "", "exit status 1", "gave up"},
        {"no log, no complaint", "echo unheard >&2; exit 2", {}, "", "", "exit status 2", ""},
        {"killed", "kill -9 $$", {.errorLog = true}, "", "", "killed by signal 9", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChildProcess child;
        ASSERT_EQ(child.start(findProgram("sh"), {"-c", c.script}, c.streams), "");
        EXPECT_TRUE(child.running());
        if (c.streams.input) {
            EXPECT_EQ(child.write(reinterpret_cast<const std::uint8_t*>(c.input.data()), c.input.size()), "");
            child.closeInput();
        }
        InterruptGrace grace(std::chrono::milliseconds(800));
        if (c.streams.output) {
            EXPECT_EQ(child.readOutput(grace), c.output);
        }
        int status = 0;
        ASSERT_TRUE(child.wait(status, grace));
        EXPECT_FALSE(child.running());
        EXPECT_FALSE(child.killed());
        EXPECT_EQ(describeWaitStatus(status), c.status);
        EXPECT_EQ(child.lastErrorLine(), c.lastErrorLine);
    }
}

TEST(ChildProcess, AProgramThatCannotStartIsNamedWithTheReason) {
    ChildProcess child;
    EXPECT_EQ(child.start("/nonexistent/encoder", {}, {.input = true}),
              "cannot start /nonexistent/encoder: No such file or directory");
    EXPECT_FALSE(child.running());
    int status = 0;
    InterruptGrace grace(std::chrono::milliseconds(800));
    EXPECT_FALSE(child.wait(status, grace));
}

// How a process is, from /proc: 'R', 'S', 'Z' (ended, not yet reaped) ..., or 0 when it is gone.
char processState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? 0 : text[close + 2];
}

// A run that ends at once (_exit, as a third signal does) takes its child with it; a run that
// goes on keeps it.
TEST(ChildProcess, DiesWithTheRunThatStartedIt) {
    for (bool runEnds : {true, false}) {
        SCOPED_TRACE(runEnds ? "the run ends at once" : "the run goes on");
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        const pid_t run = ::fork();
        if (run == 0) {
            ChildProcess child;
            const bool started = child.start(findProgram("sleep"), {"30"}, {}).empty();
            const pid_t pid = started ? child.pid() : -1;
            [[maybe_unused]] ssize_t n = ::write(report[1], &pid, sizeof pid);
            if (!runEnds) ::pause();  // killed below, after the look
            ::_exit(0);
        }
        ::close(report[1]);
        pid_t child = -1;
        ASSERT_EQ(::read(report[0], &child, sizeof child), static_cast<ssize_t>(sizeof child));
        ::close(report[0]);
        ASSERT_GT(child, 0);
        char state = processState(child);
        for (int i = 0; i < 200 && state != 0 && state != 'Z'; ++i) {
            if (!runEnds && i == 20) break;  // 0.2 s alive is enough to tell
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            state = processState(child);
        }
        if (runEnds) {
            EXPECT_TRUE(state == 0 || state == 'Z') << "the encoder outlived the run: state " << state;
        } else {
            EXPECT_TRUE(state == 'S' || state == 'R') << "state " << state;
            ::kill(run, SIGKILL);
        }
        int status = 0;
        ::waitpid(run, &status, 0);
        for (int i = 0; i < 200 && processState(child) != 0 && processState(child) != 'Z'; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
}

TEST(ChildProcess, ProgramsAreFoundOnPathOnly) {
    const std::string sh = findProgram("sh");
    ASSERT_FALSE(sh.empty());
    EXPECT_EQ(sh.substr(sh.rfind('/')), "/sh");
    EXPECT_EQ(findProgram("aw-no-such-program"), "");
}

}  // namespace
}  // namespace aw::test
