#!/usr/bin/env bash
# Downloads the kernel package that Debian's linux-image-amd64 depends on and unpacks it (never
# installs it) into the folder the test guest boots from, with modules.dep made for it.
# Run as root by scripts/setup; does nothing when that package version is already unpacked.
set -euo pipefail

folder=${ZORVANE_TEST_KERNEL:-/var/cache/zorvane-test-kernel}
package=$(apt-cache depends linux-image-amd64 |
    sed -n 's/^ *Depends: \(linux-image-[0-9][^ ]*-amd64\)$/\1/p' | head -n 1)
version=$(apt-cache show --no-all-versions "$package" | sed -n 's/^Version: //p' | head -n 1)
if [[ -z $package || -z $version ]]; then
    echo "fetch_kernel: apt knows no package that linux-image-amd64 depends on" >&2
    exit 1
fi
if [[ $(cat "$folder/package" 2>/dev/null) == "$package $version" ]]; then
    exit 0
fi

work=$(mktemp -d "${folder%/*}/zorvane-test-kernel.XXXXXX")
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
(cd "$work" && apt-get download -qq -o APT::Sandbox::User=root "$package=$version")
dpkg-deb -x "$work"/"$package"_*.deb "$work/tree"
release=$(ls "$work/tree/lib/modules")
depmod -b "$work/tree" "$release"
echo "$package $version" >"$work/tree/package"
rm -rf "$folder"
mv "$work/tree" "$folder"
echo "fetch_kernel: $package $version unpacked in $folder"
