# Runs one scenario of norvane-cli and checks its exit status and output.
#   cmake -DCLI=<norvane-cli> -DCASE=<name> -DDATA=<folder of beat files> -DWORK=<scratch folder> -P RunCli.cmake
# Every run gets a fresh folder of its own (also its XDG_DATA_HOME), removed at the end when the
# scenario passed and kept for a look when it failed.

cmake_minimum_required(VERSION 3.25)

foreach(var CLI CASE DATA WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "RunCli.cmake: -D${var}=... is required")
  endif()
endforeach()

string(RANDOM LENGTH 12 ALPHABET "0123456789abcdefghijklmnopqrstuvwxyz" suffix)
set(TMP "${WORK}/${CASE}-${suffix}")
file(REMOVE_RECURSE "${TMP}")
file(MAKE_DIRECTORY "${TMP}")

# Functions, not macros: a macro would evaluate the escapes of its regex arguments twice.
set_property(GLOBAL PROPERTY NV_CLI_FAILURES "")
function(fail text)
  set_property(GLOBAL APPEND_STRING PROPERTY NV_CLI_FAILURES "  ${text}\n")
endfunction()

# run(<input file or "">, args...): sets RC, OUT, ERR.
# WRAP, when set, is a command line put before the executable (to run it with fewer rights).
function(run input)
  if(NOT input)
    file(WRITE "${TMP}/empty-input.txt" "")
    set(input "${TMP}/empty-input.txt")
  endif()
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env "XDG_DATA_HOME=${TMP}/xdg" ${WRAP} "${CLI}" ${ARGN}
    INPUT_FILE "${input}"
    RESULT_VARIABLE rc
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    TIMEOUT 120)
  set(RC "${rc}" PARENT_SCOPE)
  set(OUT "${out}" PARENT_SCOPE)
  set(ERR "${err}" PARENT_SCOPE)
  string(REPLACE ";" " " shown "${ARGN}")
  set(LAST "norvane-cli ${shown}" PARENT_SCOPE)
endfunction()

function(expect_rc want)
  if(NOT "${RC}" STREQUAL "${want}")
    fail("${LAST}: exit status ${RC}, expected ${want}")
  endif()
endfunction()

# expect_match(<OUT|ERR> <regex>...): each regex must match somewhere in that stream.
function(expect_match stream)
  foreach(re ${ARGN})
    if(NOT "${${stream}}" MATCHES "${re}")
      fail("${LAST}: ${stream} does not match \"${re}\"")
    endif()
  endforeach()
endfunction()

function(expect_no_match stream)
  foreach(re ${ARGN})
    if("${${stream}}" MATCHES "${re}")
      fail("${LAST}: ${stream} matches \"${re}\", which it must not")
    endif()
  endforeach()
endfunction()

# The lines of OUT that match `re`, as a list.
function(lines_matching re outvar)
  string(REPLACE ";" "\\;" text "${OUT}")
  string(REPLACE "\n" ";" lines "${text}")
  set(found "")
  foreach(line IN LISTS lines)
    if(line MATCHES "${re}")
      list(APPEND found "${line}")
    endif()
  endforeach()
  set(${outvar} "${found}" PARENT_SCOPE)
endfunction()

# Root passes over file modes; without these capabilities it meets them like anyone. Sets WRAP
# for the runs that follow, until it is cleared.
macro(without_root_rights)
  execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(uid STREQUAL "0")
    find_program(SETPRIV setpriv REQUIRED)
    set(WRAP "${SETPRIV}" --inh-caps=-dac_override,-dac_read_search,-fowner
      --bounding-set=-dac_override,-dac_read_search,-fowner)
  endif()
endmacro()

set(STRESS_ARGS stress --age 30 --sex male)

