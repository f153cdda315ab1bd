#!/usr/bin/env bash
# Every relative link of the README and of the documents in docs/ and tests/ leads to a file of the
# tree (pictures too), and a link to a heading of a Markdown file to a heading that file has.
# Addresses on the web are not followed. A link breaks when a file moves or a heading is renamed,
# which nothing else would notice.
#   check-links.sh SOURCE_DIR
set -euo pipefail
cd "$1"

# A heading as the forges name its anchor: lower case, without punctuation, spaces as hyphens.
anchors_of() {
    sed -n 's/^#\{1,6\} \(.*\)$/\1/p' "$1" | tr '[:upper:]' '[:lower:]' | sed 's/[^a-z0-9 _-]//g; s/ /-/g'
}

broken=0
while IFS= read -r document; do
    dir=$(dirname "$document")
    # The target of every [text](target) outside the code blocks.
    targets=$(awk '/^```/ { fenced = !fenced; next } fenced || /^    / { next } { print }' "$document" | grep -o '](\([^)]*\))' | sed 's/^](\(.*\))$/\1/' || true)
    while IFS= read -r target; do
        [ -n "$target" ] || continue
        case "$target" in
        http://* | https://* | mailto:*) continue ;;
        esac
        file=${target%%#*}
        anchor=
        [ "$file" = "$target" ] || anchor=${target#*#}
        path=$document
        [ -z "$file" ] || path=$dir/$file
        if [ ! -e "$path" ]; then
            echo "$document: no file $file (link $target)"
            broken=1
        elif [ -n "$anchor" ] && ! anchors_of "$path" | grep -qxF "$anchor"; then
            echo "$document: $path has no heading #$anchor"
            broken=1
        fi
    done <<<"$targets"
done < <(ls README.md docs/*.md tests/*/README.md 2>/dev/null)

if [ "$broken" -ne 0 ]; then
    echo "Broken links above."
    exit 1
fi
echo "Every link leads somewhere."
