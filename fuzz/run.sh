#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build (cmake --preset fuzz) on its seeds:
# the game's own files from assets/ and the built assets, and the kept
# inputs in fuzz/corpus/TARGET (each a fault found once, replayed first).
#
#   fuzz/run.sh [BUILD_DIR]                 the brief run of ./test.sh: a fixed
#                                           number of inputs per target
#   fuzz/run.sh [BUILD_DIR] --time SECONDS  each target for SECONDS, keeping what
#                                           it learns in BUILD_DIR/corpus/TARGET
#
# Targets run side by side; a crash, hang, leak or sanitizer report fails the
# run and leaves the input in BUILD_DIR/fuzz-artifacts/.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$src/build/fuzz}" && pwd)
seconds=""
if [ "${2:-}" = "--time" ]; then seconds=${3:?--time wants seconds}; fi
bin=$build/fuzz
built_assets=$src/build/dev/assets
artifacts=$build/fuzz-artifacts
mkdir -p "$artifacts"
export LSAN_OPTIONS="suppressions=$src/fuzz/lsan.supp:print_suppressions=0"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy

# target, inputs in the brief run, longest input, seed files
targets=(
  "fuzz_plist 20000 65536"
  "fuzz_particle 20000 16384"
  "fuzz_frame_list 20000 65536"
  "fuzz_atlas_container 20000 65536"
  "fuzz_tables 4000 4096"
  "fuzz_script_line 2000 4096"
)

seeds() {
  case "$1" in
    fuzz_plist) ls "$src"/assets/particles/*.plist "$src"/assets/iap/*.plist "$built_assets"/*.plist ;;
    fuzz_particle) ls "$src"/assets/particles/*.plist ;;
    fuzz_frame_list) ls "$built_assets"/tex_*.plist "$built_assets"/chara_*.plist ;;
    # The small atlases: a big one only slows every run.
    fuzz_atlas_container) find "$built_assets" -maxdepth 1 -name '*.pvr.ccz' -size -100k ;;
    fuzz_tables) ls "$src"/assets/tables/db_* ;;
    fuzz_script_line) ls "$src"/tests/scenarios/*.txt ;;
  esac 2>/dev/null || true
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pids=()
names=()
for entry in "${targets[@]}"; do
  read -r name runs maxlen <<<"$entry"
  mkdir -p "$work/$name/seeds" "$work/$name/new"
  seeds "$name" | while read -r f; do [ -n "$f" ] && cp "$f" "$work/$name/seeds/"; done
  corpus=$work/$name/new
  limit=(-runs="$runs")
  if [ -n "$seconds" ]; then
    corpus=$build/corpus/$name
    mkdir -p "$corpus"
    limit=(-max_total_time="$seconds")
  fi
  kept=$src/fuzz/corpus/$name
  mkdir -p "$work/$name/kept"
  [ -d "$kept" ] && cp "$kept"/* "$work/$name/kept/" 2>/dev/null || true
  "$bin/$name" "${limit[@]}" -max_len="$maxlen" -timeout=10 -rss_limit_mb=2048 -seed=1 \
    -print_final_stats=1 -artifact_prefix="$artifacts/$name-" \
    "$corpus" "$work/$name/kept" "$work/$name/seeds" >"$work/$name.log" 2>&1 &
  pids+=($!)
  names+=("$name")
done

failed=0
for i in "${!pids[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name.log" | grep -o '[0-9]*$' || echo '?')
    took=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$work/$name.log" | grep -o 'in [0-9]*' | grep -o '[0-9]*' || echo '?')
    echo "fuzz: $name passed, $runs inputs in $took s"
  else
    failed=1
    echo "fuzz: $name FAILED; its input is in $artifacts" >&2
    grep -v '^"' "$work/$name.log" | tail -40 >&2
  fi
done
exit $failed
