#!/usr/bin/env bash
# Fails when a build file, script, source, test or benchmark refers to a place outside the
# repository: a checkout must build, test and run wherever it is cloned.
set -euo pipefail
ROOT="$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/..}" && pwd)"
cd "$ROOT"
self="tests/self_contained.sh"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files)
else
  mapfile -t files < <(find . -path ./build -prune -o -path ./.run -prune -o -type f -print | sed 's|^\./||')
fi
checked=()
for f in "${files[@]}"; do
  case "$f" in
    "$self" | *.md | schemas/* | i18n/*.ts | *.png | *.pfx | *.qm) continue ;;
  esac
  [ -f "$f" ] && checked+=("$f")
done
# A sibling folder of the checkout, this machine's folders, or a path climbing out of the root.
pattern='\.\./shared|/work/|(SOURCE_DIR|BINARY_DIR|ROOT)\}?/\.\.'
if grep -nIE "$pattern" -- "${checked[@]}"; then
  echo "These lines read outside the repository: keep what they need inside it." >&2
  exit 1
fi
echo "${#checked[@]} files refer only to the repository."
