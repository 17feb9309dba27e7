/* arcweavers: the program's first stage. A shell starts its background jobs with SIGINT ignored,
 * and a signal that comes while it is still ignored is lost: with the window's and the terminal's
 * libraries to map, the program's own first code runs milliseconds after exec. This stage is a
 * small static program, running within microseconds of exec: it gives SIGINT its default action
 * (a SIGINT from here on stops the program, by the default action until the program's handlers
 * are in), and runs the program beside it (libexec/arcweavers/arcweavers) in the same process,
 * with the same arguments. SIGTERM, SIGHUP and SIGQUIT ignored at start (nohup) stay ignored. */
#define _GNU_SOURCE
#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static void defaultInterrupt(void) {
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = SIG_DFL;
    sigaction(SIGINT, &action, NULL);
}

/* The first code of the process, before the C library's own initializers. */
__attribute__((section(".preinit_array"), used)) static void (*const takeInterruptFirst)(void) = defaultInterrupt;

/* Where the program is, from this stage's folder: installed (bin/ beside libexec/) or in the
 * build tree (the stage at its top, the program in libexec/). */
static const char* const kProgramPlaces[] = {"../libexec/arcweavers/arcweavers", "libexec/arcweavers"};

int main(int argc, char** argv) {
    (void)argc;
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        fprintf(stderr, "arcweavers: cannot find where this program is (/proc/self/exe)\n");
        return 1;
    }
    self[n] = '\0';
    char* slash = strrchr(self, '/');
    if (slash) slash[1] = '\0';
    char program[PATH_MAX];
    for (size_t i = 0; i < sizeof kProgramPlaces / sizeof kProgramPlaces[0]; ++i) {
        if (snprintf(program, sizeof program, "%s%s", self, kProgramPlaces[i]) >= (int)sizeof program) continue;
        if (access(program, X_OK) == 0) {
            execv(program, argv);
            fprintf(stderr, "arcweavers: cannot run %s: %s\n", program, strerror(errno));
            return 1;
        }
    }
    fprintf(stderr, "arcweavers: the program is missing: no %s%s\n", self, kProgramPlaces[0]);
    return 1;
}
