-- Tables of the sibling personnel module that the absence and holiday imports read. The
-- personnel module owns and writes them. A database of this module alone gets them empty.

-- Absence types of the personnel module.
CREATE TABLE TTAG_TIPIASSPER (
  ITAGID INTEGER NOT NULL,
  STAGCOD VARCHAR(20),
  STAGDESC VARCHAR(255),
  ITMAID INTEGER,
  ITAGMAXDURATA INTEGER,
  CONSTRAINT PK_TTAG_TIPIASSPER PRIMARY KEY (ITAGID)
);

-- Absences of a person in category. No hours and minutes (null or 0) is a whole-day absence.
CREATE TABLE TASP_ASSENZEPER (
  IASPID INTEGER NOT NULL,
  IANACAGID INTEGER,
  ITAGID INTEGER,
  DASPDATAINIZIO DATE,
  DASPDATAFINE DATE,
  IASPORE INTEGER,
  IASPMINUTI INTEGER,
  CONSTRAINT PK_TASP_ASSENZEPER PRIMARY KEY (IASPID)
);
CREATE INDEX IX_TASP_CAG ON TASP_ASSENZEPER (IANACAGID, ITAGID);

-- Holiday periods of a person in category, with how many of their days are holidays and
-- how many suppressed festivities.
CREATE TABLE TFEP_FERIEPERS (
  IFEPID INTEGER NOT NULL,
  IANACAGID INTEGER,
  DFEPDATAINIZIO DATE,
  DFEPDATAFINE DATE,
  IFEPDAYFERIE INTEGER,
  IFEPDAYFESTB INTEGER,
  CONSTRAINT PK_TFEP_FERIEPERS PRIMARY KEY (IFEPID)
);
CREATE INDEX IX_TFEP_CAG ON TFEP_FERIEPERS (IANACAGID);
