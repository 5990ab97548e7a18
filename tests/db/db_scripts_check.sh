#!/bin/bash
# Builds a fresh database from db/NNN_*.sql with isql-fb (embedded) and checks
# the facts the program relies on. Exit status 0 = all checks passed.
set -u

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
DBSRC="$ROOT/db"
WORK="$(mktemp -d /tmp/talmero_dbcheck.XXXXXX)"
DB="$WORK/x.fdb"
trap 'rm -rf "$WORK"' EXIT

ISQL="${ISQL:-isql-fb}"
FAILS=0
CHECKS=0

pass() { CHECKS=$((CHECKS + 1)); }
fail() { CHECKS=$((CHECKS + 1)); FAILS=$((FAILS + 1)); echo "FAIL: $*"; }

# Runs SQL from stdin on its own connection; prints result rows, one per line,
# blanks squeezed, headings and empty lines dropped.
run_sql() {
  { echo "SET HEADING OFF;"; cat; } \
    | "$ISQL" -q -bail -user SYSDBA "$DB" 2>"$WORK/err.raw" \
    | sed -e 's/[[:space:]]\+/ /g' -e 's/^ //' -e 's/ $//' | grep -v '^$'
  local rc="${PIPESTATUS[1]}"
  # isql reports an explicit ROLLBACK on stderr; that is not an error.
  grep -v '^Rolling back work\.$' "$WORK/err.raw" >"$WORK/err"
  return "$rc"
}

# expect NAME EXPECTED SQL: SQL must succeed and print exactly EXPECTED
# (rows joined with " | ").
expect() {
  local name="$1" want="$2" sql="$3" got
  got="$(printf '%s\n' "$sql" | run_sql | paste -sd'|' | sed 's/|/ | /g')"
  if [ -s "$WORK/err" ]; then
    fail "$name: statement failed: $(tr '\n' ' ' <"$WORK/err")"
  elif [ "$got" != "$want" ]; then
    fail "$name: expected [$want], got [$got]"
  else
    pass
  fi
}

# expect_error NAME PATTERN SQL: SQL must fail with an error matching PATTERN.
expect_error() {
  local name="$1" pattern="$2" sql="$3"
  if printf '%s\n' "$sql" | run_sql >/dev/null && [ ! -s "$WORK/err" ]; then
    fail "$name: statement succeeded but should have failed"
  elif ! grep -qiE -- "$pattern" "$WORK/err"; then
    fail "$name: wrong error: $(tr '\n' ' ' <"$WORK/err")"
  else
    pass
  fi
}

command -v "$ISQL" >/dev/null || { echo "isql-fb not found"; exit 2; }

# ---- Script files: the runner reads the version from the name and splits statements itself.
shopt -s nullglob
SCRIPTS=("$DBSRC"/[0-9][0-9][0-9]_*.sql)
[ "${#SCRIPTS[@]}" -ge 3 ] || { echo "FAIL: fewer than 3 schema scripts in $DBSRC"; exit 1; }

n=0
for f in "${SCRIPTS[@]}"; do
  n=$((n + 1))
  base="$(basename "$f")"
  # Versions must run 001, 002, ... without gaps or duplicates.
  if [ "$((10#${base:0:3}))" -ne "$n" ]; then
    fail "$base: expected version $(printf '%03d' "$n")"
  else
    pass
  fi
  # Things the runner does not handle or the conventions forbid.
  body="$(grep -v '^[[:space:]]*--' "$f")"
  if grep -qiE '^[[:space:]]*(COMMIT|ROLLBACK|CONNECT)\b|CREATE[[:space:]]+DATABASE' <<<"$body"; then
    fail "$base: contains COMMIT/ROLLBACK/CONNECT/CREATE DATABASE"
  else pass; fi
  if grep -q '/\*' "$f"; then fail "$base: block comment"; else pass; fi
  # A splitter that skips comment lines late or tracks quotes across them must not trip.
  if grep -qE "^[[:space:]]*--.*[;^']" "$f"; then fail "$base: terminator or quote in a comment"; else pass; fi
  if grep -q '"' <<<"$body"; then fail "$base: quoted identifier"; else pass; fi
  if grep -qiE '(^|[^A-Z_])N?CHAR[[:space:]]*\(' <<<"$body"; then fail "$base: CHAR column"; else pass; fi
  if grep -qE '[^[:space:]].*--' <<<"$body"; then
    # A trailing comment after code is fine only inside a string literal.
    if grep -E '[^[:space:]].*--' <<<"$body" | grep -vqE "'[^']*--[^']*'"; then
      fail "$base: trailing -- comment after code"
    else pass; fi
  else pass; fi
