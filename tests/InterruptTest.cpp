// A repeated signal and the temporary files: the first signal is recorded for the orderly end, a
// repeat within 2 s leaves it to go on, a third signal or a repeat after 2 s ends the process at
// once, and that immediate exit removes every temporary a PendingFile still holds.
#ifndef __EMSCRIPTEN__
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/outputs/PendingFile.h"
#include "host/run/Interrupt.h"

namespace aw {
namespace {

struct Repeat {
    const char* name;
    std::vector<int> signals;  // sent one after another
    unsigned pauseMs;          // between them
    bool endsAtOnce;
};

// Runs `repeat` in a child holding a temporary file: its exit status (or -1 when it did not end
// by itself), and whether the temporary was left behind.
struct Outcome {
    int status = -1;
    bool left = false;
};

Outcome runChild(const Repeat& repeat, const std::string& folder) {
    const std::string temporaryName = folder + "/temporary";
    const pid_t pid = fork();
    if (pid == 0) {
        installInterruptHandlers();
        PendingFile file;
        if (!file.create(folder + "/out.txt").empty()) _exit(90);
        if (symlink(file.temporaryPath().c_str(), temporaryName.c_str()) != 0) _exit(91);
        for (std::size_t i = 0; i < repeat.signals.size(); ++i) {
            if (i > 0) usleep(repeat.pauseMs * 1000);
            raise(repeat.signals[i]);
        }
        _exit(pendingInterrupt() == repeat.signals[0] ? 0 : 92);  // the orderly end: still here
    }
    int status = 0;
    waitpid(pid, &status, 0);
    Outcome outcome;
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    struct stat st {};
    outcome.left = stat(temporaryName.c_str(), &st) == 0;  // through the link: the temporary itself
    return outcome;
}

TEST(Interrupt, ARepeatWithinTwoSecondsWaitsForTheOrderlyEndAndInsistenceEndsAtOnceLeavingNoTemporary) {
    const std::vector<Repeat> repeats = {
        {"one signal", {SIGTERM}, 0, false},
        {"a repeat at once", {SIGTERM, SIGTERM}, 0, false},
        {"another signal at once", {SIGINT, SIGTERM}, 0, false},
        {"a repeat within 2 s", {SIGHUP, SIGHUP}, 300, false},
        {"SIGQUIT and a repeat", {SIGQUIT, SIGQUIT}, 0, false},
        {"a third signal", {SIGTERM, SIGTERM, SIGTERM}, 0, true},
        {"a repeat after 2 s", {SIGTERM, SIGTERM}, 2100, true},
    };
    for (const Repeat& repeat : repeats) {
        char pattern[] = "/tmp/aw-interrupt-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        const Outcome outcome = runChild(repeat, pattern);
        if (repeat.endsAtOnce) {
            EXPECT_EQ(outcome.status, 128 + repeat.signals.back()) << repeat.name;
            EXPECT_FALSE(outcome.left) << repeat.name << ": the immediate exit left its temporary";
        } else {
            EXPECT_EQ(outcome.status, 0) << repeat.name << ": the orderly end was cut short";
        }
        std::filesystem::remove_all(pattern);
    }
}

}  // namespace
}  // namespace aw
#endif
