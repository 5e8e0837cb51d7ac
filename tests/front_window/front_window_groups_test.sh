#!/usr/bin/env bash
# Groups that follow the window in front, in a real session (X11 under a window manager, or a
# headless sway): two windows of different classes take the front in turn; the active group
# follows and comes back, and a group chosen by hand stays until the front window changes.
# front_window_groups_test.sh x11|sway cli|window ZORVANE_CLI ZORVANE TEST_CLIENT DEMO_FOLDER
#     [WINDOW MANAGER...]
# Runs inside the session (DISPLAY or WAYLAND_DISPLAY set) and a private session bus; on X11 it
# starts the window manager given.
set -uo pipefail
session=$1 program=$2 cli=$3 zorvane=$4 client=$5
data=$(mktemp -d)
cp "$6"/Remote.dat "$6"/Zorvane.bin "$6"/Zorvane.ini "$data"
shift 6
failures=0
pids=()
if (($#)); then
    "$@" >"$data/wm.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.05
    done
fi
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$data"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    [[ -f $data/run.log ]] && sed 's/^/  run: /' "$data/run.log"
    failures=$((failures + 1))
}

# Groups: 0 Media (the demo's, followed by nothing), 1 Slides, 2 Player (class zv-player),
# 3 Reading (the title "zv notes").
"$cli" --data-dir "$data" entry add Player Stop Play --keys "Ctrl + S" >/dev/null
"$cli" --data-dir "$data" entry add Reading Next Play --keys "Ctrl + N" >/dev/null
"$cli" --data-dir "$data" group window Player --class zv-player >/dev/null
"$cli" --data-dir "$data" group window Reading --title "zv notes" >/dev/null
"$cli" --data-dir "$data" commands | grep -q 'group 2 "Player" follows the window of class "zv-player"' ||
    fail "commands does not list the group's window"
if [[ $session == x11 && $program == cli ]]; then  # the command's own checks, once
    for wrong in "" "--class=" "--title=" "--none --class x"; do
        # shellcheck disable=SC2086
        "$cli" --data-dir "$data" group window Slides $wrong >/dev/null 2>&1
        [[ $? == 2 ]] || fail "group window Slides $wrong is not wrong usage"
    done
    "$cli" --data-dir "$data" group window Slides --class x --title y >/dev/null
    "$cli" --data-dir "$data" commands --json | tr -d ' \n' |
        grep -q '"groupWindows":\[{"group":1,"name":"Slides","windowClass":"x","windowTitle":"y"}' ||
        fail "commands --json does not list the window of class x and title y"
    "$cli" --data-dir "$data" group window Slides --none >/dev/null
    "$cli" --data-dir "$data" commands | grep -q '"Slides" follows' && fail "--none kept a window"
fi

start_window() {  # class title
    if [[ $session == sway ]]; then
        "$client" --app-id "$1" --title "$2" >"$data/$1.out" 2>&1 &
    else
        "$client" window --class "$1" --title "$2" >"$data/$1.out" 2>&1 &
    fi
    pids+=($!)
    for _ in $(seq 100); do
        grep -q '^ready' "$data/$1.out" && return
        sleep 0.05
    done
    fail "the window $1 did not come up"
}
to_front() {  # class
    if [[ $session == sway ]]; then
        swaymsg -q "[app_id=\"$1\"] focus"
    else
        xdotool windowactivate "$(sed -n 's/^ready //p' "$data/$1.out")" 2>/dev/null
    fi
}
active_group() {
    "$cli" --data-dir "$data" group active 2>/dev/null
}
expect_group() {  # what, group index
    for _ in $(seq 100); do
        [[ $(active_group) == "$2" ]] && return
        sleep 0.05
    done
    fail "$1: the active group is '$(active_group)', not $2"
}

start_window zv-player "zv film"
start_window zv-reader "zv notes"
start_window zv-other "zv other"
to_front zv-other

if [[ $program == cli ]]; then
    # A recording that stays silent for a minute: the run goes on until it is ended.
    printf 'space 60000000\npulse 500\n' >"$data/quiet.rec"
    "$cli" --data-dir "$data" run --dry-run --replay "$data/quiet.rec" 2>"$data/run.log" >/dev/null &
else
    "$zorvane" --data-dir "$data" --dry-run >"$data/run.log" 2>&1 &
fi
pids+=($!)
expect_group "at the start" 0
if [[ $program == window ]]; then
    # The window (and a message it may show at the start) takes the front once it is shown.
    for _ in $(seq 100); do
        if [[ $session == sway ]]; then
            swaymsg -t get_tree | grep -q '"app_id": "net.zorvane.Zorvane"' && break
        else
            xdotool search --class Zorvane >/dev/null 2>&1 && break
        fi
        sleep 0.05
    done
    to_front zv-other
fi

to_front zv-player
expect_group "the player in front" 2
to_front zv-other
expect_group "the player left the front" 0
to_front zv-reader
expect_group "the window of the title in front" 3
to_front zv-player
expect_group "from one named window to another" 2

"$cli" --data-dir "$data" group select Slides >/dev/null || fail "group select refused"
expect_group "chosen by hand" 1
if [[ $session == x11 ]]; then
    # The same window's new title, still its group's, is no change of the front window: the hand's
    # choice stays (the run's lines below show no change for it).
    xdotool set_window --name "zv film 2" "$(sed -n 's/^ready //p' "$data/zv-player.out")"
fi
to_front zv-other
expect_group "the group before the named windows comes back" 0
retitled=
if [[ $session == x11 ]]; then
    # A new title that names a group counts, and so does one that stops naming it.
    other=$(sed -n 's/^ready //p' "$data/zv-other.out")
    xdotool set_window --name "zv notes" "$other"
    expect_group "the window in front took the title a group names" 3
    xdotool set_window --name "zv other" "$other"
    expect_group "the window in front gave the title up" 0
    retitled=$'\nGroup: Reading\nGroup: Media'
fi

if [[ $program == window ]]; then
    # At the end the group chosen by hand is kept for the next start, not the one the window in
    # front made active: that was no change to save.
    "$cli" --data-dir "$data" group select Slides >/dev/null || fail "group select refused"
    expect_group "chosen by hand again" 1
    to_front zv-player
    expect_group "the player in front again" 2
    kill -TERM "${pids[-1]}"
    wait "${pids[-1]}"
    kept=$("$cli" --data-dir "$data" commands | sed -n 's/^active group \([0-9]*\),.*/\1/p')
    [[ $kept == 1 ]] || fail "the group kept at the end is '$kept', not 1"
    ls "$data" | grep -q unsaved && fail "the end left unsaved changes: $(ls "$data")"
fi

if [[ $program == cli ]]; then
    expected=$'Group: Player\nGroup: Media\nGroup: Reading\nGroup: Player\nGroup: Slides\nGroup: Media'
    expected+=$retitled
    [[ $(grep '^Group: ' "$data/run.log") == "$expected" ]] ||
        fail "the run said: $(grep '^Group: ' "$data/run.log" | tr '\n' ',')"
fi
exit $((failures > 0))
