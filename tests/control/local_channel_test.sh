#!/usr/bin/env bash
# The control interface without a session bus, over the local channel of the user's runtime
# folder, with a virtual X server (ctest runs it under xvfb-run):
# zorvane ZORVANE CONTROL_CALL DEMO_FOLDER
set -uo pipefail
zorvane=$1
call=$2
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
# A bus that cannot be reached: with none named at all, the D-Bus library would start one for the
# X display (dbus-launch --autolaunch) where dbus-launch is installed.
export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/no-bus
data=$(mktemp -d)
cp -r "$3"/. "$data"
. "$(dirname "$0")/control_checks.sh"
active_group() { "$call" ActiveGroup; }

message=$("$zorvane" --next-group 2>&1)
check "--next-group without a program: exit code" 1 $?
check "--next-group without a program: message" "zorvane: no Zorvane is running in this session" "$message"

"$zorvane" --data-dir "$data" --dry-run >"$data/first.log" 2>&1 &
first=$!
for _ in $(seq 300); do  # a loaded machine may take a while to start it
    [[ $("$call" ActiveGroup 2>/dev/null) == 0 ]] && break
    sleep 0.1
done
check "the first program's active group" 0 "$("$call" ActiveGroup 2>&1)"
socket=$(find "$XDG_RUNTIME_DIR" -type s -name 'zorvane-control-*' -printf '%m' | head -c 3)
check "the channel: a socket of the user's only" 700 "$socket"

timeout 20 "$zorvane" --data-dir "$data"
check "a second zorvane hands over and ends: exit code" 0 $?
"$zorvane" --next-group
check "--next-group: exit code" 0 $?
check "--next-group: the running program's active group" 1 "$(group_after_wait 1)"
"$zorvane" --previous-group
check "--previous-group: the running program's active group" 0 "$(group_after_wait 0)"
kill -0 "$first" 2>/dev/null
check "the first program still runs" 0 $?

# One that ended without closing its channel is no hindrance to the next.
kill -KILL "$first"
wait "$first" 2>/dev/null
"$zorvane" --data-dir "$data" --dry-run >"$data/again.log" 2>&1 &
again=$!
check "a program after one that was killed: its active group" 0 "$(group_after_wait 0)"
kill "$again"
wait "$again"
rm -rf "$data" "$XDG_RUNTIME_DIR"
exit $((failures > 0))
