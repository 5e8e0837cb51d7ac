#!/usr/bin/env bash
# What the worst key files and LIRC configurations cost the programs that read them: peak
# resident memory and processor time of zorvane-cli keys, zorvane-cli import and the desktop
# window (until it is up, shows the Keys page and has its first key selected), with the first
# line each program said about the file. Run by hand:
#
#   bench/bounded_reads.sh    (ZORVANE_BUILD names the build folder, ./build by default)
#
# Uses $DISPLAY when set, otherwise an X server of xvfb-run. The files are made in a temporary
# folder, removed at the end.
set -uo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${ZORVANE_BUILD:-$ROOT/build}
CLI=$BUILD/src/cli/zorvane-cli
GUI=$BUILD/src/gui/zorvane
for program in "$CLI" "$GUI" /usr/bin/time xdotool; do
    command -v "$program" >/dev/null || { echo "needs $program (build it first)" >&2; exit 2; }
done
if [[ -z ${DISPLAY:-} ]]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

WORK=$(mktemp -d "${TMPDIR:-/tmp}/bounded_reads.XXXXXX") || exit 2
export XDG_RUNTIME_DIR=$WORK/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
gui=
finish() {
    [[ -n $gui ]] && kill -KILL "$gui" 2>/dev/null
    rm -rf "$WORK"
}
trap finish EXIT
printf 'space 1000000\n' >"$WORK/quiet.rec"

# --- the files -----------------------------------------------------------------------------

# A key file on standard output: $1 keys named K1, K2, ... of $2 durations each, NEC-like 560
# and 1690; with $3 "short", every key is named K and every duration is 1.
key_file() {
    awk -v keys="$1" -v durations="$2" -v short="${3:-}" 'BEGIN {
        printf "REMOTE_BEGINS\r\n"
        for (k = 1; k <= keys; k++) {
            line = ""
            for (d = 0; d < durations; d++)
                line = line (short == "short" ? "1" : (d % 4 == 3 ? "1690" : "560")) " "
            printf "KEY_NAME K%s\r\n%s\r\n\r\n", short == "short" ? "" : k, line
        }
        printf "REMOTE_ENDS\r\n"
    }'
}

# A key file of $1 keys named K of one duration, one line each: as many keys as 16 MiB hold.
dense_key_file() {
    awk -v keys="$1" 'BEGIN {
        printf "REMOTE_BEGINS\n"
        for (k = 1; k <= keys; k++)
            printf "KEY_NAME K 1\n"
        printf "REMOTE_ENDS\n"
    }'
}

# A key file of one key whose name is $1 bytes long.
long_name_file() {
    printf 'REMOTE_BEGINS\r\nKEY_NAME '
    head -c "$1" /dev/zero | tr '\0' n
    printf '\r\n560 560 \r\n\r\nREMOTE_ENDS\r\n'
}

# A LIRC remote of $1 buttons, each of $2 codes of 64 bits; $3 are more fields.
lirc_file() {
    printf 'begin remote\n  name big\n  bits 64\n%b\n  begin codes\n' "$3"
    awk -v buttons="$1" -v codes="$2" 'BEGIN {
        for (b = 1; b <= buttons; b++) {
            line = "B" b
            for (c = 0; c < codes; c++)
                line = line " " (c % 2)
            print line
        }
    }'
    printf '  end codes\nend remote\n'
}

# $1 remotes of one button each.
many_remotes_file() {
    awk -v remotes="$1" 'BEGIN {
        for (r = 1; r <= remotes; r++)
            printf "begin remote\nname r%d\nbits 8\none 1 1\nzero 1 1\nbegin codes\nB 1\nend codes\nend remote\n", r
    }'
}

SENT='  flags SPACE_ENC\n  header 9000 4500\n  one 560 1690\n  zero 560 560\n  ptrail 560\n  gap 108000\n  min_repeat 36'
SILENT='  one 0 1690\n  zero 0 560\n  min_repeat 36'
RUN_TOGETHER='  one 1 0\n  zero 1 0'

# --- measuring -----------------------------------------------------------------------------

row() { printf '%-44s %-7s %9s %8s  %s\n' "$@"; }

# The first line of file $1 without the temporary folder's name, shortened.
said() {
    local line
    line=$(head -n 1 "$1")
    line=${line//$WORK\//}
    line=${line:0:110}
    echo "${line:--}"
}

# zorvane-cli with the arguments $3..., in data folder $2, measured as case $1.
measure_cli() {
    local what=$1 data=$2
    shift 2
    /usr/bin/time -f '%M %U %S' -o "$WORK/time" "$CLI" --data-dir "$data" "$@" \
        >"$WORK/out" 2>"$WORK/err"
    local kib user system # the last line: time puts one before it when the exit code is not 0
    read -r kib user system < <(tail -n 1 "$WORK/time")
    row "$what" cli "$((kib / 1024))" "$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.2f", u + s }')" \
        "$(said "$WORK/err")"
}

# Waits up to 60 s for the main window (the visible Zorvane window of the skin's width); sets X
# and Y to its place.
wait_for_window() {
    local tries window
    for ((tries = 0; tries < 1200; tries++)); do
        for window in $(xdotool search --onlyvisible --name '^Zorvane$' 2>/dev/null); do
            eval "$(xdotool getwindowgeometry --shell "$window")"
            ((WIDTH == 647)) && return 0
        done
        sleep 0.05
    done
    return 1
}

