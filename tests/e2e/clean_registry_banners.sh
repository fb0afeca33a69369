#!/usr/bin/env bash
# Registry cleaning deletes both keys with everything below them and the
# autostart value (other values of the Run key stay); banner deletion
# removes every file and folder of the cache, hidden and read-only ones too.
source "$(dirname "$0")/lib.sh"

scenario_cleanup() { reg_quiet delete "$REG_RUN" /v TilvaroE2eKeep /f; }

seed_registry
reg_quiet add "$REG_RUN" /v TilvaroE2eKeep /d keep /f
seed_banners
set_attr "$sys32/ADCACHE/BANNER2.GIF" "$sys32_win\\ADCACHE\\BANNER2.GIF" h
set_attr "$sys32/ADCACHE/Y/Z/Z1.GIF" "$sys32_win\\ADCACHE\\Y\\Z\\Z1.GIF" r
set_attr "$sys32/ADCACHE/X" "$sys32_win\\ADCACHE\\X" h
prepare_program clean_registry_banners
start_tilvaro
wait_report
expect_enabled $BTN_REGISTRY 1
expect_enabled $BTN_BANNERS 1

note "clean the registry"
click_for_box "$FORM" $BTN_REGISTRY
warning='VORSICHT!\r\rSie sind dabei die genannten Registrierungseinträge zu löschen.\r\rDieser Vorgang ist zurzeit noch irreversibel!\r\rSie sollten daher VOR einer Löschung der Registrierungseinträge verdächtige\rSoftware zunächst auf Funktionsstörungen durch das Deaktivieren der DLLs prüfen.\r\rNur wenn sich dabei keine Probleme zeigen, sollten Sie an dieser Stelle fortfahren.'
expect_eq "registry warning" "$(printf "$warning")" "$box_text"
expect_eq "warning caption" "Tilvaro" "$box_caption"
expect_eq "warning buttons (* = default)" "ok cancel* " "$(drv box-buttons | tr -d '\r\n')"
drv answer-box ok
wait_report
found_files=() found_keys=() found_banners=("${BANNERS[@]}")
expect_report "report after the registry cleaning"
reg_has_key "$REG_CYDOOR" && fail "$REG_CYDOOR still exists"
reg_has_key "$REG_SERVICES" && fail "$REG_SERVICES still exists"
reg_has_value "$REG_RUN" Cydoor && fail "the Cydoor autostart value still exists"
reg_has_value "$REG_RUN" TilvaroE2eKeep || fail "another value of the Run key was deleted"
expect_enabled $BTN_REGISTRY 0

note "delete the banner cache"
click_for_box "$FORM" $BTN_BANNERS
expect_eq "confirmation text" 'Achtung: Es werden jetzt die genannten Bannerdateien gelöscht.' "$box_text"
# The waiting window comes after the work: by then the cache is gone.
start_watch "$work/cache.txt" path-while "$PROGRESS" "$sys32_win\ADCACHE" 30000
drv answer-box ok
end_watch "$work/cache.txt"
read -r cache window < <(tr -d '\r' <"$work/cache.txt" | grep -v watching)
[ -n "$cache" ] || fail "no waiting window after the banner deletion"
[ "$cache $window" != "present shown" ] || fail "the banner cache was still there while the waiting window showed"
wait_report
found_banners=()
expect_report "report after the banner deletion"
expect_no_file "$sys32/ADCACHE"
expect_enabled $BTN_BANNERS 0

finish
