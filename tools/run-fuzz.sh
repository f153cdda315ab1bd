#!/usr/bin/env bash
# Runs the libFuzzer targets of a build configured with -DLUPIX_FUZZ=ON (and built with
# `cmake --build BUILD_DIR --target fuzzers`).
#
#   tools/run-fuzz.sh BUILD_DIR            a quick pass: every stored crash input once, then a
#                                          fixed number of runs per target from its seeds, the
#                                          same runs at every pass
#   tools/run-fuzz.sh BUILD_DIR SECONDS    SECONDS of fuzzing per target, the corpus kept and
#                                          grown in BUILD_DIR/fuzz-corpus/ from run to run
#
# Each target starts from its seeds (fuzz/corpus/<name>/) and the inputs that once crashed it
# (fuzz/regressions/<name>/). A crash, a broken invariant, a leak or a hang fails the target;
# its input goes to fuzz/findings/ and its log to BUILD_DIR/fuzz-logs/. One line per target,
# then "N passed, M failed"; the exit status is non-zero when any target failed.
set -uo pipefail

if [[ $# -lt 1 || $# -gt 2 ]]; then
    echo "usage: $0 BUILD_DIR [SECONDS_PER_TARGET]" >&2
    exit 2
fi
build=$(cd "$1" && pwd) || exit 2
seconds=${2:-}
if [[ -n "$seconds" && ! "$seconds" =~ ^[1-9][0-9]*$ ]]; then
    echo "$0: SECONDS_PER_TARGET must be a whole number of seconds, not \"$seconds\"" >&2
    exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)

# Target, corpus name, runs in the quick pass. The runs are chosen so that the whole quick pass
# takes one to two minutes on two cores; the drawing targets are the slow ones.
targets=(
    "GdiFuzzer gdi 4000"
    "GradientFillFuzzer gradient-fill 6000"
    "SmoothStretchFuzzer smooth-stretch 2500"
    "DrawLensFuzzer draw-lens 1200"
    "LensSizeTextFuzzer lens-size-text 30000"
    "RenderArgumentsFuzzer render-arguments 3000"
    "PpmFuzzer ppm 30000"
    "VersionDigitsFuzzer version-digits 15000"
    "SettingsFileFuzzer settings-file 30000"
)

findings="$root/fuzz/findings"
logs="$build/fuzz-logs"
mkdir -p "$findings" "$logs"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/lupix-fuzz-run-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# The quick pass's processes at the same addresses every time, where the kernel allows it.
fixed_addresses=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
    fixed_addresses=(setarch "$(uname -m)" -R)
elif [[ -z "$seconds" ]]; then
    echo "run-fuzz: setarch cannot turn address randomisation off here; the quick pass may differ from run to run"
fi

passed=0
failed=0
for entry in "${targets[@]}"; do
    read -r target name runs <<<"$entry"
    fuzzer="$build/fuzz/$target"
    log="$logs/$name.log"
    if [[ ! -x "$fuzzer" ]]; then
        echo "$target: FAILED (not built: $fuzzer)"
        failed=$((failed + 1))
        continue
    fi
    seeds="$root/fuzz/corpus/$name"
    regressions="$root/fuzz/regressions/$name"
    options=(-artifact_prefix="$findings/$name-" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1)

    start=$SECONDS
    status=0
    : >"$log"
    # Every input that once crashed the target, run once on its own, so that a returning bug
    # shows by name before any fuzzing.
    shopt -s nullglob
    stored=("$regressions"/*)
    shopt -u nullglob
    if [[ ${#stored[@]} -gt 0 ]]; then
        "$fuzzer" "${options[@]}" "${stored[@]}" >>"$log" 2>&1 || status=$?
    fi

    if [[ $status -eq 0 ]]; then
        launcher=()
        if [[ -z "$seconds" ]]; then
            # A fresh copy, since libFuzzer adds what it finds to the first corpus directory.
            corpus="$scratch/$name"
            mkdir -p "$corpus"
            # The same pass every time, so that what one pass finds the next one finds again.
            # With a fixed seed and runs three things still differed from process to process,
            # and each steers the mutations: the table of values the code compared (-use_cmp);
            # the rereading of the corpus directory once a second (-reload), which lands on
            # another run each time; and the addresses the program is loaded at, which took
            # the drawing targets down other paths in about one pass in three (a quick pass of
            # DrawLensFuzzer that found a real fault once in twenty passes). So the quick pass
            # runs without address randomisation where setarch can turn it off.
            options+=(-runs="$runs" -seed=1 -use_cmp=0 -reload=0)
            launcher=("${fixed_addresses[@]}")
        else
            corpus="$build/fuzz-corpus/$name"
            mkdir -p "$corpus"
            options+=(-max_total_time="$seconds")
        fi
        cp -f "$seeds"/* "$corpus"/ 2>/dev/null
        [[ -d "$regressions" ]] && cp -f "$regressions"/* "$corpus"/ 2>/dev/null
        "${launcher[@]}" "$fuzzer" "${options[@]}" "$corpus" >>"$log" 2>&1 || status=$?
    fi

    elapsed=$((SECONDS - start))
    executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    if [[ $status -eq 0 ]]; then
        echo "$target: passed (${executed:-0} runs, ${rate:-0}/s, ${elapsed}s)"
        passed=$((passed + 1))
    else
        echo "$target: FAILED (exit $status after ${elapsed}s; log $log, input in $findings)"
        failed=$((failed + 1))
    fi
done

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
