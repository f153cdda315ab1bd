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

failed=0
for name in "${names[@]}"; do
    if [[ "$update" == "--update" ]]; then
        cp "$work/$name.ppm" "$here/expected/$name.ppm"
    elif ! cmp -s "$work/$name.ppm" "$here/expected/$name.ppm"; then
        echo "differs from its golden picture: $name"
        failed=1
    fi
done
echo "${#names[@]} golden cases checked"
exit $failed
