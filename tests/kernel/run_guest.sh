#!/usr/bin/env bash
# Boots Debian's kernel under QEMU (TCG, PVH boot of the ELF vmlinux) on an initramfs of busybox,
# the infrared and input modules, zorvane-cli, nec-encode and the test tools (ir-ctl,
# ir-keytable, evtest) with the libraries they need, and runs a steps script there.
#
#   run_guest.sh BUILD_DIR STEPS_SCRIPT [HOST_FILE...]
#
# The steps run under busybox sh with set -e, in /tmp, HOME=/tmp/home, the HOST_FILEs (a folder:
# its files) in /host/,
# with the functions of the guest library below (load_module, wait_for, ...). The guest loads no
# module by itself. Exits with the steps' exit code and prints the guest's console; 77 (skip)
# when QEMU, busybox, the tools or the kernel image (tests/kernel/fetch_kernel.sh, run by
# scripts/setup) are not on this machine, and 1 for that under CI. The initramfs is kept in
# BUILD_DIR/kernel-guest/ and made anew when one of its inputs changed.
set -euo pipefail

readonly time_limit=120
readonly modules=(rc-core rc-loopback ir-nec-decoder ir-rc5-decoder ir-rc6-decoder
                  ir-sony-decoder ir-jvc-decoder evdev uinput)
readonly tools=(ir-ctl ir-keytable evtest)

