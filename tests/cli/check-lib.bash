# Sourced by the command-line tests: named checks, each a shell condition, and the summary line
# that ends a test with its status.
fails=0
passes=0
check() { if eval "$2"; then passes=$((passes + 1)); else echo "FAIL: $1"; fails=$((fails + 1)); fi; }

finish() {
    echo "$passes passed, $fails failed"
    [ $fails -eq 0 ]
}
