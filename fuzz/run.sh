#!/usr/bin/env bash
# Builds and runs the libFuzzer targets (see fuzz/README.md).
#
#   fuzz/run.sh [TARGET|all] [SECONDS]      TARGET: video_answer, word_list, content_reader, drive_line, replay;
#                                           default all, 180 s each
#
# The game's libraries come from an ordinary g++ build (FLAIL_FUZZ_BUILD, default build-fuzz);
# the harness and the parsers under test are compiled again with clang and instrumented
# (-fsanitize=fuzzer,address,undefined). Findings land in $BUILD/fuzz/TARGET/ as crash-* files;
# replay one with: $BUILD/fuzz/fuzz_TARGET $BUILD/fuzz/TARGET/crash-…
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${FLAIL_FUZZ_BUILD:-$ROOT/build-fuzz}
WHICH=${1:-all}
SECONDS_EACH=${2:-180}
CLANG=${CLANG:-clang++}
command -v "$CLANG" >/dev/null || { echo "run.sh: $CLANG not found (scripts/setup installs clang)" >&2; exit 1; }

cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j8 --target flail_app >/dev/null

# The compile flags of the game's own sources, and the libraries the executable links.
FLAGS=$(python3 - "$BUILD" <<'PY'
import json, shlex, sys
for e in json.load(open(sys.argv[1] + "/compile_commands.json")):
    if e["file"].endswith("game/bridge/ad_manager.cpp"):
        args = shlex.split(e["command"])
        keep = [a for a in args if a.startswith(("-D", "-I", "-std=")) and a != "-DNDEBUG"]
        for i, a in enumerate(args):
            if a == "-isystem": keep += ["-isystem", args[i + 1]]
        print(" ".join(shlex.quote(k) for k in keep))
        break
PY
)
LIBS=$(python3 - "$BUILD" <<'PY'
import shlex, sys
b = sys.argv[1]
args = shlex.split(open(b + "/CMakeFiles/flail.dir/link.txt").read())
out, skip = [], False
for a in args[1:]:
    if skip: skip = False; continue
    if a == "-o": skip = True; continue
    if a.endswith(".o") or a in ("-O2", "-g", "-DNDEBUG"): continue
    out.append(a if a.startswith(("/", "-")) else b + "/" + a)
print(" ".join(shlex.quote(o) for o in out))
PY
)

declare -A SOURCES=(
  [video_answer]="fuzz/fuzz_video_answer.cpp game/bridge/ad_manager.cpp"
  [word_list]="fuzz/fuzz_word_list.cpp game/services/forbidden_words.cpp engine/content/resources.cpp"
  [content_reader]="fuzz/fuzz_content_reader.cpp engine/core/json_reader.cpp engine/core/utf8_check.cpp engine/core/reflect.cpp engine/content/content_library.cpp"
  [drive_line]="fuzz/fuzz_drive_line.cpp app/drive.cpp engine/core/utf8_check.cpp engine/core/reflect.cpp"
  [replay]="fuzz/fuzz_replay.cpp app/replay_file.cpp app/replay_recorder.cpp app/kept_replays.cpp app/replay_player.cpp engine/core/utf8_check.cpp"
)
TARGETS="video_answer word_list content_reader drive_line replay"
# The longest input of a target: a replay of a few hundred frames is some 20 kB.
declare -A MAX_LEN=([replay]=65536)

run_one() {
  local t=$1
  local out="$BUILD/fuzz/$t"
  mkdir -p "$out/corpus"
  cp -n "$ROOT/fuzz/corpus/$t/"* "$out/corpus/" 2>/dev/null || true
  # The replay reader starts from the replays of the test data.
  [ "$t" = replay ] && cp -n "$ROOT/tests/app/data/"*.flailreplay "$out/corpus/" 2>/dev/null || true
  local srcs=() s
  for s in ${SOURCES[$t]}; do srcs+=("$ROOT/$s"); done
  echo "== building fuzz_$t"
  # shellcheck disable=SC2086
  eval "$CLANG" -g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined \
    -fno-sanitize-recover=undefined $FLAGS "${srcs[@]@Q}" $LIBS -o "$BUILD/fuzz/fuzz_$t"
  echo "== running fuzz_$t for ${SECONDS_EACH}s"
  (cd "$out" && "$BUILD/fuzz/fuzz_$t" -max_total_time="$SECONDS_EACH" -max_len="${MAX_LEN[$t]:-4096}" -print_final_stats=1 \
      -artifact_prefix="$out/" corpus)
}

if [ "$WHICH" = all ]; then
  for t in $TARGETS; do run_one "$t"; done
else
  [ -n "${SOURCES[$WHICH]:-}" ] || { echo "run.sh: unknown target $WHICH" >&2; exit 2; }
  run_one "$WHICH"
fi