done

# ---- Build the database exactly in script order.
printf "CREATE DATABASE '%s' USER 'SYSDBA' DEFAULT CHARACTER SET UTF8;\n" "$DB" \
  | "$ISQL" -q >/dev/null 2>"$WORK/err" || { echo "FAIL: cannot create database: $(cat "$WORK/err")"; exit 1; }

for f in "${SCRIPTS[@]}"; do
  if ! "$ISQL" -q -bail -user SYSDBA -i "$f" "$DB" >"$WORK/out" 2>&1 || grep -q 'Statement failed' "$WORK/out"; then
    echo "FAIL: $(basename "$f") did not apply:"; cat "$WORK/out"; exit 1
  fi
done

# ---- Objects and conventions.
expect "charset is UTF8" "UTF8" \
  "SELECT TRIM(RDB\$CHARACTER_SET_NAME) FROM RDB\$DATABASE;"
expect "no mixed-case or quoted names" "0" \
  "SELECT COUNT(*) FROM RDB\$RELATIONS WHERE RDB\$SYSTEM_FLAG = 0 AND RDB\$RELATION_NAME <> UPPER(RDB\$RELATION_NAME);"
expect "no CHAR columns in our tables" "0" \
  "SELECT COUNT(*) FROM RDB\$RELATION_FIELDS RF JOIN RDB\$FIELDS F ON F.RDB\$FIELD_NAME = RF.RDB\$FIELD_SOURCE
   JOIN RDB\$RELATIONS R ON R.RDB\$RELATION_NAME = RF.RDB\$RELATION_NAME
   WHERE R.RDB\$SYSTEM_FLAG = 0 AND F.RDB\$FIELD_TYPE = 14;"
expect "key sequences and GANACAG_3 exist" "6" \
  "SELECT COUNT(*) FROM RDB\$GENERATORS WHERE RDB\$GENERATOR_NAME IN
   ('GK_TANA_ANAGRAFICHE','GK_TANACAG','GK_TANAPER_PERSONALE','GK_TSED_SEDI','GK_TANS_ANNISCOLAST','GANACAG_3');"
expect "LPAD/RPAD left to the built-ins" "0" \
  "SELECT COUNT(*) FROM RDB\$FUNCTIONS WHERE RDB\$FUNCTION_NAME IN ('LPAD','RPAD');"
expect "scripts leave the version table to the runner" "0" \
  "SELECT COUNT(*) FROM TYSCV_SCHEMAVERSIONE;"

# ---- TOREMIN and TMIN_MINUTI.
expect "TOREMIN has 1441 rows 0..1440" "1441 0 1440" \
  "SELECT COUNT(*), MIN(IOREMINID), MAX(IOREMINID) FROM TOREMIN;"
expect "TOREMIN texts" "00.00 | 00.05 | 00.59 | 01.00 | 02.05 | 13.30 | 23.59 | 24.00" \
  "SELECT SOREMINSDESC FROM TOREMIN WHERE IOREMINID IN (0, 5, 59, 60, 125, 810, 1439, 1440) ORDER BY IOREMINID;"
expect "TOREMIN hour and minute add up to the key" "0" \
  "SELECT COUNT(*) FROM TOREMIN WHERE IOREID * 60 + IMINID <> IOREMINID OR IMINID NOT BETWEEN 0 AND 59;"
