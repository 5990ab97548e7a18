-- Directions of the copied clock-ins taken from the shifts the person has that day.

SET TERM ^ ;

-- Directions of the copied clock-ins of the person in the range. A clock-in that already
-- says entry or exit keeps it. One without a readable direction continues the run of the day:
-- an exit when the person is inside at that moment, an entry otherwise. The day starts
-- inside when a night shift runs into it (a night row of the day before, or a row of the
-- day that holds the part after midnight). Its first clock-in still counts as an entry
-- when it lies nearer to a shift entry of the day than to the end of that night, because then
-- the night before was not worked.
CREATE OR ALTER PROCEDURE PZET_SETEUTMBIUQ (IANAID INTEGER, DEND DATE, DSTART DATE)
AS
  DECLARE VARIABLE V_ID INTEGER;
  DECLARE VARIABLE V_DATE DATE;
  DECLARE VARIABLE V_PREVDATE DATE;
  DECLARE VARIABLE V_ORA INTEGER;
  DECLARE VARIABLE V_VERSO VARCHAR(5);
  DECLARE VARIABLE V_INSIDE INTEGER;
  DECLARE VARIABLE V_FIRST INTEGER;
  DECLARE VARIABLE V_NIGHTEND INTEGER;
  DECLARE VARIABLE V_ENTRYDIST INTEGER;
BEGIN
  IF (DSTART IS NULL OR DEND IS NULL OR IANAID IS NULL) THEN
    EXIT;
  V_PREVDATE = NULL;
  V_INSIDE = 0;
  V_FIRST = 1;
  FOR SELECT U.ITMBIUQID, U.DTMBQDATA, U.ITMBQORA, TRIM(COALESCE(U.STMBQVERSO, ''))
    FROM TTMBIUQ U
    INNER JOIN TANABDG B ON B.IANABDGID = U.IANABDGID
    WHERE B.IANAID = :IANAID AND U.DTMBQDATA >= :DSTART AND U.DTMBQDATA <= :DEND
      AND U.DDELETE IS NULL AND U.DEND IS NULL
    ORDER BY U.DTMBQDATA, U.ITMBQORA, U.ITMBIUQID
    INTO :V_ID, :V_DATE, :V_ORA, :V_VERSO
  DO
  BEGIN
    IF (V_PREVDATE IS DISTINCT FROM V_DATE) THEN
    BEGIN
      V_NIGHTEND = NULL;
      SELECT FIRST 1 Q.IOREMINOUT
        FROM TANAORO A
        INNER JOIN TQTU_QUADTURNI Q ON Q.IANAOROID = A.IANAOROID
        WHERE A.IANAID = :IANAID AND Q.DEND IS NULL AND Q.DDELETE IS NULL
          AND Q.IOREMININ > Q.IOREMINOUT
          AND ((Q.DQTUDATE = :V_DATE - 1 AND COALESCE(Q.LQTUCODA, 0) = 0)
            OR (Q.DQTUDATE = :V_DATE
                AND (COALESCE(Q.LQTUCODA, 0) = 1 OR Q.IQTUDURATA > 1440 - Q.IOREMININ)))
        ORDER BY Q.IOREMINOUT DESC
        INTO :V_NIGHTEND;
      V_INSIDE = IIF(V_NIGHTEND IS NULL, 0, 1);
      V_FIRST = 1;
    END
    IF (V_VERSO = '0' OR V_VERSO = '1') THEN
      V_INSIDE = IIF(V_VERSO = '0', 1, 0);
    ELSE
    BEGIN
      IF (V_INSIDE = 1 AND V_FIRST = 1 AND V_ORA IS NOT NULL) THEN
      BEGIN
        V_ENTRYDIST = NULL;
        SELECT MIN(ABS(Q.IOREMININ - :V_ORA))
          FROM TANAORO A
          INNER JOIN TQTU_QUADTURNI Q ON Q.IANAOROID = A.IANAOROID
          WHERE A.IANAID = :IANAID AND Q.DQTUDATE = :V_DATE AND Q.DEND IS NULL AND Q.DDELETE IS NULL
            AND COALESCE(Q.LQTUCODA, 0) = 0 AND Q.IOREMININ IS NOT NULL
          INTO :V_ENTRYDIST;
        IF (V_ENTRYDIST IS NOT NULL AND V_ENTRYDIST < ABS(V_ORA - V_NIGHTEND)) THEN
          V_INSIDE = 0;
      END
      UPDATE TTMBIUQ SET STMBQVERSO = IIF(:V_INSIDE = 1, '1', '0'), DMODIFIED = CURRENT_TIMESTAMP
        WHERE ITMBIUQID = :V_ID;
      V_INSIDE = 1 - V_INSIDE;
    END
    V_FIRST = 0;
    V_PREVDATE = V_DATE;
  END
END^

SET TERM ; ^
