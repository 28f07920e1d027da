#!/usr/bin/env bash
# Prints the headers of src/ that the header check (cmake/QernLibrary.cmake)
# compiles on their own for a change: every header that differs from the
# revision (committed since, changed in the working tree or new), and every
# header that includes one of them, directly or through others. A header
# that drops an include another header leaned on breaks that other header,
# which the change itself never touched, so the includers are checked too.
#   header-check-choice.sh <source folder> <revision>
# One path a line, relative to the source folder. Exits non-zero, printing
# nothing, when git cannot compare with the revision.
#
# An #include "..." is resolved as the compiler resolves it for the
# libraries: first beside the including file, then below src/ (the include
# path every library gives, which an #include <...> searches before the
# system's too). A name found in neither is a system or generated header;
# src/<name>.in is the template a generated header is made from
# (model/BuildInfo.h), so a changed template counts for it.
set -euo pipefail
root="$1"
revision="$2"
cd "$root"
changed="$(git diff --name-only "$revision" -- src)"
untracked="$(git ls-files --others --exclude-standard -- src)"
{
  printf '%s\n' "$changed" "$untracked" | sed '/^$/d; s/^/changed\t/'
  # Every file below src/: the compiler takes the first candidate that exists.
  find src -type f | sed 's/^/file\t/'
  grep -rE --include='*.h' --include='*.h.in' '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' src |
    sed -nE -e 's/^([^:]*):[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/include\t\1\t\2/p' \
      -e 's/^([^:]*):[[:space:]]*#[[:space:]]*include[[:space:]]*<([^>]*)>.*/system\t\1\t\2/p'
} | awk -F '\t' '
  function normal(path,    parts, n, i, out, k) {
    n = split(path, parts, "/")
    k = 0
    for (i = 1; i <= n; i++) {
      if (parts[i] == "." || parts[i] == "") continue
      if (parts[i] == ".." && k > 0 && out[k] != "..") { k--; continue }
      out[++k] = parts[i]
    }
    path = ""
    for (i = 1; i <= k; i++) path = path (i > 1 ? "/" : "") out[i]
    return path
  }
  function resolve(includer, name, quoted,    folder, beside) {
    if (quoted) {
      folder = includer
      sub(/\/[^\/]*$/, "", folder)
      beside = normal(folder "/" name)
      if (beside in exists) return beside
      if (beside !~ /^src\// && system("test -e \"" beside "\"") == 0) return beside
    }
    if (("src/" name) in exists) return normal("src/" name)
    if (("src/" name ".in") in exists) return normal("src/" name ".in")
    return ""
  }
  $1 == "changed" { seeds[$2] = 1; next }
  $1 == "file" { exists[$2] = 1; next }
  $1 == "include" || $1 == "system" { includers[++edges] = $2; names[edges] = $3; quoted[edges] = $1 == "include"; next }
  END {
    for (e = 1; e <= edges; e++) {
      target = resolve(includers[e], names[e], quoted[e])
      if (target == "") continue
      count[target]++
      by[target, count[target]] = includers[e]
    }
    n = 0
    for (path in seeds) { chosen[path] = 1; queue[++n] = path }
    for (i = 1; i <= n; i++)
      for (j = 1; j <= count[queue[i]]; j++) {
        includer = by[queue[i], j]
        if (!(includer in chosen)) { chosen[includer] = 1; queue[++n] = includer }
      }
    for (path in chosen)
      if (path ~ /\.h$/ && (path in exists)) print path
  }' | sort
