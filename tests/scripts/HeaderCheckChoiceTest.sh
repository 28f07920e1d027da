#!/usr/bin/env bash
# The header check's choice for a change: a header that drops an include
# brings in every header that includes it, directly or through others,
# resolved as the compiler resolves "..." includes (beside the includer
# first, then below src/), and nothing else.
#   HeaderCheckChoiceTest.sh <source folder>
set -euo pipefail
choice="$1/scripts/header-check-choice.sh"
repo="$(mktemp -d)"
trap 'rm -rf "$repo"' EXIT
cd "$repo"
git init -q
git config user.email test@example.org
git config user.name test

put() { mkdir -p "$(dirname "$1")" && printf '%s\n' "${@:2}" >"$1"; }
put src/kit/Enum.h '#pragma once' '#include <QString>' 'enum class E { A };'
put src/kit/Host.h '#pragma once' '#include "kit/Enum.h"' 'QString name(E);'
# Through Host.h; and a cycle the walk must not loop on.
put src/app/Window.h '#pragma once' '#include "kit/Host.h"' '#include "app/Panel.h"'
put src/app/Panel.h '#pragma once' '#include "app/Window.h"'
# Named beside the includer; and in angle brackets, found below src/ all the same.
put src/kit/Near.h '#pragma once' '  #  include "Enum.h" // beside'
put src/app/Angled.h '#pragma once' '#include <kit/Enum.h>'
# A kit/Enum.h beside the includer hides src/kit/Enum.h from it.
put src/other/kit/Enum.h '#pragma once'
put src/other/Shadowed.h '#pragma once' '#include "kit/Enum.h"'
put src/other/Unrelated.h '#pragma once' '#include <QString>'
# A source file including the header is not a header to check.
put src/kit/Host.cpp '#include "kit/Host.h"'
git add -A && git commit -qm base

failed=0
expect() { # <case> <expected, one per line>
  local got
  got="$(bash "$choice" "$repo" HEAD)"
  if [ "$got" != "$2" ]; then
    printf '%s: expected\n%s\ngot\n%s\n' "$1" "$2" "$got"
    failed=1
  fi
}

expect "nothing changed" ""

sed -i '/QString/d' src/kit/Enum.h
expect "an include dropped from a header" "src/app/Angled.h
src/app/Panel.h
src/app/Window.h
src/kit/Enum.h
src/kit/Host.h
src/kit/Near.h"
git commit -qam "drop QString"
expect "the same change committed" ""

put src/new/Fresh.h '#pragma once' '#include "app/Panel.h"'
expect "a new header, not yet added" "src/new/Fresh.h"
rm -r src/new

sed -i 's/QString/QByteArray/' src/other/Unrelated.h
expect "a header nothing includes" "src/other/Unrelated.h"
git checkout -q -- src

if bash "$choice" "$repo" no-such-revision >/dev/null 2>&1; then
  echo "an unknown revision: the choice did not fail (the build would check no header)"
  failed=1
fi
exit "$failed"
