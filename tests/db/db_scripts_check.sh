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
  base="$(basename "$f")"
  # Versions strictly increase (a number may be skipped; the runner applies every unrecorded one).
  v="$((10#${base:0:3}))"
  if [ "$v" -le "$n" ]; then
    fail "$base: version $v repeats or goes back"
  else
    pass
  fi
  n="$v"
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

# Sequences whose name starts like the refused names, as the scripts left them.
TANA_SEQS_BEFORE="$(echo "SELECT COUNT(*) FROM RDB\$GENERATORS WHERE RDB\$GENERATOR_NAME STARTING WITH 'GK_TANA' OR RDB\$GENERATOR_NAME STARTING WITH 'GK_1TANA' OR RDB\$GENERATOR_NAME STARTING WITH 'GK_TTTT';" | run_sql)"
for bad in "TANA'X" "TANA;X" "TANA%" "TANA X" "TANA-X" "1TANA" "" "TANAà" "$(printf 'T%.0s' {1..29})"; do
  lit="${bad//\'/\'\'}"
  expect_error "bad table name [$bad] refused" "EY_NOMENONVALIDO" \
    "SELECT L_ICNTID FROM PYSETGETID('$lit', 0);"
done
expect_error "null table name refused" "EY_NOMENONVALIDO" \
  "SELECT L_ICNTID FROM PYSETGETID(NULL, 0);"
expect_error "bad name refused by PYGETID" "EY_NOMENONVALIDO" \
  "SELECT L_ICNTID FROM PYGETID('X''||Y');"
expect "a refused name creates nothing" "$TANA_SEQS_BEFORE" \
  "SELECT COUNT(*) FROM RDB\$GENERATORS WHERE RDB\$GENERATOR_NAME STARTING WITH 'GK_TANA' OR RDB\$GENERATOR_NAME STARTING WITH 'GK_1TANA' OR RDB\$GENERATOR_NAME STARTING WITH 'GK_TTTT';"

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

# ---- Module tables.
MODULE_TABLES="'TPRM_PARAM','TYXLS_XMLLISTA','TYXAR_XMLARCHIVIO','TYRPC_RPTCUSTOM','TSEDINF_SEDEINFO',
 'TANNO_ANNO','TANNOMES','TAPER_PERSONALE','TSTAB_STATOABILI','TQUAP_QUALPERS','TQAR_QUALRETRIB',
 'TCAL_CATLIQUID','TDCT_DOCENTEATA','TSEX_SESSO','TPRO_PROVINCE','TCOM_COMUNI','TSRPC','TSTCNEW',
 'TSTCSEX','TANASTC','TACOM_COMPENSI','TBDG_BADGE','TANABDG','TORO_ORARIO','TANAORO',
 'TSETORO_SETTIMORA','TSETGIO','TTURSETGIO','TFLES_FLESS','TFTA_FASCEFLESS','TTFL_TIPOFLESS',
 'TTFF_TIPOFASCEF','TTUR_TURNI','TPRFQUA','TANAPRFQUA','TPREASS_PRESEASSE','TTGS_TIPOGEST',
 'TTSA_TIPOSERASS','TORG_OROLOGI','TTRM_TERMINALI','TTMB_TIMBRATURE','TSDZ_SEDITALMERO','TFOT_FOTO',
 'TZRT_ZGREALTIME','TQUG_QUADGIORN','TQTU_QUADTURNI','TQPF_QUADPRFQUA','TTMBIUQ','TGIU_GIUSTIFIC',
 'TQAP_QUAPARAM','TVQT_VOCIQUATOT','TTME_TOTALIMENS','TTCM_TOTCOMPLESS','TFEZ_FERIETALMERO',
 'TANAZSG_TALMEROSISARG'"
expect "module tables exist, each with its key sequence" "55 55" \
  "SELECT COUNT(*), COUNT(G.RDB\$GENERATOR_NAME) FROM RDB\$RELATIONS R
     LEFT JOIN RDB\$GENERATORS G ON G.RDB\$GENERATOR_NAME = 'GK_' || TRIM(R.RDB\$RELATION_NAME)
   WHERE R.RDB\$RELATION_NAME IN ($MODULE_TABLES);"
