# Tilvaro's Wine world, sourced by the scripts that run Wine: the
# environment, a private Xvfb, and a prefix set up like a German system.
# Never ~/.wine: every function works on the prefix given to wine_env.

WINE64=/usr/lib/wine/wine64
WINESERVER64=/usr/lib/wine/wineserver64
WINE_WOW64=
wine_scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Exports the environment of every Wine call on the prefix: quiet, no
# Mono/Gecko prompts, and a German system throughout. Wine resets the
# regional settings (see prepare_prefix) to the defaults of the locale
# whenever a program starts under another one, so everything runs under it.
wine_env() {  # prefix
  export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  export LANG=de_DE.UTF-8
  unset LC_ALL LC_CTYPE LC_MESSAGES LC_TIME
}

# A 32-bit build (marked by its build folder's wine-wow64) runs in the WoW64
# Wine of wow64.sh: then WINE64 and WINESERVER64 name functions that run
# Wine there, and WINE_WOW64 is set.
wine_for_build() {  # build folder
  if [ -e "$1/wine-wow64" ]; then
    WINE_WOW64=1 WINE64=wow64_wine64 WINESERVER64=wow64_wineserver64
    TILVARO_BUILD=$(cd "$1" && pwd)
    export TILVARO_BUILD  # wow64.sh shows it inside the chroot
  fi
}
wow64_wine64() { "$wine_scripts/wow64.sh" run /usr/lib/wine/wine64 "$@"; }
wow64_wineserver64() { "$wine_scripts/wow64.sh" run /usr/lib/wine/wineserver64 "$@"; }

# A registry call whose output nobody reads. In a WoW64 prefix HKLM keys
# are taken in the 32-bit view, the one a 32-bit program sees. A failing
# add is set-up that did not happen: once, the first add of a fresh run
# failed and what reg said was lost. An add that fails says so with reg's
# words on stderr and is tried once more; others fail quietly (a delete of
# what is not there, say).
reg_quiet() {  # operation key [arguments]
  local view=() said
  if [ -n "$WINE_WOW64" ] && [[ ${2^^} == HKLM\\* ]]; then view=(/reg:32); fi
  local attempt
  for attempt in 1 2; do
    said=$("$WINE64" reg "$@" "${view[@]}" 2>&1) && return 0
    [ "$1" = add ] || return 1
    echo "wine-env: reg $* failed, attempt $attempt (${said//[$'\r\n']/ })" >&2
    [ "$attempt" = 2 ] || sleep 1
  done
  return 1
}

# Starts Xvfb on a free display: sets xvfb_pid and exports DISPLAY. Xvfb
# picks the display itself (-displayfd), claiming it by its lock file, so two
# set-ups that start at the same moment never share one; it names the display
# once it takes connections.
start_xvfb() {
  local named n=
  named=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$named" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    n=$(head -n1 "$named")
    [ -n "$n" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$named"
  if [ -z "$n" ]; then
    echo "wine-env: Xvfb named no display" >&2
    kill "$xvfb_pid" 2>/dev/null
    return 1
  fi
  export DISPLAY=:$n
}

# Creates the prefix if it does not exist yet (single-threaded, ~11 s) and
# sets it up: Wine's own fonts, German date and time formats, and whether
# windows are left to a window manager.
prepare_prefix() {  # managed: yes with a window manager, no without one
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    "$WINE64" wineboot --init >/dev/null 2>&1
    "$WINESERVER64" -w
  fi
  # This Wine does not find its own fonts (MS Sans Serif, Marlett, Wingdings,
  # Tahoma) by itself, only in the prefix's Fonts folder; without them every
  # window falls back to DejaVu Sans.
  cp -n /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  # German formats, so the report reads as on a German system.
  reg_quiet add 'HKCU\Control Panel\International' /v sShortDate /d dd.MM.yyyy /f
  reg_quiet add 'HKCU\Control Panel\International' /v sTimeFormat /d HH:mm:ss /f
  # Without a window manager Wine waits ~2 s at every window close.
  if [ "$1" = no ]; then
    reg_quiet add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f
  else
    reg_quiet delete 'HKCU\Software\Wine\X11 Driver' /v Managed /f || true
  fi
  "$WINESERVER64" -w
}

# A persistent server makes every later start fast; wineserver64 -k ends it.
# Started detached from the caller's output, as are the Wine services that
# wineboot brings up: CTest waits until every holder of a test's output has
# ended, and these stay until the end.
start_wineserver() {
  "$WINESERVER64" -p </dev/null >/dev/null 2>&1
  "$WINE64" wineboot </dev/null >/dev/null 2>&1
}
