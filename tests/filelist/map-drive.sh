#!/usr/bin/env bash
# ctest fixture of the Wine tests of long path names: "add FOLDER" makes
# FOLDER afresh with a marker file in it and maps a free drive letter of the
# Wine prefix to it (a symlink in dosdevices), so that a test can put files in
# the root of a drive; "remove FOLDER" takes the mapping and the folder away.
# The test finds the drive by its marker, so no letter is agreed in advance.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../wine-env.sh"
action=$1
folder=$2
devices=$WINEPREFIX/dosdevices

unmap() {
  for link in "$devices"/?:; do
    if [ -L "$link" ] && [ "$(readlink "$link")" = "$folder" ]; then rm -f "$link"; fi
  done
}

case $action in
  add)
    unmap
    rm -rf "$folder"
    mkdir -p "$folder"
    touch "$folder/solmina-filelist-drive.marker"
    for letter in r s t u v w x y q p o n m l k j; do
      if [ ! -e "$devices/$letter:" ] && [ ! -L "$devices/$letter:" ]; then
        ln -s "$folder" "$devices/$letter:"
        echo "mapped $letter: to $folder"
        exit 0
      fi
    done
    echo "map-drive.sh: no free drive letter in $devices" >&2
    exit 1
    ;;
  remove)
    unmap
    rm -rf "$folder"
    ;;
  *)
    echo "usage: map-drive.sh add|remove FOLDER" >&2
    exit 2
    ;;
esac
