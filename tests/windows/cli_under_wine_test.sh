#!/usr/bin/env bash
# zorvane-cli.exe under Wine against the Linux build of the same sources: the demo's replay
# prints the same bytes, a table of commands leaves the same data files, a data folder with a
# non-ASCII name works, and Ctrl+C ends a replay with 130.
# cli_under_wine_test.sh WINDOWS_CLI LINUX_CLI DEMO_FOLDER
set -uo pipefail
windows_cli=$1 linux_cli=$2 demo=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
[[ -x $linux_cli ]] || { echo "FAIL: no Linux build at $linux_cli"; exit 1; }

fresh() {  # folder: a copy of the demo
    rm -rf "$1"
    mkdir -p "$1"
    cp -r "$demo"/. "$1"
}

# The demo's replay: the same lines, byte for byte, on both streams.
fresh "$work/linux"
fresh "$work/windows"
(cd "$work/linux" && "$linux_cli" run --dry-run --fast --replay presses.rec \
    >"$work/linux.out" 2>"$work/linux.err")
(cd "$work/windows" && wine "$windows_cli" run --dry-run --fast --replay presses.rec \
    >"$work/windows.out" 2>"$work/windows.all")
# Wine's own lines ("wine: configuration ... has been updated") are not the program's.
grep -v '^wine: ' "$work/windows.all" >"$work/windows.err"
cmp -s "$work/linux.out" "$work/windows.out" || fail "the replay's output differs:
$(diff "$work/linux.out" "$work/windows.out" | head -20)"
cmp -s "$work/linux.err" "$work/windows.err" || fail "the replay's messages differ:
$(diff "$work/linux.err" "$work/windows.err" | head -20)"
[[ -s $work/linux.out ]] || fail "the replay printed nothing"

cat >"$work/remote.conf" <<'CONF'
begin remote
  name  SPARE
  bits           16
  flags SPACE_ENC|CONST_LENGTH
  eps            30
  aeps          100
  header       9000  4500
  one           560  1690
  zero          560   560
  ptrail        560
  pre_data_bits   16
  pre_data       0x20DF
  gap          108000
  begin codes
    Mute                     0x906F
    Input                    0xD02F
  end codes
end remote
CONF

# Each command on a fresh copy of the demo with both builds: the same exit code and the same
# files afterwards (what they print names paths, which differ).
commands=(
    "settings --port COM2 --signal DSR"
    "settings --error-tolerance 30 --repeat-delay 450"
    "settings --allow-system-key yes --minimize-to-tray no"
    "settings --error-tolerance 300"
    "entry add Editor Save Play --keys Ctrl+S --window-class Notepad"
    "entry add Media Taken Play --keys Ctrl+S"
    "entry add Media Editor VolumeUp --launch notepad.exe --repeat-delay"
    "entry add Neue\u00fcGruppe Eins Play --keys Alt+F4"
    "entry delete Media Play/Pause"
    "port set Media Play 0x5A"
    "port delete Media Play"
    "group select #1"
    "delete-key Play"
    "learn Extra --replay presses.rec --fast"
    "import remote.conf"
    "rewrite"
    "entry add Media Broken NoSuchKey --keys Ctrl+S"
)
for command in "${commands[@]}"; do
    read -r -a words <<<"$(printf '%b' "$command")"
    fresh "$work/linux"
    fresh "$work/windows"
    cp "$work/remote.conf" "$work/linux"
    cp "$work/remote.conf" "$work/windows"
    (cd "$work/linux" && "$linux_cli" "${words[@]}" >/dev/null 2>&1 </dev/null)
    linux_code=$?
    (cd "$work/windows" && wine "$windows_cli" "${words[@]}" >/dev/null 2>&1 </dev/null)
    windows_code=$?
    [[ $linux_code == "$windows_code" ]] ||
        fail "$command: exit code $windows_code under Wine, $linux_code on Linux"
    rm -f "$work/linux/Zorvane.lock" "$work/windows/Zorvane.lock"
    diff -r "$work/linux" "$work/windows" >/dev/null ||
        fail "$command: the data files differ: $(diff -rq "$work/linux" "$work/windows")"
done

# A data folder whose name is not ASCII, given on the command line.
folder="$work/Fernbedienung ü€"
fresh "$folder"
fresh "$work/linux"
wine "$windows_cli" --data-dir "$folder" entry add Editor Save Play --keys Ctrl+S >/dev/null 2>&1 ||
    fail "entry add in a non-ASCII folder failed"
"$linux_cli" --data-dir "$work/linux" entry add Editor Save Play --keys Ctrl+S >/dev/null 2>&1
cmp -s "$folder/Zorvane.bin" "$work/linux/Zorvane.bin" ||
    fail "the command file in the non-ASCII folder differs"
keys=$(wine "$windows_cli" --data-dir "$folder" keys 2>&1 | head -1)
[[ $keys == "7 keys in "*"Fernbedienung ü€"*"Remote.dat" ]] || fail "keys in the non-ASCII folder: $keys"

# The per-user data folder is %APPDATA%\Zorvane, made at the first use.
appdata="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Zorvane"
rm -rf "$appdata"
wine "$windows_cli" --user-data settings >/dev/null 2>&1
[[ -d $appdata ]] || fail "--user-data made no folder at $appdata"
wine "$windows_cli" --help 2>&1 | grep -qF '%APPDATA%\Zorvane' || fail "--help names no %APPDATA% folder"

# Ctrl+C (Wine turns SIGINT into the console's Ctrl+C event) ends a replay waiting on a FIFO. A
# job started in the background of a script ignores SIGINT unless it is given back.
fresh "$work/windows"
mkfifo "$work/windows/feed"
(exec 3>"$work/windows/feed" && touch "$work/opened" && exec sleep 60) &
writer=$!
(cd "$work/windows" &&
    exec env --default-signal=INT wine "$windows_cli" run --dry-run --replay feed >/dev/null 2>&1) &
program=$!
for _ in $(seq 300); do
    [[ -e $work/opened ]] && break
    sleep 0.1
done
[[ -e $work/opened ]] || fail "the replay did not open its FIFO"
kill -INT "$program"
code=timeout
for _ in $(seq 100); do
    if ! kill -0 "$program" 2>/dev/null; then
        wait "$program"
        code=$?
        break
    fi
    sleep 0.1
done
[[ $code == timeout ]] && kill -KILL "$program"
kill "$writer" 2>/dev/null
[[ $code == 130 ]] || fail "Ctrl+C ended the replay with $code, not 130"

((failures == 0)) && echo "zorvane-cli.exe under Wine: all checks passed"
exit $((failures > 0))
