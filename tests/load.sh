#!/bin/sh
# load.sh -- make test-load: the suites run one after another while every
# core is kept busy, to find a test that passes only on a quiet machine (a
# wait for a time where it should wait for a state, a limit that only an
# idle machine meets, a race that only shows when a program starts slowly).
#
# Run from the repository root. stress-ng keeps LOAD_WORKERS CPU workers
# busy (one per core by default) for the whole run, and LOAD_LIMIT_S
# seconds at most, should this script be ended where it cannot stop them;
# it is stopped when the script ends, however it ends. The runs, in
# order, are the make targets of LOAD_RUNS: by default make test three
# times, make test-windows three times, make test-web and make test-arm
# once each. Each run's output goes to the terminal and to
# build-load/N-TARGET.log; its result and time are printed when it ends
# and again in the summary. The status is 1 when any run failed or the
# load was not there to the end.
set -u
make=${MAKE:-make}
runs=${LOAD_RUNS:-test test test test-windows test-windows test-windows test-web test-arm}
workers=${LOAD_WORKERS:-$(nproc)}
limit=${LOAD_LIMIT_S:-21600}
logs=build-load

sh tools/install-deps.sh stress-ng || exit 1
mkdir -p "$logs"
rm -f "$logs"/*.log "$logs"/*.status

stress-ng --cpu "$workers" --timeout "${limit}s" --quiet &
stressor=$!
stop_load() {
    kill "$stressor" 2>/dev/null
    wait "$stressor" 2>/dev/null
}
trap stop_load EXIT
trap 'exit 130' INT TERM HUP
loaded() { kill -0 "$stressor" 2>/dev/null; }
sleep 1
loaded || { echo "load.sh: stress-ng did not start" >&2; exit 1; }
echo "load.sh: $workers CPU workers of stress-ng busy (pid $stressor); runs: $runs"

total=$(echo $runs | wc -w)
n=0 failed=0 summary=
for target in $runs; do
    n=$((n + 1))
    log=$logs/$n-$target.log
    echo "== load run $n of $total: make $target"
    started=$(date +%s)
    { "$make" "$target"; echo $? >"$logs/$n.status"; } 2>&1 | tee "$log"
    status=$(cat "$logs/$n.status" 2>/dev/null || echo "no status")
    took=$(($(date +%s) - started))
    if [ "$status" = 0 ]; then result=ok; else result="FAIL (status $status)"; failed=1; fi
    if ! loaded; then
        result="$result, without the load (stress-ng had ended)"
        failed=1
    fi
    line="run $n of $total: make $target: $result, $took s ($log)"
    echo "load.sh: $line"
    summary="$summary$line
"
done

echo "== load.sh: summary ($workers CPU workers of stress-ng busy throughout)"
printf '%s' "$summary"
if [ $failed -ne 0 ]; then
    echo "load.sh: FAIL: a run failed or ran without the load"
    exit 1
fi
echo "load.sh: every run passed under load"