expect "every module table has a one-column integer primary key" "55" \
  "SELECT COUNT(*) FROM RDB\$RELATION_CONSTRAINTS RC
     JOIN RDB\$INDEX_SEGMENTS S ON S.RDB\$INDEX_NAME = RC.RDB\$INDEX_NAME
     JOIN RDB\$RELATION_FIELDS RF ON RF.RDB\$RELATION_NAME = RC.RDB\$RELATION_NAME AND RF.RDB\$FIELD_NAME = S.RDB\$FIELD_NAME
     JOIN RDB\$FIELDS F ON F.RDB\$FIELD_NAME = RF.RDB\$FIELD_SOURCE
   WHERE RC.RDB\$CONSTRAINT_TYPE = 'PRIMARY KEY' AND RC.RDB\$RELATION_NAME IN ($MODULE_TABLES)
     AND F.RDB\$FIELD_TYPE = 8
     AND (SELECT COUNT(*) FROM RDB\$INDEX_SEGMENTS S2 WHERE S2.RDB\$INDEX_NAME = RC.RDB\$INDEX_NAME) = 1;"
expect "sequence names fit the 31-character limit" "0" \
  "SELECT COUNT(*) FROM RDB\$GENERATORS WHERE RDB\$SYSTEM_FLAG = 0 AND CHAR_LENGTH(TRIM(RDB\$GENERATOR_NAME)) > 31;"
# Columns the readers filter on although their defining description omits them.
expect "archive and validity columns the readers rely on" "12" \
  "SELECT COUNT(*) FROM RDB\$RELATION_FIELDS WHERE
      (RDB\$RELATION_NAME = 'TTUR_TURNI' AND RDB\$FIELD_NAME = 'DDELETE')
   OR (RDB\$RELATION_NAME = 'TTMB_TIMBRATURE' AND RDB\$FIELD_NAME IN ('DDELETE', 'DEND'))
   OR (RDB\$RELATION_NAME = 'TTMBIUQ' AND RDB\$FIELD_NAME IN ('DEND', 'DDELETE'))
   OR (RDB\$RELATION_NAME = 'TQUG_QUADGIORN' AND RDB\$FIELD_NAME IN ('DEND', 'DDELETE'))
   OR (RDB\$RELATION_NAME = 'TSETORO_SETTIMORA' AND RDB\$FIELD_NAME = 'DDELETE')
   OR (RDB\$RELATION_NAME = 'TTURSETGIO' AND RDB\$FIELD_NAME IN ('DSTART', 'DINSERT'))
   OR (RDB\$RELATION_NAME = 'TANAPRFQUA' AND RDB\$FIELD_NAME = 'DSTART')
   OR (RDB\$RELATION_NAME = 'TTCM_TOTCOMPLESS' AND RDB\$FIELD_NAME = 'STMCLDESC');"
expect "texts hold what the editors allow" "255 100 100 100 255" \
  "SELECT
     (SELECT F.RDB\$CHARACTER_LENGTH FROM RDB\$RELATION_FIELDS RF JOIN RDB\$FIELDS F ON F.RDB\$FIELD_NAME = RF.RDB\$FIELD_SOURCE WHERE RF.RDB\$RELATION_NAME = 'TQUG_QUADGIORN' AND RF.RDB\$FIELD_NAME = 'SQUGCOMMENTO'),
     (SELECT F.RDB\$CHARACTER_LENGTH FROM RDB\$RELATION_FIELDS RF JOIN RDB\$FIELDS F ON F.RDB\$FIELD_NAME = RF.RDB\$FIELD_SOURCE WHERE RF.RDB\$RELATION_NAME = 'TORO_ORARIO' AND RF.RDB\$FIELD_NAME = 'SORODESC'),
     (SELECT F.RDB\$CHARACTER_LENGTH FROM RDB\$RELATION_FIELDS RF JOIN RDB\$FIELDS F ON F.RDB\$FIELD_NAME = RF.RDB\$FIELD_SOURCE WHERE RF.RDB\$RELATION_NAME = 'TTUR_TURNI' AND RF.RDB\$FIELD_NAME = 'STURSDESC'),
     (SELECT F.RDB\$CHARACTER_LENGTH FROM RDB\$RELATION_FIELDS RF JOIN RDB\$FIELDS F ON F.RDB\$FIELD_NAME = RF.RDB\$FIELD_SOURCE WHERE RF.RDB\$RELATION_NAME = 'TTRM_TERMINALI' AND RF.RDB\$FIELD_NAME = 'STRMDESC'),
     (SELECT F.RDB\$CHARACTER_LENGTH FROM RDB\$RELATION_FIELDS RF JOIN RDB\$FIELDS F ON F.RDB\$FIELD_NAME = RF.RDB\$FIELD_SOURCE WHERE RF.RDB\$RELATION_NAME = 'TTSA_TIPOSERASS' AND RF.RDB\$FIELD_NAME = 'STSALDESC')
   FROM RDB\$DATABASE;"