if (($# < 2)); then
    echo "usage: $0 BUILD_DIR STEPS_SCRIPT [HOST_FILE...]" >&2
    exit 2
fi
runner=$(realpath "$0")
build=$(realpath "$1")
steps=$(realpath "$2")
shift 2
kernel_folder=${ZORVANE_TEST_KERNEL:-/var/cache/zorvane-test-kernel}
cache=$build/kernel-guest

missing() {
    if [[ -n ${CI:-} ]]; then
        echo "run_guest: $1 (scripts/setup installs it)" >&2
        exit 1
    fi
    echo "run_guest: skipped: $1 (scripts/setup installs it)"
    exit 77
}

command -v qemu-system-x86_64 >/dev/null || missing "qemu-system-x86_64 is not installed"
command -v cpio >/dev/null || missing "cpio is not installed"
busybox=$(command -v busybox || true)
[[ -n $busybox ]] && file -L "$busybox" | grep -q "statically linked" ||
    missing "no static busybox (busybox-static)"
for tool in "${tools[@]}"; do
    command -v "$tool" >/dev/null || missing "$tool is not installed"
done
vmlinuz=$(ls "$kernel_folder"/boot/vmlinuz-* 2>/dev/null | head -n 1 || true)
[[ -n $vmlinuz && -f $kernel_folder/package ]] || missing "no kernel image in $kernel_folder"
release=${vmlinuz##*/vmlinuz-}
module_folder=$kernel_folder/lib/modules/$release
for program in src/cli/zorvane-cli tools/nec-encode; do
    [[ -x $build/$program ]] || { echo "run_guest: $build/$program is not built" >&2; exit 1; }
done

# The kernel's own scripts/extract-vmlinux: the first compressed stream in the bzImage whose
# contents are an ELF file.
extract_vmlinux() {
    local offset
    for offset in $(LC_ALL=C grep -obUaP '\xfd7zXZ\x00' "$vmlinuz" | cut -d: -f1); do
        tail -c +$((offset + 1)) "$vmlinuz" | xz -dcq >"$cache/vmlinux.new" 2>/dev/null || true
        if [[ $(head -c 4 "$cache/vmlinux.new" | od -An -c | tr -d ' ') == '177ELF' ]]; then
            mv "$cache/vmlinux.new" "$cache/vmlinux"
            return 0
        fi
    done
    echo "run_guest: no xz-compressed ELF kernel in $vmlinuz" >&2
    exit 1
}

# The module files (paths under module_folder) of the modules with their dependencies.
module_files() {
    local name
    for name in "${modules[@]}"; do
        awk -F': *' -v want="$name" '{
            base = $1; sub(/.*\//, "", base); sub(/\.ko.*$/, "", base)
            gsub(/_/, "-", base); gsub(/_/, "-", want)
            if (base == want) { print $1; n = split($2, deps, " "); for (i = 1; i <= n; i++) print deps[i]; found = 1 }
        } END { if (!found) exit 1 }' "$module_folder/modules.dep" ||
            { echo "run_guest: no module $name in $module_folder" >&2; exit 1; }
    done | sort -u
}

# The programs of the guest, with the libraries ldd names for them.
program_files() {
    local program
    for program in "$build/src/cli/zorvane-cli" "$build/tools/nec-encode"; do
        echo "$program"
    done
    for program in "${tools[@]}"; do
        command -v "$program"
    done
}

library_files() {
    ldd "$@" | awk '/=> \// { print $3 } /^\t\/[^ ]+ \(0x/ { print $1 }' | sort -u
}

# What the cached initramfs was made of: when any of it changes, it is made anew.
inputs_manifest() {
    local programs=("$@")
    {
        stat -L -c '%n %s %Y' "$runner" "$busybox" "$kernel_folder/package" "${programs[@]}" \
            $(library_files "${programs[@]}")
        (cd "$module_folder" && stat -c '%n %s %Y' $(module_files))
        if [[ -d /usr/share/X11/xkb ]]; then
            find /usr/share/X11/xkb -printf '%T@ %p\n' | sort | tail -n 1
        fi
    }
}

write_guest_programs() {  # root folder
    local root=$1
    cat >"$root/init" <<'EOF'
#!/bin/sh
# The guest's first process: the file systems, the steps, their exit code, power off.
mount -t devtmpfs dev /dev
exec </dev/null >/dev/console 2>&1
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t tmpfs tmp /tmp
export PATH=/usr/bin:/bin HOME=/tmp/home
mkdir -p "$HOME"
cd /tmp
sh /guest/run_steps
rc=$?
echo
echo "ZORVANE-GUEST-EXIT $rc"
poweroff -f
EOF
    cat >"$root/guest/run_steps" <<'EOF'
set -e
. /guest/lib.sh
. /guest/steps.sh
EOF
    cat >"$root/guest/lib.sh" <<'EOF'
# Functions for the steps.

# Loads modules with the modules they depend on (modules.dep), each once.
load_module() {
    local name path dep deps
    for name in "$@"; do
        path=$(awk -F': *' -v want="$name" '{
            base = $1; sub(/.*\//, "", base); sub(/\.ko.*$/, "", base)
            gsub(/_/, "-", base); gsub(/_/, "-", want)
            if (base == want) print $0 }' "$GUEST_MODULES/modules.dep")
        [ -n "$path" ] || { echo "load_module: no module $name" >&2; return 1; }
        deps=""
        for dep in ${path#*:}; do deps="$dep $deps"; done
        for dep in $deps "${path%%:*}"; do
            local base=${dep##*/}
            base=${base%%.ko*}
            [ -d "/sys/module/$(echo "$base" | tr - _)" ] && continue
            insmod "$GUEST_MODULES/$dep" || { echo "load_module: insmod $dep failed" >&2; return 1; }
        done
    done
}

# wait_for WHAT COMMAND...: runs COMMAND until it succeeds, for at most WAIT_SECONDS (20 s).
wait_for() {
    local what=$1 tries=$((${WAIT_SECONDS:-20} * 50))
    shift
    while ! "$@" >/dev/null 2>&1; do
        tries=$((tries - 1))
        if [ "$tries" -le 0 ]; then
            echo "timed out waiting for $what" >&2
            return 1
        fi
        usleep 20000
    done
}

# Whether process PID has FILE open.
holds() {
    ls -l "/proc/$1/fd" 2>/dev/null | grep -q " -> $2\$"
}

# at_least N FILE PATTERN: FILE has at least N lines matching PATTERN.
at_least() {
    [ "$(grep -c -e "$3" "$2" 2>/dev/null)" -ge "$1" ]
}

# The processor time (user + system, in clock ticks) a process has used so far.
cpu_ticks() {
    awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"
}

# check WHAT EXPECTED ACTUAL: says what was seen; fails when it differs from what was expected.
check() {
    if [ "$2" = "$3" ]; then
        echo "ok: $1"
    else
        echo "FAILED: $1"
        echo "  expected: $2"
        echo "  saw:      $3"
        return 1
    fi
}
EOF
    echo "GUEST_MODULES=/lib/modules/$release" >>"$root/guest/lib.sh"
    chmod +x "$root/init"
}

make_initramfs() {
    local root=$cache/root programs=("$@") file applet
    rm -rf "$root"
    mkdir -p "$root"/{bin,usr/bin,dev,proc,sys,tmp,etc,guest,host,"lib/modules/$release"}
    cp "$busybox" "$root/bin/busybox"
    for applet in $("$busybox" --list); do
        [[ $applet == busybox ]] || ln -s busybox "$root/bin/$applet"
    done
    # Without their debugging sections: the guest's memory holds the whole archive.
    for file in "${programs[@]}"; do
        objcopy --strip-debug "$file" "$root/usr/bin/${file##*/}"
    done
    for file in $(library_files "${programs[@]}"); do
        mkdir -p "$root${file%/*}"
        objcopy --strip-debug "$file" "$root$file"
    done
    (cd "$module_folder" && for file in $(module_files); do
        mkdir -p "$root/lib/modules/$release/${file%/*}"
        cp "$file" "$root/lib/modules/$release/$file"
        grep "^$file:" modules.dep >>"$root/lib/modules/$release/modules.dep"
    done)
    if [[ -d /usr/share/X11/xkb ]]; then
        mkdir -p "$root/usr/share/X11"
        cp -rL /usr/share/X11/xkb "$root/usr/share/X11/"
    fi
    # root, and a user of no group for what a user without access sees
    printf 'root:x:0:0:root:/tmp/home:/bin/sh\nuser:x:1000:1000:user:/tmp/user:/bin/sh\n' \
        >"$root/etc/passwd"
    printf 'root:x:0:\nuser:x:1000:\n' >"$root/etc/group"
    write_guest_programs "$root"
    (cd "$root" && find . | cpio -o -H newc -R 0:0 --quiet) >"$cache/initramfs.cpio.new"
    mv "$cache/initramfs.cpio.new" "$cache/initramfs.cpio"
    rm -rf "$root"
}

mkdir -p "$cache"
exec 9>"$cache/lock"
flock 9
mapfile -t programs < <(program_files)
manifest=$(inputs_manifest "${programs[@]}")
if [[ ! -f $cache/initramfs.cpio || $(cat "$cache/manifest" 2>/dev/null) != "$manifest" ]]; then
    make_initramfs "${programs[@]}"
    echo "$manifest" >"$cache/manifest"
fi
if [[ ! -f $cache/vmlinux || $vmlinuz -nt $cache/vmlinux ]]; then
    extract_vmlinux
fi

# This run's own part: the steps and the host's files, appended as a second archive.
run=$(mktemp -d "$cache/run.XXXXXX")
trap 'rm -rf "$run"' EXIT
mkdir -p "$run/root/guest" "$run/root/host"
cp "$steps" "$run/root/guest/steps.sh"
for file in "$@"; do
    if [[ -d $file ]]; then
        cp -rL "$file"/. "$run/root/host/"
    else
        cp -L "$file" "$run/root/host/"
    fi
done
(cd "$run/root" && find . | cpio -o -H newc -R 0:0 --quiet) >"$run/steps.cpio"
cat "$cache/initramfs.cpio" "$run/steps.cpio" >"$run/initramfs.cpio"
flock -u 9

status=0
timeout -k 5 "$time_limit" qemu-system-x86_64 -accel tcg -cpu max -m 512 -smp 2 -nodefaults \
    -nic none -display none -serial stdio -no-reboot \
    -kernel "$cache/vmlinux" -initrd "$run/initramfs.cpio" \
    -append "console=ttyS0 quiet panic=-1" </dev/null 2>"$run/qemu.err" |
    tr -d '\r' >"$run/transcript" || status=$?

exit_line=$(grep -ao 'ZORVANE-GUEST-EXIT [0-9]*' "$run/transcript" | tail -n 1 || true)
echo "--- the guest's console ($(basename "$steps")) ---"
cat "$run/transcript"
echo "--- end of the guest's console ---"
if [[ -z $exit_line ]]; then
    if ((status == 124)); then
        echo "run_guest: the guest did not finish within $time_limit s" >&2
    else
        echo "run_guest: the guest ended before its steps did (QEMU exit status $status)" >&2
    fi
    cat "$run/qemu.err" >&2
    exit 1
fi
exit "${exit_line##* }"
