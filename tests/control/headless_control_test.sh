#!/usr/bin/env bash
# `zorvane-cli run` steered through the control interface, by `zorvane-cli group` and by
# `zorvane --next-group` / `--group`, and the window beside it: whoever takes the interface first
# keeps it. ctest runs it under xvfb-run, once on a private session bus (dbus-run-session) and
# once without a bus, over the local channel:
# headless_control_test.sh ZORVANE ZORVANE_CLI DEMO_FOLDER (bus|no-bus)
set -uo pipefail
zorvane=$1
cli=$2
work=$(mktemp -d)
XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
if [[ $4 == no-bus ]]; then
    # A bus that cannot be reached: with none named at all, the D-Bus library would start one for
    # the X display (dbus-launch --autolaunch) where dbus-launch is installed.
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/no-bus
fi
data=$work/data
other=$work/other
cp -r "$3"/. "$data"
cp -r "$3"/. "$other"
. "$(dirname "$0")/control_checks.sh"
active_group() { "$cli" group active; }
last_line() { tail -n 1 "$1"; }

# A run that goes on until its standard input ends.
mkfifo "$work/presses"
exec 3<>"$work/presses"
"$cli" --data-dir "$data" run --replay - --dry-run <"$work/presses" >"$work/run.out" 2>"$work/run.err" 3>&- &
run=$!
check "the run's active group" 0 "$(group_after_wait 0)"
if [[ $4 == bus ]]; then
    owner=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:net.zorvane.Zorvane | awk 'NR == 2 { print $2 }')
    check "the run's name on the bus" true "$owner"
else
    socket=$(find "$XDG_RUNTIME_DIR" -type s -name 'zorvane-control-*' -printf '%m')
    check "the run's channel: a socket of the user's only" 700 "$socket"
fi

# Each call, then the active group after it and what the run said. The demo's groups are Media
# (0) and Slides (1).
steps=(
    "1|Slides|$cli group next"
    "0|Media|$cli group previous"
    "1|Slides|$zorvane --previous-group"
    "0|Media|$zorvane --next-group"
    "1|Slides|$zorvane --group Slides"
    "0|Media|$cli --data-dir $data group select Media"
    "1|Slides|$cli --data-dir $data group select #1"
)
for step in "${steps[@]}"; do
    IFS='|' read -r expected name call <<<"$step"
    $call
    check "$call: exit code" 0 $?
    check "$call: the active group" "$expected" "$("$cli" group active)"
    check "$call: the run says" "Group: $name" "$(last_line "$work/run.err")"
done

message=$("$zorvane" --group Nope 2>&1)
check "--group with a wrong name: exit code" 1 $?
check "--group with a wrong name: message" \
    'zorvane: no group named "Nope"; the groups are Media, Slides' "$message"
message=$("$cli" --data-dir "$data" group select Nope 2>&1)
check "group select with a wrong name: exit code" 1 $?
check "group select with a wrong name: message" \
    'zorvane-cli: no group named "Nope"; the groups are Media, Slides' "$message"
check "a wrong name leaves the active group" 1 "$("$cli" group active)"

# Another data folder than the running program's: its own Zorvane.bin keeps the choice.
"$cli" --data-dir "$other" group select Slides >/dev/null
check "group select of another folder: its file" "active group 1" \
    "$("$cli" --data-dir "$other" commands | head -n 1 | cut -d, -f1)"
"$cli" --data-dir "$other" group select Media >/dev/null
check "group select of another folder: the running one's group" 1 "$("$cli" group active)"

message=$(timeout 20 "$zorvane" --data-dir "$data" --dry-run 2>&1)
check "the window while a run holds the interface: exit code" 1 $?
check "the window while a run holds the interface: message" \
    "zorvane: zorvane-cli run already runs in this session; end it first to start the window" \
    "${message##*$'\n'}"

exec 3>&-  # the run's input ends, and the run with it
wait "$run"
check "the run ends with its input: exit code" 0 $?
message=$("$cli" group next 2>&1)
check "group next without a program: exit code" 1 $?
check "group next without a program: message" \
    "zorvane-cli: no Zorvane is running in this session" "$message"

# The window first: a run beside it says that it is not the one steered.
"$zorvane" --data-dir "$data" --dry-run >"$work/window.log" 2>&1 &
window=$!
check "the window's active group (a run saves none)" 0 "$(group_after_wait 0)"
# On a terminal, as a recording's run says what it listens to.
script -qec "$cli --data-dir $data run --replay $data/presses.rec --dry-run >/dev/null" \
    /dev/null >"$work/second.err"
check "a run beside the window: exit code" 0 $?
check "a run beside the window: message" \
    "zorvane-cli: Zorvane already runs in this session: zorvane --next-group and zorvane-cli group steer that one, not this run" \
    "$(grep -m 1 'already runs' "$work/second.err" | tr -d '\r')"
"$cli" group next
check "group next steers the window" 1 "$(group_after_wait 1)"
"$cli" --data-dir "$data" group select Media
check "group select steers the window" 0 "$(group_after_wait 0)"
"$zorvane" --group Slides
check "--group steers the window" 1 "$(group_after_wait 1)"
message=$("$cli" --data-dir "$data" group select Nope 2>&1)
check "group select with a wrong name, to the window: exit code" 1 $?
check "group select with a wrong name, to the window: message" \
    'zorvane-cli: no group named "Nope"; the groups are Media, Slides' "$message"
kill "$window"
wait "$window"
rm -rf "$work"
exit $((failures > 0))
