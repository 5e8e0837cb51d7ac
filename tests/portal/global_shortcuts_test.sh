#!/usr/bin/env bash
# The desktop program's group hot-keys through the portal mock's GlobalShortcuts, on a private
# session bus (ctest runs it under dbus-run-session) and Qt's offscreen platform:
# global_shortcuts_test.sh ZORVANE DEMO_FOLDER PYTHON TEMPLATE
set -uo pipefail
zorvane=$1 python=$3 template=$4
data=$(mktemp -d)
cp -r "$2"/. "$data"
export QT_QPA_PLATFORM=offscreen
unset WAYLAND_DISPLAY  # the keymap is the one XKB_DEFAULT_* describe
failures=0
check() {  # what, expected, actual
    if [[ $2 != "$3" ]]; then
        echo "FAIL: $1: expected '$2', got '$3'"
        failures=$((failures + 1))
    fi
}
active_group() {
    dbus-send --session --print-reply --dest=net.zorvane.Zorvane /net/zorvane/Zorvane \
        net.zorvane.Zorvane.ActiveGroup 2>/dev/null | awk 'NR == 2 { print $2 }'
}
wait_for() {  # command...: true once it succeeds within ten seconds
    for _ in $(seq 100); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
group_is() { [[ $(active_group) == "$1" ]]; }
bound() { grep -q '"BindShortcuts"' "$data/portal-calls.log" 2>/dev/null; }
mock_owns_the_portal() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.portal.Desktop | grep -q true
}
activate() {  # shortcut id
    dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop \
        /org/freedesktop/portal/desktop net.zorvane.PortalMock.Activate "string:$1" >/dev/null
}

"$python" -m dbusmock --session --template "$template" \
    -p "{\"log\": \"$data/portal-calls.log\", \"registry_version\": 1}" >/dev/null &
mock=$!
wait_for mock_owns_the_portal || echo "FAIL: the portal mock did not start"

# A keymap that leaves Ctrl+Alt+F9 / F10 free (no console switching on them).
XKB_DEFAULT_LAYOUT=us XKB_DEFAULT_OPTIONS=srvrkeys:none \
    ZORVANE_BACKENDS=hotkeys=portal-global-shortcuts "$zorvane" --data-dir "$data" --dry-run \
    >"$data/portal.log" 2>&1 &
program=$!
wait_for bound && wait_for group_is 0
check "the running program's active group" 0 "$(active_group)"
asked() {  # method: the shortcuts it carried, their triggers and what they do
    "$python" -c '
import json, sys
for line in open(sys.argv[1]):
    call = json.loads(line)
    if call["method"] == sys.argv[2]:
        shortcuts = call["args"][1] if sys.argv[2] == "BindShortcuts" else call["args"][0]["shortcuts"]
        for shortcut_id, properties in shortcuts:
            print(shortcut_id, properties["preferred_trigger"], properties["description"])
' "$data/portal-calls.log" "$1"
}
free_keys="next-group CTRL+ALT+F9 Zorvane: switch to the next command group
previous-group CTRL+ALT+F10 Zorvane: switch to the previous command group"
check "BindShortcuts: the two shortcuts, their triggers and what they do" "$free_keys" \
    "$(asked BindShortcuts)"
# Plasma 5.27's portal binds the shortcuts that come with the session.
check "CreateSession: the same shortcuts" "$free_keys" "$(asked CreateSession)"
methods=$(grep -o '"method": "[A-Za-z]*"' "$data/portal-calls.log" | cut -d'"' -f4 | paste -sd' ')
check "the calls in order, the application registered first" "Register CreateSession BindShortcuts" \
    "$methods"
check "registered as the desktop entry" '"args": ["net.zorvane.Zorvane", {}]' \
    "$(grep -o '"args": \["net.zorvane.Zorvane", {}\]' "$data/portal-calls.log")"

activate next-group
wait_for group_is 1
check "Activated next-group: the active group" 1 "$(active_group)"
activate previous-group
wait_for group_is 0
check "Activated previous-group: the active group" 0 "$(active_group)"
kill "$program"
wait "$program"
grep -q "Unable to register hotkey" "$data/portal.log" && check "no hot-key message" "" "shown"

# No hot-key backend: nothing is attempted, the log names the commands to bind instead.
ZORVANE_BACKENDS=hotkeys=none "$zorvane" --data-dir "$data" --dry-run >"$data/none.log" 2>&1 &
program=$!
wait_for group_is 0
check "without hot-keys: the program comes up" 0 "$(active_group)"
kill "$program"
wait "$program"
check "without hot-keys: no message box" 0 "$(grep -c "Unable to register hotkey" "$data/none.log")"
check "without hot-keys: the log says how to bind them, once" 1 \
    "$(grep -c "no group hot-keys in this session.*zorvane --next-group" "$data/none.log")"

kill "$mock"
wait "$mock" 2>/dev/null

# The desktop refuses to bind them: the message of a hot-key that cannot be had, with the reason.
rm -f "$data/portal-calls.log"
"$python" -m dbusmock --session --template "$template" \
    -p "{\"log\": \"$data/portal-calls.log\", \"bind_response\": 1}" >/dev/null &
mock=$!
wait_for mock_owns_the_portal || echo "FAIL: the portal mock did not start again"
# The standard keymap, whose Ctrl+Alt+F9 / F10 switch consoles: Shift is added, as with X11.
XKB_DEFAULT_LAYOUT=us XKB_DEFAULT_OPTIONS= \
    ZORVANE_BACKENDS=hotkeys=portal-global-shortcuts "$zorvane" --data-dir "$data" --dry-run \
    >"$data/refused.log" 2>&1 &
program=$!
refusal_told() { grep -q "Unable to register hotkey" "$data/refused.log"; }
wait_for refusal_told
check "console keys taken: Shift added" "next-group CTRL+ALT+SHIFT+F9 Zorvane: switch to the next command group
previous-group CTRL+ALT+SHIFT+F10 Zorvane: switch to the previous command group" \
    "$(asked BindShortcuts)"
check "refused: the reason in the log" 1 "$(grep -c "hot-keys: the desktop's request to bind them was refused" "$data/refused.log")"
check "refused: the hot-key message" 1 "$(grep -c "Unable to register hotkey" "$data/refused.log")"
kill "$program"
wait "$program"
check "refused: ended by SIGTERM while the message is shown, cleanly" 0 "$?"
kill "$mock"
wait "$mock" 2>/dev/null
rm -rf "$data"
exit $((failures > 0))
