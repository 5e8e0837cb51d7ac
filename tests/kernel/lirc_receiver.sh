# Guest steps: zorvane-cli on the LIRC device of rc-loopback, where what ir-ctl sends comes back
# as received. Listing, recording with the kernel's timeout, carrier and overflow reports among
# the pulses, learning from files of nec-encode and LIRC's irsimsend and from the kernel's own
# encoders, every press of a session answered (RC-5 and RC-6 toggles alternating), and the demo
# recording sent through the device recognised press for press.
lirc=/dev/lirc0
load_module rc-loopback ir-nec-decoder ir-rc5-decoder ir-rc6-decoder ir-sony-decoder ir-jvc-decoder
wait_for "$lirc" test -c "$lirc"
mkdir -p keys
cd keys

send() {
    ir-ctl -d "$lirc" "$@" || { echo "ir-ctl could not send $*"; return 1; }
}

# send_files GAP FILE...: one transmission per file (the kernel's limit is 500 ms), GAP
# microseconds apart after the device's timeout.
send_files() {
    local gap=$1 file arguments=""
    shift
    for file in "$@"; do
        arguments="$arguments --send $file"
    done
    send $arguments --gap "$gap"
}

# learn NAME IR-CTL-ARGUMENTS...: learns the key from what ir-ctl sends.
learn() {
    local name=$1 pid
    shift
    zorvane-cli learn "$name" --device "$lirc" --seconds 20 >learn.out 2>&1 &
    pid=$!
    wait_for "zorvane-cli learn to listen" holds "$pid" "$lirc"
    send "$@"
    wait "$pid" || { cat learn.out; return 1; }
    grep learned learn.out
}

start_run() {
    zorvane-cli run --device "$lirc" --dry-run >run.out 2>run.err &
    run=$!
    wait_for "zorvane-cli run to listen" holds "$run" "$lirc"
}

# stop_run N: waits for N recognised presses, stops run with Ctrl+C.
stop_run() {
    local status=0
    wait_for "$1 presses" at_least "$1" run.err ': no entry' ||
        { echo "run told: $(told_keys)"; cat run.err; return 1; }
    kill -INT "$run"
    wait "$run" || status=$?
    check "zorvane-cli run ends on Ctrl+C with 130" 130 "$status"
}

# The keys run told on standard error, in order.
told_keys() {
    sed -n 's/: no entry.*//p' run.err | tr '\n' ' '
}

echo "== receivers"
listed=$(zorvane-cli receivers | grep "$lirc" | tr -s ' ')
check "receivers lists the LIRC device with its name" \
    " $lirc kernel infrared receiver (rc-core loopback device)" "$listed"

echo "== record, with timeout, carrier and overflow reports on the device"
dd if="$lirc" of=raw bs=4096 2>/dev/null &
raw=$!
zorvane-cli record --device "$lirc" >recording 2>record.err &
record=$!
# ir-ctl's reading to its first timeout turns the device's timeout reports on (for every reader).
timeout 20 ir-ctl -d "$lirc" --receive --one-shot >/dev/null &
oneshot=$!
for pid in "$raw" "$record" "$oneshot"; do
    wait_for "the readers to listen" holds "$pid" "$lirc"
done
send --send /host/nec10.send
wait "$oneshot"
# A pulse longer than 50 ms makes rc-loopback report an overflow; the press after it follows.
{ echo "pulse 60000"; echo "space 20000"; cat /host/nec10.send; } >overflow.send
send --send overflow.send
# Carrier reports on, for one press.
ir-ctl -d "$lirc" --measure-carrier
send --send /host/nec10.send
ir-ctl -d "$lirc" --no-measure-carrier
wait_for "three presses recorded" at_least 201 recording '^pulse\|^space'
kill -INT "$record"
kill "$raw"
wait "$record" || true
wait "$raw" || true
kinds=$(hexdump -v -e '1/4 "%08x\n"' raw | cut -c1-2 | sort | uniq -c | awk '{ printf "%s:%s ", $2, $1 }')
echo "the device delivered (kind:count; 01 pulse, 00 space, 02 carrier, 03 timeout, 04 overflow): $kinds"
for kind in 02 03 04; do
    case " $kinds" in *" $kind:"*) ;; *) check "the kernel reports kind $kind" present absent ;; esac
done
press=$(tr '\n' ' ' </host/nec10.send)
exact=$(tr '\n' ' ' <recording | awk -v press="$press" '{ print gsub(press, "") }')
check "three presses recorded with exactly the durations sent, no report taken as an edge" 3 "$exact"

echo "== learn from nec-encode's file, from irsimsend's files and from the kernel's encoders"
learn Play --send /host/nec10.send
learn Rc5 -S rc5:0x1e01
learn Rc6 -S rc6_mce:0x800f0410
learn Sony -S sony12:0x10015
learn Jvc -S jvc:0x1234
for n in 1 2 3; do
    learn "Hauppauge$n" --send "/host/hauppauge-0$n.send"
    learn "Mce$n" --send "/host/mceusb-0$n.send"
done

# The kernel's RC-5 and RC-6 encoders always send the toggle bit clear (rc6_mce clears bit 15 of
# the scancode): the toggles alternate in the presses irsimsend made.
echo "== run: every press answered, toggles alternating, timeout reports and an overflow among them"
start_run
send -S nec:0x2010
send -S nec:0x2011
send --send overflow.send
send -S rc5:0x1e01
send -S rc5:0x1e02
send -S rc6_mce:0x800f0410
send -S rc6_mce:0x800f0411
send -S sony12:0x10015
send -S sony12:0x10016
send -S jvc:0x1234
send -S jvc:0x1235
send_files 20000 $(ls /host/hauppauge-*.send | tail -n +4)
send_files 20000 $(ls /host/mceusb-*.send | tail -n +4)
stop_run 21
# Each press of another code comes before one of a learned key: it ran nothing.
check "each press ran its key" \
    "Play Play Rc5 Rc6 Sony Jvc $(
    echo Hauppauge1 Hauppauge1 Hauppauge2 Hauppauge3 Hauppauge3 Hauppauge1 Hauppauge2 Hauppauge2
    ) $(echo Mce1 Mce1 Mce2 Mce3 Mce3 Mce1 Mce2) " "$(told_keys)"

echo "== the demo recording sent through the device"
mkdir -p /tmp/demo
cp /host/Remote.dat /host/Zorvane.bin /host/Zorvane.ini /tmp/demo/
cd /tmp/demo
start_run
# The demo's pauses are 700 ms: the device's timeout (125 ms), the press (68 ms), the gap.
send_files 500000 /host/demo-*.send
expected=$(wc -l </host/demo.expected)
wait_for "the demo's $expected lines" at_least "$expected" run.out ''
kill -INT "$run"
wait "$run" || true
if ! diff /host/demo.expected run.out; then
    check "the demo through the device does what its replay does" same different
fi
echo "ok: the demo through the device does what its replay does ($expected lines)"