expect "TOREMIN text agrees with hour and minute" "0" \
  "SELECT COUNT(*) FROM TOREMIN WHERE CHAR_LENGTH(SOREMINSDESC) <> 5
     OR CAST(SUBSTRING(SOREMINSDESC FROM 1 FOR 2) AS INTEGER) <> IOREID
     OR CAST(SUBSTRING(SOREMINSDESC FROM 4 FOR 2) AS INTEGER) <> IMINID
     OR SUBSTRING(SOREMINSDESC FROM 3 FOR 1) <> '.';"
expect "TMIN_MINUTI 0..59" "60 0 59" \
  "SELECT COUNT(*), MIN(IMINID), MAX(IMINID) FROM TMIN_MINUTI;"
expect "TMIN_MINUTI texts and order" "0 0 | 15 15 | 59 59" \
  "SELECT SMINLDESC, IMINSEQ FROM TMIN_MINUTI WHERE IMINID IN (0, 15, 59) ORDER BY IMINID;"
expect "every TOREMIN minute joins TMIN_MINUTI" "0" \
  "SELECT COUNT(*) FROM TOREMIN O LEFT JOIN TMIN_MINUTI M ON M.IMINID = O.IMINID WHERE M.IMINID IS NULL;"

# ---- Weekdays and months.
expect "seven weekdays" "7" "SELECT COUNT(*) FROM TGIO_GIORNI;"
expect "weekday names in display order" "LUNEDI LUN | MARTEDI MAR | MERCOLEDI MER | GIOVEDI GIO | VENERDI VEN | SABATO SAB | DOMENICA DOM" \
  "SELECT SGIOLDESC, SGIOSDESC FROM TGIO_GIORNI ORDER BY IGIOSEQ;"
# 1 Sept 2024 is a Sunday, 2 Sept a Monday: the join the statements use.
expect "server weekday + 1 finds the day" "DOMENICA | LUNEDI | SABATO" \
  "SELECT G.SGIOLDESC FROM TGIO_GIORNI G JOIN (
     SELECT DATE '2024-09-01' AS D FROM RDB\$DATABASE UNION ALL
     SELECT DATE '2024-09-02' FROM RDB\$DATABASE UNION ALL
     SELECT DATE '2024-09-07' FROM RDB\$DATABASE) X ON G.IGIOID = EXTRACT(WEEKDAY FROM X.D) + 1
   ORDER BY X.D;"
expect "twelve months" "12 Gennaio Settembre Dicembre" \
  "SELECT COUNT(*), MAX(CASE WHEN IMESID = 1 THEN SMESLDESC END), MAX(CASE WHEN IMESID = 9 THEN SMESLDESC END),
          MAX(CASE WHEN IMESID = 12 THEN SMESLDESC END) FROM TMES_MESE;"

# ---- Categories, sites, parameters.
expect "six categories, 3 is staff" "6 Personale" \
  "SELECT COUNT(*), MAX(CASE WHEN ICAGID = 3 THEN SCAGSDESCZARORADA END) FROM TCAG_ANACATEG;"
expect "ServerDate statement returns today" "$(date +%F)" \
  "SELECT FIRST 1 CURRENT_DATE AS DATA_SERVER FROM TSED_SEDI;"
expect "parameters seeded" "8" "SELECT COUNT(*) FROM TYPRV_PARAMVALORI;"
expect "parameter values" "9 | / | <null> | <null>" \
  "SELECT COALESCE(SYPRVVALUE, '<null>') FROM TYPRV_PARAMVALORI
   WHERE UPPER(SYPRVNAME) IN ('ZETP_MESE', 'QZP_DATESEPARATOR', 'QZUP_DWGID', 'QZUP_ANSID')
   ORDER BY CASE UPPER(SYPRVNAME) WHEN 'ZETP_MESE' THEN 1 WHEN 'QZP_DATESEPARATOR' THEN 2 WHEN 'QZUP_DWGID' THEN 3 ELSE 4 END;"
