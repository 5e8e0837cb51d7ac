#!/usr/bin/env bash
# Starts zorvane-cli as the user service would: the ExecStart line of the installed unit, with its
# specifiers and $ZORVANE_OPTIONS expanded from the environment file as systemd expands them, in a
# fresh per-user folder (XDG_CONFIG_HOME) that holds the demo installation, replaying the demo
# recording. The presses must be recognised there, whatever the working directory.
set -euo pipefail
unit=$1
demo=$(cd "$2" && pwd)

config=$(mktemp -d)
elsewhere=$(mktemp -d)
trap 'rm -rf "$config" "$elsewhere"' EXIT
mkdir "$config/zorvane"
cp "$demo/Zorvane.ini" "$demo/Remote.dat" "$demo/Zorvane.bin" "$config/zorvane/"

specifiers() {  # the unit's %E (XDG_CONFIG_HOME of a user manager), %h and %%
    local text=${1//%%/$'\1'}
    text=${text//%E/$config}
    text=${text//%h/$HOME}
    printf '%s' "${text//$'\1'/%}"
}

environment_file=$(sed -n 's/^EnvironmentFile=-\{0,1\}//p' "$unit")
[[ -n $environment_file ]] || { echo "the unit reads no environment file"; exit 1; }
environment_file=$(specifiers "$environment_file")
[[ $environment_file == "$config/zorvane/"* ]] || {
    echo "the environment file $environment_file is not in the per-user folder"; exit 1; }
echo "ZORVANE_OPTIONS=--replay $demo/presses.rec --fast --dry-run" >"$environment_file"

declare -A environment
while IFS='=' read -r name value; do
    [[ $name =~ ^[A-Za-z_][A-Za-z0-9_]*$ ]] && environment[$name]=$value
done <"$environment_file"

# A word "$NAME" becomes the value's words, "${NAME}" the value as one word.
command=()
read -ra words <<<"$(sed -n 's/^ExecStart=//p' "$unit")"
for word in "${words[@]}"; do
    if [[ $word =~ ^\$([A-Za-z_][A-Za-z0-9_]*)$ ]]; then
        read -ra split <<<"${environment[${BASH_REMATCH[1]}]:-}"
        command+=("${split[@]}")
    elif [[ $word =~ ^\$\{([A-Za-z_][A-Za-z0-9_]*)\}$ ]]; then
        command+=("${environment[${BASH_REMATCH[1]}]:-}")
    else
        command+=("$(specifiers "$word")")
    fi
done
echo "ExecStart: ${command[*]}"

output=$(cd "$elsewhere" && env -u DISPLAY XDG_CONFIG_HOME="$config" timeout 60 "${command[@]}")
recognised=$(awk -F'\t' 'NF == 6 { print $2 }' <<<"$output" | paste -sd' ')
expected="Play VolumeUp VolumeUp VolumeDown Mute Save Lamp Terminal Play"
if [[ $recognised != "$expected" ]]; then
    echo "recognised '$recognised', expected '$expected'; the output was:"
    echo "$output"
    exit 1
fi
[[ -z $(ls -A "$elsewhere") ]] || { echo "the service wrote into its working directory"; exit 1; }
echo "the service recognised the presses in $config/zorvane"
