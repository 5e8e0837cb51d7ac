#!/usr/bin/env bash
# Builds the Debian package, installs it with dpkg and checks what the system got: the programs
# run from /usr/bin, the manual pages are found, the desktop entry and metainfo validate, the user
# service loads and runs, and the package is removed again whatever happens. Needs root.
set -euo pipefail
build=$1
source_dir=$2
here=$(cd "$(dirname "$0")" && pwd)

if ((EUID != 0)); then
    echo "skipped: installing a package needs root"
    exit 77
fi
if dpkg-query -W -f='${Status}' zorvane 2>/dev/null | grep -q "ok installed"; then
    echo "skipped: a zorvane package is installed on this machine; the test leaves it alone"
    exit 77
fi

work=$(mktemp -d)
cleanup() {
    if dpkg-query -W zorvane >/dev/null 2>&1; then
        dpkg -r zorvane >/dev/null || echo "could not remove the package: dpkg -r zorvane"
    fi
    rm -rf "$work"
}
trap cleanup EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; exit 1; }
deb=$(echo "$work"/zorvane_*.deb)
[[ -f $deb ]] || { echo "cpack made no package"; exit 1; }
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
depended=$(tr ',' '\n' <<<"$depends" | awk '{ print $1 }')
for library in libc6 libstdc++6 libqt6widgets6 libx11-6 libxtst6; do
    grep -qx "$library" <<<"$depended" || { echo "the package does not depend on $library"; exit 1; }
done

# Two test runs on one machine would install and remove the same package under each other.
mkdir -p /run/lock
exec 9>/run/lock/zorvane-package-test.lock
flock 9
dpkg -i "$deb" >"$work/dpkg.log" || { cat "$work/dpkg.log"; exit 1; }

[[ $(/usr/bin/zorvane-cli --version) == "zorvane-cli 1.0" ]]
[[ $(/usr/bin/zorvane --version) == "zorvane 1.0" ]]
mkdir "$work/data"
cp "$source_dir/examples/demo/Remote.dat" "$work/data/"
/usr/bin/zorvane-cli --data-dir "$work/data" keys | grep -q "Play" ||
    { echo "zorvane-cli --data-dir ... keys did not list the keys"; exit 1; }
[[ $(man -w zorvane-cli) == /usr/share/man/man1/zorvane-cli.1* ]]
[[ $(man -w zorvane) == /usr/share/man/man1/zorvane.1* ]]
desktop-file-validate /usr/share/applications/net.zorvane.Zorvane.desktop
desktop-file-validate /usr/share/zorvane/zorvane-autostart.desktop
appstreamcli validate --no-net /usr/share/metainfo/net.zorvane.Zorvane.metainfo.xml >/dev/null
for file in /usr/share/icons/hicolor/scalable/apps/zorvane.svg \
    /usr/share/icons/hicolor/48x48/apps/zorvane.png \
    /usr/share/bash-completion/completions/zorvane-cli /usr/lib/udev/rules.d/60-zorvane.rules \
    /usr/lib/modules-load.d/zorvane-uinput.conf; do
    [[ -f $file ]] || { echo "the package did not install $file"; exit 1; }
done

unit=/usr/lib/systemd/user/zorvane-cli.service
if command -v systemd-analyze >/dev/null; then
    mkdir -m 700 "$work/runtime"
    XDG_RUNTIME_DIR=$work/runtime systemd-analyze --user verify "$unit"
    echo "systemd-analyze --user verify: the unit loads"
else
    echo "skipped systemd-analyze verify: systemd is not installed on this machine"
fi
"$here/service_test.sh" "$unit" "$source_dir/examples/demo"
echo "package ok"