expect "caption with apostrophe" "Mese di inizio dell'anno lavorativo ZET 2" \
  "SELECT SYPRVCAPTION, SYPRVAPPL, IYPRVKIND FROM TYPRV_PARAMVALORI WHERE SYPRVNAME = 'ZETP_Mese';"
expect_error "parameter names unique without regard to case" "unique|duplicate" \
  "INSERT INTO TYPRV_PARAMVALORI (SYPRVNAME, SYPRVAPPL) VALUES ('zetp_mese', 'ZET');"
expect_error "parameter kind limited to 0..2" "CK_TYPRV_KIND" \
  "INSERT INTO TYPRV_PARAMVALORI (SYPRVNAME, SYPRVAPPL, IYPRVKIND) VALUES ('X_KIND', 'QZ', 3);"

# ---- Keys.
expect "two draws give two increasing keys" "1 | 2" \
  "SELECT L_ICNTID FROM PYSETGETID('TANA_ANAGRAFICHE', 0);
   SELECT L_ICNTID FROM PYSETGETID('TANA_ANAGRAFICHE', 0);"
expect "mode 1, lower case and trailing blank reach the same counter" "3 | 4" \
  "SELECT L_ICNTID FROM PYSETGETID('tana_anagrafiche ', 1);
   SELECT L_ICNTID FROM PYSETGETID(' TANA_ANAGRAFICHE', 0);"
expect "seeded site key is not drawn again" "1" \
  "SELECT CASE WHEN L_ICNTID > (SELECT MAX(ISEDID) FROM TSED_SEDI) THEN 1 ELSE 0 END FROM PYSETGETID('TSED_SEDI', 0);"
expect "new key inside the INSERT, server time as a day" "1 ROSSI 1" \
  "INSERT INTO TANA_ANAGRAFICHE (IANAID, SANACOGNOME, SANANOME)
     VALUES ((SELECT L_ICNTID FROM PYSETGETID('TANA_ANAGRAFICHE', 0)), 'ROSSI', 'MARIO');
   INSERT INTO TANACAG (IANACAGID, IANAID, ICAGID, SANACAGCODE, DSTART)
     VALUES ((SELECT L_ICNTID FROM PYSETGETID('TANACAG', 0)),
             (SELECT MAX(IANAID) FROM TANA_ANAGRAFICHE), 3,
             LPAD((SELECT LOC_IYGENVALUE FROM PYSETGETGENID('GANACAG_3', 0)), 10, '0'),
             (SELECT SERVERDATE FROM PYGETSERVERTIMESTAMP));
   COMMIT;
   SELECT C.IANACAGID, A.SANACOGNOME, CASE WHEN C.DSTART = CURRENT_DATE AND C.SANACAGCODE = '0000000001' THEN 1 ELSE 0 END
     FROM TANACAG C JOIN TANA_ANAGRAFICHE A ON A.IANAID = C.IANAID;"
expect_error "staff record needs its category row" "FOREIGN KEY|FK_TANAPER_ANACAG" \
  "INSERT INTO TANAPER_PERSONALE (IANAPERID, IANACAGID, ISTABTALMEROID) VALUES (1, 999, 1);"
expect "a rolled-back draw is not handed out again" "1 | 2" \
  "SET TRANSACTION;
   SELECT L_ICNTID FROM PYSETGETID('TANS_ANNISCOLAST', 0);
   ROLLBACK;
   SELECT L_ICNTID FROM PYSETGETID('TANS_ANNISCOLAST', 0);"
expect "sequence of a table that has none yet is created" "1 | 2 | 1" \
  "SELECT L_ICNTID FROM PYSETGETID('TNEW_X', 0);
   SELECT L_ICNTID FROM PYSETGETID('TNEW_X', 0);
   COMMIT;
   SELECT COUNT(*) FROM RDB\$GENERATORS WHERE RDB\$GENERATOR_NAME = 'GK_TNEW_X';"
