# What the control interface's test scripts share; sourced. Each script defines active_group,
# which prints the running program's active group.
failures=0
check() {  # what, expected, actual
    if [[ $2 != "$3" ]]; then
        echo "FAIL: $1: expected '$2', got '$3'"
        failures=$((failures + 1))
    fi
}
group_after_wait() {  # expected: the active group once it is that, or the last seen after 10 s
    local seen
    for _ in $(seq 100); do
        seen=$(active_group 2>/dev/null)
        [[ $seen == "$1" ]] && break
        sleep 0.1
    done
    echo "$seen"
}
