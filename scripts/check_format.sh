#!/usr/bin/env bash
# Fails when a tracked C++ source is not laid out as .clang-format says, and
# names the files. Run from anywhere; `clang-format -i FILE` fixes a file.
# Called by test.sh before the builds.
set -euo pipefail
cd "$(dirname "$0")/.."
format=clang-format-14
command -v "$format" >/dev/null || format=clang-format
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
[ ${#files[@]} -eq 0 ] && exit 0
if ! out=$(printf '%s\0' "${files[@]}" | xargs -0 -n 64 -P 8 "$format" --dry-run --Werror 2>&1); then
  echo "$out" | grep -E '^[^ ].*: error:' | cut -d: -f1 | sort -u | sed 's/^/not formatted: /'
  echo "clang-format: the files above are not formatted; run: $format -i FILE..."
  exit 1
fi
echo "format: ${#files[@]} files clean"
