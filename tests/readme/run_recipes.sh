#!/usr/bin/env bash
# Runs the recipes of README.md as they stand there, so that they cannot rot: every block fenced
# as ```sh, in order, each in a fresh bash with -e -u and pipefail, in a scratch copy of the
# bundled samples, with the built programs first on the path. photo.jpg, which the recipes take
# for a photo of the reader's, is made from the sample pattern image. A block that fails names
# its first line and ends the test with status 1; without ImageMagick the test is skipped (77).
#   run_recipes.sh BINARY_DIR README SAMPLES_DIR
set -euo pipefail
binary_dir=$1
readme=$2
samples=$3

if ! command -v convert >/dev/null; then
  echo "ImageMagick is not installed: the recipes use it"
  exit 77
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$samples"/*.tga "$scratch"/
convert "$scratch/pattern.tga" -resize '400x300!' "$scratch/photo.jpg"

# The blocks, one file each.
awk -v dir="$scratch" '
  /^```sh$/ { n++; file = sprintf("%s/recipe-%02d.sh", dir, n); inside = 1; next }
  /^```$/ && inside { inside = 0; close(file); next }
  inside { print > file }
' "$readme"

count=0
failed=0
for recipe in "$scratch"/recipe-*.sh; do
  [ -e "$recipe" ] || break
  count=$((count + 1))
  if ! (cd "$scratch" && PATH="$binary_dir:$PATH" bash -euo pipefail "$recipe") >"$recipe.log" 2>&1; then
    echo "FAILED: the recipe that begins: $(head -n 1 "$recipe")"
    cat "$recipe.log"
    failed=1
  fi
done
if [ "$count" -eq 0 ]; then
  echo "no recipes found in $readme"
  exit 1
fi
echo "$count recipes run"
exit "$failed"
