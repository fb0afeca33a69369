#!/usr/bin/env bash
# A banner cache nested 12,000 folders deep, as whoever may write in the
# cache can make it through opens relative to a folder: longer than MAX_PATH
# after a few levels, longer than a Unix path further down, and far deeper
# than a search calling itself once per level could take on Windows. /scan,
# /clean and the window's banner deletion each run to their end with a
# report. The files within reach go; what cannot go is named.
#
# Under Wine the levels whose Unix path is longer than 4,096 bytes are out of
# reach: Wine has no name for them, so the program cannot tell them from a
# Unix link and neither enters nor deletes them. The tree is laid out so that
# this happens right below the last folder with a file in it.
source "$(dirname "$0")/lib.sh"

cache=$sys32/ADCACHE
cache_win="$sys32_win\\ADCACHE"
DEEP=12000
LONG=$(printf 'n%.0s' $(seq 200))
# Folders of 200 characters down to about 4,000 bytes of Unix path, then one
# whose name ends that path 3 bytes short of 4,096: Wine names the "d" in it
# and no level below.
long_levels=$(((4093 - 1 - 20 - ${#cache}) / 201))
last_name=$(printf 'f%.0s' $(seq $((4093 - 1 - ${#cache} - 201 * long_levels))))
long_win=$(printf "$LONG\\\\%.0s" $(seq "$long_levels"))
mid_win="$long_win"mid.gif
bottom_win="$long_win$last_name\\$(printf 'd\\%.0s' $(seq $DEEP))bottom.gif"

# Made from the Unix side one relative step at a time, so that no path
# handed to the kernel grows with the depth.
plant() {
  perl -e '
    my ($cache, $long, $levels, $last, $deep) = @ARGV;
    sub step { mkdir $_[0] or die "mkdir: $!"; chdir $_[0] or die "chdir: $!" }
    sub file { open(my $f, ">", $_[0]) or die "$_[0]: $!"; print $f "GIF89a\n"; close $f }
    mkdir $cache;
    chdir $cache or die "$cache: $!";
    file("top.gif");
    step($long) for 1 .. $levels;
    file("mid.gif");
    step($last);
    step("d") for 1 .. $deep;
    file("bottom.gif");
  ' "$cache" "$LONG" "$long_levels" "$last_name" "$DEEP" || die "cannot plant the deep cache"
}

# The files within reach are gone; the cache is gone with everything in it,
# or the folders that stay are named.
expect_cleaned() {  # what printed-output
  expect_no_file "$cache/top.gif"
  expect_no_file "$cache/${mid_win//\\//}"
  [ ! -e "$cache" ] || grep -qF "Folgende Verzeichnisse konnten nicht gelöscht werden:" <<<"$2" ||
    fail "$1: the cache stays, and no message names what is left"$'\n'"$2"
}

prepare_program deep_cache
plant
[ -f "$cache/${mid_win//\\//}" ] || die "the deep cache is not there"

note "/scan"
cli /scan
expect_eq "exit code of a scan that finds banners" 1 "$cli_status"
expect_printed "report" "[1] $cache_win\\top.gif"
expect_printed "report" "[2] $cache_win\\$mid_win"
if grep -qF bottom.gif <<<"$cli_out"; then
  expect_printed "report" "[3] $cache_win\\$bottom_win"
fi

note "/clean"
cli /clean
# The folders out of reach stay, and so do the ones that hold them.
expect_eq "exit code of a clean-up that leaves folders" 1 "$cli_status"
expect_printed "report afterwards" "Keine relevanten Dateien gefunden"
expect_printed "report afterwards" "${not_searched_line:=Nicht durchsucht: $cache_win\\$long_win$last_name\\d\\d\\ [4395]}"
expect_cleaned "/clean" "$cli_out"

note "/scan of what is left"
cli /scan
expect_eq "exit code of a scan that could not enter a folder and found nothing" 2 "$cli_status"
expect_printed "report" "Keine relevanten Dateien gefunden"
expect_printed "report" "$not_searched_line"

note "the window's banner deletion"
unseed_banners
plant
start_tilvaro
wait_report
found_files=() found_keys=() found_banners=('top.gif' "$mid_win")
# The first level that Wine has no name for is listed and cannot be entered
# (it opens as what Wine takes for a Unix link).
not_searched=("Nicht durchsucht: $cache_win\\$long_win$last_name\\d\\d\\ [4395]")
[ "$(grep -c bottom.gif "$work/report.txt")" = 0 ] || found_banners+=("$bottom_win")
expect_report "report of the deep cache"
click_for_box "$FORM" $BTN_BANNERS
drv answer-box ok
# Each message answered with OK; the deletion of 12,000 levels takes its time.
answer_boxes_until_report 40000
found_banners=()
expect_report "report after the banner deletion"
expect_cleaned "the window's deletion" "$boxes"
drv click "$FORM" $BTN_END
wait_exit 100 || fail "the program did not end"

finish
