#!/usr/bin/env bash
# Times the Windows command as a whole process under Wine, two builds of it
# taking turns run by run, over 10,000 files that a playlist lists as they
# are named, in a tmpfs folder made afresh before each run, and prints each
# build's median wall time and the spread of its runs (slowest less
# fastest). Run from the top of the tree once tools/test-windows has made
# the Wine prefix in build-windows:
#   bash bench/windows-command.sh BEFORE.exe AFTER.exe [FILES] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."

before=$1 after=$2 files=${3:-10000} runs=${4:-7}
source tools/windows.sh
export WINEPREFIX=$PWD/$windows_build/wine
"$wineserver" -p
# The build's runner, which finds the compiler's runtime libraries.
runner=$windows_build/wine-run

scratch=$(mktemp -d /dev/shm/quorvane-bench-XXXXXX)
trap 'rm -rf "$scratch"; "$wineserver" -k || true' EXIT
seq -f "Artist - Title %07g.mp3" "$files" >"$scratch/list.m3u"

# Seconds of one run over a folder made afresh.
list=$(windows_path "$scratch/list.m3u")
music=$(windows_path "$scratch/music")
time_run() {
    rm -rf "$scratch/music"
    mkdir "$scratch/music"
    (cd "$scratch/music" && xargs -d '\n' touch <../list.m3u)
    local start end
    start=$(date +%s.%N)
    sh "$runner" "$1" "$list" "$music" >/dev/null
    end=$(date +%s.%N)
    [ ! -e "$scratch/music/$(head -n 1 "$scratch/list.m3u")" ] || { echo "$1 numbered nothing" >&2; exit 1; }
    echo "$end - $start" | bc
}

declare -a timesBefore timesAfter
for ((run = 0; run < runs; ++run)); do
    timesBefore+=("$(time_run "$before")")
    timesAfter+=("$(time_run "$after")")
done

# The median and the spread of the times given.
summary() {
    printf '%s\n' "$@" | sort -g | awk '{ t[NR] = $1 } END {
        median = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
        printf "median %.2f s, spread %.2f s", median, t[NR] - t[1] }'
}
echo "before: $(summary "${timesBefore[@]}")"
echo "after:  $(summary "${timesAfter[@]}")"
