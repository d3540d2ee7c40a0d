#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, quietly and only
# when something is missing. Sourced by ./test.sh and ./run.sh.
solmina_packages=(
  cmake g++ make googletest libgtest-dev
  g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine wine64
  xvfb xauth xdotool imagemagick fonts-ipafont-gothic
  clang clang-tidy cppcheck libclang-rt-14-dev
  locales
)
ensure_packages() {
  local missing=() p
  for p in "${solmina_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
