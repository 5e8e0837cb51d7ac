#!/usr/bin/env bash
# Kills "zorvane-cli delete-key" with SIGKILL at random moments of its life, then makes the next
# start (a dry run of a recording that presses every key) and checks that Remote.dat and
# Zorvane.bin are in step: the pair is the demo's or the demo's without the key, and every
# remaining key runs its own entry. Temporary files that a kill left must go at a later save
# (zorvane-cli rewrite), which keeps the pair. Run by hand:
#
#   bench/kill_delete_key.sh [RUNS]      (500 when not given)
#
# A failed run is printed and its folder kept; the others are removed.
set -u
source "$(dirname "$0")/data_files_common.sh"
runs=${1:-500}
prepare kill_delete_key
keys=${#KEY_NAMES[@]}

# How long a delete-key takes from launch to exit (the median of 21): the kill delays span that
# and a tenth more, so that a few land after the exit too.
times=()
for ((i = 0; i < 21; i++)); do
    copy_demo "$WORK/timing"
    start=$(now_us)
    "$CLI" --data-dir "$WORK/timing" delete-key "${KEY_NAMES[i % keys]}" >/dev/null
    times+=($(($(now_us) - start)))
    rm -rf "$WORK/timing"
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 11p)
span=$((median * 11 / 10))
echo "delete-key takes ${median} us (median); kills come 0 to ${span} us after the launch"

exited=0 before=0 during=0 after=0 consistent=0 failures=0 finished=0 undone=0 strays=0
first_marker=$span last_marker=0
began=$(now_us)
for ((run = 1; run <= runs; run++)); do
    k=$((RANDOM % keys))
    delay=$(((RANDOM * 32768 + RANDOM) % span))
    folder=$WORK/run-$run
    copy_demo "$folder/data"
    "$CLI" --data-dir "$folder/data" delete-key "${KEY_NAMES[k]}" >"$folder/delete.out" \
        2>"$folder/delete.err" &
    pid=$!
    sleep_us "$delay"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    rc=$?
    raw=$(pair_state "$folder/data")

    judge_killed_save "$rc" "$raw" "$k" "$delay" delete-key "$folder/data"
    problem=$PROBLEM

    if [[ -z $problem ]]; then
        ((++consistent))
        rm -rf "$folder"
    else
        ((++failures))
        echo "FAILURE run $run: delete-key ${KEY_NAMES[k]}, killed after ${delay} us, exit $rc," \
            "pair right after: $raw: $problem; kept in $folder"
        ls -la "$folder/data"
    fi
done
seconds=$((($(now_us) - began) / 1000000))

echo "runs $runs in ${seconds} s: delete-key exited before the kill $exited, killed before the" \
    "marker $before, with the marker $during (killed $first_marker to $last_marker us after the" \
    "launch; finished $finished, undone $undone), after the renames $after; runs leaving stray" \
    "temporaries (removed by a later save) $strays"
echo "pairs consistent $consistent, failures $failures"
((failures == 0)) && rm -rf "$WORK" || echo "work folder kept: $WORK"
((failures == 0))
