# Shared steps of the end-to-end scenarios: seeding the CyDoor traces into
# the run's Wine prefix, starting and ending Tilvaro, driving its windows
# through one tdriver.exe per scenario, and the checks. Sourced by every
# scenario script.
#   TILVARO_BUILD    the build folder of the test tools (its wineprefix is
#                    the run's prefix)
#   TILVARO_PROGRAM  the Tilvaro.exe under test (default: the build's own)
set -euo pipefail
# A command that fails where no check expects it ends the scenario (set -e);
# this says which one, from the first line on, the set-up below included.
set -E
trap 'exit_status=$?; [ "$BASHPID" != "$$" ] || [[ $- != *e* ]] ||
  echo "FAIL: ${BASH_SOURCE[0]##*/} line $LINENO (in ${FUNCNAME[*]:-the scenario}):" \
    "$BASH_COMMAND exited with $exit_status" >&2' ERR

e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$e2e_dir/../.." && pwd)
build=${TILVARO_BUILD:?TILVARO_BUILD must name the build folder of the test tools}
export TILVARO_BUILD=$build
program=${TILVARO_PROGRAM:-$build/Tilvaro.exe}
source "$repo/scripts/wine-env.sh"
wine_env "$build/wineprefix"
wine_for_build "$build"
# The seeding: sys32, SUSPECTS, REG_*, BANNERS, seed_* and unseed_*.
source "$e2e_dir/traces.sh"
scratch=$WINEPREFIX/drive_c/e2e
scratch_win='C:\e2e'
url_log=$scratch/urls.log
url_log_win='C:\e2e\urls.log'
work=$(mktemp -d)

SHOWN_CYDOOR='HKEY_CURRENT_USER\Software\Cydoor'
SHOWN_SERVICES='HKEY_CURRENT_USER\Software\Cydoor Services'
SHOWN_RUN='HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Run\Cydoor'

# Ids of the windows' controls (app/Form1_win.h, progress/ProgressBarForm_win.h,
# about/InfoFormFreeware_win.h).
FORM=TilvaroForm1
PROGRESS=TilvaroProgressBarForm
ABOUT=TilvaroInfoFormFreeware
BOX='#32770'
REPORT=200
BTN_HELP=100 BTN_END=101 BTN_INFO=102 BTN_REGISTRY=103 BTN_SEARCH=104
BTN_BANNERS=105 BTN_DEACTIVATE=106 BTN_RESTORE=107 IMAGE1=400
INFO_MAIL=600 INFO_SEARCH=601 INFO_CLOSE=603 INFO_LABEL=700 INFO_IMAGE1=701

# Every bound of a wait, in tdriver and here, is multiplied by this: a bound
# only ends a wait that has already failed, so it is set for the slowest
# machine: a loaded one, and the 32-bit program under emulation.
time_scale=2
[ -z "$WINE_WOW64" ] || time_scale=5
export TDRIVER_TIME_SCALE=$time_scale

failures=0
program_dirs=()
tilvaro_pid=
holder_pids=()

wine_run() { "$repo/scripts/wine-run.sh" "$@"; }

# ---- the driver ------------------------------------------------------------
# One tdriver.exe per scenario ("tdriver serve"), started when this file is
# sourced and fed through two FIFOs: a command per line, an answer per line.
# It keeps the windows it has found: once a wait has found the main window
# or a message box, later commands act on that window, and a box is answered
# by the handle that wait-box found. Its log of commands and answers
# (drv.log) is its last words when a scenario fails.
drv_pid=
drv_bound=$((45 * time_scale + 60))  # seconds for any answer, the start included
drv_start() {
  mkfifo "$work/drv.in" "$work/drv.out"
  # The driver's end of drv.out is opened for reading and writing, so that
  # opening it never waits; ours for reading only, so that the driver's end
  # gives us end-of-file. Ours of drv.in is opened for reading and writing,
  # so that a command written after the driver's end never kills the shell.
  # Started directly, not through a function, so that $! is Wine's process.
  "$repo/scripts/wine-run.sh" "$build/tests/e2e/tdriver.exe" serve <"$work/drv.in" \
    1<>"$work/drv.out" 2>"$work/drv.log" &
  drv_pid=$!
  exec {drv_to}<>"$work/drv.in" {drv_from}<"$work/drv.out"
}

