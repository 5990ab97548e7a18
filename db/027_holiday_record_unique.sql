-- One holiday record per staff member and school year. Older databases may hold copies
-- written by the enabling dialog, of which the first record of each pair is kept.
DELETE FROM TFEZ_FERIETALMERO F
  WHERE EXISTS (SELECT 1 FROM TFEZ_FERIETALMERO O
                WHERE O.IANAID = F.IANAID AND O.IANSID = F.IANSID AND O.IFEZID < F.IFEZID);
ALTER TABLE TFEZ_FERIETALMERO ADD CONSTRAINT UQ_TFEZ_ANAANS UNIQUE (IANAID, IANSID);
