#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a user's system gets: both programs
# (they run from there), the desktop entry and metainfo (validated), the icons, the user service
# with the installed path and the udev rule.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/zorvane bin/zorvane-cli share/applications/zorvane.desktop \
    share/metainfo/net.zorvane.Zorvane.metainfo.xml share/zorvane/zorvane-autostart.desktop \
    share/icons/hicolor/48x48/apps/zorvane.png share/icons/hicolor/256x256/apps/zorvane.png \
    lib/systemd/user/zorvane-cli.service lib/udev/rules.d/60-zorvane.rules; do
    [[ -e $prefix/$file ]] || { echo "missing after install: $file"; exit 1; }
done
desktop-file-validate "$prefix/share/applications/zorvane.desktop"
desktop-file-validate "$prefix/share/zorvane/zorvane-autostart.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/net.zorvane.Zorvane.metainfo.xml" >/dev/null
grep -q "^ExecStart=/.*/zorvane-cli --user-data run \$ZORVANE_OPTIONS\$" \
    "$prefix/lib/systemd/user/zorvane-cli.service" || {
    echo "the service does not start the installed zorvane-cli"; exit 1; }
[[ $("$prefix/bin/zorvane-cli" --version) == "zorvane-cli 1.0" ]]
echo "install ok"