expect "PYGETID returns the last key drawn" "2 | 0 | 0" \
  "SELECT L_ICNTID FROM PYGETID('TNEW_X');
   SELECT L_ICNTID FROM PYGETID('TNOTHERE_Y');
   SELECT COUNT(*) FROM RDB\$GENERATORS WHERE RDB\$GENERATOR_NAME = 'GK_TNOTHERE_Y';"
# The sequence appears after this transaction began, as when another connection
# creates it concurrently: the draw must still succeed.
expect "concurrent creation of the sequence is tolerated" "1" \
  "SET AUTODDL OFF;
   COMMIT;
   SET TRANSACTION SNAPSHOT;
   SET TERM ^ ;
   EXECUTE BLOCK AS BEGIN IN AUTONOMOUS TRANSACTION DO EXECUTE STATEMENT 'CREATE SEQUENCE GK_TRACE_Z'; END^
   SET TERM ; ^
   SELECT L_ICNTID FROM PYSETGETID('TRACE_Z', 0);
   COMMIT;"
# A second attachment draws in between: keys differ, and PYGETID still answers
# with the key this connection drew (the photo frame links its own photo).
expect "two connections: distinct keys, PYGETID per connection" "1 2 1 2" \
  "SET TERM ^ ;
   EXECUTE BLOCK RETURNS (A INTEGER, B INTEGER, G INTEGER, C BIGINT) AS
   BEGIN
     SELECT L_ICNTID FROM PYSETGETID('TFOT_X', 0) INTO :A;
     EXECUTE STATEMENT 'SELECT L_ICNTID FROM PYSETGETID(''TFOT_X'', 0)'
       ON EXTERNAL DATA SOURCE '$DB' AS USER 'SYSDBA' INTO :B;
     SELECT L_ICNTID FROM PYGETID('TFOT_X') INTO :G;
     EXECUTE STATEMENT 'SELECT GEN_ID(GK_TFOT_X, 0) FROM RDB\$DATABASE' INTO :C;
     SUSPEND;
   END^
   SET TERM ; ^"
expect "PYGETID of a fresh connection reads the sequence" "2" \
  "SELECT L_ICNTID FROM PYGETID('TFOT_X');"
# Another connection creates the sequence after this transaction began: its
# catalogue row is invisible here, yet the key drawn there must be reported.
expect "sequence created by another connection mid-transaction" "1 2" \
  "SET AUTODDL OFF;
   COMMIT;
   SET TRANSACTION SNAPSHOT;
   SET TERM ^ ;
   EXECUTE BLOCK RETURNS (G INTEGER, K INTEGER) AS
     DECLARE B INTEGER;
   BEGIN
     EXECUTE STATEMENT 'SELECT L_ICNTID FROM PYSETGETID(''TLATE_Q'', 0)'
       ON EXTERNAL DATA SOURCE '$DB' AS USER 'SYSDBA' WITH AUTONOMOUS TRANSACTION INTO :B;
     SELECT L_ICNTID FROM PYGETID('TLATE_Q') INTO :G;
     SELECT L_ICNTID FROM PYSETGETID('TLATE_Q', 0) INTO :K;
     SUSPEND;
   END^
   SET TERM ; ^
   COMMIT;"

for bad in "TANA'X" "TANA;X" "TANA%" "TANA X" "TANA-X" "1TANA" "" "TANAà" "$(printf 'T%.0s' {1..29})"; do
  lit="${bad//\'/\'\'}"
  expect_error "bad table name [$bad] refused" "EY_NOMENONVALIDO" \
    "SELECT L_ICNTID FROM PYSETGETID('$lit', 0);"
done
expect_error "null table name refused" "EY_NOMENONVALIDO" \
  "SELECT L_ICNTID FROM PYSETGETID(NULL, 0);"
expect_error "bad name refused by PYGETID" "EY_NOMENONVALIDO" \
  "SELECT L_ICNTID FROM PYGETID('X''||Y');"
