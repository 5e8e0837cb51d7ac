#!/usr/bin/env bash
# Peak resident memory of the headless program: zorvane-cli --version, and zorvane-cli run
# --fast --dry-run on the demo recording (examples/demo/presses.rec) in a copy of the demo
# installation, and whether the program maps a Qt library. Run by hand:
#
#   bench/cli_memory.sh    (ZORVANE_BUILD names the build folder, ./build by default)
set -uo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${ZORVANE_BUILD:-$ROOT/build}
CLI=$BUILD/src/cli/zorvane-cli
for program in "$CLI" /usr/bin/time; do
    [[ -x $program ]] || { echo "needs $program (build it first)" >&2; exit 2; }
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/cli_memory.XXXXXX") || exit 2
trap 'rm -rf "$WORK"' EXIT
cp -r "$ROOT/examples/demo" "$WORK/demo"
export XDG_RUNTIME_DIR=$WORK/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# The peak resident set of the command, in MiB with one decimal; its own output is dropped.
peak() {
    local kib
    kib=$( (cd "$WORK/demo" && /usr/bin/time -f "%M" "$@" >/dev/null 2>"$WORK/time.err");
           tail -n 1 "$WORK/time.err")
    [[ $kib =~ ^[0-9]+$ ]] || { echo "failed: $*" >&2; cat "$WORK/time.err" >&2; return 1; }
    awk -v k="$kib" 'BEGIN { printf "%.1f MiB (%d KiB)", k / 1024, k }'
}

echo "zorvane-cli --version:                   $(peak "$CLI" --version)"
echo "zorvane-cli run --fast --dry-run (demo): $(peak "$CLI" run --replay presses.rec --fast --dry-run --lircd-socket off)"
if ldd "$CLI" | grep -qi 'libQt'; then
    echo "zorvane-cli maps Qt: $(ldd "$CLI" | grep -oi 'libQt[^ ]*' | tr '\n' ' ')"
else
    echo "zorvane-cli maps no Qt library"
fi
