#!/usr/bin/env bash
# Builds the sound generator and writes every sound into content/sounds/.
#   tools/gensounds/run.sh           regenerate the sounds
#   tools/gensounds/run.sh --check   regenerate into a temporary folder and fail when any
#                                    committed sound differs from what the generator makes
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"${CXX:-g++}" -std=c++20 -O2 -Wall -Wextra -o "$work/gensounds" "$here/gensounds.cpp"
if [ "${1:-}" = "--check" ]; then
  mkdir "$work/out"
  "$work/gensounds" "$work/out" > /dev/null
  status=0
  for f in "$work/out"/*.wav; do
    name="$(basename "$f")"
    if ! cmp -s "$f" "$root/content/sounds/$name"; then
      echo "gensounds: content/sounds/$name differs from the generator's output" >&2
      status=1
    fi
  done
  exit $status
fi
mkdir -p "$root/content/sounds"
"$work/gensounds" "$root/content/sounds"
