#!/bin/sh
# A scripted run of the executable over the detail pages: norvane-cli loads five days from the
# simulated band into a fresh data folder, its day dump gives the texts the pages must show, and
# norvane then opens each page from the top screen, steps a day back and forward, switches the
# activity list and compares the texts.
# usage: detail_walk.sh NORVANE NORVANE_CLI WORK_DIR
set -eu
app="$1"
cli="$2"
work="$3"
rm -rf "$work"
mkdir -p "$work/data"
NORVANE_SIMULATED_BAND_SEED=1 "$cli" load --data-dir "$work/data" >"$work/load.txt"
# The first-run pages are done; an account exists, so no registration page lies above the top screen.
printf '{"INITIAL_SETUP_END":1,"MAIL_ADDR":"walk@example.com","PRIVACY_POLICY_VERSION":2}\n' \
  >"$work/data/preferences.json"

today=$(date +%F)
yesterday=$(date -d "$today -1 day" +%F)
before=$(date -d "$today -2 day" +%F)
# A day as the English pages head it: "Mon, Jan 4, 2027".
heading() { LC_ALL=C date -d "$1" '+%a, %b %-d, %Y'; }
# English groups thousands.
grouped() { printf '%s\n' "$1" | sed -e ':a' -e 's/\([0-9]\)\([0-9]\{3\}\)\($\|[,.]\)/\1,\2\3/' -e 'ta'; }
"$cli" day "$yesterday" --data-dir "$work/data" >"$work/yesterday.txt"
"$cli" day "$before" --data-dir "$work/data" >"$work/before.txt"

# One line of a section of the dump: section title, then the index of the row (0 the first).
row() { awk -v title="$1" -v n="$2" 'index($0, title) == 1 { on = 1; i = 0; next } on && /^  / { if (i++ == n) { print; exit } next } on { exit }' "$work/yesterday.txt"; }
field() { printf '%s\n' "$1" | tr ' ' '\n' | sed -n "s/^$2://p"; }
# Rounds as the page does; a value within a hair of a tie is not chosen (printf breaks ties to even).
fixed() { awk -v v="$1" -v d="$2" 'BEGIN { a = sprintf("%." d "f", v + 1e-7); b = sprintf("%." d "f", v - 1e-7); print (a == b ? a : "tie") }'; }

