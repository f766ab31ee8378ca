# checks.sh -- named expectations for the install, package and handheld
# tests, which source it: each prints "ok: ..." or "FAIL: ..." and counts
# the failures.

failures=0
# fail DESCRIPTION: one failed expectation
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# check DESCRIPTION COMMAND...: one named expectation; its status is the
# command's, so a caller can add what to show on failure (check ... || ...)
check() {
    what=$1
    shift
    if "$@"; then echo "ok: $what"; else fail "$what"; return 1; fi
}
