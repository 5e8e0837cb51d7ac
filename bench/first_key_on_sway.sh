#!/usr/bin/env bash
# The first key combination after start, on a seat without a keyboard (the usual media PC): each
# run starts a Wayland test window on a headless sway, then zorvane-cli run on a recording of one
# press whose entry types Ctrl+Z (a second after the start), and checks that the window got exactly
# Control_L and z pressed and released. One run in ten stops the window (SIGSTOP) from the moment
# the keyboard entered it until well after the press, as a busy program would be. Run by hand:
#
#   bench/first_key_on_sway.sh [RUNS]    (50 when not given)
set -uo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${ZORVANE_BUILD:-$ROOT/build}
CLI=$BUILD/src/cli/zorvane-cli
NEC_ENCODE=$BUILD/tools/nec-encode
CLIENT=$BUILD/tests/wayland/wayland_test_client
runs=${1:-50}

if [[ ${FIRST_KEY_INSIDE:-} != 1 ]]; then
    for program in "$CLI" "$NEC_ENCODE" "$CLIENT"; do
        [[ -x $program ]] || { echo "build $program first"; exit 2; }
    done
    WORK=$(mktemp -d)
    chmod 755 "$WORK"  # sway's side runs as nobody when this runs as root
    "$NEC_ENCODE" 0x10 >"$WORK/learn.rec"
    { echo "space 1000000"; cat "$WORK/learn.rec"; } >"$WORK/press.rec"
    "$CLI" --data-dir "$WORK" learn Undo --replay "$WORK/learn.rec" --fast >/dev/null 2>&1 &&
        "$CLI" --data-dir "$WORK" entry add Main Undo Undo --keys "Ctrl + Z" >/dev/null 2>&1 ||
        { echo "the installation could not be made in $WORK"; exit 2; }
    FIRST_KEY_INSIDE=1 WORK=$WORK "$ROOT/scripts/with-sway" "$0" "$runs"
    status=$?
    ((status == 0)) && rm -rf "$WORK" || echo "work folder kept: $WORK"
    exit $status
fi

expected="press Control_L|press z ctrl|release Control_L|release z"
failures=0 stopped_runs=0
for ((run = 1; run <= runs; ++run)); do
    out=$WORK/client-$run.out
    "$CLIENT" --app-id ZorvaneFirstKey --title "First key $run" >"$out" 2>/dev/null &
    client=$!
    for _ in $(seq 100); do grep -q '^ready' "$out" && break; sleep 0.05; done
    stop=$((run % 10 == 0))
    "$CLI" --data-dir "$WORK" run --replay "$WORK/press.rec" >/dev/null 2>&1 &
    cli=$!
    if ((stop)); then
        ((++stopped_runs))
        for _ in $(seq 100); do grep -q '^focus' "$out" && break; sleep 0.01; done
        kill -STOP "$client"
        sleep 1.5
        kill -CONT "$client"
    fi
    wait "$cli"
    for _ in $(seq 40); do
        (($(grep -c -E '^(press|release) ' "$out") >= 4)) && break
        sleep 0.05
    done
    sleep 0.1  # anything more that would come
    got=$(grep -E '^(press|release) ' "$out" | paste -sd'|')
    kill "$client" 2>/dev/null
    wait "$client" 2>/dev/null
    if [[ $got != "$expected" ]]; then
        ((++failures))
        echo "FAILURE run $run$( ((stop)) && echo ' (window stopped)'): got '$got'"
    fi
done
echo "runs $runs ($stopped_runs with the window stopped around the press): failures $failures"
((failures == 0))
