#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, quietly and only
# when something is missing, and puts the source of Oniguruma for the Windows
# builds into build/sources/ (scripts/oniguruma-source.sh). Sourced by
# ./test.sh and ./run.sh; run on its own, it does the same.
source "$(dirname "${BASH_SOURCE[0]}")/oniguruma-source.sh"
solmina_packages=(
  cmake g++ make googletest libgtest-dev
  g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine wine64
  xvfb xauth xdotool imagemagick fonts-ipafont-gothic fonts-wine
  clang clang-tidy cppcheck libclang-rt-14-dev
  locales zip unzip
  libonig-dev dpkg-dev
)
ensure_packages() {
  local missing=() p
  for p in "${solmina_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null \
      || return 1
  fi
  # The Japanese UTF-8 locale: Wine takes code page 932 from LC_ALL, and the
  # command-line tool's tests convert from it.
  if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
    $sudo localedef -i ja_JP -f UTF-8 ja_JP.UTF-8 >/dev/null 2>&1 || true
  fi
  ensure_oniguruma_source
}
# What the benchmark's rows of regular expressions compare with (bench/regex.sh):
# sd, a regex replacer on the Rust regex engine, and GNU time for peak memory.
solmina_bench_packages=(sd time)
ensure_bench_packages() {
  local missing=() p
  for p in "${solmina_bench_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  ensure_packages
fi
