# Sourced by the command-line tests: named checks, each a shell condition, waiting for a
# condition, and the summary line that ends a test with its status.
fails=0
passes=0
check() { if eval "$2"; then passes=$((passes + 1)); else echo "FAIL: $1"; fails=$((fails + 1)); fi; }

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
