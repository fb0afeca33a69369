#!/usr/bin/env bash
# Every user's profile from the command line (/allusers): the signed-in
# user's hive below HKEY_USERS; a second profile whose NTUSER.DAT is loaded
# for the run and unloaded again; a profile whose hive file is damaged,
# named and left alone; a link key in a loaded hive, left alone.
# Wine loads hive files in its own text format, so the second profile's
# NTUSER.DAT is written in it. Wine does not write a loaded hive back to its
# file when it unloads it: what the clean-up did in there shows in the
# report of the search that follows it, while the hive is still loaded.
# A log file beside NTUSER.DAT that is a hard link or a link keeps the
# profile from being loaded. Two runs at once: the second waits for the
# first, and leaves its hives loaded.
source "$(dirname "$0")/lib.sh"

expect_not_printed() {  # what text
  if grep -qF -- "$2" <<<"$cli_out"; then fail "$1: printed: $2"; fi
}
users_hives() { "$WINE64" reg query HKU 2>/dev/null | tr -d '\r'; }

PROFILES='HKLM\Software\Microsoft\Windows NT\CurrentVersion\ProfileList'
ANNA=S-1-5-21-0-0-0-4001
DORA=S-1-5-21-0-0-0-4002
users=$WINEPREFIX/drive_c/users
SENTINEL='HKLM\Software\TilvaroSentinel'
# Where reg_quiet puts it: the 32-bit view in a WoW64 prefix.
SENTINEL_NT='\Registry\Machine\Software\TilvaroSentinel'
[ -z "$WINE_WOW64" ] || SENTINEL_NT='\Registry\Machine\Software\Wow6432Node\TilvaroSentinel'

add_profile() {  # sid folder-name
  reg_quiet add "$PROFILES\\$1" /v ProfileImagePath /t REG_EXPAND_SZ \
    /d "%SystemDrive%\\users\\$2" /f
}
# Anna's hive file, in Wine's registry format, with the keys given as
# sections ("[Software\\Cydoor Services]" ...) and a key that is no target.
write_anna_hive() {  # [section lines ...]
  mkdir -p "$users/anna"
  {
    echo 'WINE REGISTRY Version 2'
    echo
    local line
    for line in "$@"; do echo "$line"; done
    echo
    echo '[Software\\Keep] 1797205410'
    echo '"X"="y"'
  } >"$users/anna/NTUSER.DAT"
}
# A link key's value: the target's NT path in UTF-16LE, as hex(6).
link_value() {  # nt-path
  printf '%s' "$1" | iconv -f UTF-8 -t UTF-16LE | od -An -tx1 -v | tr -s ' \n' ',,' |
    sed 's/^,//; s/,$//'
}
remove_profiles() {
  reg_quiet delete "$PROFILES\\$ANNA" /f || true
  reg_quiet delete "$PROFILES\\$DORA" /f || true
  # Wine leaves the key of a hive that failed to load below HKEY_USERS.
  reg_quiet delete "HKU\\Tilvaro_$DORA" /f || true
  reg_quiet delete "$SENTINEL" /f || true
  rm -rf "$users/anna" "$users/dora"
}
remove_profiles

prepare_program all_users
own=$(users_hives | grep -o 'S-1-5-21-[0-9-]*$' | head -n 1)
[ -n "$own" ] || die "no user's hive below HKEY_USERS"
own_name="\\$(id -un))"

note "/allusers alone: usage, exit code 2"
cli /allusers
expect_eq "exit code of /allusers alone" 2 "$cli_status"
expect_printed "usage" "Tilvaro.exe [/scan | /clean | /restore] [/allusers]"

note "three profiles: signed in, a hive file, a damaged hive file"
seed_registry 1
add_profile "$ANNA" anna
write_anna_hive '[Software\\Cydoor Services] 1797205410' '"Start"="auto"' \
  '[Software\\Cydoor Services\\Sub] 1797205410'
add_profile "$DORA" dora
mkdir -p "$users/dora"
echo "kein Registrierungsformat" >"$users/dora/NTUSER.DAT"

note "/scan without /allusers: the program's own user only"
cli /scan
expect_eq "exit code" 1 "$cli_status"
expect_printed "report" "[1] $SHOWN_CYDOOR"
expect_not_printed "report" "HKEY_USERS"
users_hives | grep -qF "Tilvaro_" && fail "a hive was loaded without /allusers"

