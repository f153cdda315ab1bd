#!/usr/bin/env bash
# Lupix's command line, answered before any window opens (no display here):
#     run-command-line.sh PATH-TO-LUPIX EXPECTED-VERSION
set -uo pipefail
lupix=$1
version=$2
failed=0

expect() {
    local name=$1 condition=$2
    if eval "$condition"; then
        echo "ok $name"
    else
        echo "FAILED $name: status $status, stdout: $out, stderr: $err"
        failed=1
    fi
}

run() {
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$lupix" "$@" 2>/tmp/lupix-command-line-$$.err)
    status=$?
    err=$(cat /tmp/lupix-command-line-$$.err)
    rm -f /tmp/lupix-command-line-$$.err
}

run --help
expect "--help" '[ "$status" -eq 0 ] && grep -q "^Usage: lupix" <<<"$out" && [ -z "$err" ]'
run --version
expect "--version" '[ "$status" -eq 0 ] && [ "$out" = "Lupix $version" ] && [ -z "$err" ]'
run --frobnicate
expect "an unknown argument" '[ "$status" -eq 2 ] && [ -z "$out" ] && [ "$(grep -c . <<<"$err")" -eq 1 ] && grep -q -- "--frobnicate" <<<"$err"'
run --version now
expect "an argument after --version" '[ "$status" -eq 2 ] && grep -q "\"now\"" <<<"$err"'
exit $failed
