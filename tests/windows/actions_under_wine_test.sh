#!/usr/bin/env bash
# zorvane-cli.exe doing what entries say under Wine on an X server: a key combination typed into
# a window found by its class (brought to the front over the window that had the keyboard), a
# navigation key typed as an extended key into the front window, a document opened. Then, on the
# same Wine desktop, what the desktop program asks of the session (DESKTOP_SESSION_TEST).
# actions_under_wine_test.sh WINDOWS_CLI KEY_RECORDER DEMO_FOLDER DESKTOP_SESSION_TEST
# (under xvfb-run)
set -uo pipefail
cli=$1 recorder=$2 demo=$3 desktop_test=$4
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wineserver -k 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
wait_until() {  # command...: true once it succeeds, within 30 seconds
    for _ in $(seq 300); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
wait_for_line() {  # file, line: true once the file has the line, within 30 seconds
    wait_until grep -qsx "$2" "$1"
}
has_key_lines() {  # file, count: whether the file has that many key lines
    (($(grep -cE '^(down|up) ' "$1" 2>/dev/null) >= $2))
}

# A Wine of its own, whose desktop is this X server's (a Wine started without one keeps none).
export WINEPREFIX=$work/wine WINEDLLOVERRIDES="mscoree,mshtml="
wineboot --init >/dev/null 2>&1 || fail "the Wine prefix could not be made"

cp -r "$demo" "$work/data"
printf '@echo off\r\necho opened> "%%~dp0opened.txt"\r\n' >"$work/data/marker.cmd"
marker=$(winepath -w "$work/data/marker.cmd")
run() { wine "$cli" --data-dir "$work/data" "$@"; }
run entry add Wine Save Play --keys "Ctrl + S" --window-class ZorvaneKeyRecorder >/dev/null &&
    run entry add Wine Home Mute --keys Home >/dev/null &&
    run entry add Wine Open Terminal --launch "$marker" >/dev/null &&
    run group select Wine >/dev/null || fail "the entries could not be made"

wine "$recorder" ZorvaneKeyRecorder Recorder >"$work/target.out" 2>&1 &
pids+=($!)
wait_for_line "$work/target.out" ready || fail "the target window did not show"
wine "$recorder" ZorvaneOther Other >"$work/other.out" 2>&1 &
pids+=($!)
wait_for_line "$work/other.out" ready || fail "the other window did not show"
wait_for_line "$work/other.out" focus || fail "the other window did not get the keyboard"

run run --fast --replay "$work/data/presses.rec" >"$work/run.out" 2>&1 ||
    fail "the run failed: $(cat "$work/run.out")"
# The run has sent everything; the windows take their keys and the document opens meanwhile.
expected="down 17,down 83,up 17,up 83,down 36 ext,up 36 ext,down 17,down 83,up 17,up 83"
IFS=, read -ra expected_keys <<<"$expected"
wait_until has_key_lines "$work/target.out" "${#expected_keys[@]}"
wait_until test -e "$work/data/opened.txt"
keys=$(grep -E '^(down|up) ' "$work/target.out" | paste -sd,)
[[ $keys == "$expected" ]] || fail "the target window got '$keys', not '$expected'"
grep -q focus "$work/target.out" || fail "the target window never got the keyboard"
if grep -qE '^(down|up) 83' "$work/other.out"; then
    fail "keys landed in the window that had the keyboard"
fi
[[ -f $work/data/opened.txt ]] || fail "the document was not opened: $(cat "$work/run.out")"

for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
wine "$desktop_test" >"$work/desktop.out" 2>&1 ||
    fail "the desktop session's test: $(grep -vE '^(wine:|[0-9a-f]{4}:)' "$work/desktop.out")"

((failures == 0)) && echo "zorvane-cli.exe's actions under Wine: all checks passed"
exit $((failures > 0))
