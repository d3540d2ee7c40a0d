#!/usr/bin/env bash
# Puts Debian's source of Oniguruma, the version of the installed
# libonig-dev, into build/sources/oniguruma-VERSION/ for the Windows builds
# (cmake/Oniguruma.cmake cross-builds it there). Sourced by
# scripts/ensure-packages.sh, whose ensure_packages calls
# ensure_oniguruma_source once the packages are in.
#
# apt-get source needs a deb-src entry. When the machine's entries give the
# source package no index, one more file, solmina_deb_src_file, is written
# beside them with a deb-src entry for each of their deb entries (the same
# URIs, suites, components and options: Signed-By, Check-Valid-Until ...),
# followed by a plain apt-get update. The machine's own files are only read,
# and apt-get update always sees all of them: an update that saw the deb-src
# file alone would delete the lists of the binary packages.

solmina_deb_src_file=/etc/apt/sources.list.d/solmina-deb-src.sources
# The checkout's root, taken now: the caller may change folders before the call.
solmina_source_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# solmina_deb_src_entries [FILE...]: prints, as deb822 stanzas, a deb-src
# entry for each pair of URI and suite that the deb entries in FILEs name
# and no deb-src entry in them does (so a machine that has its own deb-src
# entries gets no second copy of them). FILEs ending in .sources are deb822
# (comments, continuation lines, several URIs and suites in a stanza,
# Enabled: no); any other is one-line (deb [opt=value ...] URI SUITE
# [COMPONENT...]). The options go along except the architectures, which do
# not apply to sources; Types and Enabled are the new entry's own. Prints
# nothing when nothing is missing.
solmina_deb_src_entries() {
  [ $# -gt 0 ] || return 0
  LC_ALL=C awk '
    function trim(s) { sub(/^[ \t]+/, "", s); sub(/[ \t]+$/, "", s); return s }
    function strip_slash(u) { sub(/\/+$/, "", u); return u }
    function skipped_option(name) { return name ~ /^(types|enabled|architectures|arch)([-+]|-add|-remove)?$/ }
    # field(name, value): a "Name: value" line; a one-line option name
    # (signed-by) becomes its deb822 spelling (Signed-By), apt reading both.
    function field(name, value,   out, n, part, i) {
      n = split(name, part, "-")
      for (i = 1; i <= n; i++) out = out (i > 1 ? "-" : "") toupper(substr(part[i], 1, 1)) substr(part[i], 2)
      return out ":" (value ~ /^\n/ || value == "" ? "" : " ") value "\n"
    }
    # entry(types, uris, suites, components, options): one entry of either
    # format, options as "Name: value" lines.
    function entry(types, uris, suites, components, options,   t, u, s, nt, nu, ns, i, j, k, key) {
      nt = split(types, t, /[ \t]+/)
      nu = split(uris, u, /[ \t]+/)
      ns = split(suites, s, /[ \t]+/)
      for (i = 1; i <= nt; i++) {
        for (j = 1; j <= nu; j++) {
          for (k = 1; k <= ns; k++) {
            key = strip_slash(u[j]) " " s[k]
            if (t[i] == "deb-src") { has_src[key] = 1; continue }
            if (t[i] != "deb" || key in wanted) continue
            wanted[key] = ++count
            w_uri[count] = u[j]; w_suite[count] = s[k]; w_comp[count] = components; w_opt[count] = options
          }
        }
      }
    }
    function end_stanza(   i, name, types, uris, suites, components, options, enabled) {
      enabled = 1
      for (i = 1; i <= nf; i++) {
        name = tolower(fname[i])
        if (name == "types") types = fval[i]
        else if (name == "uris") uris = fval[i]
        else if (name == "suites") suites = fval[i]
        else if (name == "components") components = fval[i]
        else if (name == "enabled") enabled = (tolower(fval[i]) != "no")
        else if (!skipped_option(name)) options = options field(fname[i], fval[i])
      }
      if (enabled && nf > 0) entry(types, uris, suites, components, options)
      nf = 0
    }
    FNR == 1 { if (deb822) end_stanza(); deb822 = (FILENAME ~ /\.sources$/) }
    deb822 && /^#/ { next }
    deb822 && /^[ \t]*$/ { end_stanza(); next }
    deb822 && /^[ \t]/ { fval[nf] = fval[nf] "\n" $0; next }   # a continuation line
    deb822 {
      i = index($0, ":")
      if (i == 0) next
      fname[++nf] = trim(substr($0, 1, i - 1)); fval[nf] = trim(substr($0, i + 1))
      next
    }
    {
      line = $0
      sub(/#.*/, "", line)
      line = trim(line)
      if (line !~ /^deb(-src)?[ \t]/) next
      type = line; sub(/[ \t].*/, "", type)
      line = trim(substr(line, length(type) + 1))
      options = ""
      if (substr(line, 1, 1) == "[") {
        close_at = index(line, "]")
        if (close_at == 0) next
        n = split(substr(line, 2, close_at - 2), opt, /[ \t]+/)
        for (i = 1; i <= n; i++) {
          eq = index(opt[i], "=")
          if (eq == 0) continue
          name = substr(opt[i], 1, eq - 1)
          if (!skipped_option(tolower(name))) options = options field(name, substr(opt[i], eq + 1))
        }
        line = trim(substr(line, close_at + 1))
      }
      n = split(line, word, /[ \t]+/)
      if (n < 2) next
      components = ""
      for (i = 3; i <= n; i++) components = components (i > 3 ? " " : "") word[i]
      entry(type, word[1], word[2], components, options)
    }
    END {
      if (deb822) end_stanza()
      printed = 0
      for (i = 1; i <= count; i++) {
        if ((strip_slash(w_uri[i]) " " w_suite[i]) in has_src) continue
        if (printed++) print ""
        print "Types: deb-src"
        print "URIs: " w_uri[i]
        print "Suites: " w_suite[i]
        if (w_comp[i] != "") print "Components: " w_comp[i]
        printf "%s", w_opt[i]
      }
    }
  ' "$@"
}

# solmina_apt_entry_files: the files apt reads its entries from, less the
# one this script writes.
solmina_apt_entry_files() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && [ "$f" != "$solmina_deb_src_file" ] && printf '%s\n' "$f"
  done
}

# ensure_oniguruma_source: does nothing when build/sources/oniguruma-VERSION
# is there already (VERSION: the upstream version of the installed
# libonig-dev). Otherwise adds the deb-src entry if the source has no index,
# downloads the source package of that exact version (apt checks it against
# the signed index) into build/sources/, and unpacks its upstream tarball as
# build/sources/oniguruma-VERSION, removing the trees of other versions.
# The tree appears whole or not at all. Returns 1 with a message on any
# failure (no libonig-dev, no network, no deb-src entry that gives it).
ensure_oniguruma_source() {
  local sources=$solmina_source_root/build/sources package="" version="" upstream=""
  local tree sudo="" entries files=() log
  read -r package version upstream < <(dpkg-query -W \
    -f='${source:Package} ${source:Version} ${source:Upstream-Version}\n' libonig-dev 2>/dev/null) || true
  [ -n "$upstream" ] || { echo "oniguruma: libonig-dev is not installed" >&2; return 1; }
  tree=$sources/oniguruma-$upstream
  [ -f "$tree/CMakeLists.txt" ] && [ -f "$tree/COPYING" ] && return 0

  [ "$(id -u)" -ne 0 ] && sudo=sudo
  echo "Fetching the source of Oniguruma ($package $version) into build/sources/"
  if ! apt-cache showsrc --only-source "$package" 2>/dev/null | grep -qx "Version: $version"; then
    mapfile -t files < <(solmina_apt_entry_files)
    entries=$(solmina_deb_src_entries "${files[@]}")
    if [ -z "$entries" ]; then
      # The machine's own deb-src entries cover its deb entries now.
      [ ! -e "$solmina_deb_src_file" ] || $sudo rm -f "$solmina_deb_src_file" || return 1
    elif [ "$entries" != "$(cat "$solmina_deb_src_file" 2>/dev/null)" ]; then
      echo "Adding the deb-src entries of the machine's deb entries as $solmina_deb_src_file"
      printf '%s\n' "$entries" | $sudo tee "$solmina_deb_src_file" >/dev/null || return 1
      $sudo chmod 0644 "$solmina_deb_src_file" || return 1
    fi
    $sudo apt-get update -qq || { echo "oniguruma: apt-get update failed" >&2; return 1; }
    apt-cache showsrc --only-source "$package" 2>/dev/null | grep -qx "Version: $version" || {
      echo "oniguruma: no deb-src entry of this machine gives $package $version" >&2
      return 1
    }
  fi

  mkdir -p "$sources" || return 1
  log=$sources/apt-get-source.log
  # As root apt warns that it downloads unsandboxed: harmless, kept in the log.
  (cd "$sources" && apt-get source --download-only "$package=$version") >"$log" 2>&1 || {
    cat "$log" >&2
    echo "oniguruma: apt-get source $package=$version failed" >&2
    return 1
  }
  local tarball unpacking old
  tarball=$(ls "$sources/${package}_$upstream.orig.tar."* 2>/dev/null | head -n 1)
  [ -n "$tarball" ] || { echo "oniguruma: apt-get source left no ${package}_$upstream.orig.tar.*" >&2; return 1; }
  unpacking=$sources/.unpacking
  rm -rf "$unpacking" && mkdir -p "$unpacking" \
    && tar -xf "$tarball" -C "$unpacking" --strip-components=1 --no-same-owner \
    && [ -f "$unpacking/CMakeLists.txt" ] && [ -f "$unpacking/COPYING" ] || {
      rm -rf "$unpacking"
      echo "oniguruma: $tarball does not unpack into a source tree with CMakeLists.txt and COPYING" >&2
      return 1
    }
  for old in "$sources"/oniguruma-*; do
    [ -d "$old" ] && [ "$old" != "$tree" ] && rm -rf "$old"
  done
  rm -rf "$tree" && mv "$unpacking" "$tree"
}
