#!/usr/bin/env bash
# Formats the C++ files a change touches (against HEAD, or against the
# revision given) with the repository's .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
base="${1:-HEAD}"
files=$( { git diff --name-only --diff-filter=AM "$base"; git ls-files --others --exclude-standard; } \
         | grep -E '\.(cpp|h)$' | sort -u || true)
[ -n "$files" ] || exit 0
# shellcheck disable=SC2086
clang-format -i $files