note "/scan /allusers"
cli /scan /allusers
expect_eq "exit code of a scan that finds traces" 1 "$cli_status"
expect_printed "own profile" "[1] HKEY_USERS\\$own\\Software\\Cydoor ("
expect_printed "own profile's account" "$own_name"
expect_printed "second profile" "[2] HKEY_USERS\\$ANNA\\Software\\Cydoor Services ($ANNA)"
expect_printed "damaged hive" "Die Registrierung des Benutzers $DORA konnte nicht geladen werden (C:\\users\\dora\\NTUSER.DAT) [Fehler "
expect_not_printed "report" "HKEY_CURRENT_USER"
users_hives | grep -qF "Tilvaro_$ANNA" && fail "the second profile's hive was left loaded"
reg_has_key "$REG_CYDOOR" || fail "a scan deleted $REG_CYDOOR"
reg_quiet delete "HKU\\Tilvaro_$DORA" /f || true

note "/clean /allusers"
cli -CLEAN -AllUsers
expect_eq "exit code: all clean, but one profile not searched" 2 "$cli_status"
expect_printed "report afterwards" "Keine suspekten Einträge gefunden."
expect_printed "damaged hive" "Die Registrierung des Benutzers $DORA konnte nicht geladen werden"
reg_has_key "$REG_CYDOOR" && fail "the clean-up left $REG_CYDOOR"
users_hives | grep -qF "Tilvaro_$ANNA" && fail "the second profile's hive was left loaded"
reg_quiet delete "HKU\\Tilvaro_$DORA" /f || true

note "/scan /allusers on clean profiles: exit code 0"
reg_quiet delete "$PROFILES\\$DORA" /f
write_anna_hive
cli /scan /allusers
expect_eq "exit code of a clean scan" 0 "$cli_status"
expect_printed "report" "Keine suspekten Einträge gefunden."

note "a log file beside NTUSER.DAT that is a second name of another file, or a link"
# The load opens and writes the log files by path, as SYSTEM: each one that
# is there is checked as NTUSER.DAT is, and the profile is left alone.
printf 'precious' >"$scratch/precious.txt"
ln "$scratch/precious.txt" "$users/anna/NTUSER.DAT.LOG1"
cli /scan /allusers
expect_eq "exit code of a scan that leaves a profile alone" 2 "$cli_status"
expect_printed "hard link" "Die Registrierung des Benutzers $ANNA wurde nicht geladen (C:\\users\\anna\\NTUSER.DAT): NTUSER.DAT.LOG1 hat mehrere Namen (feste Verknüpfungen); sie wurde nicht durchsucht."
rm -f "$users/anna/NTUSER.DAT.LOG1"
ln -s "$scratch/precious.txt" "$users/anna/NTUSER.DAT.LOG2"
cli /scan /allusers
expect_eq "exit code of a scan that leaves a profile alone" 2 "$cli_status"
expect_printed "link" "Die Registrierung des Benutzers $ANNA wurde nicht geladen (C:\\users\\anna\\NTUSER.DAT): NTUSER.DAT.LOG2 ist eine Verknüpfung (Verzeichnisverbindung, Bereitstellungspunkt oder symbolische Verknüpfung); sie wurde nicht durchsucht."
rm -f "$users/anna/NTUSER.DAT.LOG2"
expect_eq "what the log files led to" "precious" "$(cat "$scratch/precious.txt")"
rm -f "$scratch/precious.txt"
users_hives | grep -qF "Tilvaro_$ANNA" && fail "a hive was loaded with a log file of someone else's choice"

note "a link key in a loaded hive is left alone, and so is what it leads to"
reg_quiet add "$SENTINEL\\Deep" /v Keep /d 1 /f
write_anna_hive '[Software\\Cydoor] 1797205410' '#link' \
  "\"SymbolicLinkValue\"=hex(6):$(link_value "$SENTINEL_NT")"
cli /clean /allusers
expect_eq "exit code of a clean-up that leaves the link" 1 "$cli_status"
expect_printed "failure" "Der Schlüssel HKEY_USERS\\$ANNA\\Software\\Cydoor ($ANNA) konnte nicht gelöscht werden."
reg_has_value "$SENTINEL\\Deep" Keep || fail "the clean-up changed what the link leads to"
users_hives | grep -qF "Tilvaro_$ANNA" && fail "the second profile's hive was left loaded"

