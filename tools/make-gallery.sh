#!/usr/bin/env bash
# Renders the gallery of lens options in docs/render.md from docs/gallery/sample-screen.ppm.
#   tools/make-gallery.sh [path/to/lupix-render]
set -euo pipefail
cd "$(dirname "$0")/.."
render=${1:-build-asan/tools/render/lupix-render}
screen=docs/gallery/sample-screen.ppm
out=docs/gallery
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name | arguments
cases=(
  "square|--path 60,100 --size 120"
  "circle|--path 185,130 --shape circle --size 120"
  "roundsquare|--path 325,124 --shape roundsquare --size 120"
  "diamond|--path 60,100 --shape diamond --size 120"
  "zoom-half|--path 200,120 --zoom 1/2 --size 120"
  "zoom-4|--path 48,84 --zoom 4/1 --size 120"
  "zoom-8-grid|--path 40,70 --zoom 8/1 --grid --size 120"
  "zoom-4-smooth|--path 48,84 --zoom 4/1 --smooth --size 120"
  "invert|--path 185,130 --invert --shape circle --size 120"
  "grayscale|--path 325,124 --grayscale --shape circle --size 120"
  "flip-horizontal|--path 60,100 --flip-h --size 120"
  "flip-vertical|--path 60,100 --flip-v --size 120"
  "rotate-clockwise|--path 60,100 --rotate cw --size 120"
  "rotate-counterclockwise|--path 60,100 --rotate ccw --size 120"
)
for entry in "${cases[@]}"; do
  name=${entry%%|*}
  arguments=${entry#*|}
  # shellcheck disable=SC2086
  "$render" --snapshot "$screen" --out "$work/$name.ppm" $arguments
  python3 tools/ppm2png.py "$work/$name.ppm" "$out/$name.png"
done
# A circular lens across the seam of two monitors, from a desktop made of the sample.
python3 tools/make-two-monitor-screen.py "$screen" "$work/two-monitor-screen.ppm"
"$render" --snapshot "$work/two-monitor-screen.ppm" --out "$work/two-monitors.ppm" --path 400,120 --shape circle --size 120
python3 tools/ppm2png.py "$work/two-monitors.ppm" "$out/two-monitors.png"
echo "wrote $((${#cases[@]} + 1)) pictures to $out"
