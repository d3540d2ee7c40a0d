#!/usr/bin/env bash
# Suite: the release zips of scripts/package.sh, made from the build trees
# ./test.sh built (build/win64, build/win32).
#  - Packs twice, relinking the programs in between: the same bytes.
#  - Each zip holds exactly solmina.exe, solmina-cli.exe, guide-ja.txt,
#    CHANGELOG.txt, LICENSE-oniguruma.txt and SHA256SUMS (which verifies),
#    every entry dated at the commit's time; the texts are UTF-8 with a byte
#    order mark and CR LF line ends; the licence is the COPYING of the
#    Oniguruma source that the build tree built, line for line, with CR LF;
#    the programs are stripped PE files of the zip's machine and subsystem,
#    with no time stamp and no build path in them.
#  - The 64-bit zip unpacked into a fresh Wine prefix: solmina-cli.exe
#    --version prints the version of CMakeLists.txt, and solmina.exe shows
#    its window (on the display ./test.sh started) and ends on Alt+F4.
# Two builds from two fresh clones, with no compiler cache: scripts/check-release.sh.
#
# Environment: DISPLAY (required), SOURCE_DATE_EPOCH (as for package.sh).
set -uo pipefail
cd "$(dirname "$0")/../.."
ROOT=$PWD
VERSION=$(sed -n 's/^project(solmina VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
WORK=$(mktemp -d /tmp/solmina-release.XXXXXX)
APP_PID=""
failures=0
cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null
  WINEPREFIX=$WORK/prefix wineserver -k >/dev/null 2>&1
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

[ -n "$VERSION" ] || { echo "release: no project VERSION in CMakeLists.txt" >&2; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "release: no X display (DISPLAY is not set)" >&2; exit 1; }

# --- Two packings, the programs relinked in between ------------------------
echo "release: packing twice (version $VERSION)"
scripts/package.sh --out "$WORK/one" >"$WORK/one.log" 2>&1 \
  || { cat "$WORK/one.log"; echo "release: scripts/package.sh failed" >&2; exit 1; }
rm -f build/win64/app/solmina.exe build/win64/cli/solmina-cli.exe \
      build/win32/app/solmina.exe build/win32/cli/solmina-cli.exe
sleep 1  # a link time stamp, if any, would now differ
scripts/package.sh --out "$WORK/two" >"$WORK/two.log" 2>&1 \
  || { cat "$WORK/two.log"; echo "release: scripts/package.sh failed the second time" >&2; exit 1; }
ZIPS=("solmina-$VERSION-win64.zip" "solmina-$VERSION-win32.zip")
for f in "${ZIPS[@]}" SHA256SUMS; do
  [ -f "$WORK/one/$f" ] || { fail "package.sh wrote no $f"; continue; }
  cmp -s "$WORK/one/$f" "$WORK/two/$f" || fail "$f differs between two packings of the same commit"
done
(cd "$WORK/one" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS beside the zips does not verify"

# --- What each zip holds -------------------------------------------------------
# pe_field <file> <offset from the PE signature> <bytes: 2 or 4>: an
# unsigned little-endian field of the PE headers.
pe_field() {
  local pe
  pe=$(od -An -tu4 -j 60 -N 4 "$1" | tr -d ' ')
  od -An -tu"$3" -j $((pe + $2)) -N "$3" "$1" | tr -d ' '
}

# check_text <file> <line it must hold>: UTF-8 with a BOM, CR LF only.
check_text() {
  local name
  name=$(basename "$1")
  [ "$(head -c 3 "$1" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "$name does not start with the UTF-8 byte order mark"
  iconv -f UTF-8 -t UTF-8 "$1" >/dev/null 2>&1 || fail "$name is not valid UTF-8"
  local lf crlf
  lf=$(tr -cd '\n' <"$1" | wc -c)
  crlf=$(grep -c $'\r$' "$1")
  { [ "$lf" -gt 10 ] && [ "$lf" -eq "$crlf" ] && [ "$(tr -cd '\r' <"$1" | wc -c)" -eq "$lf" ]; } \
    || fail "$name: $lf line ends, $crlf of them CR LF"
  LC_ALL=C grep -qE $'^(\xef\xbb\xbf)?'"$2"$'\r$' "$1" || fail "$name has no line '$2'"
  ! grep -qE '^!\[|^```' "$1" || fail "$name still holds Markdown image or code fence lines"
}

# check_licence <file> <COPYING it was made from>: the same lines, each
# ending in CR LF, and a copyright line in them.
check_licence() {
  [ -f "$2" ] || { fail "no $2 to compare $(basename "$1") with"; return; }
  [ "$(tr -cd '\n' <"$1" | wc -c)" -eq "$(grep -c $'\r$' "$1")" ] || fail "$(basename "$1"): not every line ends in CR LF"
  cmp -s <(tr -d '\r' <"$1") "$2" || fail "$(basename "$1") is not the text of $2"
  grep -q '^Copyright' "$1" || fail "$(basename "$1") has no copyright line"
}

# check_program <file> <machine> <subsystem>: a stripped PE without a time
# stamp or a build path.
check_program() {
  local name machine stamp subsystem sections
  name=$(basename "$1")
  machine=$(pe_field "$1" 4 2)
  stamp=$(pe_field "$1" 8 4)
  subsystem=$(pe_field "$1" $((24 + 68)) 2)  # the optional header follows the 24-byte file header
  [ "$machine" = "$2" ] || fail "$name: machine $machine, expected $2"
  [ "$stamp" = 0 ] || fail "$name: link time stamp $stamp, expected 0"
  [ "$subsystem" = "$3" ] || fail "$name: subsystem $subsystem, expected $3"
  sections=$(objdump -h "$1" 2>&1)
  [[ $sections == *" .text "* ]] || fail "$name: objdump cannot read its sections: $sections"
  [[ $sections != *".debug"* ]] || fail "$name holds debug sections (not stripped)"
  ! grep -aqF "$ROOT" "$1" || fail "$name holds the build path $ROOT"
}

expected_names=$'CHANGELOG.txt\nLICENSE-oniguruma.txt\nSHA256SUMS\nguide-ja.txt\nsolmina-cli.exe\nsolmina.exe'
for pair in win64:34404 win32:332; do  # IMAGE_FILE_MACHINE_AMD64, _I386
  arch=${pair%%:*}
  machine=${pair#*:}
  zip=$WORK/one/solmina-$VERSION-$arch.zip
  [ -f "$zip" ] || continue
  echo "release: $(basename "$zip")"
  [ "$(unzip -Z1 "$zip")" = "$expected_names" ] || fail "$arch zip holds: $(unzip -Z1 "$zip" | tr '\n' ' ')"
  # Every entry dated at the commit's time (zip keeps even seconds).
  while read -r stamp; do
    t=$(TZ=UTC0 date -d "${stamp:0:4}-${stamp:4:2}-${stamp:6:2} ${stamp:9:2}:${stamp:11:2}:${stamp:13:2}" +%s)
    [ $((t - EPOCH)) -le 2 ] && [ $((EPOCH - t)) -le 2 ] || fail "$arch zip: an entry dated $stamp, not at $EPOCH"
  done < <(TZ=UTC0 zipinfo -T "$zip" | awk 'NF >= 8 && $1 ~ /^-/ {print $(NF-1)}')
  dir=$WORK/$arch
  unzip -q "$zip" -d "$dir" || { fail "$arch zip does not unpack"; continue; }
  [ "$(sed 's/^[0-9a-f]*  //; s/\r$//' "$dir/SHA256SUMS")" = $'CHANGELOG.txt\nLICENSE-oniguruma.txt\nguide-ja.txt\nsolmina-cli.exe\nsolmina.exe' ] \
    || fail "$arch SHA256SUMS names other files"
  check_licence "$dir/LICENSE-oniguruma.txt" "build/$arch/oniguruma/COPYING"
  (cd "$dir" && sha256sum --quiet -c SHA256SUMS) || fail "$arch SHA256SUMS does not verify"
  check_text "$dir/guide-ja.txt" "ソルミナ 使い方"
  check_text "$dir/CHANGELOG.txt" "■ $VERSION"
  for topic in 'Shift+F3' 'Esc' '置換を元に戻す' 'solmina-cli --diff' 'solmina-cli -b' '表' 'ソ' 'CR LF' 'シフトJIS'; do
    grep -qF -- "$topic" "$dir/guide-ja.txt" || fail "$arch guide-ja.txt does not mention $topic"
  done
  check_program "$dir/solmina.exe" "$machine" 2       # Windows GUI
  check_program "$dir/solmina-cli.exe" "$machine" 3   # Windows console
done

# --- The 64-bit programs in a fresh Wine prefix ----------------------------------
# (32-bit Wine cannot run on this kind of machine.)
echo "release: the 64-bit zip in a fresh Wine prefix"
export WINEPREFIX=$WORK/prefix
source tests/wine-env.sh
wineboot -i </dev/null >/dev/null 2>&1
RUN=$WORK/win64
version_line=$(timeout 60 wine "$RUN/solmina-cli.exe" --version </dev/null 2>/dev/null | tr -d '\r')
echo "release: solmina-cli.exe --version: $version_line"
[ "$version_line" = "solmina-cli $VERSION" ] \
  || fail "solmina-cli.exe --version printed '$version_line', expected 'solmina-cli $VERSION'"

window_shown() { xdotool search --onlyvisible --name '^ソルミナ$' 2>/dev/null | head -n 1; }
[ -z "$(window_shown)" ] || fail "a window named ソルミナ is on the display before the start"
wine "$RUN/solmina.exe" </dev/null >"$WORK/app.log" 2>&1 &
APP_PID=$!
WINDOW=""
for _ in $(seq 300); do
  WINDOW=$(window_shown)
  [ -n "$WINDOW" ] && break
  kill -0 "$APP_PID" 2>/dev/null || break
  sleep 0.2
done
if [ -z "$WINDOW" ]; then
  fail "solmina.exe showed no window within 60 s"
  kill "$APP_PID" 2>/dev/null
else
  echo "release: solmina.exe shows its window"
  xdotool windowfocus "$WINDOW" 2>/dev/null
  sleep 0.5
  xdotool key alt+F4
  for _ in $(seq 100); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.2; done
  if kill -0 "$APP_PID" 2>/dev/null; then
    fail "solmina.exe did not end within 20 s of Alt+F4"
    kill "$APP_PID" 2>/dev/null
  else
    wait "$APP_PID"
    status=$?
    [ "$status" -eq 0 ] || fail "solmina.exe ended with exit code $status"
  fi
fi
APP_PID=""

if [ "$failures" -eq 0 ]; then
  echo "release: passed"
else
  echo "release: $failures failure(s)" >&2
  exit 1
fi