if(CASE STREQUAL "stress_points")
  # Sixteen beats: the first stress point belongs to the eighth beat, then one per beat.
  run("${DATA}/beats-sixteen.txt" ${STRESS_ARGS})
  expect_rc(0)
  lines_matching("^[0-9]+\\.[0-9][0-9][0-9] [0-9.]+ (Relax|Lo|Mid|Hi)$" points)
  set(want_points "6.809 61 Mid;7.793 60 Mid;8.793 61 Mid;9.776 70 Hi;10.633 85 Hi;11.339 100 Hi;11.939 66 Hi;12.848 62 Hi;13.816 75 Hi")
  if(NOT "${points}" STREQUAL "${want_points}")
    fail("${LAST}: stress points\n    ${points}\n  expected\n    ${want_points}")
  endif()
  expect_match(OUT "(^|\n)9 stress points" "\nRelax 0\\.00 %\n" "\nLo 0\\.00 %\n" "\nMid 33\\.33 %\n" "\nHi 66\\.67 %\n")
  expect_no_match(OUT "fewer than eight")
  # The percentages come last, in this order.
  expect_match(OUT "Relax [0-9.]+ %\nLo [0-9.]+ %\nMid [0-9.]+ %\nHi [0-9.]+ %\n$")

elseif(CASE STREQUAL "stress_few_beats")
  run("${DATA}/beats-three.txt" ${STRESS_ARGS})
  expect_rc(0)
  expect_match(OUT "fewer than eight beats \\(3 read\\)")
  expect_no_match(OUT "%" "Relax|Mid|Hi")
  # No beats at all is the same case, not an error.
  run("" ${STRESS_ARGS})
  expect_rc(0)
  expect_match(OUT "fewer than eight beats \\(0 read\\)")

elseif(CASE STREQUAL "stress_malformed_line")
  run("${DATA}/beats-malformed.txt" ${STRESS_ARGS})
  expect_rc(1)
  expect_match(ERR "line 3" "0\\.857 seventy")
  # Nothing is analysed from input that holds a bad line.
  expect_no_match(OUT "[A-Za-z]")

elseif(CASE STREQUAL "usage_errors")
  set(cases
    "stress --age 30"
    "stress --sex male"
    "stress --age thirty --sex male"
    "stress --age -1 --sex male"
    "stress --age 30 --sex other"
    "stress --age 30 --sex male extra"
    "stress --age"
    "day"
    "day 2024-13-01"
    "day 2024-01-01 2024-01-02"
    "load surplus"
    "no-such-command")
  foreach(c IN LISTS cases)
    separate_arguments(args UNIX_COMMAND "${c}")
    run("" ${args} --data-dir "${TMP}/data")
    expect_rc(2)
    expect_match(ERR "norvane-cli")
    expect_match(ERR "usage:|unknown command")
  endforeach()
  # --help is not a usage error.
  run("" stress --help)
  expect_rc(0)
  expect_match(OUT "usage: norvane-cli stress")
  if(EXISTS "${TMP}/data/nv_daily.db")
    fail("a refused command left a band database behind")
  endif()

elseif(CASE STREQUAL "load_then_trend")
  run("" load --data-dir "${TMP}/data")
  expect_rc(0)
  string(TIMESTAMP today "%Y-%m-%d" UTC)
  foreach(measure steps heart-rate blood-pressure sleep stress)
    foreach(period week month year)
      # Simulated loads bring steps and rates for today; the other measures may be empty.
      run("" trend ${measure} ${period} ${today} --data-dir "${TMP}/data" --lang en_GB)
      expect_rc(0)
      if(NOT OUT MATCHES "^${measure} ${period} [0-9-]+ to [0-9-]+\n([0-9]+ days? with data|No data in this period)\n"
          OR (measure MATCHES "steps|heart-rate" AND OUT MATCHES "No data"))
        fail("${LAST}: no days with data:\n${OUT}")
      endif()
    endforeach()
  endforeach()
  # A week starts on the language's first day: Monday in Britain, Sunday in the United States.
  run("" trend steps week 2027-01-01 --data-dir "${TMP}/data" --lang en_GB)
  expect_match(OUT "^steps week 2026-12-28 to 2027-01-03\n")
  run("" trend steps week 2027-01-01 --data-dir "${TMP}/data" --lang en_US)
  expect_match(OUT "^steps week 2026-12-27 to 2027-01-02\n")
  run("" trend steps year 1990-01-01 --data-dir "${TMP}/data" --lang en)
  expect_rc(0)
  expect_match(OUT "^steps year 1990-01-01 to 1990-12-31\nNo data in this period\n$")
  run("" trend steps year 1990-01-01 --data-dir "${TMP}/data" --lang ja_JP)
  expect_match(OUT "\nこの期間のデータはありません\n$")
  run("" trend steps month ${today} --data-dir "${TMP}/data" --lang english --tab distance)
  expect_rc(0)
  expect_match(OUT "\nTotal: [0-9.,]+ km\nDaily average: [0-9.,]+ km\n")
  run("" trend steps fortnight ${today} --data-dir "${TMP}/data")
  expect_rc(2)
  run("" trend pulse week ${today} --data-dir "${TMP}/data")
  expect_rc(2)
  run("" trend steps week 2026-02-30 --data-dir "${TMP}/data")
  expect_rc(2)
  run("" trend steps week ${today} --data-dir "${TMP}/data" --lang klingon)
  expect_rc(2)
  run("" trend steps week ${today} --data-dir "${TMP}/data" --tab floors)
  expect_rc(2)
  run("" trend weight week ${today} --data-dir "${TMP}/empty")
  expect_rc(1)
