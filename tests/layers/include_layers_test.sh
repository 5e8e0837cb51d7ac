#!/usr/bin/env bash
# The layers of src/: each folder includes only folders below it. The engine: core at the
# bottom; commands and settings over it; keys and parport over those; recognition over keys;
# capture over recognition. Then the platform, the code both programs share, and the programs;
# the desktop program includes nothing of the command-line program.
set -uo pipefail
src=$1/src

# folder: the folders it must not include
rules=(
    "core: commands settings keys parport recognition capture platform shared gui cli"
    "commands: keys parport recognition capture platform shared gui cli"
    "settings: keys parport recognition capture platform shared gui cli"
    "keys: recognition capture platform shared gui cli"
    "parport: recognition capture platform shared gui cli"
    "recognition: capture platform shared gui cli"
    "capture: platform shared gui cli"
    "platform: shared gui cli"
    "shared: gui cli"
    "gui: cli"
)

failed=0
for rule in "${rules[@]}"; do
    folder=${rule%%:*}
    for above in ${rule#*:}; do
        if hits=$(grep -rn --include='*.h' --include='*.cpp' "^#include \"$above/" "$src/$folder"); then
            echo "src/$folder includes src/$above, a layer above it:"
            echo "$hits" | sed "s|$src/|  src/|"
            failed=1
        fi
    done
done
exit $failed
