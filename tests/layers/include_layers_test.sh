#!/usr/bin/env bash
# The layers of src/: each folder includes only folders below it. The engine: core at the
# bottom; commands and settings over it; keys and parport over those; recognition over keys;
# capture over recognition. Then the platform, the code both programs share, and the programs;
# the desktop program includes nothing of the command-line program. Each system's platform folder
# keeps to itself, and the command-line program and the shared code see only the platform's
# neutral headers (src/platform/*.h), which every system implements.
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
    "lircd: core commands settings keys parport recognition capture platform shared gui cli"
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
forbidden() {  # folder, the include prefix it must not use, why
    if hits=$(grep -rn --include='*.h' --include='*.cpp' "^#include \"$2" "$src/$1"); then
        echo "src/$1 includes $2 ($3):"
        echo "$hits" | sed "s|$src/|  src/|"
        failed=1
    fi
}
forbidden platform/linux platform/win32/ "another system's platform"
forbidden platform/win32 platform/linux/ "another system's platform"
for folder in cli shared; do
    forbidden $folder platform/linux/ "one system's platform"
    forbidden $folder platform/win32/ "one system's platform"
done
# The desktop program keeps one system's platform and the session bus to files of that system's
# own (NAME_linux.cpp, NAME_dbus.cpp), which its build lists apart.
only_in() {  # include pattern, file pattern allowed to use it, why
    if hits=$(grep -rn --include='*.h' --include='*.cpp' "^#include $1" "$src/gui" |
        grep -v "$2"); then
        echo "src/gui includes $1 outside its system's own files ($3):"
        echo "$hits" | sed "s|$src/|  src/|"
        failed=1
    fi
}
only_in '"platform/linux/' '_linux\.cpp:' "one system's platform"
only_in '"platform/win32/' '_win32\.cpp:' "one system's platform"
only_in '<QDBus' '_dbus\.cpp:' "the session bus"
# The operating system's own headers only in src/platform and in the desktop program's files of
# one system (NAME_linux.cpp, NAME_dbus.cpp, NAME_win32.cpp).
system_headers='^#include <(unistd\.h|fcntl\.h|poll\.h|signal\.h|termios\.h|dirent\.h|pthread\.h|sys/|linux/|windows\.h|io\.h|X11/|xcb/|wayland-|xkbcommon/|dbus/|systemd/)'
if hits=$(grep -rnE --include='*.h' --include='*.cpp' "$system_headers" "$src" |
    grep -v "^$src/platform/" | grep -vE '_(linux|dbus|win32)\.cpp:'); then
    echo "the operating system's headers outside src/platform:"
    echo "$hits" | sed "s|$src/|  src/|"
    failed=1
fi
exit $failed
