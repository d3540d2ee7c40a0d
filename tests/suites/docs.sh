#!/usr/bin/env bash
# Suite: the documentation against the program. Every option that
# `solmina-cli --help` lists is named in docs/command-line.md and in the
# guide in Japanese; every item of the window's menus (their captions in
# app/Unit1.cpp, without the "(&X)" of their access key) is named in the
# guide; every relative link of README.md and docs/*.md names a file that
# exists. Uses the native build that ./test.sh made (build/native), or the
# one named by SOLMINA_CLI.
set -uo pipefail
cd "$(dirname "$0")/../.."
cli=${SOLMINA_CLI:-build/native/cli/solmina-cli}
failures=0
fail() { echo "FAIL: $1" >&2; failures=$((failures + 1)); }

if ! help=$("$cli" --help); then
  echo "FAIL: $cli --help did not run" >&2
  exit 1
fi
# The options: each long and short name at the start of a line of the list.
mapfile -t options < <(grep -oE '^ +(-[a-z0-9], )?--[a-z0-9-]+' <<<"$help" | tr ',' '\n' | tr -d ' ' | grep .)
[ "${#options[@]}" -ge 10 ] || fail "found only ${#options[@]} options in --help"
for option in "${options[@]}"; do
  grep -qE -- "(^|[^a-z0-9-])$option([^a-z0-9-]|\$)" docs/command-line.md \
    || fail "docs/command-line.md does not document $option"
  grep -qE -- "(^|[^a-z0-9-])$option([^a-z0-9-]|\$)" docs/guide-ja.md \
    || fail "docs/guide-ja.md does not list $option"
done

# The menus: every caption given to MenuItem(), but the separators.
mapfile -t captions < <(grep -oE 'MenuItem\(this, "[^"]+"' app/Unit1.cpp | sed -E 's/^MenuItem\(this, "//; s/"$//; s/\(&[A-Z]\)//' | grep -vx -- '-')
[ "${#captions[@]}" -ge 10 ] || fail "found only ${#captions[@]} menu items in app/Unit1.cpp"
for caption in "${captions[@]}"; do
  grep -qF -- "$caption" docs/guide-ja.md || fail "docs/guide-ja.md does not name the menu item $caption"
done

# Relative links: [text](path) or [text](path#anchor), from the file's folder.
for doc in README.md docs/*.md; do
  while IFS= read -r target; do
    path=${target%%#*}
    [ -z "$path" ] && continue
    [ -e "$(dirname "$doc")/$path" ] || fail "$doc links to $target, which does not exist"
  done < <(grep -oE '\]\([^)# ]*(#[^) ]*)?\)' "$doc" | sed -E 's/^\]\(//; s/\)$//' | grep -vE '^[a-z]+:')
done

[ "$failures" -eq 0 ] || { echo "docs: $failures failures" >&2; exit 1; }
echo "docs: ${#options[@]} options, ${#captions[@]} menu items and the links checked"
