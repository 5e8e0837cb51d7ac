#!/usr/bin/env bash
# zorvane-cli with the KWin window backend against the mock KWin, on a private session bus
# (ctest runs it under dbus-run-session): a replayed press of an entry for the window of class
# mpv has the recognition thread find it and activate it through KWin scripts, each unloaded.
# cli_session_test.sh ZORVANE_CLI PYTHON KWIN_MOCK DEMO_FOLDER
set -uo pipefail
cli=$1 python=$2 mock=$3
data=$(mktemp -d)
cp -r "$4"/. "$data"
failures=0
check() {  # what, expected, actual
    if [[ $2 != "$3" ]]; then
        echo "FAIL: $1: expected '$2', got '$3'"
        failures=$((failures + 1))
    fi
}
mock_list() {  # method
    dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
        "net.zorvane.test.KWinMock.$1" | sed -n 's/^ *string "\(.*\)"$/\1/p'
}

"$cli" --data-dir "$data" entry delete Media PlayPause >/dev/null
"$cli" --data-dir "$data" entry add Media ToPlayer Play --keys "Ctrl + S" --window-class mpv >/dev/null
"$python" -m dbusmock --template "$mock" -p '{"version": 6, "answers": {
    "find": {"window": "{b}"}, "activate": {"found": true, "active": "{b}"}}}' >/dev/null &
kwin=$!
for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.kde.KWin | grep -q true && break
    sleep 0.1
done

ZORVANE_BACKENDS=typing=none,windows=kwin-script \
    "$cli" --data-dir "$data" run --replay "$data/presses.rec" --fast >"$data/run.log" 2>&1
check "the run's exit code" 0 $?
check "the entry ran for the window of class mpv" 2 "$(grep -c $'^ToPlayer\t.*\tmpv$' "$data/run.log")"
requests=$(mock_list Events | sed -n 's/^request .*"action": "\([a-z]*\)".*"windowClass": "\([^"]*\)".*/\1 \2/p;
                                   s/^request .*"action": "\(activate\)".*/\1/p')
check "the first entry's requests" "find mpv activate" "$(echo $requests | cut -d' ' -f1-3)"
check "scripts loaded and unloaded" "$(mock_list Events | grep -c ^loadScript)" \
    "$(mock_list Events | grep -c ^unloadScript)"
check "scripts still loaded" "" "$(mock_list Loaded)"

kill "$kwin"
wait "$kwin" 2>/dev/null
rm -rf "$data"
exit $((failures > 0))
