#!/usr/bin/env bash
# Installs what is missing, builds the release, and starts the game.
# Arguments are passed to the game (for example --headless --script FILE);
# the game runs in the folder play.sh was called from, so paths in them
# (scripts, dumps, --data) are taken from there.
# AMBREVALE_PROGRAM=FILE starts that build of the game instead, without
# installing or building anything.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
program="${AMBREVALE_PROGRAM:-}"
if [ -z "$program" ]; then
  (
    cd "$here"
    source scripts/deps.sh
    ambrevale_install_deps
    cmake --preset release >/dev/null
    cmake --build --preset release -j "$(ambrevale_jobs)"
  )
  program="$here/build/release/ambrevale"
fi
# The game finds its assets beside itself.
exec "$program" "$@"
