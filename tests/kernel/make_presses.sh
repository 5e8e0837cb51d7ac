#!/usr/bin/env bash
# Makes, on the host, the presses the guest sends through its LIRC device with ir-ctl --send:
# ir-ctl send files (pulse and space lines, first and last a pulse) from nec-encode, from the
# demo recording and from LIRC's irsimsend on two remote definitions of lirc-compat-remotes, and
# what the host's zorvane-cli makes of the demo recording.
#   make_presses.sh BUILD_DIR SOURCE_DIR OUT_DIR
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
out=$3
remotes=/usr/share/lirc/remotes
mkdir -p "$out"
out=$(realpath "$out")
for needed in irsimsend "$remotes/hauppauge/lircd.conf.hauppauge" "$remotes/mceusb/lircd.conf.mceusb"; do
    if ! command -v "$needed" >/dev/null && [[ ! -f $needed ]]; then
        echo "make_presses: $needed is missing (packages lirc, lirc-compat-remotes)" >&2
        exit 1
    fi
done

# A recording or irsimsend's output as one ir-ctl send file: without the spaces before the
# first pulse and after the last.
as_send_file() {
    awk '$1 == "pulse" { started = 1 } started { lines[n++] = $0 }
         END { while (n > 0 && lines[n - 1] ~ /^space/) n--; for (i = 0; i < n; i++) print lines[i] }'
}

# Splits a send file at its pauses (spaces of 100 ms or more) into PREFIX01.send, PREFIX02.send...:
# one transmission of the kernel lasts at most 500 ms, so the guest sends them one by one.
split_presses() {  # prefix
    awk -v prefix="$1" 'BEGIN { n = 1; file = sprintf("%s%02d.send", prefix, n) }
         $1 == "space" && $2 >= 100000 { close(file); n++; file = sprintf("%s%02d.send", prefix, n); next }
         { print > file }'
}

"$build/tools/nec-encode" 0x10 | as_send_file >"$out/nec10.send"
as_send_file <"$source/examples/demo/presses.rec" | split_presses "$out/demo-"
(cd "$source/examples/demo" &&
    "$build/src/cli/zorvane-cli" --data-dir . run --replay presses.rec --fast --dry-run) \
    >"$out/demo.expected"

# irsimsend flips the toggle bit of these remotes at every key it sends: the first three keys
# are learned one press each, the next presses come in both toggle states of each.
irsim() {  # name, definition, keys...
    local name=$1 definition=$2 work
    shift 2
    work=$(mktemp -d)
    printf '%s\n' "$@" >"$work/keys"
    (cd "$work" && irsimsend -l keys "$definition" >/dev/null)
    as_send_file <"$work/simsend.out" | awk '$1 == "space" && $2 >= 20000 { $2 = 100000 } { print }' |
        split_presses "$out/$name-"
    rm -rf "$work"
}
irsim hauppauge "$remotes/hauppauge/lircd.conf.hauppauge" \
    KEY_1 KEY_2 KEY_3 KEY_1 KEY_1 KEY_2 KEY_3 KEY_3 KEY_1 KEY_2 KEY_2
irsim mceusb "$remotes/mceusb/lircd.conf.mceusb" \
    PlayPause KEY_RED KEY_BLUE PlayPause PlayPause KEY_RED KEY_BLUE KEY_BLUE PlayPause KEY_RED