# The half hour with the most steps whose distance and calories round clearly.
k=$(awk 'index($0, "Half-hour activity") == 1 { on = 1; i = 0; next }
  on && /^  / { split($0, f, / +/); for (j in f) { split(f[j], kv, ":"); v[kv[1]] = kv[2] }
    if (v["ST"] + 0 > best) { best = v["ST"] + 0; k = i } i++; next }
  on { exit } END { print k + 0 }' "$work/yesterday.txt")
sport=$(row "Half-hour activity" "$k")
rate=$(row "Half-hour heart rate" 47)
bp=$(row "Half-hour blood pressure" "$k")
[ -n "$sport" ] && [ -n "$rate" ] && [ -n "$bp" ] || { echo "detail_walk: the day dump lacks a section" >&2; exit 1; }

# "19:30" as English writes it: "7:30 PM", a narrow no-break space before the day half.
clock() { h=${1%%:*}; h=${h#0}; half=AM; [ "$h" -ge 12 ] && half=PM; h=$((h % 12)); [ "$h" -eq 0 ] && h=12
  printf '%d:%s\342\200\257%s' "$h" "${1##*:}" "$half"; }
time_of() { clock "$(printf '%s\n' "$1" | sed 's/.* \([0-9][0-9]:[0-9][0-9]\):00.*/\1/')"; }
steps=$(grouped "$(field "$sport" ST)")
cal=$(fixed "$(field "$sport" C)" 1)
dist=$(fixed "$(field "$sport" D)" 2)
rateValue=$(field "$rate" R)
[ "$rateValue" -gt 0 ] || rateValue=-
# The sleep page's time range of a day's first period, empty on a day without one.
range() { set -- $(awk 'index($0, "Sleep records") == 1 { getline; if ($0 !~ /SD:/) exit
  sub(/.*SD:[^ ]* /, ""); down = substr($0, 1, 5); sub(/.*SU:[^ ]* /, ""); print down, substr($0, 1, 5); exit }' "$1")
  if [ $# -eq 2 ]; then printf '%s\342\200\211\342\200\223\342\200\211%s' "$(clock "$1")" "$(clock "$2")"; fi; }
rangeYesterday=$(range "$work/yesterday.txt")
rangeBefore=$(range "$work/before.txt")
[ -n "$rangeYesterday$rangeBefore" ] || { echo "detail_walk: no sleep period on either night" >&2; exit 1; }

page() { printf '%s/DateBar_NVC_TOP_BG0/%s' "$1" "$2"; }
{
  echo "wait 1"
  echo "expect-active TopCtrl"
  echo "click SportButton"
  echo "wait 1"
  echo "expect-text $(page SportDetailCtrl DateText) $(heading "$today")"
  echo "click $(page SportDetailCtrl LDateButton)"
  echo "wait 0.5"
  echo "expect-text $(page SportDetailCtrl DateText) $(heading "$yesterday")"
  echo "expect-active $(page SportDetailCtrl DateRButton)"
  echo "expect-text StepDataScrollView/Content/BasePanel_$k/TimeText $(time_of "$sport")"
  echo "expect-text StepDataScrollView/Content/BasePanel_$k/StepText $steps"
  [ "$cal" = tie ] || {
    echo "click SportDetailCtrl/SportSelect/CalButton"
    echo "wait 0.5"
    echo "expect-text StepDataScrollView/Content/BasePanel_$k/StepText $cal"
  }
  [ "$dist" = tie ] || {
    echo "click SportDetailCtrl/SportSelect/DistButton"
    echo "wait 0.5"
    echo "expect-text StepDataScrollView/Content/BasePanel_$k/StepText $dist"
  }
  echo "click $(page SportDetailCtrl DateRButton)"
  echo "wait 0.5"
  echo "expect-text $(page SportDetailCtrl DateText) $(heading "$today")"
  echo "expect-inactive $(page SportDetailCtrl DateRButton)"
  echo "back"
  echo "wait 1"
  echo "expect-inactive SportDetailCtrl"
  echo "click RateButton"
  echo "wait 1"
  echo "click $(page RateDetailCtrl LDateButton)"
  echo "wait 0.5"
  echo "expect-text $(page RateDetailCtrl DateText) $(heading "$yesterday")"
  echo "expect-text RateDataScrollView/Content/BasePanel_47/TimeText $(clock 23:30)"
  echo "expect-text RateDataScrollView/Content/BasePanel_47/RateText $rateValue"
  echo "click $(page RateDetailCtrl DateRButton)"
  echo "wait 0.5"
  echo "expect-text $(page RateDetailCtrl DateText) $(heading "$today")"
  echo "back"
  echo "wait 1"
  echo "click BpButton"
  echo "wait 1"
  echo "click $(page BpDetailCtrl LDateButton)"
  echo "wait 0.5"
  echo "expect-text $(page BpDetailCtrl DateText) $(heading "$yesterday")"
  echo "expect-text BpDataScrollView/Content/BasePanel_$k/BpText $(field "$bp" H)/$(field "$bp" L)"
  echo "click $(page BpDetailCtrl DateRButton)"
  echo "wait 0.5"
  echo "expect-text $(page BpDetailCtrl DateText) $(heading "$today")"
  echo "back"
  echo "wait 1"
  echo "click SleepButton"
  echo "wait 1"
  echo "expect-text $(page SleepDetailCtrl DateText) $(heading "$yesterday")"
  echo "expect-text SleepRangeText $rangeYesterday"
  echo "click $(page SleepDetailCtrl LDateButton)"
  echo "wait 0.5"
  echo "expect-text $(page SleepDetailCtrl DateText) $(heading "$before")"
  echo "expect-text SleepRangeText $rangeBefore"
  echo "click $(page SleepDetailCtrl DateRButton)"
  echo "wait 0.5"
  echo "expect-text $(page SleepDetailCtrl DateText) $(heading "$yesterday")"
  echo "expect-text SleepRangeText $rangeYesterday"
  echo "back"
  echo "wait 1"
  echo "expect-active TopCtrl"
  echo "expect-inactive SleepDetailCtrl"
  echo "quit"
} >"$work/walk.nvs"
cd "$work"
exec "$app" --headless --lang en --data-dir "$work/data" --script "$work/walk.nvs"