# ---- Module reference rows.
expect "band kinds 1..5 and sides 1..4 in display order" "5 | 1 2 3 4" \
  "SELECT COUNT(*) FROM TTFL_TIPOFLESS WHERE ITFLID BETWEEN 1 AND 5 AND STFLLDESC <> '';
   SELECT CAST(LIST(ITFFID, ' ') AS VARCHAR(50)) FROM (SELECT ITFFID FROM TTFF_TIPOFASCEF ORDER BY ITFFORDINE);"
expect "classes and management kinds" "1 Servizio | 2 Assenza | 1 Ore e minuti | 2 Giorni" \
  "SELECT IPREASSID, SPRESASSSDESC FROM TPREASS_PRESEASSE WHERE DDELETE IS NULL ORDER BY IPREASSID;
   SELECT ITGSID, STGSSDESC FROM TTGS_TIPOGEST WHERE DDELETE IS NULL ORDER BY ITGSID;"
expect "the types the program names" "1 0 1 1 0 | 12 12 1 1 1 | 13 13 2 1 0" \
  "SELECT ITSAID, ITSACOD, IPREASSID, ITGSID, LTSAFITTIZIA FROM TTSA_TIPOSERASS
   WHERE DDELETE IS NULL AND DEND IS NULL ORDER BY ITSAID;"
expect "36th-hour type texts" "36esima ORA DA RECUPERARE | RECUPERO 36esima ORA" \
  "SELECT STSASDESC FROM TTSA_TIPOSERASS WHERE ITSAID IN (12, 13) ORDER BY ITSAID;"
expect "a clock-in without cause pairs with the code-0 type" "PRESENZA" \
  "SELECT STSASDESC FROM TTSA_TIPOSERASS WHERE LPAD(ITSACOD, 2, '0') = '00';"
expect "total items in order" "Ore Orario | Ore Lavorate | Ore Utili | Plus | Saldo | Ore Presenza" \
  "SELECT SVQTSDESC FROM TVQT_VOCIQUATOT ORDER BY IVQTORDINE;"
expect "states, staff kinds, sexes" "1 Attivo | 2 Non attivo | 1 Docente | 2 ATA | M F" \
  "SELECT ISTABID, SSTABATTDESC FROM TSTAB_STATOABILI ORDER BY ISTABID;
   SELECT IDCTID, SDCTSDESC FROM TDCT_DOCENTEATA ORDER BY IDCTID;
   SELECT CAST(LIST(SSEXSDESC, ' ') AS VARCHAR(50)) FROM (SELECT SSEXSDESC FROM TSEX_SESSO ORDER BY ISEXID);"
expect "one reconciliation settings row" "1" "SELECT COUNT(*) FROM TQAP_QUAPARAM;"
expect "the archive documents of the ZET list exist and are empty" "ZET_ASS 0 | ZET_ASSARG 0 | ZET_ASSSIS 0" \
  "SELECT TYXar.sYXarCodice, CHAR_LENGTH(TYXar.bYXarXmlFile) FROM TYXar_XmlArchivio TYXar
     INNER JOIN TYXls_XmlLista TYXls ON (TYXls.iYXlsId = TYXar.iYXlsId)
   WHERE TYXls.sYXlsCodice = 'ZET' ORDER BY 1;"
expect "saving a document rewrites its row" "<a/> | 0 0" \
  "UPDATE TYXar_XmlArchivio SET bYXarXmlFile = '<a/>' WHERE sYXarCodice = 'ZET_ASS';
   SELECT CAST(bYXarXmlFile AS VARCHAR(10)) FROM TYXar_XmlArchivio WHERE sYXarCodice = 'ZET_ASS';
   SELECT CHAR_LENGTH(MIN(CAST(bYXarXmlFile AS VARCHAR(10)))), CHAR_LENGTH(MAX(CAST(bYXarXmlFile AS VARCHAR(10))))
     FROM TYXar_XmlArchivio WHERE sYXarCodice IN ('ZET_ASSARG', 'ZET_ASSSIS');
   ROLLBACK;"
expect_error "a document code is unique across lists" "unique|duplicate" \
  "INSERT INTO TYXLS_XMLLISTA (IYXLSID, SYXLSCODICE) VALUES (99, 'ALTRA');
   INSERT INTO TYXAR_XMLARCHIVIO (IYXARID, IYXLSID, SYXARCODICE) VALUES (99, 99, 'ZET_ASS');"