# Sends one command and reads its answer into drv_rc, drv_window (the
# handle of the window it acted on or found, 0 for none), drv_out and
# drv_err; returns drv_rc. A driver that has ended or does not answer ends
# the scenario, also from inside a $(...).
drv_call() {  # command [arguments]
  local arg line=
  [ -n "$drv_pid" ] && [ ! -e "$work/drv.lost" ] || {
    drv_rc=1 drv_window=0 drv_out= drv_err="no driver"
    return 1
  }
  for arg; do
    arg=${arg//\\/\\\\}
    arg=${arg//$'\t'/\\t}
    arg=${arg//$'\n'/\\n}
    line+=${line:+$'\t'}${arg//$'\r'/\\r}
  done
  # One exchange at a time, also when a step runs in the background.
  {
    flock 9
    printf '%s\n' "$line" >&"$drv_to"
    IFS= read -r -t "$drv_bound" -u "$drv_from" line || drv_lost "$*" "$?"
  } 9>"$work/drv.lock"
  drv_rc=${line%%$'\t'*} line=${line#*$'\t'}
  drv_window=${line%%$'\t'*} line=${line#*$'\t'}
  printf -v drv_out '%b' "${line%%$'\t'*}"
  printf -v drv_err '%b' "${line#*$'\t'}"
  return "$drv_rc"
}

# A driver that died or hung fails the scenario with its last words and
# what Tilvaro shows then, asked of a driver of its own.
drv_lost() {  # command read-status
  local why="ended"
  [ "$2" -gt 128 ] && why="gave no answer in $drv_bound s"
  : >"$work/drv.lost"
  {
    echo "FAIL: the driver $why at: $1"
    echo "  its last words:"
    tail -n 12 "$work/drv.log" | sed 's/^/    /'
    echo "  Tilvaro now: $(timeout $((30 * time_scale)) "$repo/scripts/wine-run.sh" \
      "$build/tests/e2e/tdriver.exe" now 2>&1 | tr -d '\r')"
  } >&2
  kill "$drv_pid" 2>/dev/null || true
  # From inside a $(...) the scenario's own shell is told to end too.
  [ "$BASHPID" = "$$" ] || kill -USR1 "$$"
  exit 1
}
trap 'exit 1' USR1

drv_stop() {
  [ -n "$drv_pid" ] || return 0
  printf 'quit\n' >&"$drv_to" 2>/dev/null || true
  exec {drv_to}>&- {drv_from}<&-
  local i
  for i in $(seq 50); do
    kill -0 "$drv_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$drv_pid" 2>/dev/null || true
  wait "$drv_pid" 2>/dev/null || true
  drv_pid=
}

# A command of the scenario's driver: its output goes to stdout; a failure
# prints the driver's reason and the exit code to stderr.
drv() {  # command [arguments]
  local rc=0
  drv_call "$@" || rc=$?
  printf '%s' "$drv_out"
  if [ "$rc" != 0 ]; then
    [ -z "$drv_err" ] || echo "tdriver: $drv_err" >&2
    echo "    (tdriver $1 answered $rc)" >&2
  fi
  return "$rc"
}

# A command in a driver of its own, for what runs beside the scenario.
drv_once() {  # command [arguments]
  wine_run "$build/tests/e2e/tdriver.exe" "$@"
}

note() { echo "--- $*"; }
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
die() {
  echo "FAIL: $*" >&2
  exit 1
}

# Who holds a file of the prefix open, for a failure message: Wine keeps
# the Unix file of every open handle in the wineserver.
holders_of() {  # unix path
  local fd pids=() pid
  for fd in /proc/[0-9]*/fd/*; do
    [ "$(readlink "$fd" 2>/dev/null)" = "$1" ] || continue
    pid=${fd#/proc/}
    pids+=("${pid%%/*}:$(tr '\0' ' ' <"/proc/${pid%%/*}/cmdline" 2>/dev/null | cut -c1-60)")
  done
  [ ${#pids[@]} -gt 0 ] && printf ' held by %s;' "${pids[@]}" || printf ' held by no process;'
  printf ' %s' "$(ls -l "$1" 2>&1)"
}

# Sets DOS attributes of a seeded file from the Windows side (the letters of
# tdriver set-attr), or ends the scenario saying why not.
set_attr() {  # unix-path windows-path letters
  drv set-attr "$2" "$3" || die "cannot set attributes $3 on $2:$(holders_of "$1")"
}

reg_has_key() { reg_quiet query "$1"; }
reg_has_value() { reg_quiet query "$1" /v "$2"; }

# The program folder of a scenario, inside the prefix, with a fresh copy of
# the program: app_dir (Unix) and app_win (Windows path).
prepare_program() {
  app_dir=$scratch/$1
  app_win="$scratch_win\\$1"
  rm -rf "$app_dir"
  mkdir -p "$app_dir"
  cp "$program" "$app_dir/Tilvaro.exe"
  program_dirs+=("$app_dir")
}

# Browser, mail program and .htm files all open logurl.exe, which writes the
# address it got into url_log.
install_url_logger() {
  mkdir -p "$scratch/bin"
  cp "$build/tests/e2e/logurl.exe" "$scratch/bin/"
  local command="\"$scratch_win\\bin\\logurl.exe\" \"$url_log_win\" \"%1\""
  local key
  for key in mailto http https htmlfile; do
    reg_quiet add "HKCR\\$key\\shell\\open\\command" /ve /d "$command" /f
  done
  reg_quiet add 'HKCR\.htm' /ve /d htmlfile /f
  rm -f "$url_log"
  # The program asks the desktop shell to open what it hands on.
  drv wait-shell 30000 >/dev/null || die "the desktop shell does not answer"
}

# Waits for the n-th line of url_log and prints it.
wait_url() {  # n
  local i
  for i in $(seq $((100 * time_scale))); do
    if [ -f "$url_log" ] && [ "$(wc -l <"$url_log")" -ge "$1" ]; then
      sed -n "${1}p" "$url_log"
      return 0
    fi
    sleep 0.1
  done
  echo "<nothing arrived>"
  return 1
}

# ---- the program ---------------------------------------------------------

start_tilvaro() {
  [ -f "$program" ] || die "no program $program"
  rm -f "$work/report.txt"
  [ "$(drv count-windows "$FORM" | tr -d '\r\n')" = 0 ] || die "a Tilvaro from before still runs"
  # Started directly, not through a function, so that $! is Wine's process.
  "$repo/scripts/wine-run.sh" "$app_win\\Tilvaro.exe" >"$work/tilvaro.out" 2>&1 &
  tilvaro_pid=$!
  drv wait-window "$FORM" 20000 ||
    die "the main window did not appear$(start_box); Wine said: $(head -c 2000 "$work/tilvaro.out")"
}

# A message box that the program shows instead of its main window, for the
# failure message.
start_box() {
  local box
  box=$(drv wait-box 100 2>/dev/null) || return 0
  printf ' (a message box instead: %s)' "${box//$'\n'/ }"
}

previous_report_line() {
  [ -f "$work/report.txt" ] && head -n1 "$work/report.txt" | tr -d '\r'
  return 0
}

# Waits until the main window shows a report newer than the one in
# report.txt (or any report at start) and saves it as report.txt.
wait_report() {
  drv wait-report "$(previous_report_line)" 30000 >"$work/report.new" || die "no new report"
  mv "$work/report.new" "$work/report.txt"
}

# Answers every message box with OK until the new report shows, as wait_report
# takes it. The boxes' texts go to $boxes, one after the other, each ending
# with a line break.
answer_boxes_until_report() {  # [timeout ms for each]
  boxes=
  local previous box
  previous=$(previous_report_line)
  while :; do
    drv_call wait-box-or-report "$previous" "${1:-30000}" ||
      die "neither a message box nor a new report: $drv_err"
    case $drv_out in
      report$'\n'*)
        printf '%s' "${drv_out#report$'\n'}" >"$work/report.txt"
        return 0
        ;;
      box$'\n'*)
        box=${drv_out#box$'\n'}
        box=${box#*$'\n'}
        note "message: $box"
        boxes+=$box$'\n'
        drv answer-box ok
        ;;
      *) die "wait-box-or-report answered: $drv_out" ;;
    esac
  done
}

tilvaro_running() { [ -n "$tilvaro_pid" ] && kill -0 "$tilvaro_pid" 2>/dev/null; }

wait_exit() {  # [tenths of a second, before scaling]
  local i
  for i in $(seq $((${1:-100} * time_scale))); do
    tilvaro_running || {
      wait "$tilvaro_pid" 2>/dev/null || true
      tilvaro_pid=
      return 0
    }
    sleep 0.1
  done
  return 1
}

stop_tilvaro() {
  if tilvaro_running; then
    kill "$tilvaro_pid" 2>/dev/null || true
    wait_exit 30 || kill -9 "$tilvaro_pid" 2>/dev/null || true
  fi
  tilvaro_pid=
}

# Keeps a file open from a second Wine process; share as tdriver hold-open
# takes it (default: others may read and write, not delete). Give it time
# enough for the slowest run: release_holds (and the end of the scenario)
# ends it, not the clock.
hold_open() {  # windows-path ms [share]
  local out=$work/hold.${#holder_pids[@]}
  "$repo/scripts/wine-run.sh" "$build/tests/e2e/tdriver.exe" hold-open "$@" >"$out" 2>&1 &
  holder_pids+=($!)
  local i
  for i in $(seq $((100 * time_scale))); do
    grep -q held "$out" 2>/dev/null && return 0
    sleep 0.1
  done
  die "could not hold $1 open: $(cat "$out")"
}
release_holds() {
  local pid
  for pid in "${holder_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  holder_pids=()
}

# Starts a tdriver watch (watch-waiting, path-while) in a driver of its own
# in the background and
# returns once it watches, so that nothing it is to see can come before it.
# Its output goes to the file, its process id to watch_pid.
start_watch() {  # output-file command [arguments]
  local out=$1 i
  shift
  drv_once "$@" >"$out" 2>"$out.err" &
  watch_pid=$!
  for i in $(seq $((100 * time_scale))); do
    grep -q watching "$out" 2>/dev/null && return 0
    sleep 0.1
  done
  die "the watch $1 did not start: $(cat "$out.err")"
}
# Waits for the watch to end; fails when it failed.
end_watch() {  # output-file
  wait "$watch_pid" || fail "the watch failed: $(cat "$1.err")"
  watch_pid=
}

# Clicks a button and waits for the message box that it opens; the box's
# caption lands in box_caption, its text in box_text, its handle in
# box_window. The driver answers this box at the next answer-box.
click_for_box() {  # class id
  drv click "$1" "$2" || die "cannot click $2"
  wait_box
}
wait_box() {
  drv wait-box 15000 >/dev/null || die "no message box appeared"
  box_window=$drv_window
  local box=$drv_out
  while [[ $box == *$'\n' ]]; do box=${box%$'\n'}; done
  box_caption=${box%%$'\n'*}
  box_text=${box#*$'\n'}
}

# ---- checks --------------------------------------------------------------
# Runs Tilvaro with arguments (an unattended mode); its exit code lands in
# cli_status, its output, read as code page 850 (a German console's), in
# cli_out.
cli() {
  set +e
  "$repo/scripts/wine-run.sh" "$app_win\\Tilvaro.exe" "$@" >"$work/cli.raw" 2>/dev/null
  cli_status=$?
  set -e
  cli_out=$(iconv -f CP850 -t UTF-8 "$work/cli.raw" | tr -d '\r')
}
expect_printed() {  # what text
  grep -qF -- "$2" <<<"$cli_out" || fail "$1: not printed: $2"$'\n'"$cli_out"
}


expect_eq() {  # what expected actual
  if [ "$2" != "$3" ]; then
    fail "$1"
    printf '  expected: %q\n  got:      %q\n' "$2" "$3" >&2
  fi
}

expect_enabled() {  # id 0|1 [class]
  local state
  state=$(drv enabled "${3:-$FORM}" "$1" | tr -d '\r\n') || state=missing
  expect_eq "button $1 enabled" "$2" "$state"
}

expect_file() { [ -f "$1" ] || fail "missing file $1"; }
expect_no_file() { [ ! -e "$1" ] || fail "still there: $1"; }

# The report as the program should write it for the traces found: arrays
# found_files (bare names), found_keys (shown paths), found_banners (paths
# below ADCACHE), and not_searched (the lines below the report for what
# could not be searched; empty unless a scenario sets it). The date and time
# line stays a pattern.
expected_report() {
  local sep n item
  sep=$(printf -- '-%.0s' $(seq 50))
  {
    echo 'Untersuchung vom <DATE> um <TIME>'
    echo
    echo 'Suche nach suspekten DLLs:'
    echo "$sep"
    n=0
    for item in "${found_files[@]}"; do
      n=$((n + 1))
      echo "[$n] Die DLL $item wurde entdeckt."
      echo "Position: $sys32_win\\$item"
      echo
    done
    [ "$n" -gt 0 ] || echo 'Keine verdächtigen DLLs gefunden.'
    echo
    echo 'Suche in der Registrierung:'
    echo "$sep"
    if [ ${#found_keys[@]} -gt 0 ]; then
      echo 'Folgende Einträge wurden gefunden:'
      n=0
      for item in "${found_keys[@]}"; do
        n=$((n + 1))
        echo "[$n] $item"
      done
    else
      echo 'Keine suspekten Einträge gefunden.'
    fi
    echo
    echo 'Suche nach Banner-Cache:'
    echo "$sep"
    if [ ${#found_banners[@]} -gt 0 ]; then
      echo 'Folgende Dateien wurden gefunden:'
      n=0
      for item in "${found_banners[@]}"; do
        n=$((n + 1))
        echo "[$n] $sys32_win\\ADCACHE\\$item"
      done
    else
      echo 'Keine relevanten Dateien gefunden'
    fi
    echo
    for item in "${not_searched[@]}"; do echo "$item"; done
  } | sed 's/$/\r/'
}
not_searched=()

# Compares the last report with expected_report, byte for byte apart from
# the date and time, which must have the fixed test formats.
expect_report() {  # what
  expected_report >"$work/expected.txt"
  sed -E '1s/^Untersuchung vom [0-9]{2}\.[0-9]{2}\.[0-9]{4} um [0-9]{2}:[0-9]{2}:[0-9]{2}\r$/Untersuchung vom <DATE> um <TIME>\r/' \
    "$work/report.txt" >"$work/actual.txt"
  if ! cmp -s "$work/expected.txt" "$work/actual.txt"; then
    fail "$1: the report differs from the expected one"
    diff -u <(tr '\r' '~' <"$work/expected.txt") <(tr '\r' '~' <"$work/actual.txt") >&2 || true
    echo "  (~ marks a carriage return)" >&2
  fi
}

report_first_line() { head -n1 "$work/report.txt" | tr -d '\r'; }

# ---- scenario frame ------------------------------------------------------

cleanup() {
  local status=$?
  stop_tilvaro
  release_holds
  if declare -F scenario_cleanup >/dev/null; then scenario_cleanup || true; fi
  unseed_all
  drv_stop
  if [ "$status" != 0 ] && [ ! -e "$work/drv.lost" ] && [ -s "$work/drv.log" ]; then
    echo "the driver's last commands:" >&2
    tail -n 12 "$work/drv.log" | sed 's/^/    /' >&2
  fi
  # TILVARO_E2E_LOGS (a folder) keeps every scenario's driver log.
  if [ -n "${TILVARO_E2E_LOGS:-}" ] && [ -f "$work/drv.log" ]; then
    mkdir -p "$TILVARO_E2E_LOGS"
    cp "$work/drv.log" "$TILVARO_E2E_LOGS/$(basename "$0" .sh).drv.log"
  fi
  rm -rf "$work" "$url_log" "${program_dirs[@]}"
}
trap cleanup EXIT

# Ends the scenario with its verdict.
finish() {
  if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "passed"
}

# Wine ends its desktop process a second after the last program on the
# desktop has ended, and the next program starts a new one. A scenario whose
# first programs came while the old one was ending once met a desktop whose
# shell never answered. So a scenario starts once the desktop process of the
# one before has gone; after 5 s it starts anyway (something else holds the
# desktop, which then is not ending).
wait_desktop_gone() {
  local _
  for _ in $(seq 50); do
    pgrep -f 'explorer\.exe /desktop' >/dev/null || return 0
    sleep 0.1
  done
}

wait_desktop_gone
drv_start
# Every scenario starts from a system without traces.
unseed_all
