#!/usr/bin/env bash
# Every option and command that the programs' parsers know, as their --help lists them, is
# documented in the manual page source, appears in the built page, and is offered by the bash
# completion. A new option fails here until it is documented.
set -euo pipefail
build=$1
source_dir=$2
. "$source_dir/data/bash-completion/zorvane"

# Every long option a help text lists at the start of a line ("  -h,--help", "  --device <PATH>").
options_in_help() {
    "$@" --help | grep -oE -- '^ +(-[a-zA-Z], ?)?--[a-z][a-z0-9-]*' | grep -oE -- '--[a-z0-9-]+' |
        sort -u
}

missing=0
complain() {
    echo "$1"
    missing=1
}

check_program() {  # program, manual page source, built page, command (optional)
    local program=$1 source=$2 page=$3 option
    shift 3
    for option in $(options_in_help "$program" "$@"); do
        grep -qF -- "*$option*" "$source" ||
            complain "$(basename "$source") does not document ${*:+$* }$option"
        grep -qF -- "${option//-/\\-}" "$page" || grep -qF -- "$option" "$page" ||
            complain "$(basename "$page") lacks ${*:+$* }$option"
        _zorvane_options "$program" "$@" | grep -qx -- "$option" ||
            complain "the completion does not offer ${*:+$* }$option"
    done
}

cli=$build/src/cli/zorvane-cli
gui=$build/src/gui/zorvane
cli_page=$source_dir/doc/zorvane-cli.1.scd
subcommands() {  # the commands a help lists: zorvane-cli's, or those of one of its commands
    "$cli" "$@" --help | sed -n '/^Subcommands:/,/^$/s/^  \([a-z][a-z0-9-]*\) .*/\1/p'
}
check_commands() {  # the commands under a command path ("entry"), each with its options
    local commands command
    commands=$(subcommands "$@")
    [[ $commands == "$(_zorvane_commands "$cli" "$@")" ]] ||
        complain "the completion does not offer the commands of zorvane-cli ${*:+$* }--help"
    for command in $commands; do
        # A command with commands of its own may be documented by them alone ("*entry add*").
        grep -qE "^\*${*:+$* }$command( [a-z][a-z0-9-]*)*\*( |$)" "$cli_page" ||
            complain "zorvane-cli.1.scd does not document the command ${*:+$* }$command"
        check_program "$cli" "$cli_page" "$build/doc/zorvane-cli.1" "$@" "$command"
        check_commands "$@" "$command"
    done
}

[[ -n $(subcommands) ]] || complain "zorvane-cli --help lists no commands"
check_program "$cli" "$cli_page" "$build/doc/zorvane-cli.1"
check_commands
QT_QPA_PLATFORM=offscreen check_program "$gui" "$source_dir/doc/zorvane.1.scd" \
    "$build/doc/zorvane.1"

# The list of KEY NAMES is what key-names prints (the source doubles each backslash for scdoc).
listed=$(sed -n '/^# KEY NAMES$/,/^# /{/^```$/,/^```$/p}' "$cli_page" | sed '1d;$d;s/\\\\/\\/g')
[[ -n $listed && $listed == "$("$cli" key-names)" ]] ||
    complain "the KEY NAMES of zorvane-cli.1.scd are not what zorvane-cli key-names prints"

((missing == 0)) && echo "every option and command is documented"
exit $missing
