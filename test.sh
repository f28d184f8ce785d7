#!/usr/bin/env bash
# Installs what is missing, checks the format and the include layering of the
# sources, builds, and runs every test: the development build, then the
# sanitizer build, then a brief run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
ambrevale_install_deps
jobs=$(ambrevale_jobs)
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
echo "== format"
scripts/check_format.sh
echo "== include layering"
scripts/check_includes.sh
for preset in dev asan; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests"
  ctest --preset "$preset" -j "$jobs"
done
echo "== fuzz build"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
echo "== fuzz run"
fuzz/run.sh build/fuzz