elseif(CASE STREQUAL "load_then_day")
  string(TIMESTAMP before "%Y-%m-%d" UTC)
  run("" load --data-dir "${TMP}/data")
  string(TIMESTAMP after "%Y-%m-%d" UTC)
  expect_rc(0)
  set(day_re "^([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])  +([0-9]+) five-minute records +([0-9]+) steps +([0-9]+) sleep records$")
  lines_matching("${day_re}" days)
  list(LENGTH days count)
  if(NOT count EQUAL 5)
    fail("${LAST}: ${count} dated lines, expected 5:\n${OUT}")
  endif()
  set(dates "")
  foreach(line IN LISTS days)
    string(REGEX MATCH "${day_re}" _ "${line}")
    list(APPEND dates "${CMAKE_MATCH_1}")
    set(records_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
    set(steps_${CMAKE_MATCH_1} "${CMAKE_MATCH_3}")
    set(sleep_${CMAKE_MATCH_1} "${CMAKE_MATCH_4}")
  endforeach()
  list(REMOVE_DUPLICATES dates)
  list(LENGTH dates distinct)
  if(NOT distinct EQUAL count)
    fail("${LAST}: a date is printed twice:\n${OUT}")
  endif()
  list(SORT dates ORDER DESCENDING)
  list(GET dates 0 today)
  if(NOT today STREQUAL before AND NOT today STREQUAL after)
    fail("${LAST}: newest loaded date ${today} is not today (${after})")
  endif()

  run("" day "${today}" --data-dir "${TMP}/data")
  expect_rc(0)
  expect_match(OUT
    "Day ${today} in "
    "\nFive-minute records \\(${records_${today}}\\)\n"
    "\nSleep records \\(${sleep_${today}}\\)\n"
    "\nHalf-hour heart rate \\([0-9]+\\)\n"
    "\nHalf-hour blood pressure \\([0-9]+\\)\n"
    "\nHalf-hour activity \\([0-9]+\\)\n"
    "\nTotals: ${steps_${today}} steps, ")
  # The records of the first section in their text form, each of today.
  string(FIND "${OUT}" "\nFive-minute records" from)
  string(FIND "${OUT}" "\nSleep records" to)
  math(EXPR length "${to} - ${from}")
  string(SUBSTRING "${OUT}" ${from} ${length} OUT)
  string(REPLACE "-" "/" slashed "${today}")
  lines_matching("^  DT:${slashed} [0-9][0-9]:[0-9][0-9]:[0-9][0-9] R:[0-9]+ ST:[0-9]+ " records)
  list(LENGTH records shown)
  if(NOT shown EQUAL records_${today})
    fail("${LAST}: ${shown} five-minute record lines, expected ${records_${today}}")
  endif()

elseif(CASE STREQUAL "day_empty_folder")
  file(MAKE_DIRECTORY "${TMP}/data")
  run("" day 2024-05-01 --data-dir "${TMP}/data")
  expect_rc(1)
  expect_match(ERR "no band database")
  file(GLOB left "${TMP}/data/*")
  if(left)
    fail("${LAST}: refusing left files behind: ${left}")
  endif()

elseif(CASE STREQUAL "load_unwritable_folder")
  file(MAKE_DIRECTORY "${TMP}/data")
  file(CHMOD "${TMP}/data" DIRECTORY_PERMISSIONS OWNER_READ OWNER_EXECUTE)
  without_root_rights()
  run("" load --data-dir "${TMP}/data")
  set(WRAP "")
  file(CHMOD "${TMP}/data" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  expect_rc(1)
  expect_match(ERR "${TMP}/data/nv_daily.db" "cannot be created" "Permission denied" "extended code")
  expect_no_match(ERR "Success")
  expect_no_match(OUT "five-minute records")
  # Writable again: the same command loads.
  run("" load --data-dir "${TMP}/data")
  expect_rc(0)
  expect_match(OUT "load: 5 days")

elseif(CASE STREQUAL "load_damaged_database")
  run("" load --data-dir "${TMP}/data")
  expect_rc(0)
  file(WRITE "${TMP}/data/nv_daily.db" "this is no database, only some text that took its place")
  run("" load --data-dir "${TMP}/data")
  expect_rc(1)
  expect_match(ERR "${TMP}/data/nv_daily.db is damaged" "SQLITE_NOTADB" "kept as .*nv_daily.db.corrupt-[0-9]+-[0-9]+")
  expect_match(OUT "load: 5 days")
  file(GLOB aside "${TMP}/data/nv_daily.db.corrupt-*")
  list(LENGTH aside kept)
  if(NOT kept EQUAL 1)
    fail("${LAST}: ${kept} files set aside, expected 1")
  else()
    file(READ "${aside}" text)
    if(NOT text STREQUAL "this is no database, only some text that took its place")
      fail("${LAST}: the damaged file was not kept as it was")
    endif()
  endif()
  lines_matching("^[0-9-]+  +0 five-minute records" empty)
  if(empty)
    fail("${LAST}: days without records after the fresh file was filled: ${empty}")
  endif()
  # The fresh file is whole: the next load has nothing to report.
  run("" load --data-dir "${TMP}/data")
  expect_rc(0)
  expect_no_match(ERR "damaged")

elseif(CASE STREQUAL "messages")
  # Each refusal names the bad value and what is allowed: "args|regex of standard error".
  set(cases
    "dummy --years 0|--years wants a whole number from 1 to 100, not \"0\""
    "dummy --years abc|--years wants a whole number from 1 to 100, not \"abc\""
    "dummy --years 101|--years wants a whole number from 1 to 100, not \"101\""
    "dummy --years=7x|--years wants a whole number from 1 to 100, not \"7x\""
    "dummy --log=yes|--log takes no value"
    "day 2027-02-30|\"2027-02-30\": the day 30 is out of range 01 to 28 for 2027-02"
    "day 2024-02-30|the day 30 is out of range 01 to 29 for 2024-02"
    "day 2024-13-01|\"2024-13-01\": the month 13 is out of range 01 to 12"
    "day 0000-01-01|the year 0 is out of range"
    "day 2024-1-01|\"2024-1-01\" is not a date as YYYY-MM-DD"
    "day yesterday|\"yesterday\" is not a date as YYYY-MM-DD"
    "day 2024-01-01 2024-01-02|unexpected argument '2024-01-02'"
    "day 2024-01-01 --data-dir=|--data-dir needs a value")
  foreach(c IN LISTS cases)
    string(FIND "${c}" "|" bar)
    string(SUBSTRING "${c}" 0 ${bar} line)
    math(EXPR from "${bar} + 1")
    string(SUBSTRING "${c}" ${from} -1 want)
    separate_arguments(args UNIX_COMMAND "${line}")
    run("" ${args})
    expect_rc(2)
    string(REGEX REPLACE "([][.*+?()^$])" "\\\\\\1" want_re "${want}")
    expect_match(ERR "${want_re}")
  endforeach()
  # --opt=value is the same as --opt value.
  run("" load "--data-dir=${TMP}/data")
  expect_rc(0)
  string(TIMESTAMP today "%Y-%m-%d" UTC)
  run("" day ${today} "--data-dir=${TMP}/data")
  expect_rc(0)
  expect_match(OUT "Day ${today} in ${TMP}/data/nv_daily.db" "\nTotals: [0-9]+ steps, largest half hour [0-9]+ steps, [0-9.]+ kcal, [0-9.]+ km\n")

elseif(CASE STREQUAL "data_folder_is_file")
  file(WRITE "${TMP}/data" "a file where the data folder should be")
  foreach(command "day 2024-05-01" "stress-history" "load" "dummy --years 1")
    separate_arguments(args UNIX_COMMAND "${command}")
    run("" ${args} --data-dir "${TMP}/data")
    expect_rc(1)
    expect_match(ERR "the data folder ${TMP}/data is a file, not a folder")
    expect_no_match(ERR "run norvane-cli load")
  endforeach()

elseif(CASE STREQUAL "readers_damaged_database")
  # A listing reports a damaged file by name and leaves it as it is; it never prints "none".
  run("" load --data-dir "${TMP}/data")
  expect_rc(0)
  file(WRITE "${TMP}/data/nv_daily.db" "this is no database, only some text that took its place")
  foreach(command "day 2024-05-01" "stress-history")
    separate_arguments(args UNIX_COMMAND "${command}")
    run("" ${args} --data-dir "${TMP}/data")
    expect_rc(1)
    expect_match(ERR "the database ${TMP}/data/nv_daily.db is damaged" "SQLITE_NOTADB" "left as it is")
    expect_no_match(OUT "none|0 stress checks")
  endforeach()
  file(GLOB aside "${TMP}/data/nv_daily.db.corrupt-*")
  if(aside)
    fail("a listing moved the damaged file aside: ${aside}")
  endif()
  file(READ "${TMP}/data/nv_daily.db" text)
  if(NOT text STREQUAL "this is no database, only some text that took its place")
    fail("a listing changed the damaged file")
  endif()

elseif(CASE STREQUAL "readers_read_only_folder")
  # A folder that cannot be written still lists what it holds.
  run("" load --data-dir "${TMP}/data")
  expect_rc(0)
  string(TIMESTAMP today "%Y-%m-%d" UTC)
  file(CHMOD "${TMP}/data" DIRECTORY_PERMISSIONS OWNER_READ OWNER_EXECUTE)
  without_root_rights()
  run("" day ${today} --data-dir "${TMP}/data")
  set(day_out "${OUT}")
  expect_rc(0)
  expect_match(OUT "\nFive-minute records \\([1-9][0-9]*\\)\n")
  run("" stress-history --data-dir "${TMP}/data")
  expect_rc(0)
  expect_match(OUT "0 stress checks")
  run("" export --data-dir "${TMP}/data" --out "${TMP}/exported")
  expect_rc(0)
  expect_match(OUT "five_minute_records.csv: [1-9][0-9]* rows")
  set(WRAP "")
  file(CHMOD "${TMP}/data" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

elseif(CASE STREQUAL "load_full_small_block_disk")
  # A file system of 1 KiB blocks (the default for small volumes) with a few dozen KiB free: the
  # log's index must not be a sparse mapping, whose first store on a full disk is SIGBUS.
  execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
  find_program(MKFS mkfs.ext4 PATHS /sbin /usr/sbin)
  find_program(MOUNT mount)
  find_program(UMOUNT umount)
  find_program(FALLOCATE fallocate)
  if(NOT uid STREQUAL "0" OR NOT MKFS OR NOT MOUNT OR NOT FALLOCATE)
    message("SKIPPED: mounting a loop file system needs root, mkfs.ext4, mount and fallocate")
    file(REMOVE_RECURSE "${TMP}")
    return()
  endif()
  # From just past the 44 KiB the band database's template takes.
  foreach(free 48 52 56 60 64 68 72)
    set(mnt "${TMP}/mnt-${free}")
    file(MAKE_DIRECTORY "${mnt}")
    execute_process(COMMAND truncate -s 4M "${TMP}/disk-${free}.img")
    execute_process(COMMAND "${MKFS}" -q -b 1024 -m 0 -F "${TMP}/disk-${free}.img" RESULT_VARIABLE mkfs_rc)
    execute_process(COMMAND "${MOUNT}" -o loop "${TMP}/disk-${free}.img" "${mnt}" RESULT_VARIABLE mount_rc
      ERROR_VARIABLE mount_err)
    if(NOT mkfs_rc EQUAL 0 OR NOT mount_rc EQUAL 0)
      message("SKIPPED: this machine cannot mount a loop file system: ${mount_err}")
      file(REMOVE_RECURSE "${TMP}")
      return()
    endif()
    execute_process(COMMAND df -B1024 --output=avail "${mnt}" OUTPUT_VARIABLE avail)
    string(REGEX MATCH "[0-9]+[ \n]*$" avail "${avail}")
    string(STRIP "${avail}" avail)
    math(EXPR fill "${avail} - ${free}")
    execute_process(COMMAND "${FALLOCATE}" -l "${fill}KiB" "${mnt}/filler")
    run("" load --data-dir "${mnt}/data")
    execute_process(COMMAND "${UMOUNT}" "${mnt}")
    set(LAST "${LAST} (${free} KiB free)")
    expect_rc(1)
    expect_match(ERR "the disk holding [^\n]*nv_daily.db is full")
    expect_no_match(ERR "cannot be created, opened or written" "Input/output error")
    # Told once however many statements met the full disk.
    string(REGEX MATCHALL "the disk holding" told "${ERR}")
    list(LENGTH told times)
    if(NOT times EQUAL 1)
      fail("${LAST}: the full disk was told ${times} times")
    endif()
  endforeach()

elseif(CASE STREQUAL "export_import")
  run("" load --data-dir "${TMP}/a")
  expect_rc(0)
  run("" export --data-dir "${TMP}/a" --out "${TMP}/e1")
  expect_rc(0)
  expect_match(OUT "five_minute_records.csv: [1-9][0-9]* rows" "profile.csv: 1 rows" "exported to ")
  lines_matching("five_minute_records.csv" counted)
  string(REGEX MATCH "[0-9]+" rows "${counted}")
  foreach(f README.txt five_minute_records.csv sleep_records.csv stress_checks.csv stress_check_beats.csv weights.csv profile.csv)
    if(NOT EXISTS "${TMP}/e1/${f}")
      fail("the export has no ${f}")
    endif()
  endforeach()
  run("" export --data-dir "${TMP}/a" --out "${TMP}/e1")
  expect_rc(1)
  expect_match(ERR "already exists and is not an empty folder")
  foreach(bad "--from;2024-13-01" "--to;yesterday" "--from;2024-07-02;--to;2024-07-01")
    run("" export --data-dir "${TMP}/a" --out "${TMP}/bad" ${bad})
    expect_rc(2)
  endforeach()
  run("" export --data-dir "${TMP}/a")
  expect_rc(2)
  expect_match(ERR "--out PATH is required")

  run("" import --data-dir "${TMP}/b" "${TMP}/e1")
  expect_rc(0)
  expect_match(OUT "five_minute_records.csv: ${rows} added, 0 skipped, 0 refused")
  run("" import --data-dir "${TMP}/b" "${TMP}/e1")
  expect_rc(0)
  expect_match(OUT "five_minute_records.csv: 0 added, ${rows} skipped, 0 refused" "profile.csv: 0 added, 1 skipped")
  run("" export --data-dir "${TMP}/b" --out "${TMP}/e2")
  expect_rc(0)
  foreach(f five_minute_records.csv sleep_records.csv stress_checks.csv stress_check_beats.csv weights.csv profile.csv)
    file(READ "${TMP}/e1/${f}" one HEX)
    file(READ "${TMP}/e2/${f}" two HEX)
    if(NOT one STREQUAL two)
      fail("${f} differs after export, import and export")
    endif()
  endforeach()

  # A malformed file is refused with its name, line and column; the other files still go in.
  file(MAKE_DIRECTORY "${TMP}/e3")
  file(COPY "${TMP}/e1/sleep_records.csv" DESTINATION "${TMP}/e3")
  file(WRITE "${TMP}/e3/five_minute_records.csv"
    "time,heart_rate_bpm,steps,sport,systolic_mmhg,diastolic_mmhg,calories_kcal,distance\r\n"
    "2024-07-01T10:00:00+00:00,72,100,5,120,80,1.5,0.25\r\n"
    "2024-07-01T10:05:00+00:00,72,100,5,120,80,\"1,5\",0.25\r\n")
  run("" import --data-dir "${TMP}/c" "${TMP}/e3")
  expect_rc(1)
  expect_match(ERR "five_minute_records.csv: line 3, column 43: calories_kcal: '1,5' is not a number with a '.' decimal point; the file is refused and nothing of it is stored")
  expect_match(OUT "sleep_records.csv: [1-9][0-9]* added")
  run("" export --data-dir "${TMP}/c" --out "${TMP}/e4")
  expect_match(OUT "five_minute_records.csv: 0 rows")
  run("" import --data-dir "${TMP}/c" "${TMP}/nothing-here")
  expect_rc(1)
  expect_match(ERR "is not a folder")
  run("" import --data-dir "${TMP}/c")
  expect_rc(2)

elseif(CASE STREQUAL "backup_restore")
  run("" load --data-dir "${TMP}/a")
  expect_rc(0)
  run("" backup --data-dir "${TMP}/a")
  expect_rc(0)
  # A load makes only the band database; the weight database comes with the first weight.
  expect_match(OUT "nv_daily.db.backup-v4-[0-9]+-[0-9]+")
  expect_no_match(OUT "body_fat_scale.db")
  string(REGEX MATCH "nv_daily.db.backup-v4-[0-9-]+" name "${OUT}")
  run("" restore --data-dir "${TMP}/a")
  expect_rc(0)
  expect_match(OUT "${name}  nv_daily.db version 4, " "1 backups")
  # Four more: the newest three of each database are kept.
  foreach(i RANGE 4)
    run("" backup --data-dir "${TMP}/a")
  endforeach()
  file(GLOB kept "${TMP}/a/nv_daily.db.backup-*")
  list(LENGTH kept n)
  if(NOT n EQUAL 3)
    fail("${n} band backups kept, not 3")
  endif()
  list(GET kept 0 oldest)
  get_filename_component(name "${oldest}" NAME)
  # While another process holds the folder's lock (as the application does), nothing is restored.
  set(WRAP flock "${TMP}/a/norvane.lock")
  run("" restore --data-dir "${TMP}/a" "${name}")
  unset(WRAP)
  expect_rc(1)
  expect_match(ERR "the application is using")
  run("" restore --data-dir "${TMP}/a" "${name}")
  expect_rc(0)
  expect_match(OUT "restored nv_daily.db from ${name}")
  run("" day 2024-07-01 --data-dir "${TMP}/a")
  expect_rc(0)
  foreach(bad "../${name}" "nv_daily.db" "nv_daily.db.backup-v3-20240101-000000")
    run("" restore --data-dir "${TMP}/a" "${bad}")
    expect_rc(1)
    expect_match(ERR "no backup named")
  endforeach()
  run("" backup --data-dir "${TMP}/empty")
  expect_rc(1)
  expect_match(ERR "no database in")

else()
  message(FATAL_ERROR "RunCli.cmake: unknown case ${CASE}")
endif()

get_property(FAILURES GLOBAL PROPERTY NV_CLI_FAILURES)
if(FAILURES)
  message(FATAL_ERROR "${CASE} failed (folder kept: ${TMP}):\n${FAILURES}\nlast stdout:\n${OUT}\nlast stderr:\n${ERR}")
endif()
file(REMOVE_RECURSE "${TMP}")
