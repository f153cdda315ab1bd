#!/usr/bin/env bash
# Renders every case of cases.txt with lupix-render and compares it with the picture in
# expected/. With --update it writes the pictures to expected/ instead (look at them first).
set -euo pipefail
render=$1
update=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

batch=$work/batch.txt
: > "$batch"
names=()
while IFS='|' read -r name arguments; do
    name=$(echo "$name" | xargs)
    [[ -z "$name" || "$name" == \#* ]] && continue
    names+=("$name")
    echo "--snapshot $here/snapshot.ppm --out $work/$name.ppm $arguments" >> "$batch"
done < "$here/cases.txt"

"$render" --batch "$batch"

# The binary PPM pictures lupix-render writes: "P6\n<width> <height>\n255\n", then three bytes a
# pixel, red, green, blue, row after row.
picture_size() {
    sed -n 2p "$1"
}
header_bytes() {
    printf 'P6\n%s\n255\n' "$(picture_size "$1")" | wc -c
}
pixel_colour() {
    od -An -tu1 -j "$2" -N 3 "$1" | xargs | tr ' ' ,
}

# How a picture differs from its golden one: the sizes when they differ, otherwise the first
# pixel (in reading order) whose colour is not the golden one's.
describe_difference() {
    local got=$1 expected=$2
    if [[ ! -f "$expected" ]]; then
        echo "no golden picture $expected"
        return
    fi
    local got_size expected_size
    got_size=$(picture_size "$got")
    expected_size=$(picture_size "$expected")
    if [[ "$got_size" != "$expected_size" ]]; then
        echo "size differs: expected ${expected_size/ / x }, got ${got_size/ / x }"
        return
    fi
    local byte header width pixel x y
    byte=$(cmp -l "$got" "$expected" 2>/dev/null | awk 'NR == 1 { print $1 - 1; exit }' || true)
    header=$(header_bytes "$got")
    if [[ -z "$byte" || "$byte" -lt "$header" ]]; then
        echo "the files differ before the pixels"
        return
    fi
    width=${got_size%% *}
    pixel=$(((byte - header) / 3))
    x=$((pixel % width))
    y=$((pixel / width))
    echo "first wrong pixel at x $x, y $y: expected colour $(pixel_colour "$expected" $((header + 3 * pixel))), got $(pixel_colour "$got" $((header + 3 * pixel))) (red,green,blue)"
}

failed=0
for name in "${names[@]}"; do
    if [[ "$update" == "--update" ]]; then
        cp "$work/$name.ppm" "$here/expected/$name.ppm"
    elif ! cmp -s "$work/$name.ppm" "$here/expected/$name.ppm"; then
        echo "differs from its golden picture: $name: $(describe_difference "$work/$name.ppm" "$here/expected/$name.ppm")"
        failed=1
    fi
done
echo "${#names[@]} golden cases checked"
exit $failed