expect "program parameters of zet" "CountOrarioFromSunday 0 <null> | IdTermAcqTmb 0 <null> | MonteOreAnnoPrecSede <null> 0" \
  "SELECT SPRMCOD, COALESCE(CAST(IPRMVAL AS VARCHAR(10)), '<null>'), COALESCE(CAST(CHAR_LENGTH(SPRMVAL) AS VARCHAR(10)), '<null>')
   FROM TPRM_PARAM WHERE LOWER(SPRMPROG) = 'zet' AND IPRMID > 0 ORDER BY SPRMCOD;"
expect "years 2000..2060 and their 732 months" "61 2000 2060 | 732 1 732"   "SELECT COUNT(*), MIN(CAST(SANNOSDESC AS INTEGER)), MAX(CAST(SANNOLDESC AS INTEGER)) FROM TANNO_ANNO;
   SELECT COUNT(*), MIN(IANNOMESID), MAX(IANNOMESID) FROM TANNOMES;"
expect "year-month ids follow time" "0"   "SELECT COUNT(*) FROM TANNOMES A JOIN TANNOMES B ON B.IANNOMESID = A.IANNOMESID + 1
     JOIN TANNO_ANNO YA ON YA.IANNOID = A.IANNOID JOIN TANNO_ANNO YB ON YB.IANNOID = B.IANNOID
   WHERE CAST(YB.SANNOLDESC AS INTEGER) * 12 + B.IMESID <> CAST(YA.SANNOLDESC AS INTEGER) * 12 + A.IMESID + 1;"
expect "the year-month of a date, as the month lookup finds it" "Settembre 2024 | Gennaio 2025"   "SELECT AM.SANNOMESLDESC FROM TANNOMES AM JOIN TANNO_ANNO A ON A.IANNOID = AM.IANNOID
   WHERE A.SANNOLDESC = CAST(EXTRACT(YEAR FROM DATE '2024-09-15') AS VARCHAR(4)) AND AM.IMESID = 9;
   SELECT AM.SANNOMESLDESC FROM TANNOMES AM JOIN TANNO_ANNO A ON A.IANNOID = AM.IANNOID
   WHERE A.SANNOLDESC = '2025' AND AM.IMESID = 1;"
expect "keys drawn after the seeded rows are new" "1 1 1 1 1 1"   "SELECT
     (SELECT CASE WHEN L_ICNTID > 13 THEN 1 ELSE 0 END FROM PYSETGETID('TTSA_TIPOSERASS', 0)),
     (SELECT CASE WHEN L_ICNTID > 732 THEN 1 ELSE 0 END FROM PYSETGETID('TANNOMES', 0)),
     (SELECT CASE WHEN L_ICNTID > 3 THEN 1 ELSE 0 END FROM PYSETGETID('TPRM_PARAM', 0)),
     (SELECT CASE WHEN L_ICNTID > 3 THEN 1 ELSE 0 END FROM PYSETGETID('TYXAR_XMLARCHIVIO', 0)),
     (SELECT CASE WHEN L_ICNTID > 1 THEN 1 ELSE 0 END FROM PYSETGETID('TQAP_QUAPARAM', 0)),
     (SELECT CASE WHEN L_ICNTID > 6 THEN 1 ELSE 0 END FROM PYSETGETID('TVQT_VOCIQUATOT', 0))
   FROM RDB\$DATABASE;"

# ---- Clock-ins: one stored copy whatever the workstation.
expect "a clock-in is stored once" "1"   "INSERT INTO TTMB_TIMBRATURE (ITMBID, ITRMID, IANABDGID, STMBQORG, STMBQBADGECODE, STMBQVERSO, STMBQCASUALCODE, DTMBQDATA, ITMBQORA)
     VALUES ((SELECT L_ICNTID FROM PYSETGETID('TTMB_TIMBRATURE', 0)), 1, 7, '01', '123', '0', '', DATE '2024-10-01', 480);
   COMMIT;
   SELECT COUNT(*) FROM TTMB_TIMBRATURE WHERE DINSERT IS NOT NULL;"
expect_error "the same clock-in from another terminal is refused" "UQ_TTMB_CLOCKIN"   "INSERT INTO TTMB_TIMBRATURE (ITMBID, ITRMID, IANABDGID, STMBQORG, STMBQBADGECODE, STMBQVERSO, STMBQCASUALCODE, DTMBQDATA, ITMBQORA)
     VALUES ((SELECT L_ICNTID FROM PYSETGETID('TTMB_TIMBRATURE', 0)), 2, 7, '01', '123', '0', '', DATE '2024-10-01', 480);"
