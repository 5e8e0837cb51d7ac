#!/usr/bin/env bash
# The control interface end to end, on a private session bus and X server (ctest runs it under
# dbus-run-session and xvfb-run): zorvane ZORVANE DEMO_FOLDER
set -uo pipefail
zorvane=$1
data=$(mktemp -d)
cp -r "$2"/. "$data"
. "$(dirname "$0")/control_checks.sh"
bus_call() {  # method
    dbus-send --session --print-reply --dest=net.zorvane.Zorvane /net/zorvane/Zorvane \
        "net.zorvane.Zorvane.$1" 2>/dev/null | awk 'NR == 2 { print $2 }'
}
active_group() { bus_call ActiveGroup; }
name_owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:net.zorvane.Zorvane | grep -q true
}

message=$("$zorvane" --next-group 2>&1)
check "--next-group without a program: exit code" 1 $?
check "--next-group without a program: message" "zorvane: no Zorvane is running in this session" "$message"

"$zorvane" --data-dir "$data" --dry-run >"$data/first.log" 2>&1 &
first=$!
for _ in $(seq 300); do  # a loaded machine may take a while to start it
    name_owned && [[ $(bus_call ActiveGroup) == 0 ]] && break
    sleep 0.1
done
check "the first program's active group" 0 "$(bus_call ActiveGroup)"

"$zorvane" --next-group
check "--next-group: exit code" 0 $?
check "--next-group: the running program's active group" 1 "$(group_after_wait 1)"
"$zorvane" --previous-group
check "--previous-group: the running program's active group" 0 "$(group_after_wait 0)"

timeout 20 "$zorvane" --data-dir "$data"
check "a second zorvane hands over and ends: exit code" 0 $?
other=$(mktemp -d)
message=$(timeout 20 "$zorvane" --data-dir "$other" 2>&1)
check "a second zorvane with another data folder: exit code" 1 $?
message=${message##*$'\n'}  # its last line; Qt may warn before it
check "a second zorvane with another data folder: message" \
    "zorvane: Zorvane already runs in this session, with the data folder $data (not $other); end it first to start it otherwise" \
    "$message"
message=$(timeout 20 "$zorvane" --data-dir "$data" --device /dev/lirc9 2>&1)
check "a second zorvane with another receiver: exit code" 1 $?
message=${message##*$'\n'}
check "a second zorvane with another receiver: message" \
    "zorvane: Zorvane already runs in this session, with the receiver the configured port (not /dev/lirc9); end it first to start it otherwise" \
    "$message"
rmdir "$other"
kill -0 "$first" 2>/dev/null
check "the first program still runs" 0 $?

kill "$first"
wait "$first"

# --next-group while a start-up message is open (a receiver that cannot be opened): it takes
# effect once the message is answered and the window has its groups.
"$zorvane" --data-dir "$data" --device /nonexistent/lirc --dry-run >"$data/second.log" 2>&1 &
starting=$!
box=""
for _ in $(seq 300); do
    box=$(xdotool search --onlyvisible --name '^Zorvane$' 2>/dev/null | head -n 1)
    [[ -n $box ]] && name_owned && break
    sleep 0.1
done
"$zorvane" --next-group
check "--next-group during a start-up message: exit code" 0 $?
xdotool windowfocus --sync "$box" key Return 2>/dev/null
check "--next-group during a start-up message: the group after start-up" 1 "$(group_after_wait 1)"
kill "$starting"
wait "$starting"
rm -rf "$data"
exit $((failures > 0))