# Starts `/scan /allusers` (its pid in $held) with its output going into a
# pipe that is full already (read end: $pipe, path: $fifo): the first line
# it writes, Dora's, which it prints while Anna's hive is loaded, waits
# there until the pipe is read or the run is killed. Returns once the hive
# is loaded.
start_held_run() {
  fifo=$work/held.fifo
  rm -f "$fifo"
  mkfifo "$fifo"
  exec {pipe}<>"$fifo"
  timeout 2 cat /dev/zero >&"$pipe" || true
  "$repo/scripts/wine-run.sh" "$app_win\\Tilvaro.exe" /scan /allusers >"$fifo" 2>/dev/null &
  held=$!
  for _ in $(seq $((100 * time_scale))); do
    users_hives | grep -qF "Tilvaro_$ANNA" && break
    sleep 0.1
  done
  users_hives | grep -qF "Tilvaro_$ANNA" || fail "the run did not load Anna's hive"
}

note "a run killed while it holds a hive: the next run unloads it first"
reg_quiet delete "$SENTINEL" /f || true
write_anna_hive '[Software\\Cydoor] 1797205410'
add_profile "$DORA" dora
start_held_run
killed=$held
kill -0 "$killed" 2>/dev/null || fail "the run ended before it was killed"
kill -9 "$killed"
wait "$killed" 2>/dev/null || true
exec {pipe}>&-
rm -f "$fifo"
users_hives | grep -qF "Tilvaro_$ANNA" || fail "the killed run's hive was not left loaded"
reg_quiet delete "HKU\\Tilvaro_$DORA" /f || true
reg_quiet delete "$PROFILES\\$DORA" /f
cli /scan /allusers
expect_eq "exit code of the next run" 1 "$cli_status"
expect_printed "the killed run's hive" "Die Registrierung HKEY_USERS\\Tilvaro_$ANNA war von einem früheren Lauf, der vorzeitig endete, noch geladen; sie wurde jetzt entladen."
expect_printed "the profile searched again" "HKEY_USERS\\$ANNA\\Software\\Cydoor ($ANNA)"
users_hives | grep -qF "Tilvaro_$ANNA" && fail "the second profile's hive was left loaded"

note "two runs at once: the second waits for the first and leaves its hives alone"
add_profile "$DORA" dora
# The first run waits, as above, with Anna's hive loaded, until its output
# is read.
start_held_run
first=$held
"$repo/scripts/wine-run.sh" "$app_win\\Tilvaro.exe" /scan /allusers >"$work/second.raw" 2>/dev/null &
second=$!
second_out() { iconv -f CP850 -t UTF-8 "$work/second.raw" | tr -d '\r'; }
WAITING="Ein anderer Lauf mit /allusers ist noch nicht fertig; dieser wartet bis zu zwei Minuten darauf."
for _ in $(seq $((100 * time_scale))); do
  grep -qF "$WAITING" <<<"$(second_out)" && break
  sleep 0.1
done
grep -qF "$WAITING" <<<"$(second_out)" || fail "the second run did not say that it waits: $(second_out)"
kill -0 "$second" 2>/dev/null || fail "the second run did not wait for the first"
users_hives | grep -qF "Tilvaro_$ANNA" || fail "the second run unloaded the first run's hive"
# The first run goes on and ends; then the second one.
cat <&"$pipe" >/dev/null &
reader=$!
set +e
wait "$first"
first_status=$?
wait "$second"
second_status=$?
set -e
kill "$reader" 2>/dev/null || true
wait "$reader" 2>/dev/null || true
exec {pipe}>&-
rm -f "$fifo"
expect_eq "exit code of the first run" 1 "$first_status"
expect_eq "exit code of the second run" 1 "$second_status"
cli_out=$(second_out)
expect_printed "the second run's search" "HKEY_USERS\\$ANNA\\Software\\Cydoor ($ANNA)"
expect_not_printed "the second run" "HKEY_USERS\\Tilvaro_$ANNA war von einem früheren Lauf"
users_hives | grep -qF "Tilvaro_$ANNA" && fail "a run left Anna's hive loaded"
reg_quiet delete "HKU\\Tilvaro_$DORA" /f || true
reg_quiet delete "$PROFILES\\$DORA" /f

remove_profiles
unseed_all
finish