expect_error "the same clock-in of a network terminal is refused" "UQ_TTMB_CLOCKIN"   "INSERT INTO TTMB_TIMBRATURE (ITMBID, IANABDGID, STMBQORG, STMBQBADGECODE, STMBQVERSO, STMBQCASUALCODE, DTMBQDATA, ITMBQORA)
     VALUES ((SELECT L_ICNTID FROM PYSETGETID('TTMB_TIMBRATURE', 0)), 7, '01', '123', '0', '', DATE '2024-10-01', 480);"
expect "clock-ins that differ in minute, direction, cause or terminal code are kept" "5"   "INSERT INTO TTMB_TIMBRATURE (ITMBID, IANABDGID, STMBQORG, STMBQBADGECODE, STMBQVERSO, STMBQCASUALCODE, DTMBQDATA, ITMBQORA)
     VALUES ((SELECT L_ICNTID FROM PYSETGETID('TTMB_TIMBRATURE', 0)), 7, '01', '123', '0', '', DATE '2024-10-01', 481);
   INSERT INTO TTMB_TIMBRATURE (ITMBID, IANABDGID, STMBQORG, STMBQBADGECODE, STMBQVERSO, STMBQCASUALCODE, DTMBQDATA, ITMBQORA)
     VALUES ((SELECT L_ICNTID FROM PYSETGETID('TTMB_TIMBRATURE', 0)), 7, '01', '123', '1', '', DATE '2024-10-01', 480);
   INSERT INTO TTMB_TIMBRATURE (ITMBID, IANABDGID, STMBQORG, STMBQBADGECODE, STMBQVERSO, STMBQCASUALCODE, DTMBQDATA, ITMBQORA)
     VALUES ((SELECT L_ICNTID FROM PYSETGETID('TTMB_TIMBRATURE', 0)), 7, '01', '123', '0', '12', DATE '2024-10-01', 480);
   INSERT INTO TTMB_TIMBRATURE (ITMBID, IANABDGID, STMBQORG, STMBQBADGECODE, STMBQVERSO, STMBQCASUALCODE, DTMBQDATA, ITMBQORA)
     VALUES ((SELECT L_ICNTID FROM PYSETGETID('TTMB_TIMBRATURE', 0)), 7, '02', '123', '0', '', DATE '2024-10-01', 480);
   COMMIT;
   SELECT COUNT(*) FROM TTMB_TIMBRATURE;"

# ---- References the program relies on.
expect "a flexibility in use by a shift or a band is not deleted, a free one is" "3 | 0"   "INSERT INTO TFLES_FLESS (IFLESID, SFLESCOD) VALUES (1, 'F1');
   INSERT INTO TFLES_FLESS (IFLESID, SFLESCOD) VALUES (2, 'F2');
   INSERT INTO TFLES_FLESS (IFLESID, SFLESCOD) VALUES (3, 'F3');
   INSERT INTO TFLES_FLESS (IFLESID, SFLESCOD) VALUES (4, 'F4');
   INSERT INTO TTUR_TURNI (ITURID, STURCOD, IFLESIN, IFLESOUT, ITSAID) VALUES (1, 'T1', 1, 2, 1);
   INSERT INTO TFTA_FASCEFLESS (IFTAID, IFLESID, ITFLID, ITFFID, IFTADURATA) VALUES (1, 3, 1, 1, 10);
   COMMIT;
   SET TERM ^ ;
   EXECUTE BLOCK RETURNS (REFUSED INTEGER) AS
     DECLARE F INTEGER = 1;
   BEGIN
     REFUSED = 0;
     WHILE (F <= 3) DO
     BEGIN
       BEGIN
         DELETE FROM TFLES_FLESS WHERE IFLESID = :F;
       WHEN ANY DO REFUSED = REFUSED + 1;
       END
       F = F + 1;
     END
     SUSPEND;
   END^
   SET TERM ; ^
   DELETE FROM TFLES_FLESS WHERE IFLESID = 4;
   COMMIT;
   SELECT COUNT(*) FROM TFLES_FLESS WHERE IFLESID = 4;"
