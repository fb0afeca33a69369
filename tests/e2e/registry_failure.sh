#!/usr/bin/env bash
# A found key that cannot be deleted (its subkeys cannot be listed for
# deletion): the message names the key, OK goes on with the other targets,
# the next report still lists the key. Cancel in that message ends the
# program at once and leaves the remaining targets alone.
source "$(dirname "$0")/lib.sh"

scenario_cleanup() { drv key-security "$REG_CYDOOR" 'D:P(A;;KA;;;WD)' 2>/dev/null; }

seed_registry
drv key-security "$REG_CYDOOR" 'D:P(A;;KR;;;WD)' || die "cannot protect $REG_CYDOOR"
prepare_program registry_failure
start_tilvaro
wait_report

note "clean the registry, OK in the failure message"
click_for_box "$FORM" $BTN_REGISTRY
drv answer-box ok
wait_box
expect_eq "failure caption" "Tilvaro" "$box_caption"
expect_eq "failure message" "Der Schlüssel $SHOWN_CYDOOR konnte nicht gelöscht werden." "$box_text"
drv answer-box ok
wait_report
found_files=() found_keys=("$SHOWN_CYDOOR") found_banners=()
expect_report "report after the partly failed cleaning"
reg_has_key "$REG_SERVICES" && fail "$REG_SERVICES survived"
reg_has_value "$REG_RUN" Cydoor && fail "the autostart value survived"
expect_enabled $BTN_REGISTRY 1

note "Cancel in the failure message"
seed_registry 2 3
drv click "$FORM" $BTN_SEARCH
wait_report
click_for_box "$FORM" $BTN_REGISTRY
drv answer-box ok
wait_box
expect_eq "failure message" "Der Schlüssel $SHOWN_CYDOOR konnte nicht gelöscht werden." "$box_text"
drv answer-box cancel
wait_exit 100 || fail "the program still runs after Cancel in the failure message"
reg_has_key "$REG_SERVICES" || fail "$REG_SERVICES was deleted after Cancel"
reg_has_value "$REG_RUN" Cydoor || fail "the autostart value was deleted after Cancel"

finish
