#!/usr/bin/env bash
# Installs what is missing, builds the release, and starts the game.
# Arguments are passed to the game (for example --headless --script FILE).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
ambrevale_install_deps
cmake --preset release >/dev/null
cmake --build --preset release -j "$(ambrevale_jobs)"
exec build/release/ambrevale --assets build/release/assets "$@"