expect "the refused flexibilities are still there" "3" "SELECT COUNT(*) FROM TFLES_FLESS;"
expect_error "a day shift needs a real timetable assignment" "FOREIGN KEY|FK_TQTU_ANAORO"   "INSERT INTO TQTU_QUADTURNI (IQTUID, IANAOROID, DQTUDATE) VALUES (1, 0, DATE '2024-10-01');"
expect "a day shift of an existing assignment is stored" "1"   "INSERT INTO TANAORO (IANAOROID, IANAID, IOROID) VALUES (1, 1, NULL);
   INSERT INTO TQTU_QUADTURNI (IQTUID, IANAOROID, DQTUDATE) VALUES (1, 1, DATE '2024-10-01');
   COMMIT;
   SELECT COUNT(*) FROM TQTU_QUADTURNI WHERE DINSERT IS NOT NULL;"
expect "removing a day row removes its placed shifts, removing a timetable its weeks" "1 | 0 0 0"   "INSERT INTO TORO_ORARIO (IOROID, SOROCOD) VALUES (1, 'O1');
   INSERT INTO TSETORO_SETTIMORA (ISETOROID, IOROID, ISETOROSEQ) VALUES (1, 1, 1);
   INSERT INTO TSETGIO (ISETGIOID, ISETOROID, IGIOID) VALUES (1, 1, 2);
   INSERT INTO TSETGIO (ISETGIOID, ISETOROID, IGIOID) VALUES (2, 1, 3);
   INSERT INTO TTURSETGIO (ITURSETGIOID, ISETGIOID, ITURID) VALUES (1, 1, 1);
   INSERT INTO TTURSETGIO (ITURSETGIOID, ISETGIOID, ITURID) VALUES (2, 2, 1);
   DELETE FROM TSETGIO WHERE ISETGIOID = 1;
   SELECT COUNT(*) FROM TTURSETGIO;
   DELETE FROM TORO_ORARIO WHERE IOROID = 1;
   SELECT (SELECT COUNT(*) FROM TSETORO_SETTIMORA), (SELECT COUNT(*) FROM TSETGIO), (SELECT COUNT(*) FROM TTURSETGIO) FROM RDB\$DATABASE;
   ROLLBACK;"
expect "badge-list import rows: badge without code, assignment without start, stamped" "1 1"   "INSERT INTO TBDG_BADGE (IBDGID, IBDGCOD, LBDGENABLE) VALUES ((SELECT L_ICNTID FROM PYSETGETID('TBDG_BADGE', 0)), 42, 1);
   INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID) VALUES ((SELECT L_ICNTID FROM PYSETGETID('TANABDG', 0)), 1, (SELECT MAX(IBDGID) FROM TBDG_BADGE));
   SELECT COUNT(*), COUNT(A.DINSERT) FROM TANABDG A JOIN TBDG_BADGE B ON B.IBDGID = A.IBDGID WHERE B.SBDGCOD IS NULL AND A.DSTART IS NULL;
   ROLLBACK;"
expect "a badge still assigned can be deleted, orphan removal works" "0 | 0"   "INSERT INTO TBDG_BADGE (IBDGID, SBDGCOD) VALUES (500, '9');
   INSERT INTO TBDG_BADGE (IBDGID, SBDGCOD) VALUES (501, '10');
   INSERT INTO TANABDG (IANABDGID, IANAID, IBDGID) VALUES (500, 1, 500);
   DELETE FROM TBDG_BADGE WHERE IBDGID = 500;
   SELECT COUNT(*) FROM TBDG_BADGE WHERE IBDGID = 500;
   DELETE FROM TBDG_BADGE B WHERE NOT EXISTS (SELECT 1 FROM TANABDG A WHERE A.IBDGID = B.IBDGID);
   SELECT COUNT(*) FROM TBDG_BADGE WHERE IBDGID = 501;
   ROLLBACK;"
expect "staff source links may repeat" "2"   "INSERT INTO TANAZSG_TALMEROSISARG (IANAZSGID, IANAID, SSIDSOURCEIDENT, SSOURCETYPE)
     VALUES ((SELECT L_ICNTID FROM PYSETGETID('TANAZSG_TALMEROSISARG', 0)), 1, '77', 'argo');
   INSERT INTO TANAZSG_TALMEROSISARG (IANAZSGID, IANAID, SSIDSOURCEIDENT, SSOURCETYPE)
     VALUES ((SELECT L_ICNTID FROM PYSETGETID('TANAZSG_TALMEROSISARG', 0)), 1, '77', 'argo');
   SELECT COUNT(*) FROM TANAZSG_TALMEROSISARG;
   ROLLBACK;"

echo "$((CHECKS - FAILS))/$CHECKS checks passed"
[ "$FAILS" -eq 0 ]
