#!/usr/bin/env bash
# The about dialog: one instance however often Info is pressed, its title
# and text, centred on a 1024x768 screen, and its links as they reach the
# mail program and the browser (here logurl.exe): the mail subject with the
# program and Windows versions, the lower-case version search address, and
# the maker's site from both banner pictures.
source "$(dirname "$0")/lib.sh"

install_url_logger
prepare_program about_dialog
start_tilvaro
wait_report

drv click "$FORM" $BTN_INFO
drv wait-window "$ABOUT" 10000 || die "the about dialog did not open"
drv click "$FORM" $BTN_INFO
sleep 0.5
expect_eq "about dialogs after two Info clicks" 1 "$(drv count-windows "$ABOUT" | tr -d '\r\n')"
expect_eq "about title" "Info über Tilvaro" "$(drv get-text "$ABOUT" 0)"

# The label breaks lines at lone carriage returns; CR LF would look the same.
label=$(drv get-text "$ABOUT" $INFO_LABEL)
label=${label//$'\r\n'/$'\r'}
title='Tilvaro (V2.11) – Befreit Ihren PC von CyDoor-Spyware'
closing='Verbesserungsvorschläge sind mir immer gern willkommen. Weitere interessante Tools und Infos finden Sie auf meiner Web-Site unter WWW.MOVARIN.EXAMPLE'
case $label in
  "$title"$'\r\r'*"$(date +%Y)"*$'\r\r'*$'\r\r'"$closing") ;;
  *) fail "about text"; printf '  got: %q\n' "$label" >&2 ;;
esac
paragraphs=$(printf '%s' "${label//$'\r\r'/$'\n'}" | grep -c '')
expect_eq "paragraphs of the about text" 4 "$paragraphs"

read -r cw ch left top w h < <(drv window-rect "$ABOUT")
expect_eq "client size of the about dialog" "626x424" "${cw}x${ch}"
[ $((2 * left + w - 1024)) -ge -2 ] && [ $((2 * left + w - 1024)) -le 2 ] &&
  [ $((2 * top + h - 768)) -ge -2 ] && [ $((2 * top + h - 768)) -le 2 ] ||
  fail "the about dialog is not centred: left $left top $top size ${w}x$h"

note "links"
drv click "$ABOUT" $INFO_MAIL
expect_eq "mail link" 'mailto:support@movarin.example?subject=Ihre Software Tilvaro (V2.11) unter Windows 6.1.7601' "$(wait_url 1)"
drv click "$ABOUT" $INFO_SEARCH
expect_eq "version search address" 'http://www.movarin.example/?find_update&app=tilvaro&ver=2.11.1&win=6.1.7601' "$(wait_url 2)"
drv click "$ABOUT" $INFO_IMAGE1
expect_eq "maker site from the about dialog's banner" 'http://www.movarin.example' "$(wait_url 3 | sed 's#/$##')"
drv click "$FORM" $IMAGE1
expect_eq "maker site from the main window's banner" 'http://www.movarin.example' "$(wait_url 4 | sed 's#/$##')"
expect_eq "about dialogs after the links" 1 "$(drv count-windows "$ABOUT" | tr -d '\r\n')"

note "close box, then open again"
drv close "$ABOUT"
drv wait-gone "$ABOUT" 5000 || fail "the close box did not close the about dialog"
drv count-windows "$FORM" | grep -q 1 || fail "the main window closed with the about dialog"
drv click "$FORM" $BTN_INFO
drv wait-window "$ABOUT" 10000 || fail "the about dialog did not open again"
drv click "$ABOUT" $INFO_CLOSE
drv wait-gone "$ABOUT" 5000 || fail "the close button did not close the about dialog"

finish
