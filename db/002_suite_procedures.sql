-- Suite services: keys, generators, server time, holiday calendar, text length.

-- Raised when a table or generator name could be anything but a plain identifier,
-- since these names are pasted into dynamic SQL.
CREATE EXCEPTION EY_NOMENONVALIDO 'Nome di tabella o generatore non valido';

SET TERM ^ ;

-- New key of a table from its sequence GK_<table>. AMODE 0 and 1 both draw.
-- A missing sequence is created on the spot, so tables added later never lack a key.
CREATE PROCEDURE PYSETGETID (ATABLE VARCHAR(63), AMODE INTEGER)
RETURNS (L_ICNTID INTEGER)
AS
  DECLARE TNAME VARCHAR(63);
  DECLARE GNAME VARCHAR(63);
BEGIN
  -- One caller passes the name with a trailing blank: it is the same table.
  TNAME = UPPER(TRIM(COALESCE(ATABLE, '')));
  IF (NOT (TNAME SIMILAR TO '[A-Z][A-Z0-9_]*') OR CHAR_LENGTH(TNAME) > 28) THEN
    EXCEPTION EY_NOMENONVALIDO 'Nome di tabella non valido: ' || COALESCE(ATABLE, 'NULL');
  GNAME = 'GK_' || TNAME;

  IF (NOT EXISTS (SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :GNAME)) THEN
  BEGIN
    -- Committed on its own so the work of the caller is not tied to the DDL.
    IN AUTONOMOUS TRANSACTION DO
      EXECUTE STATEMENT 'CREATE SEQUENCE ' || GNAME;
    WHEN ANY DO
    BEGIN
      -- Another connection created it first, drawing from it is right.
    END
  END

  EXECUTE STATEMENT 'SELECT GEN_ID(' || GNAME || ', 1) FROM RDB$DATABASE' INTO :L_ICNTID;

  -- Remembered per connection, so PYGETID returns the key of this connection
  -- even when others draw in between.
  RDB$SET_CONTEXT('USER_SESSION', 'PYSETGETID.' || GNAME, L_ICNTID);
  SUSPEND;
END^

-- Last key drawn for a table: the last draw of this connection when there is one,
-- else the current value of the sequence, else 0 when the sequence does not exist.
CREATE PROCEDURE PYGETID (ATABLE VARCHAR(63))
RETURNS (L_ICNTID INTEGER)
AS
  DECLARE TNAME VARCHAR(63);
  DECLARE GNAME VARCHAR(63);
BEGIN
  TNAME = UPPER(TRIM(COALESCE(ATABLE, '')));
  IF (NOT (TNAME SIMILAR TO '[A-Z][A-Z0-9_]*') OR CHAR_LENGTH(TNAME) > 28) THEN
    EXCEPTION EY_NOMENONVALIDO 'Nome di tabella non valido: ' || COALESCE(ATABLE, 'NULL');
  GNAME = 'GK_' || TNAME;

  L_ICNTID = RDB$GET_CONTEXT('USER_SESSION', 'PYSETGETID.' || GNAME);
  IF (L_ICNTID IS NULL) THEN
  BEGIN
    -- Tried rather than looked up: a sequence created after this transaction
    -- began is usable although its catalogue row is not visible yet.
    EXECUTE STATEMENT 'SELECT GEN_ID(' || GNAME || ', 0) FROM RDB$DATABASE' INTO :L_ICNTID;
    WHEN ANY DO
      L_ICNTID = 0;
  END
  SUSPEND;
END^

-- Next value of a named generator (registration numbers and the like).
CREATE PROCEDURE PYSETGETGENID (AGENERATOR VARCHAR(63), AMODE INTEGER)
RETURNS (LOC_IYGENVALUE BIGINT)
AS
  DECLARE GNAME VARCHAR(63);
BEGIN
  GNAME = UPPER(TRIM(COALESCE(AGENERATOR, '')));
  IF (NOT (GNAME SIMILAR TO '[A-Z][A-Z0-9_]*') OR CHAR_LENGTH(GNAME) > 31) THEN
    EXCEPTION EY_NOMENONVALIDO 'Nome di generatore non valido: ' || COALESCE(AGENERATOR, 'NULL');

  EXECUTE STATEMENT 'SELECT GEN_ID(' || GNAME || ', 1) FROM RDB$DATABASE' INTO :LOC_IYGENVALUE;
  SUSPEND;
END^

-- Server clock, used for stamps instead of the workstation clock.
CREATE PROCEDURE PYGETSERVERTIMESTAMP
RETURNS (SERVERDATE TIMESTAMP)
AS
BEGIN
  SERVERDATE = CURRENT_TIMESTAMP;
  SUSPEND;
END^

-- One row per day of the range, holiday or not, so callers can walk the days directly.
CREATE PROCEDURE PHOV_CALENDARIO (ADAL DATE, AAL DATE)
RETURNS (DDATA DATE, IFESTIVO INTEGER, ISCOPE INTEGER)
AS
BEGIN
  IF (ADAL IS NULL OR AAL IS NULL) THEN
    EXIT;
  DDATA = ADAL;
  WHILE (DDATA <= AAL) DO
  BEGIN
    IFESTIVO = 0;
    ISCOPE = 0;
    SELECT IYCALFESTIVO, IYCALSCOPE
      FROM TYCAL_CALENDARIO
      WHERE DYCALDATA = :DDATA
      INTO :IFESTIVO, :ISCOPE;
    SUSPEND;
    DDATA = DDATA + 1;
  END
END^

-- Character count, not bytes. Null counts as 0 so padding arithmetic never turns null.
CREATE FUNCTION STRLEN (S VARCHAR(8191))
RETURNS INTEGER DETERMINISTIC
AS
BEGIN
  RETURN COALESCE(CHAR_LENGTH(S), 0);
END^

SET TERM ; ^
