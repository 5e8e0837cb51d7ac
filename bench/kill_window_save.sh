#!/usr/bin/env bash
# The desktop program's save at the end of a session, killed: each run starts zorvane on a copy
# of the demo (dry run, on a silent recording), deletes a random key on the Keys page as a user
# would (xdotool: the key's row, Delete, alt+y to the question), sends SIGTERM (the session ends:
# the changes are saved) and SIGKILL a random 0 to N ms later. Then the next start (a dry run of
# a recording that presses every key) must find the pair whole: the demo's, or the demo's without
# that key, with every remaining key running its own entry; temporary files that a kill left must
# go at a later save (zorvane-cli rewrite). Run by hand:
#
#   bench/kill_window_save.sh [RUNS [N]]  (500 runs when not given; a run takes about a second;
#                                          N in ms, by default the session end's own length)
#
# Uses $DISPLAY when set, otherwise an Xvfb of its own. A failed run is printed and its folder
# kept.
set -u
source "$(dirname "$0")/data_files_common.sh"
runs=${1:-500}
span_ms=${2:-}
GUI=$BUILD/src/gui/zorvane
[[ -x $GUI ]] && command -v xdotool >/dev/null || die "needs $GUI and xdotool"
prepare kill_window_save
keys=${#KEY_NAMES[@]}
printf 'space 1000000\n' >"$WORK/quiet.rec"
export XDG_RUNTIME_DIR=$WORK/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

xvfb=
if [[ -z ${DISPLAY:-} ]]; then
    Xvfb -displayfd 3 -screen 0 1024x768x24 -wr >/dev/null 2>&1 3>"$WORK/display" &
    xvfb=$!
    for ((i = 0; i < 100; i++)); do
        [[ -s $WORK/display ]] && break
        sleep_us 50000
    done
    export DISPLAY=:$(<"$WORK/display")
fi
gui=
finish() {
    [[ -n $gui ]] && kill -KILL "$gui" 2>/dev/null
    if [[ -n $xvfb ]]; then
        kill "$xvfb" 2>/dev/null
        wait "$xvfb"
    fi
}
trap finish EXIT

visible_windows() { xdotool search --onlyvisible --name '^Zorvane$' 2>/dev/null | wc -l; }

# Sets X and Y to the main window's place (the visible Zorvane window of the skin's width).
find_main_window() {
    local window key value width
    for window in $(xdotool search --onlyvisible --name '^Zorvane$' 2>/dev/null); do
        while IFS='=' read -r key value; do
            case $key in
                X) X=$value ;;
                Y) Y=$value ;;
                WIDTH) width=$value ;;
            esac
        done < <(xdotool getwindowgeometry --shell "$window")
        [[ $width == 647 ]] && return 0
    done
    return 1
}

# Retries the command $2... every 50 ms for at most $1 ms.
wait_until() {
    local tries=$(($1 / 50))
    shift
    while ! "$@"; do
        ((tries-- > 0)) || return 1
        sleep_us 50000
    done
    return 0
}
one_window() { [[ $(visible_windows) == 1 ]]; }
two_windows() { [[ $(visible_windows) == 2 ]]; }

# Clicks a place given in dialog units (1.5 pixels across, 1.625 down) of the window, or of the
# page (which sits at 18, 73 in the window).
click_window() {
    xdotool mousemove --sync $((X + $1 * 3 / 2 + 10)) $((Y + $2 * 1625 / 1000 + 8)) click 1
    sleep_us 50000
}
click_page() {
    xdotool mousemove --sync $((X + 18 + $1 * 3 / 2 + 6)) $((Y + 73 + $2 * 1625 / 1000 + 6)) click 1
    sleep_us 50000
}

# Starts zorvane on folder $1 and deletes key $2 in its window. Sets gui to its process id; fails
# with DRIVER saying why when the window did not answer as expected.
delete_in_window() {
    "$GUI" --data-dir "$1/data" --replay "$WORK/quiet.rec" --dry-run >"$1/gui.out" 2>"$1/gui.err" &
    gui=$!
    DRIVER=
    if ! wait_until 15000 find_main_window; then
        DRIVER="no main window"
        return 1
    fi
    click_window 223 26  # the Keys tab
    click_page 64 25     # the first row of the key list
    local i
    for ((i = 0; i < $2; i++)); do
        xdotool key Down
    done
    click_page 231 42  # Delete
    if ! wait_until 5000 two_windows; then
        DRIVER="no question"
        return 1
    fi
    xdotool key alt+y  # "Do you want to continue the delete operation ?"
    if ! wait_until 5000 one_window; then
        DRIVER="the question stayed"
        return 1
    fi
}

# How long the session end takes from SIGTERM to the exit (the median of 5): the SIGKILL
# delays span that unless N says otherwise.
times=()
for ((i = 0; i < 5; i++)); do
    folder=$WORK/timing-$i
    copy_demo "$folder/data"
    delete_in_window "$folder" $((i % keys)) || die "the window cannot be driven: $DRIVER"
    start=$(now_us)
    kill -TERM "$gui"
    wait "$gui"
    times+=($(($(now_us) - start)))
    gui=
    check_next_start "$folder/data" "new $((i % keys))" || die "a whole session end: $PROBLEM"
    rm -rf "$folder"
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
span=$((${span_ms:-0} > 0 ? span_ms * 1000 : median))
echo "the session end takes ${median} us (median); SIGKILL comes 0 to ${span} us after SIGTERM"

exited=0 before=0 during=0 after=0 consistent=0 failures=0 driver=0 unsaved=0 strays=0
finished=0 undone=0
first_marker=$span last_marker=0
began=$(now_us)
for ((run = 1; run <= runs; run++)); do
    k=$((RANDOM % keys))
    delay=$(((RANDOM * 32768 + RANDOM) % span))
    folder=$WORK/run-$run
    copy_demo "$folder/data"
    if ! delete_in_window "$folder" "$k"; then
        ((++driver))
        kill -KILL "$gui" 2>/dev/null
        wait "$gui" 2>/dev/null
        gui=
        echo "run $run: the window was not driven ($DRIVER); not counted"
        rm -rf "$folder"
        continue
    fi
    kill -TERM "$gui"
    sleep_us "$delay"
    kill -KILL "$gui" 2>/dev/null
    wait "$gui" 2>/dev/null
    rc=$?
    gui=
    raw=$(pair_state "$folder/data")
    compgen -G "$folder/data/*.unsaved*" >/dev/null && ((++unsaved))

    judge_killed_save "$rc" "$raw" "$k" "$delay" zorvane "$folder/data"
    problem=$PROBLEM

    if [[ -z $problem ]]; then
        ((++consistent))
        rm -rf "$folder"
    else
        ((++failures))
        echo "FAILURE run $run: ${KEY_NAMES[k]} deleted, SIGKILL ${delay} us after SIGTERM," \
            "exit $rc, pair right after: $raw: $problem; kept in $folder"
        ls -la "$folder/data"
    fi
done
took=$(($(now_us) - began))

echo "runs $runs in $((took / 1000000)) s ($((took / runs / 1000)) ms a run), not driven $driver:" \
    "zorvane exited before SIGKILL $exited, killed before the marker $before, with the marker" \
    "$during (SIGKILL $first_marker to $last_marker us after SIGTERM), after the renames $after; runs with .unsaved files $unsaved, leaving stray" \
    "temporaries (removed by a later save) $strays"
echo "pairs consistent $consistent, failures $failures"
((failures == 0)) && rm -rf "$WORK" || echo "work folder kept: $WORK"
((failures == 0))
