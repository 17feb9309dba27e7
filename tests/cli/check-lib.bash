# Sourced by the command-line tests: named checks, each a shell condition, waiting for a
# condition, and the summary line that ends a test with its status.
fails=0
passes=0
check() { if eval "$2"; then passes=$((passes + 1)); else echo "FAIL: $1"; fails=$((fails + 1)); fi; }

# skip REASON: the test cannot run here; ctest reports it as skipped (its SKIP_RETURN_CODE, 77).
skip() {
    echo "SKIP: $1"
    exit 77
}

# need TOOL...: the test is skipped where one of the tools is missing.
need() {
    for tool in "$@"; do
        command -v "$tool" > /dev/null || skip "$tool is not installed (make test installs it)"
    done
}

finish() {
    echo "$passes passed, $fails failed"
    [ $fails -eq 0 ]
}

# wait_for SECONDS CONDITION: true as soon as the condition holds, false after the time.
wait_for() {
    local deadline=$((SECONDS + $1))
    while ! eval "$2"; do
        [ $SECONDS -ge $deadline ] && return 1
        sleep 0.1
    done
}
