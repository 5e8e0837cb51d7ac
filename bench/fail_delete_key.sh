#!/usr/bin/env bash
# Makes a write of "zorvane-cli delete-key" fail, for each demo key and each of these faults:
#   fsize-second    prlimit --fsize between the new Zorvane.bin's size and the new Remote.dat's:
#                   Zorvane.bin is staged, Remote.dat (staged second) fails
#   fsize-first     prlimit --fsize below the new Zorvane.bin's size: the first staging fails
#   readonly-dat    a read-only Remote.dat, the program run as nobody (root ignores the mode)
#   readonly-bin    a read-only Zorvane.bin, the same way (Zorvane.bin is staged first)
#   full-second     a tmpfs with one free page: Zorvane.bin is staged, Remote.dat is not
#   full-first      a full tmpfs
#   full-marker     a tmpfs with two free pages: both files are staged, Zorvane.saving is not
# Each must exit 1 saying "Unable to write ...", the reason and "Neither Zorvane.bin nor
# Remote.dat was changed.", leave both files as they were and no temporary file, and the presses
# must still run each key's own entry; the same delete-key without the fault must then delete the
# key. The tmpfs faults are skipped when tmpfs cannot be mounted. Run by hand, as root:
#
#   bench/fail_delete_key.sh
set -u
source "$(dirname "$0")/data_files_common.sh"
prepare fail_delete_key
[[ $(id -u) == 0 ]] || die "run as root: the read-only faults run the program as nobody"

NOBODY=(setpriv --reuid=65534 --regid=65534 --clear-groups)
MOUNT=$WORK/tmpfs
mkdir "$MOUNT"
if mount -t tmpfs -o size=256k,mode=755 tmpfs "$MOUNT" 2>/dev/null; then
    umount "$MOUNT"
    faults=(fsize-second fsize-first readonly-dat readonly-bin full-second full-first full-marker)
else
    echo "tmpfs cannot be mounted here: the full-* faults are skipped"
    faults=(fsize-second fsize-first readonly-dat readonly-bin)
fi
trap 'mountpoint -q "$MOUNT" && umount "$MOUNT"' EXIT

size() { stat -c %s "$1"; }

# Leaves exactly $2 free pages on the tmpfs mounted at $1.
fill_tmpfs() {
    dd if=/dev/zero of="$1/filler" bs=4096 status=none 2>/dev/null
    local page
    for ((page = 0; page < $2; page++)); do
        truncate -s -4096 "$1/filler"
    done
}

cases=0 passed=0 failures=0
for fault in "${faults[@]}"; do
    for k in "${!KEY_NAMES[@]}"; do
        ((++cases))
        name=${KEY_NAMES[k]}
        folder=$WORK/$fault-$k
        data=$folder/data
        mkdir -p "$data"
        run=("$CLI") retry=("$CLI") undo=(true)
        new_bin=$(size "$WORK/after/$k/Zorvane.bin")
        new_dat=$(size "$WORK/after/$k/Remote.dat")
        failed="Unable to write $data/Remote.dat"
        case $fault in
            fsize-*)
                limit=$(((new_bin + new_dat) / 2))
                if [[ $fault == fsize-first ]]; then
                    limit=$((new_bin / 2))
                    failed="Unable to write Zorvane.bin file"
                fi
                ((new_bin < new_dat)) || die "the new Zorvane.bin is not smaller than Remote.dat"
                run=(prlimit --fsize="$limit" "$CLI")
                reason="File too large"
                ;;
            readonly-*)
                file=Remote.dat
                if [[ $fault == readonly-bin ]]; then
                    file=Zorvane.bin
                    failed="Unable to write Zorvane.bin file"
                fi
                run=("${NOBODY[@]}" "$CLI") retry=("${NOBODY[@]}" "$CLI")
                undo=(chmod 644 "$data/$file")
                reason="Permission denied"
                ;;
            full-*)
                mount -t tmpfs -o size=256k,mode=755 tmpfs "$data" || die "mount failed"
                free=1
                if [[ $fault == full-first ]]; then
                    free=0
                    failed="Unable to write Zorvane.bin file"
                elif [[ $fault == full-marker ]]; then
                    free=2
                    failed="Unable to write Zorvane.bin file"  # the marker's failure is told so
                fi
                undo=(rm "$data/filler")
                reason="No space left on device"
                ;;
        esac
        copy_demo "$data"
        case $fault in
            readonly-*)
                chown -R 65534:65534 "$data"
                chmod 444 "$data/$file"
                ;;
            full-*) fill_tmpfs "$data" "$free" ;;
        esac

        problem=
        "${run[@]}" --data-dir "$data" delete-key "$name" >"$folder/fault.out" 2>"$folder/fault.err"
        rc=$?
        expected=$(printf '%s\n%s\n%s' "$failed" "$reason" \
            "Neither Zorvane.bin nor Remote.dat was changed.")
        if ((rc != 1)); then
            problem="exit $rc under the fault"
        elif [[ $(<"$folder/fault.err") != "$expected" || -s $folder/fault.out ]]; then
            problem="it said: $(cat "$folder/fault.out" "$folder/fault.err")"
        elif [[ $(pair_state "$data") != old ]]; then
            problem="the pair is $(pair_state "$data") after the failed save"
        elif [[ -n $(leftovers "$data") ]]; then
            problem="the failed save left $(leftovers "$data" | tr '\n' ' ')"
        elif ! check_next_start "$data" old; then
            problem="after the failed save: $PROBLEM"
        else
            "${undo[@]}"
            "${retry[@]}" --data-dir "$data" delete-key "$name" >"$folder/retry.out" \
                2>"$folder/retry.err"
            rc=$?
            said="deleted key $k \"$name\" with its entries and port bytes"
            if ((rc != 0)) || [[ $(<"$folder/retry.out") != "$said" ]]; then
                problem="the retry exited $rc: $(cat "$folder/retry.out" "$folder/retry.err")"
            elif ! check_next_start "$data" "new $k"; then
                problem="after the retry: $PROBLEM"
            elif [[ -n $(leftovers "$data") ]]; then
                problem="the retry left $(leftovers "$data" | tr '\n' ' ')"
            fi
        fi
        if mountpoint -q "$data"; then
            [[ -n $problem ]] && cp -a "$data" "$folder/data-on-tmpfs"
            umount "$data"
        fi

        if [[ -z $problem ]]; then
            ((++passed))
            rm -rf "$folder"
        else
            ((++failures))
            echo "FAILURE $fault, delete-key $name: $problem; kept in $folder"
        fi
    done
done
echo "faults: ${faults[*]}"
echo "cases $cases: as expected $passed, failures $failures"
((failures == 0)) && rm -rf "$WORK" || echo "work folder kept: $WORK"
((failures == 0))
