# Sourced by the scripts that run Windows programs: a private Wine prefix and
# an X display (a virtual one when there is none), both stopped on exit.
# Expects $wine_prefix and $root (the repository) to be set by the caller.

export WINEPREFIX="$wine_prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
started_xvfb=""

stop_wine_session() {
  WINEPREFIX="$wine_prefix" timeout 30 wineserver -k 2>/dev/null || true
  [ -n "$started_xvfb" ] && kill "$started_xvfb" 2>/dev/null || true
}

start_virtual_display() {
  number=90
  while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
  Xvfb ":$number" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  started_xvfb=$!
  export DISPLAY=":$number"
  waited=0
  until [ -e "/tmp/.X11-unix/X$number" ]; do
    waited=$((waited + 1))
    [ "$waited" -le 100 ] || { echo "Xvfb did not start" >&2; return 1; }
    sleep 0.1
  done
}

[ -n "${DISPLAY:-}" ] || start_virtual_display
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  timeout 180 wineboot -i >/dev/null 2>&1
  "$root/scripts/wine-fonts.sh" "$WINEPREFIX"
  # Without a window manager Wine waits for one after every window it hides
  # (about two seconds each); unmanaged windows need no such wait.
  timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
  timeout 60 wineserver -w
fi
