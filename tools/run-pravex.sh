#!/usr/bin/env bash
# Runs Pravex.exe under Wine in a prefix of its own under build/run (Chinese locale, code page 936).
# With a display it shows the window; without one (or with PRAVEX_HEADLESS=1) it starts an Xvfb,
# waits for the window, saves build/run/pravex.png and ends what it started.
set -euo pipefail
exe=$(realpath "$1")
top=$(cd "$(dirname "$0")/.." && pwd)
root=$top/build/run
env_sh=$top/tests/wine/wine-env.sh

if [ -n "${DISPLAY:-}" ] && [ -z "${PRAVEX_HEADLESS:-}" ]; then
  [ -d "$root/prefix-win10" ] || "$env_sh" setup "$root" win10
  "$env_sh" cleanup "$root" >/dev/null 2>&1 || true  # our Xvfb, if one was left; the prefix stays
  rm -f "$root/display-win10"
  exec "$env_sh" run "$root" win10 "$exe"
fi

"$env_sh" setup "$root" win10
trap '"$env_sh" cleanup "$root"' EXIT
"$env_sh" run "$root" win10 "$exe" &
for _ in $(seq 60); do
  sleep 0.5
  if DISPLAY=$(cat "$root/display-win10") xdotool search --name 'Pravex' >/dev/null 2>&1; then break; fi
done
sleep 2
DISPLAY=$(cat "$root/display-win10") /usr/bin/import -window root -crop 640x480+0+0 "$root/pravex.png"
echo "screenshot: $root/pravex.png"
