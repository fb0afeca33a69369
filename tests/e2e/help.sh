#!/usr/bin/env bash
# The help button opens hilfe.htm beside the program, else index.htm, and
# shows the not-found message when neither exists; it never announces.
source "$(dirname "$0")/lib.sh"

install_url_logger
prepare_program help
cp "$repo/resources/hilfe.htm" "$app_dir/hilfe.htm"
printf '<html><body>Index</body></html>\n' >"$app_dir/index.htm"
start_tilvaro
wait_report

note "hilfe.htm and index.htm"
drv click "$FORM" $BTN_HELP
expect_eq "help opened" "$app_win\\hilfe.htm" "$(wait_url 1)"
sleep 0.5
expect_eq "message boxes after help" 0 "$(drv count-windows "$BOX" | tr -d '\r\n')"

note "only index.htm"
rm "$app_dir/hilfe.htm"
drv click "$FORM" $BTN_HELP
expect_eq "help opened" "$app_win\\index.htm" "$(wait_url 2)"

note "no help file"
rm "$app_dir/index.htm"
click_for_box "$FORM" $BTN_HELP
expect_eq "not-found message" 'Die Online-Hilfe konnte leider nicht gefunden werden ...' "$box_text"
expect_eq "not-found caption" 'Tilvaro' "$box_caption"
expect_eq "not-found buttons (* = default)" "ok* " "$(drv box-buttons | tr -d '\r\n')"
drv answer-box ok
sleep 0.5
expect_eq "addresses handed on" 2 "$(wc -l <"$url_log")"

finish
