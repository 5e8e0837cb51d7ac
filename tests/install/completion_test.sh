#!/usr/bin/env bash
# The bash completion of both programs: commands, each command's own options, and the values of
# the options that take a folder or a file.
set -euo pipefail
build=$1
source_dir=$2
PATH=$build/src/cli:$build/src/gui:$PATH
export QT_QPA_PLATFORM=offscreen
. "$source_dir/data/bash-completion/zorvane-cli"

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkdir "$folder/remote keys"
touch "$folder/presses.rec"

failed=0
expect() {  # the words typed (the last one is completed), then the offers expected
    local line=$1 expected=$2 function=_zorvane_cli
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    [[ ${COMP_WORDS[0]} == zorvane ]] && function=_zorvane
    $function || true  # a completion's status says nothing
    local offered
    offered=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd' ')
    if [[ $offered != "$expected" ]]; then
        echo "'$line': offered '$offered', expected '$expected'"
        failed=1
    fi
}

expect "zorvane-cli r" "receivers record rewrite run"
expect "zorvane-cli --" "--data-dir --diagnose --help --user-data --version"
expect "zorvane-cli --data-dir $folder/rem" "$folder/remote keys"
expect "zorvane-cli --data-dir $folder run --d" "--debug-trace --device --dry-run"
expect "zorvane-cli learn --s" "--seconds"
expect "zorvane-cli run --replay $folder/pr" "$folder/presses.rec"
expect "zorvane-cli keys $folder/pr" "$folder/presses.rec"
expect "zorvane-cli learn Pl" ""
expect "zorvane-cli entry " "add delete"
expect "zorvane-cli --data-dir $folder entry add --w" "--window-class --window-title"
expect "zorvane-cli entry add Media Open Play --launch $folder/pr" "$folder/presses.rec"
expect "zorvane-cli group s" "select"
expect "zorvane-cli import --r" "--remote"
expect "zorvane-cli settings --signal " "CTS DCD DSR"
expect "zorvane-cli settings --minimize-to-tray " "no yes"
expect "zorvane-cli settings --repeat-delay " ""
expect "zorvane-cli keys --svg $folder/rem" "$folder/remote keys"
expect "zorvane-cli import $folder/pr" "$folder/presses.rec"
expect "zorvane --d" "--data-dir --device --diagnose --dry-run"
expect "zorvane --data-dir $folder/rem" "$folder/remote keys"

((failed == 0)) && echo "completion ok"
exit $failed
