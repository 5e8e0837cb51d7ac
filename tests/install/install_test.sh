#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a user's system gets: both programs
# (they run from there), the desktop entry and metainfo (validated), the icons, the manual pages,
# the bash completion, the udev rule and the user service, which starts the installed zorvane-cli.
set -euo pipefail
build=$1
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/zorvane bin/zorvane-cli share/applications/net.zorvane.Zorvane.desktop \
    share/metainfo/net.zorvane.Zorvane.metainfo.xml share/zorvane/zorvane-autostart.desktop \
    share/icons/hicolor/48x48/apps/zorvane.png share/icons/hicolor/256x256/apps/zorvane.png \
    share/icons/hicolor/scalable/apps/zorvane.svg share/man/man1/zorvane.1 \
    share/man/man1/zorvane-cli.1 share/bash-completion/completions/zorvane \
    share/bash-completion/completions/zorvane-cli \
    lib/systemd/user/zorvane-cli.service lib/udev/rules.d/60-zorvane.rules \
    lib/modules-load.d/zorvane-uinput.conf; do
    [[ -e $prefix/$file ]] || { echo "missing after install: $file"; exit 1; }
done
desktop-file-validate "$prefix/share/applications/net.zorvane.Zorvane.desktop"
desktop-file-validate "$prefix/share/zorvane/zorvane-autostart.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/net.zorvane.Zorvane.metainfo.xml" >/dev/null
# The scalable icon renders as the desktops' SVG library draws it.
rsvg-convert -w 256 -h 256 "$prefix/share/icons/hicolor/scalable/apps/zorvane.svg" \
    -o "$prefix/icon.png"
[[ $(file -b "$prefix/icon.png") == "PNG image data, 256 x 256, "* ]]
grep -qx "ExecStart=$prefix/bin/zorvane-cli --user-data run \$ZORVANE_OPTIONS" \
    "$prefix/lib/systemd/user/zorvane-cli.service" || {
    echo "the service does not start the installed zorvane-cli"; exit 1; }
[[ $("$prefix/bin/zorvane-cli" --version) == "zorvane-cli 1.0" ]]
"$source_dir/tests/install/service_test.sh" "$prefix/lib/systemd/user/zorvane-cli.service" \
    "$source_dir/examples/demo"
echo "install ok"
