# Typing on the kernel's own virtual keyboard (/dev/uinput): without a display, zorvane-cli says
# how to get /dev/uinput while the module is missing, then types on a keyboard of its own; evtest
# on that keyboard sees exactly the press and release events of each combination, for a US and a
# German layout (/etc/default/keyboard), and the keyboard is gone when the program ends. An entry
# for a target window says once that the console has none.

keyboard_name="Zorvane virtual keyboard"

# The event device of the input device called $keyboard_name, as "event3"; nothing when none is.
keyboard_event() {
    for device in /sys/class/input/input*; do
        [ "$(cat "$device/name" 2>/dev/null)" = "$keyboard_name" ] || continue
        for node in "$device"/event*; do
            [ -e "$node" ] && echo "${node##*/}"
        done
    done
}
has_keyboard() { [ -n "$(keyboard_event)" ]; }
has_no_keyboard() { [ -z "$(keyboard_event)" ]; }
reading() { ls -l "/proc/$1/fd" | grep -q "/dev/input/$2"; }
ended() { ! kill -0 "$1" 2>/dev/null; }

# The EV_KEY events evtest printed, as "KEY_LEFTCTRL 1 KEY_S 1 ...".
key_events() {
    sed -n 's/.*type 1 (EV_KEY), code [0-9]* (\([A-Z0-9_]*\)), value \([0-9]*\).*/\1 \2/p' "$1" |
        tr '\n' ' ' | sed 's/ $//'
}

unset DISPLAY WAYLAND_DISPLAY
mkdir -p data && cd data

load_module evdev
check "without the module, the choice names the remedy" \
    "typing: none (no desktop session (neither DISPLAY nor WAYLAND_DISPLAY is set); /dev/uinput: No such file or directory (the kernel's uinput module is not loaded: modprobe uinput as root; Zorvane's zorvane-uinput.conf in modules-load.d loads it at every start))" \
    "$(zorvane-cli --diagnose | grep '^typing:')"

load_module uinput
wait_for /dev/uinput test -c /dev/uinput
check "with the module, the choice takes it" \
    "typing: uinput (no desktop session (neither DISPLAY nor WAYLAND_DISPLAY is set); /dev/uinput can be opened: a keyboard of the kernel's own types wherever keyboards are read)" \
    "$(zorvane-cli --diagnose | grep '^typing:')"

# One learned key per combination, each an entry of the active group. "Right Alt" is the code of
# Alt (18), as the system reports the key, and every backend types it as Alt.
set -- "Ctrl + S" "Volume Up" "Num 7" "Right Alt" "Ctrl + Shift + Alt + Left Windows + Z" "Ctrl + Z"
index=0
for combination in "$@"; do
    nec-encode "0x1$index" >"key$index.rec"
    zorvane-cli learn "K$index" --replay "key$index.rec" --fast >/dev/null
    zorvane-cli entry add Typing "E$index" "K$index" --keys "$combination" >/dev/null
    index=$((index + 1))
done
# And one for a target window, which the console does not have: pressed twice, no key.
nec-encode 0x16 >key6.rec
zorvane-cli learn K6 --replay key6.rec --fast >/dev/null
zorvane-cli entry add Typing E6 K6 --keys "Ctrl + S" --window-class Kodi >/dev/null
zorvane-cli group select Typing >/dev/null
cat key0.rec key1.rec key2.rec key3.rec key4.rec key5.rec key6.rec key6.rec >presses.rec

# Runs every entry once with the layout in /etc/default/keyboard; the key events evtest saw.
type_all() {  # layout
    mkdir -p /etc/default
    printf 'XKBMODEL="pc105"\nXKBLAYOUT="%s"\nXKBVARIANT=""\nXKBOPTIONS=""\n' "$1" \
        >/etc/default/keyboard
    rm -f presses && mkfifo presses
    zorvane-cli run --replay presses >"run-$1.out" 2>&1 &
    run=$!
    exec 3>presses
    wait_for "the virtual keyboard" has_keyboard
    event=$(keyboard_event)
    evtest "/dev/input/$event" >"evtest-$1.out" 2>&1 3>&- &
    reader=$!
    wait_for "evtest reading $event" reading "$reader" "$event"
    cat presses.rec >&3
    exec 3>&-
    wait "$run" || { cat "run-$1.out"; return 1; }
    wait_for "the virtual keyboard to go" has_no_keyboard
    wait_for "evtest to see it go" ended "$reader"
    grep -q "$keyboard_name" "evtest-$1.out" || { cat "evtest-$1.out"; return 1; }
    cat "run-$1.out"
}

num7="KEY_NUMLOCK 1 KEY_NUMLOCK 0 KEY_KP7 1 KEY_KP7 0 KEY_NUMLOCK 1 KEY_NUMLOCK 0"
type_all us
check "US layout: the keys of Ctrl+S, Volume Up, Num 7, Right Alt, Ctrl+Shift+Alt+Win+Z, Ctrl+Z" \
    "KEY_LEFTCTRL 1 KEY_S 1 KEY_LEFTCTRL 0 KEY_S 0 KEY_VOLUMEUP 1 KEY_VOLUMEUP 0 $num7 KEY_LEFTALT 1 KEY_LEFTALT 0 KEY_LEFTCTRL 1 KEY_LEFTSHIFT 1 KEY_LEFTALT 1 KEY_LEFTMETA 1 KEY_Z 1 KEY_LEFTCTRL 0 KEY_LEFTSHIFT 0 KEY_LEFTALT 0 KEY_LEFTMETA 0 KEY_Z 0 KEY_LEFTCTRL 1 KEY_Z 1 KEY_LEFTCTRL 0 KEY_Z 0" \
    "$(key_events evtest-us.out)"
type_all de
check "German layout: Z is the key KEY_Y, everything else as on the US layout" \
    "KEY_LEFTCTRL 1 KEY_S 1 KEY_LEFTCTRL 0 KEY_S 0 KEY_VOLUMEUP 1 KEY_VOLUMEUP 0 $num7 KEY_LEFTALT 1 KEY_LEFTALT 0 KEY_LEFTCTRL 1 KEY_LEFTSHIFT 1 KEY_LEFTALT 1 KEY_LEFTMETA 1 KEY_Y 1 KEY_LEFTCTRL 0 KEY_LEFTSHIFT 0 KEY_LEFTALT 0 KEY_LEFTMETA 0 KEY_Y 0 KEY_LEFTCTRL 1 KEY_Y 1 KEY_LEFTCTRL 0 KEY_Y 0" \
    "$(key_events evtest-de.out)"
check "the keyboard is removed when the program ends" "" "$(keyboard_event)"
check "a target window: why it cannot be found, once" \
    "1 Windows cannot be found in this session: no desktop session (neither DISPLAY nor WAYLAND_DISPLAY is set)" \
    "$(grep -c '^Windows cannot be found' run-de.out) $(grep '^Windows cannot be found' run-de.out)"
