#!/usr/bin/env bash
# Suite: clang-tidy (checks in .clang-tidy) and cppcheck over the native core
# sources: charset, engine, textfile, pattern, replace, filelist, cli, settings. Passes only when both are
# clean. The sources and their flags come from the compile database of the
# native build (build/native/compile_commands.json, or the build folder given
# in ANALYSERS_BUILD_DIR); the Windows-only sources of the core, absent from
# it, are given to cppcheck with _WIN32 defined.
set -uo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
db_dir=${ANALYSERS_BUILD_DIR:-build/native}
db=$db_dir/compile_commands.json
core='charset|engine|textfile|pattern|replace|filelist|cli|settings'
[ -f "$db" ] || { echo "no $db: configure the native build first" >&2; exit 1; }

mapfile -t sources < <(sed -nE "s#^ *\"file\": \"($root/($core)/[^\"]+)\",?\$#\1#p" "$db" | sort -u)
[ ${#sources[@]} -gt 0 ] || { echo "no core sources in $db" >&2; exit 1; }
mapfile -t windows_sources < <(find charset engine textfile replace filelist cli -maxdepth 1 -name '*Win32*.cpp' 2>/dev/null | sort)
failed=0

echo "clang-tidy: ${#sources[@]} files"
if ! printf '%s\n' "${sources[@]}" | xargs -P 2 -n 1 clang-tidy -p "$db_dir" --quiet 2>/dev/null; then
  echo "clang-tidy: findings above"
  failed=1
fi

# cppcheck: warnings (undefined behaviour, wrong API use, leaks), performance
# and portability; not its style family, which judges taste more than bugs.
cppcheck_args=(--std=c++17 --enable=warning,performance,portability --inline-suppr
               --error-exitcode=1 --quiet)
filters=()
for d in ${core//|/ }; do filters+=("--file-filter=$d/*"); done
echo "cppcheck: ${#sources[@]} files, ${#windows_sources[@]} Windows-only"
cppcheck "${cppcheck_args[@]}" -j 2 --project="$db" "${filters[@]}" || failed=1
if [ ${#windows_sources[@]} -gt 0 ]; then
  includes=()
  for d in ${core//|/ }; do includes+=("-I$d"); done
  cppcheck "${cppcheck_args[@]}" --platform=win64 -D_WIN32 -DWIN32 "${includes[@]}" \
    "${windows_sources[@]}" || failed=1
fi
[ $failed -eq 0 ] && echo "analysers: clean"
exit $failed
