#!/bin/sh
# A scripted run of the executable over the week, month and year of every detail page, in English
# and Japanese: norvane-cli loads five days from the simulated band and imports a few weights and
# stress checks into a fresh data folder, norvane-cli trend gives the summary each page must show,
# and norvane opens each page from the top screen, chooses each period, compares the page's
# summary text with the tool's and photographs it (LANG-PAGE-PERIOD.png in WORK_DIR).
# usage: period_walk.sh NORVANE NORVANE_CLI WORK_DIR
set -eu
app="$1"
cli="$2"
work="$3"
rm -rf "$work"
mkdir -p "$work/data" "$work/import"
NORVANE_SIMULATED_BAND_SEED=1 "$cli" load --data-dir "$work/data" >"$work/load.txt"

today=$(date +%F)
yesterday=$(date -d "$today -1 day" +%F)
ago() { date -d "$today -$1 day" +%F; }
# Weights over this month and the last, and two stress checks, as an export would hold them.
imp="$work/import"
printf 'time,weight_kg,bmi,body_fat,muscle,body_water,bone_mass,subcutaneous_fat,bmr,protein,visceral_fat,body_age,impedance\r\n' >"$imp/weights.csv"
for d in 40 12 5 1; do
  printf '%sT07:00:00+00:00,%s,22.5,%s,50,55,2.5,15,1400,18,8,35,500\r\n' "$(ago $d)" "7$((d % 10)).4" "2$((d % 7)).5" >>"$imp/weights.csv"
done
printf 'time,score,beats,rmssd_ms,sdnn_ms,mean_hr_bpm\r\n%sT21:00:00+00:00,48.9,0,,,\r\n%sT08:30:00+00:00,61.0,0,,,\r\n' \
  "$(ago 2)" "$(ago 1)" >"$imp/stress_checks.csv"
"$cli" import --data-dir "$work/data" "$imp" >"$work/import.txt"
# The first-run pages are done; an account exists, so no registration page lies above the top screen.
printf '{"INITIAL_SETUP_END":1,"MAIL_ADDR":"walk@example.com","PRIVACY_POLICY_VERSION":2}\n' \
  >"$work/data/preferences.json"

# The tool's summary without its heading line, written as a script's TEXT ("\n" between lines).
summary() {
  m="$1" p="$2" d="$3" l="$4"
  shift 4
  "$cli" trend "$m" "$p" "$d" --data-dir "$work/data" --lang "$l" "$@" | tail -n +2 | sed -e 's/\\/\\\\/g' | awk 'NR > 1 { printf "%s", "\\n" } { printf "%s", $0 }'
}

# Each period of a page: chosen, its summary checked, photographed.
periods() {
  for period in week month year; do
    name=$(printf '%s' "$period" | sed 's/./\U&/')
    echo "click $1/PeriodSelect/${name}Button"
    echo "wait 0.5"
    printf 'expect-text %s/PeriodSummaryCard/PeriodSummaryCard_NVC_TOP_BG0/PeriodSummaryText %s\n' "$1" \
      "$(summary "$2" "$period" "$3" "$lang")"
    echo "screenshot $lang-$2-$period.png"
  done
}

for lang in en ja; do
  {
    echo "wait 1"
    echo "expect-active TopCtrl"
    # page, top-screen card, measure, the day the page opens on
    for row in "SportDetailCtrl SportButton steps $today" "RateDetailCtrl RateButton heart-rate $today" \
      "BpDetailCtrl BpButton blood-pressure $today" "SleepDetailCtrl SleepButton sleep $yesterday" \
      "WeightDetailCtrl WeightButton weight $today"; do
      set -- $row
      echo "click $2"
      echo "wait 1"
      echo "expect-active $1"
      periods "$1" "$3" "$4"
      # The activity page's other tabs sum their own figure.
      [ "$3" != steps ] || for tab in distance calories; do
        button=$([ "$tab" = distance ] && echo DistButton || echo CalButton)
        echo "click SportDetailCtrl/SportSelect/$button"
        echo "wait 0.5"
        printf 'expect-text SportDetailCtrl/PeriodSummaryCard/PeriodSummaryCard_NVC_TOP_BG0/PeriodSummaryText %s\n' \
          "$(summary steps year "$today" "$lang" --tab "$tab")"
        echo "screenshot $lang-$tab-year.png"
      done
      echo "click $1/PeriodSelect/DayButton"
      echo "wait 0.5"
      echo "back"
      echo "wait 1"
      echo "expect-active TopCtrl"
    done
    # The stress history, from the stress check's page.
    echo "click StressCheckButton"
    echo "wait 1"
    echo "click HistoryButton"
    echo "wait 1"
    echo "expect-active StressCheckHistory"
    periods StressCheckHistory stress "$today"
    # A year back holds no data at all.
    echo "click StressCheckHistory/MonthBar_NVC_TOP_BG0/DateButtonL"
    echo "wait 0.5"
    printf 'expect-text StressCheckHistory/PeriodSummaryCard/PeriodSummaryCard_NVC_TOP_BG0/PeriodSummaryText %s\n' "$(summary stress year "$(date -d "$today -1 year" +%F)" "$lang")"
    echo "quit"
  } >"$work/walk-$lang.nvs"
done
cd "$work"
"$app" --headless --lang en --stress-check on --data-dir "$work/data" --script "$work/walk-en.nvs"
exec "$app" --headless --lang ja --stress-check on --data-dir "$work/data" --script "$work/walk-ja.nvs"
