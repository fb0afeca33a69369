#!/usr/bin/env bash
# Keys that any program of the user can plant below the registry targets:
# names that only a counted call carries whole (a lone NUL unit, a NUL unit
# inside a name, the longest name) and a chain of keys about as deep as
# Windows allows; beside the autostart value, values whose names hold a NUL
# unit. /scan, /clean, /clean /allusers and the window's registry cleaning
# each run to their end with a report; the targets go whole, the other values
# of the Run key stay. A link key below a target, leading outside it, goes as
# the link with the target; what it leads to stays. ntkey.exe plants and
# removes what reg.exe cannot.
source "$(dirname "$0")/lib.sh"

# A key or value made is tried once more when Wine's registry refuses it,
# as reg_quiet does for reg.exe; what the first try said is printed.
ntkey() {
  local said
  said=$(wine_run "$build/tests/e2e/ntkey.exe" "$@" 2>&1) && { [ -z "$said" ] || echo "$said"; return 0; }
  case $1 in add | chain | value) ;; *) [ -z "$said" ] || echo "$said"; return 1 ;; esac
  echo "hostile_names: ntkey $1 failed once (${said//[$'\r\n']/ }), tried again" >&2
  sleep 1
  wine_run "$build/tests/e2e/ntkey.exe" "$@"
}
LONGEST=$(printf 'n%.0s' $(seq 255))
OUTSIDE='HKLM\Software\TilvaroOutside'
# Where reg_quiet puts it: the 32-bit view in a WoW64 prefix.
OUTSIDE_NT='\Registry\Machine\Software\TilvaroOutside'
[ -z "$WINE_WOW64" ] || OUTSIDE_NT='\Registry\Machine\Software\Wow6432Node\TilvaroOutside'

remove_planted() {
  ntkey delete "$REG_CYDOOR"
  ntkey delete "$REG_SERVICES"
  ntkey delete-value "$REG_RUN" '\0'
  ntkey delete-value "$REG_RUN" 'Cydoor\0'
  reg_quiet delete "$OUTSIDE" /f || true
}
scenario_cleanup() { remove_planted; }

plant() {
  seed_registry
  local key
  for key in "$REG_CYDOOR" "$REG_SERVICES"; do
    ntkey add "$key" '\0' '\0' || die "cannot plant below $key"
    ntkey add "$key" 'a\0b' || die "cannot plant a\\0b below $key"
    ntkey add "$key" "$LONGEST" || die "cannot plant the longest name below $key"
    # HKCU\Software\Cydoor\deep and 500 levels below it: 506 levels from the
    # registry's root, within the 512 that Windows allows.
    ntkey chain "$key\\deep" '\0' 500 || die "cannot plant a deep chain below $key"
  done
  ntkey value "$REG_RUN" '\0' || die "cannot plant a value named \\0"
  ntkey value "$REG_RUN" 'Cydoor\0' || die "cannot plant a value named Cydoor\\0"
}

expect_targets_gone() {  # what
  reg_has_key "$REG_CYDOOR" && fail "$1: $REG_CYDOOR is left"
  reg_has_key "$REG_SERVICES" && fail "$1: $REG_SERVICES is left"
  reg_has_value "$REG_RUN" Cydoor && fail "$1: the autostart value is left"
  ntkey has-value "$REG_RUN" '\0' || fail "$1: the value named \\0 was deleted"
  ntkey has-value "$REG_RUN" 'Cydoor\0' || fail "$1: the value named Cydoor\\0 was deleted"
}

prepare_program hostile_names
plant
ntkey has "$REG_CYDOOR" deep $(printf '\\0 %.0s' $(seq 500)) || die "the deep chain is not there"

note "/scan"
cli /scan
expect_eq "exit code of a scan that finds traces" 1 "$cli_status"
expect_printed "report" "[1] $SHOWN_CYDOOR"
expect_printed "report" "[2] $SHOWN_SERVICES"
expect_printed "report" "[3] $SHOWN_RUN"
ntkey has "$REG_CYDOOR" '\0' '\0' || fail "the scan changed $REG_CYDOOR"

note "/clean"
cli /clean
expect_eq "exit code of a clean-up that removes everything" 0 "$cli_status"
expect_printed "report afterwards" "Keine suspekten Einträge gefunden."
expect_targets_gone "/clean"

note "/clean /allusers"
remove_planted
plant
cli /clean /allusers
expect_eq "exit code of a clean-up of every profile that removes everything" 0 "$cli_status"
expect_printed "report afterwards" "Keine suspekten Einträge gefunden."
expect_targets_gone "/clean /allusers"
"$WINE64" reg query HKU 2>/dev/null | grep -qF Tilvaro_ && fail "a hive was left loaded"

note "the window's registry cleaning"
remove_planted
plant
start_tilvaro
wait_report
found_files=() found_keys=("$SHOWN_CYDOOR" "$SHOWN_SERVICES" "$SHOWN_RUN") found_banners=()
expect_report "report before the cleaning"
click_for_box "$FORM" $BTN_REGISTRY
drv answer-box ok
wait_report
found_keys=()
expect_report "report after the cleaning"
expect_targets_gone "the window's cleaning"
drv click "$FORM" $BTN_END
wait_exit 100 || fail "the program did not end"

note "a link key below the target, leading outside it"
remove_planted
seed_registry
reg_quiet add "$OUTSIDE\\Inner" /v Keep /d 1 /f
reg_quiet add "$OUTSIDE" /v Keep /d 1 /f
ntkey link "$REG_CYDOOR\\Sub" Link "$OUTSIDE_NT" || die "cannot plant a link key below $REG_CYDOOR"
reg_has_value "$REG_CYDOOR\\Sub\\Link\\Inner" Keep || die "the link does not lead to $OUTSIDE"
cli /clean
expect_eq "exit code of a clean-up that removes the target with the link in it" 0 "$cli_status"
expect_printed "report afterwards" "Keine suspekten Einträge gefunden."
reg_has_key "$REG_CYDOOR" && fail "the link key kept $REG_CYDOOR"
reg_has_value "$OUTSIDE" Keep || fail "the clean-up changed what the link led to"
reg_has_value "$OUTSIDE\\Inner" Keep || fail "the clean-up deleted below what the link led to"

finish
