#!/usr/bin/env bash
# The Wine test environment of one test run, all of it under ROOT (in the build tree):
#   wine-env.sh setup   ROOT KIND...   fresh prefixes, each with an Xvfb display of its own, so that
#                                      tests in different prefixes never share a pointer or focus
#   wine-env.sh run     ROOT KIND CMD  runs a Windows program in prefix KIND on its display
#   wine-env.sh cleanup ROOT           ends this run's wineservers and its Xvfb, by their ids
# KIND is win10 or win7 (64-bit prefixes reporting that release) or win32 (WINEARCH=win32).
# The stand-in netsh (PRAVEX_FAKE_NETSH, by default testbin/fake_netsh.exe beside ROOT) replaces the
# prefix's own netsh.exe in system32 and syswow64 at setup and again before each run, so that a rebuilt
# stand-in is the one that runs; "netsh.exe=n" makes Wine run it instead of its built-in.
set -euo pipefail

cmd=$1 root=$2
shift 2

common_env() {
  export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d;netsh.exe=n"
  export WINEPREFIX="$root/prefix-$1"
  if [ "$1" = win32 ]; then export WINEARCH=win32; else export WINEARCH=win64; fi
  if [ -f "$root/display-$1" ]; then export DISPLAY; DISPLAY=$(cat "$root/display-$1"); fi
}

start_xvfb() {
  local kind=$1 n
  for n in $(seq 91 160); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >"$root/xvfb-$kind.log" 2>&1 &
    local pid=$!
    for _ in $(seq 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then
      echo "$pid" >"$root/xvfb-$kind.pid"
      echo ":$n" >"$root/display-$kind"
      return 0
    fi
  done
  echo "no free X display for Xvfb" >&2
  return 1
}

install_fake_netsh() {
  local kind=$1 dir
  local fake=${PRAVEX_FAKE_NETSH:-$(dirname "$root")/testbin/fake_netsh.exe}
  [ -f "$fake" ] || return 0
  for dir in system32 syswow64; do
    local target="$root/prefix-$kind/drive_c/windows/$dir"
    [ -d "$target" ] || continue
    cmp -s "$fake" "$target/netsh.exe" || cp -f "$fake" "$target/netsh.exe"
  done
}

make_prefix() {
  local kind=$1
  (
    common_env "$kind"
    rm -rf "$WINEPREFIX"
    wineboot -i >"$root/wineboot-$kind.log" 2>&1
    # The release is set only once the first boot has ended everything it started, so that no key
    # it still writes can undo the release's (seen once: a Windows 10 prefix with build 7601).
    wineserver -w
    if [ "$kind" = win10 ]; then wine winecfg /v win10 >>"$root/wineboot-$kind.log" 2>&1; fi
    if [ "$kind" = win7 ]; then wine winecfg /v win7 >>"$root/wineboot-$kind.log" 2>&1; fi
    wineserver -w
    # Wine links Documents, Desktop and the like to the Unix home; each prefix keeps its own, so
    # that tests never touch the home folder nor each other's settings file.
    local link
    for link in "$WINEPREFIX"/drive_c/users/*/*; do
      if [ -L "$link" ]; then rm "$link" && mkdir "$link"; fi
    done
    # A folder link for the settings tests: Wine 8 makes neither junctions nor symbolic links
    # itself, but shows a link of the host's file system as a reparse point.
    mkdir -p "$WINEPREFIX/drive_c/pravex-link-target"
    ln -sfn "$WINEPREFIX/drive_c/pravex-link-target" "$WINEPREFIX/drive_c/pravex-link"
  )
}

case "$cmd" in
  setup)
    mkdir -p "$root"
    "$0" cleanup "$root" || true
    for kind in "$@"; do start_xvfb "$kind"; done
    pids=()
    for kind in "$@"; do make_prefix "$kind" & pids+=($!); done
    for p in "${pids[@]}"; do wait "$p"; done
    for kind in "$@"; do install_fake_netsh "$kind"; done
    echo "$@" >"$root/kinds"
    ;;
  run)
    kind=$1
    shift
    install_fake_netsh "$kind"
    common_env "$kind"
    exec wine "$@"
    ;;
  cleanup)
    if [ -f "$root/kinds" ]; then
      for kind in $(cat "$root/kinds"); do
        (common_env "$kind"; [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null; wineserver -w 2>/dev/null) || true
      done
    fi
    for pid_file in "$root"/xvfb-*.pid; do
      [ -f "$pid_file" ] || continue
      kill "$(cat "$pid_file")" 2>/dev/null || true
      kind=$(basename "$pid_file" .pid)
      rm -f "$pid_file" "$root/display-${kind#xvfb-}"
    done
    ;;
  *) echo "usage: $0 setup|run|cleanup ROOT ..." >&2; exit 2 ;;
esac
