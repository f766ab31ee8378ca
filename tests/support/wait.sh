# wait.sh -- wait_for, the test scripts' one way to wait for a state; a
# script sets LIMIT_S, its longest wait in seconds, and sources this.

# wait_for CONDITION [SECONDS]: evaluates the shell condition CONDITION
# every tenth of a second until it holds (status 0), or gives up after
# SECONDS (LIMIT_S by default) worth of tries (status 1). It is evaluated
# in the caller's shell, so it may set the caller's variables
# (win=$(...) && [ -n "$win" ]).
wait_for() {
    # Kept aside: a condition that sets the positional parameters would
    # change $1 itself.
    wait_condition=$1 wait_tries=$((${2:-$LIMIT_S} * 10)) wait_i=0
    while [ "$wait_i" -lt "$wait_tries" ]; do
        eval "$wait_condition" && return 0
        sleep 0.1
        wait_i=$((wait_i + 1))
    done
    return 1
}