# Clicks a place in dialog units of the window, or of the page (at 18, 73 in the window).
click_window() { xdotool mousemove --sync $((X + $1 * 3 / 2 + 10)) $((Y + $2 * 1625 / 1000 + 8)) click 1; }
click_page() { xdotool mousemove --sync $((X + 18 + $1 * 3 / 2 + 6)) $((Y + 73 + $2 * 1625 / 1000 + 6)) click 1; }

# The desktop program on data folder $2, measured as case $1: up, the Keys page shown, its
# first key selected, then ended as the session ends.
measure_window() {
    local what=$1 data=$2
    "$GUI" --data-dir "$data" --replay "$WORK/quiet.rec" --dry-run >"$WORK/out" 2>"$WORK/err" &
    gui=$!
    if ! wait_for_window; then
        row "$what" window - - "no window after 60 s"
        kill -KILL "$gui"
        wait "$gui" 2>/dev/null
        gui=
        return
    fi
    click_window 223 26 # the Keys tab
    click_page 64 25    # the first row of the key list
    sleep 0.5
    local peak ticks
    peak=$(awk '/^VmHWM:/ { print int($2 / 1024) }' "/proc/$gui/status")
    ticks=$(awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$gui/stat")
    kill -TERM "$gui"
    wait "$gui" 2>/dev/null
    gui=
    row "$what" window "$peak" "$(awk -v t="$ticks" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.2f", t / hz }')" \
        -
}

# Data folder $1 holding the key file of standard input.
key_folder() {
    mkdir -p "$WORK/$1"
    cat >"$WORK/$1/Remote.dat"
    echo "$WORK/$1"
}

row case program "peak MiB" "CPU s" "what zorvane-cli said first on standard error"
empty=$(key_folder empty </dev/null)
measure_cli "an empty key file (the programs alone)" "$empty" keys
measure_window "an empty key file (the programs alone)" "$empty"

# Past the reader's bounds, then the most within them.
key_cases=(
    "1,000,000 short keys" "a key name of 8 MiB" "1,001 keys of 67 durations"
    "a key of 5,001 durations" "1,000 keys of 5,000 durations"
    "a key name of 255 bytes" "1,000 keys of 67 durations" "100 keys of 5,000 durations"
    "1,000 keys of 500 durations"
)
declare -A keys=(
    ["1,000,000 short keys"]=$(dense_key_file 1000000 | key_folder million)
    ["a key name of 8 MiB"]=$(long_name_file $((8 << 20)) | key_folder long_name)
    ["1,001 keys of 67 durations"]=$(key_file 1001 67 | key_folder keys_1001)
    ["a key of 5,001 durations"]=$(key_file 1 5001 | key_folder durations_5001)
    ["1,000 keys of 5,000 durations"]=$(key_file 1000 5000 short | key_folder durations_5m)
    ["a key name of 255 bytes"]=$(long_name_file 255 | key_folder name_255)
    ["1,000 keys of 67 durations"]=$(key_file 1000 67 | key_folder keys_1000)
    ["100 keys of 5,000 durations"]=$(key_file 100 5000 | key_folder durations_100x5000)
    ["1,000 keys of 500 durations"]=$(key_file 1000 500 | key_folder durations_1000x500)
)
for what in "${key_cases[@]}"; do
    measure_cli "$what" "${keys[$what]}" keys
    measure_window "$what" "${keys[$what]}"
done
most=${keys["100 keys of 5,000 durations"]}
measure_cli "  the same, keys --json" "$most" keys --json
measure_cli "  the same, keys --svg" "$most" keys --svg "$WORK/pictures"

lirc=$WORK/lirc
mkdir -p "$lirc"
lirc_file 88000 1 "$SENT" >"$lirc/88000_buttons.conf"
lirc_file 10000 1 "$SENT" >"$lirc/10000_buttons.conf"
lirc_file 1 520000 "$SILENT" >"$lirc/520000_codes.conf"
lirc_file 1 5000 "$SILENT" >"$lirc/5000_codes_36_repeats.conf"
lirc_file 1 5000 '  one 0 1690\n  zero 0 560' >"$lirc/5000_silent_codes.conf"
lirc_file 100 5000 "$RUN_TOGETHER" >"$lirc/100x5000_codes.conf"
many_remotes_file 1000 >"$lirc/1000_remotes.conf"
lirc_file 100 1 "$SENT" >"$lirc/100_buttons.conf"
import_case() {
    local what=$1 file=$2
    shift 2
    rm -rf "$WORK/import" && mkdir "$WORK/import"
    measure_cli "$what" "$WORK/import" import "$lirc/$file" "$@"
}
import_case "88,000 buttons, 64-bit frames, min_repeat 36" 88000_buttons.conf
import_case "10,000 buttons, 64-bit frames, min_repeat 36" 10000_buttons.conf
import_case "a button of 520,000 codes sending no pulse" 520000_codes.conf
import_case "a button of 5,000 codes, min_repeat 36" 5000_codes_36_repeats.conf
import_case "a button of 5,000 codes sending no pulse" 5000_silent_codes.conf
import_case "100 buttons of 5,000 codes run together" 100x5000_codes.conf
import_case "1,000 remotes" 1000_remotes.conf
import_case "100 buttons, 64-bit frames, min_repeat 36" 100_buttons.conf
head -n 1 "$WORK/out" | sed 's/^/    import said on standard output: /'
measure_cli "  the 100 keys it added" "$WORK/import" keys
measure_window "  the 100 keys it added" "$WORK/import"
