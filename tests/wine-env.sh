# Sourced by the scripts that run Windows exes under Wine: one prefix of the
# project's own, code page 932, no Mono/Gecko prompts, no debug noise.
SOLMINA_ROOT=${SOLMINA_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
export WINEPREFIX=${WINEPREFIX:-$SOLMINA_ROOT/build/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}
# Wine: ANSI code page 932; glibc needs no such locale. SOLMINA_WINE_LC_ALL
# chooses another (C.UTF-8: code page 1252, a Western Windows).
{ export LC_ALL=${SOLMINA_WINE_LC_ALL:-ja_JP.UTF-8}; } 2>/dev/null
