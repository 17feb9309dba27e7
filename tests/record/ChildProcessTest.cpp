// A child process as the video recorder runs its encoder: what it is given on stdin, what comes
// back on stdout, how its end is told (exit status or signal) and the last line of its complaints.
#include <gtest/gtest.h>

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

TEST(ChildProcess, ProgramsAreFoundOnPathOnly) {
    const std::string sh = findProgram("sh");
    ASSERT_FALSE(sh.empty());
    EXPECT_EQ(sh.substr(sh.rfind('/')), "/sh");
    EXPECT_EQ(findProgram("aw-no-such-program"), "");
}

}  // namespace
}  // namespace aw::test
