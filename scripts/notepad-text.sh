#!/usr/bin/env bash
# Turns a Markdown file of docs/ (UTF-8, LF) into a plain text file that
# Notepad shows right on Windows 7 and later: UTF-8 with a byte order mark,
# CR LF line ends. Headings lose their '#' ("## X" becomes "■ X"), image
# lines go (with one blank line after them), code fences go (their lines are
# indented already), backticks go. Everything else is kept as written, so
# the Markdown is written to read well as plain text.
#
# Usage: scripts/notepad-text.sh IN.md OUT.txt
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 IN.md OUT.txt" >&2; exit 2; }
in=$1 out=$2
if grep -q $'\r' "$in"; then echo "$in: has CR bytes; expected LF line ends" >&2; exit 1; fi
{
  printf '\xef\xbb\xbf'
  LC_ALL=C awk '
    skip_blank && /^$/ { skip_blank = 0; next }
    { skip_blank = 0 }
    /^```/ { next }
    /^!\[[^]]*\]\([^)]*\)$/ { skip_blank = 1; next }
    /^# / { sub(/^# /, "") }
    /^## / { sub(/^## /, "■ ") }
    /^### / { sub(/^### /, "◆ ") }
    { gsub(/`/, ""); printf "%s\r\n", $0 }
  ' "$in"
} > "$out.tmp"
mv "$out.tmp" "$out"
