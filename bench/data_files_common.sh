# Sourced by the by-hand torture scripts of the data-file saves (kill_delete_key.sh,
# fail_delete_key.sh, kill_window_save.sh): the demo installation, a recording that presses each
# of its keys, the command each press must run, and the checks of a data folder at the next start.
#
# The demo remote sends NEC address 0x20 with command 0x10 + i for its key i (Play, VolumeUp,
# VolumeDown, Mute, Save, Terminal, Lamp). prepare checks that this still holds.

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${ZORVANE_BUILD:-$ROOT/build}
CLI=$BUILD/src/cli/zorvane-cli
NEC_ENCODE=$BUILD/tools/nec-encode
DEMO=$ROOT/examples/demo

# Keys pressed by the recording, as key indices: every key, twice, not in order.
PRESS_ORDER=(3 0 6 1 5 2 4 0 1 2 3 4 5 6)

# Microseconds since the epoch.
now_us() {
    local t=$EPOCHREALTIME
    echo $((10#${t/./}))
}

# Sleeps for $1 microseconds without starting a process: read waits on a pipe nobody writes.
exec {QUIET_PIPE}<> <(:)
sleep_us() {
    read -r -t "$(printf '%d.%06d' $(($1 / 1000000)) $(($1 % 1000000)))" -u "$QUIET_PIPE"
}

# A fresh copy of the demo's data files in the new folder $1.
copy_demo() {
    mkdir -p "$1" && cp "$DEMO/Remote.dat" "$DEMO/Zorvane.bin" "$DEMO/Zorvane.ini" "$1/"
}

die() {
    echo "$*" >&2
    exit 2
}

# Makes WORK (a new folder named after $1), the recording $WORK/presses.rec, KEY_NAMES,
# RUNS_AS (for each key index, "entry<TAB>key" of its slot in the active group, as the dry run
# prints them) and, for each key index i, $WORK/after/i: the demo with key i deleted by a
# delete-key that was left alone.
prepare() {
    [[ -x $CLI && -x $NEC_ENCODE ]] || die "build zorvane-cli and nec-encode first ($BUILD)"
    WORK=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX") || die "no temporary folder"
    chmod 755 "$WORK"
    copy_demo "$WORK/demo"
    mapfile -t KEY_NAMES < <("$CLI" --data-dir "$WORK/demo" keys --json | jq -r '.keys[].name')
    ((${#KEY_NAMES[@]} > 1)) || die "the demo has no keys"
    local table k
    table=$("$CLI" --data-dir "$WORK/demo" commands --json)
    RUNS_AS=()
    for k in "${!KEY_NAMES[@]}"; do
        RUNS_AS[k]=$(jq -r --argjson k "$k" '.activeGroup as $g | .records[]
            | select(.group == $g and .slot == $k) | "\(.entryName)\t\(.keyName)"' <<<"$table")
    done
    local commands=()
    for k in "${PRESS_ORDER[@]}"; do
        commands+=("$(printf '0x%02x' $((0x10 + k)))")
    done
    "$NEC_ENCODE" --gap 600000 "${commands[@]}" >"$WORK/presses.rec" || die "nec-encode failed"
    chmod 644 "$WORK/presses.rec"

    mkdir "$WORK/after"
    for k in "${!KEY_NAMES[@]}"; do
        copy_demo "$WORK/after/$k"
        "$CLI" --data-dir "$WORK/after/$k" delete-key "${KEY_NAMES[k]}" >/dev/null ||
            die "delete-key ${KEY_NAMES[k]} fails on the demo"
        check_next_start "$WORK/after/$k" "new $k" ||
            die "the demo without ${KEY_NAMES[k]} does not run as expected: $PROBLEM"
    done
    check_next_start "$WORK/demo" old || die "the demo does not run as expected: $PROBLEM"
}

# The "entry<TAB>key" lines the recording must run with key $1 deleted (none: -1).
expected_entries() {
    local k
    for k in "${PRESS_ORDER[@]}"; do
        if ((k != $1)) && [[ -n ${RUNS_AS[k]} ]]; then
            printf '%s\n' "${RUNS_AS[k]}"
        fi
    done
}

same_files() {
    cmp -s "$1/Remote.dat" "$2/Remote.dat" && cmp -s "$1/Zorvane.bin" "$2/Zorvane.bin"
}

# What the pair in folder $1 is, read raw: "marker" while Zorvane.saving is there, "old" (the
# demo's files), "new I" (the demo's with key I deleted) or "mixed".
pair_state() {
    if [[ -e $1/Zorvane.saving ]]; then
        echo marker
        return
    fi
    if same_files "$1" "$WORK/demo"; then
        echo old
        return
    fi
    local k
    for k in "${!KEY_NAMES[@]}"; do
        if same_files "$1" "$WORK/after/$k"; then
            echo "new $k"
            return
        fi
    done
    echo mixed
}

# The save's temporary files in folder $1 (none once a save ended or was finished).
leftovers() {
    find "$1" -maxdepth 1 \( -name '.Remote.dat.*' -o -name '.Zorvane.bin.*' \
        -o -name '.Zorvane.saving.*' -o -name 'Zorvane.saving' \) -printf '%f\n'
}

# The next start on folder $1: a dry run of the recording, which first finishes or undoes an
# interrupted save. Its output goes to $1.next-start.{out,err}; sets STATE to the pair's state
# after it and FINISHED to the number of times it said it finished an interrupted save.
# Succeeds when the pair is whole, no marker stays, and each press ran its own key's entry; the
# state must be $2 when given. Otherwise PROBLEM says why.
check_next_start() {
    local folder=$1 want=${2:-} out=$1.next-start.out err=$1.next-start.err
    PROBLEM=
    "$CLI" --data-dir "$folder" run --replay "$WORK/presses.rec" --fast --dry-run >"$out" 2>"$err"
    local rc=$?
    STATE=$(pair_state "$folder")
    FINISHED=$(cat "$out" "$err" | grep -c 'was interrupted')
    local deleted=-1
    case $STATE in
        old) ;;
        new\ *) deleted=${STATE#new } ;;
        *)
            PROBLEM="after the next start the pair is $STATE"
            return 1
            ;;
    esac
    if ((rc != 0)); then
        PROBLEM="the next start exited $rc"
    elif [[ -n $want && $STATE != "$want" ]]; then
        PROBLEM="the pair is $STATE after the next start, not $want"
    elif ((FINISHED > 1)); then
        PROBLEM="the next start said $FINISHED times that it finished a save"
    elif ! diff <(expected_entries "$deleted") <(grep $'\t' "$out" | cut -f1,2) >"$out.diff"; then
        PROBLEM="the presses ran other entries (expected < > ran: $out.diff)"
    fi
    [[ -z $PROBLEM ]]
}

# A later save (zorvane-cli rewrite, which takes the lock) in folder $1: it must remove the
# temporary files that a killed save left there and keep the pair as it is.
check_later_save() {
    local before
    PROBLEM=
    before=$(pair_state "$1")
    if ! "$CLI" --data-dir "$1" rewrite >"$1.rewrite.out" 2>&1; then
        PROBLEM="a later save failed: $(<"$1.rewrite.out")"
    elif [[ -n $(leftovers "$1") ]]; then
        PROBLEM="a later save left $(leftovers "$1" | tr '\n' ' ')"
    elif [[ $(pair_state "$1") != "$before" ]]; then
        PROBLEM="a later save changed the pair from $before to $(pair_state "$1")"
    fi
    [[ -z $PROBLEM ]]
}

# What a save killed at a moment left, and whether the next start put it right: counts the run in
# exited, before, during (with first_marker and last_marker) or after, in finished or undone when
# the next start finished or undid a marked save, in strays when temporaries were left (then a
# later save must remove them), and sets PROBLEM to what went wrong, empty when nothing did.
# Arguments: the program's exit code, the pair right after (pair_state), the key deleted, the
# delay of the kill, the program's name for messages, the data folder.
judge_killed_save() {
    local rc=$1 raw=$2 k=$3 delay=$4 program=$5 data=$6
    PROBLEM=
    case $rc:$raw in
        0:"new $k") ((++exited)) ;;
        137:old) ((++before)) ;;
        137:marker)
            ((++during))
            ((delay < first_marker)) && first_marker=$delay
            ((delay > last_marker)) && last_marker=$delay
            ;;
        137:"new $k") ((++after)) ;;
        *) PROBLEM="$program ended with $rc leaving the pair $raw" ;;
    esac
    [[ -n $PROBLEM ]] && return
    if ! check_next_start "$data"; then
        return
    elif [[ $raw == marker ]]; then
        if ((FINISHED != 1)); then
            PROBLEM="the next start said $FINISHED times that it finished the save"
        elif [[ -n $(leftovers "$data") ]]; then
            PROBLEM="the next start left $(leftovers "$data" | tr '\n' ' ')"
        fi
        if [[ $STATE == "new $k" ]]; then ((++finished)); else ((++undone)); fi
    elif [[ $STATE != "$raw" ]]; then
        PROBLEM="the next start changed the pair from $raw to $STATE"
    elif ((FINISHED != 0)); then
        PROBLEM="the next start said it finished a save that had no marker"
    fi
    if [[ -z $PROBLEM && -n $(leftovers "$data") ]]; then
        ((++strays))
        check_later_save "$data" || return
    fi
}