expect "a refused name creates nothing" "0" \
  "SELECT COUNT(*) FROM RDB\$GENERATORS WHERE RDB\$GENERATOR_NAME STARTING WITH 'GK_TANA' AND RDB\$GENERATOR_NAME NOT IN ('GK_TANA_ANAGRAFICHE', 'GK_TANACAG', 'GK_TANAPER_PERSONALE');"

expect "PYSETGETGENID advances the generator" "2 | 3" \
  "SELECT LOC_IYGENVALUE FROM PYSETGETGENID('GANACAG_3', 0);
   SELECT LOC_IYGENVALUE FROM PYSETGETGENID('ganacag_3', 0);"
expect_error "PYSETGETGENID refuses a bad name" "EY_NOMENONVALIDO" \
  "SELECT LOC_IYGENVALUE FROM PYSETGETGENID('GANACAG_3, 1) FROM RDB\$DATABASE --', 0);"

expect "server time stamp" "1 1" \
  "SELECT COUNT(*), MIN(CASE WHEN ABS(DATEDIFF(SECOND FROM SERVERDATE TO CURRENT_TIMESTAMP)) < 5 THEN 1 ELSE 0 END)
     FROM PYGETSERVERTIMESTAMP;"

# ---- Holiday calendar.
expect "calendar over 3 days" "2024-12-24 0 0 | 2024-12-25 1 0 | 2024-12-26 1 4" \
  "INSERT INTO TYCAL_CALENDARIO (DYCALDATA, SYCALDESC) VALUES (DATE '2024-12-25', 'Natale');
   INSERT INTO TYCAL_CALENDARIO (DYCALDATA, IYCALSCOPE) VALUES (DATE '2024-12-26', 4);
   COMMIT;
   SELECT DDATA, IFESTIVO, ISCOPE FROM PHOV_CALENDARIO(DATE '2024-12-24', DATE '2024-12-26');"
expect "calendar across a leap day and a year end" "3 | 4" \
  "SELECT COUNT(*) FROM PHOV_CALENDARIO(DATE '2024-02-28', DATE '2024-03-01');
   SELECT COUNT(*) FROM PHOV_CALENDARIO(DATE '2024-12-30', DATE '2025-01-02');"
expect "calendar of a single day" "2024-12-25 1" \
  "SELECT DDATA, IFESTIVO FROM PHOV_CALENDARIO(DATE '2024-12-25', DATE '2024-12-25');"
expect "calendar: reversed or open range gives nothing" "0 | 0 | 0" \
  "SELECT COUNT(*) FROM PHOV_CALENDARIO(DATE '2024-12-26', DATE '2024-12-24');
   SELECT COUNT(*) FROM PHOV_CALENDARIO(NULL, DATE '2024-12-24');
   SELECT COUNT(*) FROM PHOV_CALENDARIO(DATE '2024-12-24', NULL);"
expect "scope filter of the callers" "2024-12-25 | 2024-12-26" \
  "SELECT DDATA FROM PHOV_CALENDARIO(DATE '2024-12-24', DATE '2024-12-26')
   WHERE IFESTIVO = 1 AND (ISCOPE = 0 OR BIN_AND(ISCOPE, 4) > 0);"
expect "scope filter excludes other staff kinds" "2024-12-25" \
  "SELECT DDATA FROM PHOV_CALENDARIO(DATE '2024-12-24', DATE '2024-12-26')
   WHERE IFESTIVO = 1 AND (ISCOPE = 0 OR BIN_AND(ISCOPE, 2) > 0);"

# ---- STRLEN counts characters.
expect "STRLEN" "3 0 0 5 2" \
  "SELECT STRLEN('abc'), STRLEN(''), STRLEN(NULL), STRLEN('città'), STRLEN(' a') FROM RDB\$DATABASE;"

echo "$((CHECKS - FAILS))/$CHECKS checks passed"
[ "$FAILS" -eq 0 ]
