# Guest steps: the keys rc-core's own NEC decoder types for the receiver reach nobody else while
# zorvane-cli receives from it, and everybody again after it ends; a user who may not take them
# is told once, with the remedy; the receiver going away while run listens ends it once, without
# spinning.
lirc=/dev/lirc0
load_module rc-loopback ir-nec-decoder evdev
wait_for "$lirc" test -c "$lirc"
ir-keytable -s rc0 -p nec -k 0x2010=KEY_PLAY >/dev/null 2>&1
event=$(ls -d /sys/class/rc/rc0/input*/event*)
event=/dev/input/${event##*/}
wait_for "$event" test -c "$event"

send() {
    ir-ctl -d "$lirc" "$@"
}

evtest "$event" >/tmp/keys.txt 2>&1 &
reader=$!
wait_for "evtest to read $event" holds "$reader" "$event"
plays() {
    grep -c "KEY_PLAY), value 1" /tmp/keys.txt || true
}

mkdir -p keys
cd keys
zorvane-cli learn Play --device "$lirc" --seconds 20 >learn.out 2>&1 &
learner=$!
wait_for "zorvane-cli learn to listen" holds "$learner" "$lirc"
send -S nec:0x2010
wait "$learner"
check "the kernel's key held back while Zorvane learns" 0 "$(plays)"

send -S nec:0x2010
wait_for "the kernel's key" at_least 1 /tmp/keys.txt 'KEY_PLAY), value 1'
echo "ok: the kernel types KEY_PLAY for the press when nobody receives ($event)"

# start_run [USER]: run listening on the receiver, as root or as USER.
start_run() {
    if [ $# -gt 0 ]; then
        su "$1" -c "exec zorvane-cli run --device $lirc --dry-run" >run.out 2>run.err &
    else
        zorvane-cli run --device "$lirc" --dry-run >run.out 2>run.err &
    fi
    run=$!
    wait_for "zorvane-cli run to listen" holds "$run" "$lirc"
}

start_run
wait_for "run to take $event" holds "$run" "$event"
send -S nec:0x2010
wait_for "Zorvane's answer" at_least 1 run.err 'Play: no entry'
kill -INT "$run"
wait "$run" || true
check "no key of the kernel while zorvane-cli run listens" 1 "$(plays)"
send -S nec:0x2010
wait_for "the kernel's key after run" at_least 2 /tmp/keys.txt 'KEY_PLAY), value 1'
check "the kernel's keys again after run ends" 2 "$(plays)"

echo "== a user who may read the receiver but not its input device"
mkdir -p /tmp/user
cp Remote.dat /tmp/user/
chown -R 1000:1000 /tmp/user
chmod 666 "$lirc"
chmod 600 "$event"
cd /tmp/user
start_run user
send -S nec:0x2010
wait_for "Zorvane's answer" at_least 1 run.err 'Play: no entry'
kill -INT "$run"
wait "$run" || true
told=$(grep -c 'ir-keytable -s rc0 -p lirc' run.err || true)
check "told once which device types keys of its own and how to stop it" 1 "$told"
grep 'ir-keytable' run.err
wait_for "the kernel's key" at_least 3 /tmp/keys.txt 'KEY_PLAY), value 1'
check "the receiver's keys not held back" 3 "$(plays)"

echo "== another program holds the receiver's input device"
chmod 666 "$event"
evtest --grab "$event" >/tmp/grabbed.txt 2>&1 &
holder=$!
wait_for "evtest --grab to hold $event" holds "$holder" "$event"
cd /tmp/home
cp /tmp/user/Remote.dat .
start_run
send -S nec:0x2010
wait_for "Zorvane's answer" at_least 1 run.err 'Play: no entry'
kill -INT "$run"
wait "$run" || true
check "told once that another program holds it" 1 "$(grep -c 'another program holds it' run.err)"
kill "$holder"
wait "$holder" || true

echo "== the receiver goes away while run listens"
start_run
wait_for "run to take $event" holds "$run" "$event"
before=$(cpu_ticks "$run")
rmmod rc-loopback
ended() {
    [ ! -e "/proc/$1/stat" ] || [ "$(sed 's/.*) //' "/proc/$1/stat" | cut -d' ' -f1)" = Z ]
}
wait_for "run to end" ended "$run"
after=$(cpu_ticks "$run" 2>/dev/null || echo "$before")
status=0
wait "$run" || status=$?
check "run ends with 1" 1 "$status"
check "the message once" 1 "$(grep -c 'Unable to read port /dev/lirc0' run.err)"
echo "processor time of run: $before ticks before the removal, $after at its end"
check "no busy loop after the removal (at most 5 ticks more)" yes \
    "$([ $((after - before)) -le 5 ] && echo yes || echo no)"
