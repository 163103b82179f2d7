#!/usr/bin/env bash
# pravexc end to end in one prefix of this test run: set, export, remove, apply, test, --dry-run,
# bad profiles and a missing program, judged by exit codes, the profile files and standard error.
#   console_e2e.sh WINE_ENV ROOT KIND TESTBIN
set -uo pipefail
env_sh=$1 root=$2 kind=$3 bin=$4
exe=$bin/pravexc.exe
[ -f "$exe" ] || exe=$bin/pravexc64.exe
drive=$root/prefix-$kind/drive_c
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# run EXPECTED_CODE ARGS...: standard output in $work/out; standard error must stay empty.
run() {
  local expected=$1
  shift
  "$env_sh" run "$root" "$kind" "$exe" "$@" >"$work/out" 2>"$work/err"
  local code=$?
  if [ "$code" -ne "$expected" ]; then
    echo "FAIL: pravexc $* exited $code, expected $expected"; cat "$work/out"; failures=$((failures + 1))
  fi
  # Wine's own loader lines are not the tool's; anything else on standard error is.
  if grep -v '^wine: ' "$work/err" | grep -q . && [ "$expected" -lt 2 ]; then
    echo "FAIL: pravexc $* wrote to standard error:"; cat "$work/err"; failures=$((failures + 1))
  fi
}

cp "$bin/target_app.exe" "$drive/console_a.exe"
rm -f "$drive"/console_p*.json

run 0 set 'C:\console_a.exe' --admin --dep --mode WIN7RTM --block-network
run 0 export -o 'C:\console_p1.json'
grep -q '"path":"C:\\\\console_a.exe","dep":true,"admin":true,"noScaling":false,"blockNetwork":true,"mode":"WIN7RTM"' \
  "$drive/console_p1.json" || { echo "FAIL: export lacks the item"; cat "$drive/console_p1.json"; failures=$((failures + 1)); }
run 0 test 'C:\console_p1.json'
run 0 remove 'C:\console_a.exe'
run 1 test 'C:\console_p1.json'
run 0 apply 'C:\console_p1.json' --dry-run
run 1 test 'C:\console_p1.json'
run 0 apply 'C:\console_p1.json' --json
python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); assert d["exitCode"] == 0, d' "$work/out" ||
  { echo "FAIL: apply --json is not the expected document"; failures=$((failures + 1)); }
run 0 export -o 'C:\console_p2.json'
cmp -s "$drive/console_p1.json" "$drive/console_p2.json" ||
  { echo "FAIL: export after apply differs"; diff "$drive/console_p1.json" "$drive/console_p2.json"; failures=$((failures + 1)); }
run 0 test 'C:\console_p1.json'

# Bad profiles: exit 2, one line on standard error, and the machine as it was.
printf '{"version": 1, "items": [' >"$drive/console_p_bad1.json"
printf '{"version": 1, "items": [{"path": "C:\\\\console_a.exe", "mode": "WIN10"}]}' >"$drive/console_p_bad2.json"
printf '{"version": 1, "items": [{"path": "C:\\\\console_a.exe", "colour": 1}]}' >"$drive/console_p_bad3.json"
for bad in 1 2 3; do
  run 2 apply "C:\\console_p_bad$bad.json"
  [ "$(grep -vc '^wine: ' "$work/err")" -eq 1 ] || { echo "FAIL: bad profile $bad: not one fatal line"; failures=$((failures + 1)); }
done
run 0 export -o 'C:\console_p3.json'
cmp -s "$drive/console_p1.json" "$drive/console_p3.json" || { echo "FAIL: a bad profile changed something"; failures=$((failures + 1)); }

# A missing program fails alone: 3, and the other item is applied.
run 0 remove 'C:\console_a.exe'
printf '{"version": 1, "items": [{"path": "C:\\\\console_gone.exe", "admin": true}, {"path": "C:\\\\console_a.exe", "noScaling": true}]}' \
  >"$drive/console_p_missing.json"
run 3 apply 'C:\console_p_missing.json'
grep -q 'console_gone.exe: failed' "$work/out" || { echo "FAIL: the missing program is not named"; failures=$((failures + 1)); }
run 0 export
grep -q '"path":"C:\\\\console_a.exe","dep":false,"admin":false,"noScaling":true' "$work/out" ||
  { echo "FAIL: the other item was not applied"; cat "$work/out"; failures=$((failures + 1)); }
run 0 remove 'C:\console_a.exe'

# layer_data ROOT: the program's layer value under that root's Layers key, or "(none)".
layer_data() {
  local key="$1\Software\Microsoft\Windows NT\CurrentVersion\AppCompatFlags\Layers" view=()
  # The tool writes the 64-bit view on 64-bit Windows.
  [ "$kind" = win32 ] || view=(/reg:64)
  "$env_sh" run "$root" "$kind" reg query "$key" /v 'C:\console_a.exe' "${view[@]}" 2>/dev/null | tr -d '\r' |
    sed -n 's/.*REG_SZ *//p' | grep . || echo "(none)"
}
# expect_layer ROOT DATA
expect_layer() {
  local data
  data=$(layer_data "$1")
  [ "$data" = "$2" ] || { echo "FAIL: $1 holds '$data', expected '$2'"; failures=$((failures + 1)); }
}

# All users: the user tokens go machine-wide beside DisableNXShowUI and leave the per-user entry;
# export, test and apply keep the scope; remove --layers takes them from there, DEP stays.
run 0 set 'C:\console_a.exe' --no-scaling
run 0 set 'C:\console_a.exe' --dep --admin --mode WIN8RTM --all-users
expect_layer HKLM 'DisableNXShowUI RUNASADMIN WIN8RTM'
expect_layer HKCU '(none)'
run 0 export -o 'C:\console_p4.json'
grep -q '"admin":true,"noScaling":false,"blockNetwork":false,"mode":"WIN8RTM","scope":"allUsers"' "$drive/console_p4.json" ||
  { echo "FAIL: export lacks the all-users item"; cat "$drive/console_p4.json"; failures=$((failures + 1)); }
run 0 list
grep -q '管理权限 兼容windows8 （所有用户）' "$work/out" || { echo "FAIL: list lacks the marked row"; cat "$work/out"; failures=$((failures + 1)); }
run 0 remove 'C:\console_a.exe' --layers
expect_layer HKLM 'DisableNXShowUI'
run 1 test 'C:\console_p4.json'
run 0 apply 'C:\console_p4.json'
run 0 test 'C:\console_p4.json'
run 0 export -o 'C:\console_p5.json'
cmp -s "$drive/console_p4.json" "$drive/console_p5.json" ||
  { echo "FAIL: all-users export after apply differs"; diff "$drive/console_p4.json" "$drive/console_p5.json"; failures=$((failures + 1)); }
# set without --all-users is the window's task: the machine-wide user tokens stay, as the window keeps them.
run 0 set 'C:\console_a.exe' --admin
expect_layer HKLM 'RUNASADMIN WIN8RTM'
expect_layer HKCU 'RUNASADMIN '
run 0 remove 'C:\console_a.exe'

echo "console end to end: $failures failures"
[ "$failures" -eq 0 ]
