#!/usr/bin/env bash
# The account of an unattended run, as an administrator collects it:
# /clean /log /csv on a seeded machine writes a log and a table (read with
# a CSV reader, field by field, as Import-Csv reads it), a second run
# appends to the log and writes the table anew, a log that is a link or has
# a second name is refused before anything changes. (A default log that
# cannot be written is a case for the fake: Wine, run as root here, writes
# every folder.)
source "$(dirname "$0")/lib.sh"

# cli, with the error output kept apart in cli_err.
cli_err() {
  set +e
  "$repo/scripts/wine-run.sh" "$app_win\\Tilvaro.exe" "$@" >"$work/cli.raw" 2>"$work/cli.err"
  cli_status=$?
  set -e
  cli_out=$(iconv -f CP850 -t UTF-8 "$work/cli.raw" | tr -d '\r')
  cli_err=$(iconv -f CP850 -t UTF-8 "$work/cli.err" | tr -d '\r' | grep -v '^[0-9a-f]*:\(err\|fixme\)' || true)
}

# Checks the table with Python's CSV reader: one header, the same nine
# fields in every row, fixed words for the states, the computer in every
# row, and the rows the run must have.
check_table() {  # file expected-rows-as-"action,kind,state,path"...
  local file=$1
  shift
  python3 - "$file" "$@" <<'PY' || fail "the table $file is not as expected"
import csv, sys
path, wanted = sys.argv[1], sys.argv[2:]
raw = open(path, 'rb').read()
assert raw.startswith(b'\xef\xbb\xbf'), 'no byte-order mark'
rows = list(csv.reader(raw[3:].decode('utf-8').splitlines()))
header = ['Computer', 'Account', 'Started', 'Action', 'Kind', 'State', 'Path', 'Error', 'Detail']
assert rows[0] == header, rows[0]
states = {'found', 'absent', 'not-searched', 'backed-up', 'deleted', 'restored', 'refused',
          'failed', 'delete-at-restart', 'not-done'}
for row in rows[1:]:
    assert len(row) == 9, row
    assert row[0] and row[1], row
    assert row[5] in states, row
    assert row[7].isdigit(), row
seen = {','.join(r[3:7]).lower() for r in rows[1:]}
missing = [w for w in wanted if w.lower() not in seen]
assert not missing, 'missing rows: %s\n%s' % (missing, '\n'.join(','.join(r) for r in rows))
PY
}

prepare_program run_account
logs=$scratch/logs
logs_win="$scratch_win\\logs"
mkdir -p "$logs"

note "/clean /log /csv on a seeded machine"
seed_files
seed_registry
seed_banners
cli_err /clean "/log:$logs_win\\pc.log" "/csv:$logs_win\\pc.csv"
expect_eq "exit code of a clean-up that removes everything" 0 "$cli_status"
for name in "${SUSPECTS[@]}"; do
  expect_printed "every step" "Gesichert: $sys32_win\\$name ($app_win\\UndoDlls\\$name)"
  expect_printed "every step" "Gelöscht: $sys32_win\\$name"
done
expect_printed "every step" "Gelöscht: $SHOWN_CYDOOR"
expect_printed "every step" "Gelöscht: $sys32_win\\ADCACHE\\BANNER1.GIF"
[ -f "$logs/pc.log" ] || fail "no log"
log=$(tail -c +4 "$logs/pc.log" | tr -d '\r')
[ "$(head -c 3 "$logs/pc.log" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "the log has no byte-order mark"
grep -q '^==== Tilvaro [0-9.]* /clean /log:' <<<"$log" || fail "log header: $log"
grep -q '^Computer: .' <<<"$log" || fail "no computer in the log: $log"
grep -q '^Konto: .' <<<"$log" || fail "no account in the log: $log"
grep -qF "  Gelöscht: $sys32_win\\CD_GIF.DLL" <<<"$log" || fail "no deletion in the log: $log"
grep -q '^Ende: .*, Rückgabewert 0, Dauer [0-9]* s$' <<<"$log" || fail "log footer: $log"
[ ! -e "$app_dir/Tilvaro.log" ] || fail "a log beside the program although /log named another"
rows=()
for name in "${SUSPECTS[@]}"; do
  rows+=("scan,file,found,$sys32_win\\$name" "backup,file,backed-up,$sys32_win\\$name"
    "delete,file,deleted,$sys32_win\\$name" "check,file,absent,$sys32_win\\$name")
done
rows+=("delete,key,deleted,$SHOWN_CYDOOR" "delete,value,deleted,$SHOWN_RUN"
  "delete,banner-file,deleted,$sys32_win\\ADCACHE\\BANNER1.GIF"
  "check,banner-cache,absent,$sys32_win\\ADCACHE\\")
check_table "$logs/pc.csv" "${rows[@]}"

note "a second run appends to the log and writes the table anew"
cli_err /scan "/log:$logs_win\\pc.log" "/csv:$logs_win\\pc.csv"
expect_eq "exit code of a clean scan" 0 "$cli_status"
expect_eq "runs in the log" 2 "$(grep -c '==== Tilvaro' "$logs/pc.log")"
expect_eq "byte-order marks in the log" 1 "$(grep -c $'\xef\xbb\xbf' "$logs/pc.log")"
check_table "$logs/pc.csv" "scan,file,absent,$sys32_win\\CD_GIF.DLL"
grep -q ',backup,' "$logs/pc.csv" && fail "the table kept the rows of the run before"

note "a log that is a link or has a second name is refused, and nothing changes"
printf 'keep\n' >"$logs/target.txt"
ln -s "$logs/target.txt" "$logs/link.log"
ln "$logs/target.txt" "$logs/second.log"
seed_files
for name in link second; do
  cli_err /clean "/log:$logs_win\\$name.log"
  expect_eq "exit code with the log $name.log" 2 "$cli_status"
  grep -qF "Das Protokoll $logs_win\\$name.log kann nicht geschrieben werden" <<<"$cli_err" ||
    fail "no line on the error output for $name.log: $cli_err"
  for suspect in "${SUSPECTS[@]}"; do expect_file "$sys32/$suspect"; done
  expect_eq "the file the log $name.log names" keep "$(cat "$logs/target.txt")"
done
[ -z "$cli_out" ] || fail "a refused run printed: $cli_out"

unseed_all
finish
