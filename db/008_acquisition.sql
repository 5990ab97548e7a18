-- Clock acquisition: clock models with their default layouts and the badge check.
-- Every model record has a fixed width of 32 characters, 42 for the model with the second code.
-- Models 1, 2 and 4 hold several records on a line, separated by a vertical bar.

INSERT INTO TORG_OROLOGI (IORGID, SORGMOD, SORGMARCA, BORGTRC, DSTART, ILOCKED) VALUES (1, 'MC9 serie 1', 'Zucchetti', '<?xml version=''1.0'' encoding=''UTF-8''?>
<Tracciato Data=''01/09/2023'' Author=''TALMERO'' LRiga=''32''>
  <Description>MC9 serie 1</Description>
  <Annotation>Tracciato standard</Annotation>
  <Section>
    <NSeriale><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></NSeriale>
    <NLocale><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></NLocale>
    <CodTerminale><Abilita>1</Abilita><Inizio>1</Inizio><Lunghezza>4</Lunghezza></CodTerminale>
    <Stato><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></Stato>
    <CodProvDitta><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></CodProvDitta>
    <Badge><Abilita>1</Abilita><Inizio>5</Inizio><Lunghezza>10</Lunghezza></Badge>
    <Badgemio><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></Badgemio>
    <Verso Entrata=''E'' Uscita=''U''><Abilita>1</Abilita><Inizio>15</Inizio><Lunghezza>1</Lunghezza></Verso>
    <CodCausale CausaleNulla=''00000''><Abilita>1</Abilita><Inizio>16</Inizio><Lunghezza>5</Lunghezza></CodCausale>
    <Giorno><Abilita>1</Abilita><Inizio>21</Inizio><Lunghezza>2</Lunghezza></Giorno>
    <Mese><Abilita>1</Abilita><Inizio>23</Inizio><Lunghezza>2</Lunghezza></Mese>
    <Anno><Abilita>1</Abilita><Inizio>25</Inizio><Lunghezza>2</Lunghezza></Anno>
    <Ora><Abilita>1</Abilita><Inizio>27</Inizio><Lunghezza>2</Lunghezza></Ora>
    <Minuti><Abilita>1</Abilita><Inizio>29</Inizio><Lunghezza>2</Lunghezza></Minuti>
    <Secondi><Abilita>1</Abilita><Inizio>31</Inizio><Lunghezza>2</Lunghezza></Secondi>
    <CR>124</CR>
    <LF>0</LF>
  </Section>
</Tracciato>', DATE '2000-01-01', 1);
INSERT INTO TORG_OROLOGI (IORGID, SORGMOD, SORGMARCA, BORGTRC, DSTART, ILOCKED) VALUES (2, 'MC9 serie 2', 'Zucchetti', '<?xml version=''1.0'' encoding=''UTF-8''?>
<Tracciato Data=''01/09/2023'' Author=''TALMERO'' LRiga=''32''>
  <Description>MC9 serie 2</Description>
  <Annotation>Tracciato standard</Annotation>
  <Section>
    <NSeriale><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></NSeriale>
    <NLocale><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></NLocale>
    <CodTerminale><Abilita>1</Abilita><Inizio>1</Inizio><Lunghezza>4</Lunghezza></CodTerminale>
    <Stato><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></Stato>
    <CodProvDitta><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></CodProvDitta>
    <Badge><Abilita>1</Abilita><Inizio>5</Inizio><Lunghezza>10</Lunghezza></Badge>
    <Badgemio><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></Badgemio>
    <Verso Entrata=''E'' Uscita=''U''><Abilita>1</Abilita><Inizio>15</Inizio><Lunghezza>1</Lunghezza></Verso>
    <CodCausale CausaleNulla=''00000''><Abilita>1</Abilita><Inizio>16</Inizio><Lunghezza>5</Lunghezza></CodCausale>
    <Giorno><Abilita>1</Abilita><Inizio>21</Inizio><Lunghezza>2</Lunghezza></Giorno>
    <Mese><Abilita>1</Abilita><Inizio>23</Inizio><Lunghezza>2</Lunghezza></Mese>
    <Anno><Abilita>1</Abilita><Inizio>25</Inizio><Lunghezza>2</Lunghezza></Anno>
    <Ora><Abilita>1</Abilita><Inizio>27</Inizio><Lunghezza>2</Lunghezza></Ora>
    <Minuti><Abilita>1</Abilita><Inizio>29</Inizio><Lunghezza>2</Lunghezza></Minuti>
    <Secondi><Abilita>1</Abilita><Inizio>31</Inizio><Lunghezza>2</Lunghezza></Secondi>
    <CR>124</CR>
    <LF>0</LF>
  </Section>
</Tracciato>', DATE '2000-01-01', 1);
INSERT INTO TORG_OROLOGI (IORGID, SORGMOD, SORGMARCA, BORGTRC, DSTART, ILOCKED) VALUES (3, 'GongP4', 'Zucchetti', '<?xml version=''1.0'' encoding=''UTF-8''?>
<Tracciato Data=''01/09/2023'' Author=''TALMERO'' LRiga=''32''>
  <Description>GongP4</Description>
  <Annotation>Tracciato standard</Annotation>
  <Section>
    <NSeriale><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></NSeriale>
    <NLocale><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></NLocale>
    <CodTerminale><Abilita>1</Abilita><Inizio>1</Inizio><Lunghezza>4</Lunghezza></CodTerminale>
    <Stato><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></Stato>
    <CodProvDitta><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></CodProvDitta>
    <Badge><Abilita>1</Abilita><Inizio>5</Inizio><Lunghezza>10</Lunghezza></Badge>
    <Badgemio><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></Badgemio>
    <Verso Entrata=''E'' Uscita=''U''><Abilita>1</Abilita><Inizio>15</Inizio><Lunghezza>1</Lunghezza></Verso>
    <CodCausale CausaleNulla=''00000''><Abilita>1</Abilita><Inizio>16</Inizio><Lunghezza>5</Lunghezza></CodCausale>
    <Giorno><Abilita>1</Abilita><Inizio>21</Inizio><Lunghezza>2</Lunghezza></Giorno>
    <Mese><Abilita>1</Abilita><Inizio>23</Inizio><Lunghezza>2</Lunghezza></Mese>
    <Anno><Abilita>1</Abilita><Inizio>25</Inizio><Lunghezza>2</Lunghezza></Anno>
    <Ora><Abilita>1</Abilita><Inizio>27</Inizio><Lunghezza>2</Lunghezza></Ora>
    <Minuti><Abilita>1</Abilita><Inizio>29</Inizio><Lunghezza>2</Lunghezza></Minuti>
    <Secondi><Abilita>1</Abilita><Inizio>31</Inizio><Lunghezza>2</Lunghezza></Secondi>
    <CR>13</CR>
    <LF>10</LF>
  </Section>
</Tracciato>', DATE '2000-01-01', 1);
INSERT INTO TORG_OROLOGI (IORGID, SORGMOD, SORGMARCA, BORGTRC, DSTART, ILOCKED) VALUES (4, 'Multirecord', 'Generico', '<?xml version=''1.0'' encoding=''UTF-8''?>
<Tracciato Data=''01/09/2023'' Author=''TALMERO'' LRiga=''32''>
  <Description>Multirecord</Description>
  <Annotation>Tracciato standard</Annotation>
  <Section>
    <NSeriale><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></NSeriale>
    <NLocale><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></NLocale>
    <CodTerminale><Abilita>1</Abilita><Inizio>1</Inizio><Lunghezza>4</Lunghezza></CodTerminale>
    <Stato><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></Stato>
    <CodProvDitta><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></CodProvDitta>
    <Badge><Abilita>1</Abilita><Inizio>5</Inizio><Lunghezza>10</Lunghezza></Badge>
    <Badgemio><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></Badgemio>
    <Verso Entrata=''E'' Uscita=''U''><Abilita>1</Abilita><Inizio>15</Inizio><Lunghezza>1</Lunghezza></Verso>
    <CodCausale CausaleNulla=''00000''><Abilita>1</Abilita><Inizio>16</Inizio><Lunghezza>5</Lunghezza></CodCausale>
    <Giorno><Abilita>1</Abilita><Inizio>21</Inizio><Lunghezza>2</Lunghezza></Giorno>
    <Mese><Abilita>1</Abilita><Inizio>23</Inizio><Lunghezza>2</Lunghezza></Mese>
    <Anno><Abilita>1</Abilita><Inizio>25</Inizio><Lunghezza>2</Lunghezza></Anno>
    <Ora><Abilita>1</Abilita><Inizio>27</Inizio><Lunghezza>2</Lunghezza></Ora>
    <Minuti><Abilita>1</Abilita><Inizio>29</Inizio><Lunghezza>2</Lunghezza></Minuti>
    <Secondi><Abilita>1</Abilita><Inizio>31</Inizio><Lunghezza>2</Lunghezza></Secondi>
    <CR>124</CR>
    <LF>0</LF>
  </Section>
</Tracciato>', DATE '2000-01-01', 1);
INSERT INTO TORG_OROLOGI (IORGID, SORGMOD, SORGMARCA, BORGTRC, DSTART, ILOCKED) VALUES (5, 'Generico', 'Generico', '<?xml version=''1.0'' encoding=''UTF-8''?>
<Tracciato Data=''01/09/2023'' Author=''TALMERO'' LRiga=''32''>
  <Description>Generico</Description>
  <Annotation>Tracciato standard</Annotation>
  <Section>
    <NSeriale><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></NSeriale>
    <NLocale><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></NLocale>
    <CodTerminale><Abilita>1</Abilita><Inizio>1</Inizio><Lunghezza>4</Lunghezza></CodTerminale>
    <Stato><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></Stato>
    <CodProvDitta><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></CodProvDitta>
    <Badge><Abilita>1</Abilita><Inizio>5</Inizio><Lunghezza>10</Lunghezza></Badge>
    <Badgemio><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></Badgemio>
    <Verso Entrata=''E'' Uscita=''U''><Abilita>1</Abilita><Inizio>15</Inizio><Lunghezza>1</Lunghezza></Verso>
    <CodCausale CausaleNulla=''00000''><Abilita>1</Abilita><Inizio>16</Inizio><Lunghezza>5</Lunghezza></CodCausale>
    <Giorno><Abilita>1</Abilita><Inizio>21</Inizio><Lunghezza>2</Lunghezza></Giorno>
    <Mese><Abilita>1</Abilita><Inizio>23</Inizio><Lunghezza>2</Lunghezza></Mese>
    <Anno><Abilita>1</Abilita><Inizio>25</Inizio><Lunghezza>2</Lunghezza></Anno>
    <Ora><Abilita>1</Abilita><Inizio>27</Inizio><Lunghezza>2</Lunghezza></Ora>
    <Minuti><Abilita>1</Abilita><Inizio>29</Inizio><Lunghezza>2</Lunghezza></Minuti>
    <Secondi><Abilita>1</Abilita><Inizio>31</Inizio><Lunghezza>2</Lunghezza></Secondi>
    <CR>13</CR>
    <LF>10</LF>
  </Section>
</Tracciato>', DATE '2000-01-01', 1);
INSERT INTO TORG_OROLOGI (IORGID, SORGMOD, SORGMARCA, BORGTRC, DSTART, ILOCKED) VALUES (6, 'Testo', 'Generico', '<?xml version=''1.0'' encoding=''UTF-8''?>
<Tracciato Data=''01/09/2023'' Author=''TALMERO'' LRiga=''32''>
  <Description>Testo</Description>
  <Annotation>Tracciato standard</Annotation>
  <Section>
    <NSeriale><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></NSeriale>
    <NLocale><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></NLocale>
    <CodTerminale><Abilita>1</Abilita><Inizio>1</Inizio><Lunghezza>4</Lunghezza></CodTerminale>
    <Stato><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></Stato>
    <CodProvDitta><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></CodProvDitta>
    <Badge><Abilita>1</Abilita><Inizio>5</Inizio><Lunghezza>10</Lunghezza></Badge>
    <Badgemio><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></Badgemio>
    <Verso Entrata=''E'' Uscita=''U''><Abilita>1</Abilita><Inizio>15</Inizio><Lunghezza>1</Lunghezza></Verso>
    <CodCausale CausaleNulla=''00000''><Abilita>1</Abilita><Inizio>16</Inizio><Lunghezza>5</Lunghezza></CodCausale>
    <Giorno><Abilita>1</Abilita><Inizio>21</Inizio><Lunghezza>2</Lunghezza></Giorno>
    <Mese><Abilita>1</Abilita><Inizio>23</Inizio><Lunghezza>2</Lunghezza></Mese>
    <Anno><Abilita>1</Abilita><Inizio>25</Inizio><Lunghezza>2</Lunghezza></Anno>
    <Ora><Abilita>1</Abilita><Inizio>27</Inizio><Lunghezza>2</Lunghezza></Ora>
    <Minuti><Abilita>1</Abilita><Inizio>29</Inizio><Lunghezza>2</Lunghezza></Minuti>
    <Secondi><Abilita>1</Abilita><Inizio>31</Inizio><Lunghezza>2</Lunghezza></Secondi>
    <CR>13</CR>
    <LF>10</LF>
  </Section>
</Tracciato>', DATE '2000-01-01', 1);
INSERT INTO TORG_OROLOGI (IORGID, SORGMOD, SORGMARCA, BORGTRC, DSTART, ILOCKED) VALUES (7, 'GEO', 'Trexom', '<?xml version=''1.0'' encoding=''UTF-8''?>
<Tracciato Data=''01/09/2023'' Author=''TALMERO'' LRiga=''32''>
  <Description>GEO</Description>
  <Annotation>Tracciato standard</Annotation>
  <Section>
    <NSeriale><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></NSeriale>
    <NLocale><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></NLocale>
    <CodTerminale><Abilita>1</Abilita><Inizio>1</Inizio><Lunghezza>4</Lunghezza></CodTerminale>
    <Stato><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></Stato>
    <CodProvDitta><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></CodProvDitta>
    <Badge><Abilita>1</Abilita><Inizio>5</Inizio><Lunghezza>10</Lunghezza></Badge>
    <Badgemio><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></Badgemio>
    <Verso Entrata=''E'' Uscita=''U''><Abilita>1</Abilita><Inizio>15</Inizio><Lunghezza>1</Lunghezza></Verso>
    <CodCausale CausaleNulla=''00000''><Abilita>1</Abilita><Inizio>16</Inizio><Lunghezza>5</Lunghezza></CodCausale>
    <Giorno><Abilita>1</Abilita><Inizio>21</Inizio><Lunghezza>2</Lunghezza></Giorno>
    <Mese><Abilita>1</Abilita><Inizio>23</Inizio><Lunghezza>2</Lunghezza></Mese>
    <Anno><Abilita>1</Abilita><Inizio>25</Inizio><Lunghezza>2</Lunghezza></Anno>
    <Ora><Abilita>1</Abilita><Inizio>27</Inizio><Lunghezza>2</Lunghezza></Ora>
    <Minuti><Abilita>1</Abilita><Inizio>29</Inizio><Lunghezza>2</Lunghezza></Minuti>
    <Secondi><Abilita>1</Abilita><Inizio>31</Inizio><Lunghezza>2</Lunghezza></Secondi>
    <CR>13</CR>
    <LF>10</LF>
  </Section>
</Tracciato>', DATE '2000-01-01', 1);
INSERT INTO TORG_OROLOGI (IORGID, SORGMOD, SORGMARCA, BORGTRC, DSTART, ILOCKED) VALUES (8, 'GEO + MIO', 'Trexom', '<?xml version=''1.0'' encoding=''UTF-8''?>
<Tracciato Data=''01/09/2023'' Author=''TALMERO'' LRiga=''42''>
  <Description>GEO + MIO</Description>
  <Annotation>Tracciato standard</Annotation>
  <Section>
    <NSeriale><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></NSeriale>
    <NLocale><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></NLocale>
    <CodTerminale><Abilita>1</Abilita><Inizio>1</Inizio><Lunghezza>4</Lunghezza></CodTerminale>
    <Stato><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></Stato>
    <CodProvDitta><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></CodProvDitta>
    <Badge><Abilita>1</Abilita><Inizio>5</Inizio><Lunghezza>10</Lunghezza></Badge>
    <Badgemio><Abilita>1</Abilita><Inizio>33</Inizio><Lunghezza>10</Lunghezza></Badgemio>
    <Verso Entrata=''E'' Uscita=''U''><Abilita>1</Abilita><Inizio>15</Inizio><Lunghezza>1</Lunghezza></Verso>
    <CodCausale CausaleNulla=''00000''><Abilita>1</Abilita><Inizio>16</Inizio><Lunghezza>5</Lunghezza></CodCausale>
    <Giorno><Abilita>1</Abilita><Inizio>21</Inizio><Lunghezza>2</Lunghezza></Giorno>
    <Mese><Abilita>1</Abilita><Inizio>23</Inizio><Lunghezza>2</Lunghezza></Mese>
    <Anno><Abilita>1</Abilita><Inizio>25</Inizio><Lunghezza>2</Lunghezza></Anno>
    <Ora><Abilita>1</Abilita><Inizio>27</Inizio><Lunghezza>2</Lunghezza></Ora>
    <Minuti><Abilita>1</Abilita><Inizio>29</Inizio><Lunghezza>2</Lunghezza></Minuti>
    <Secondi><Abilita>1</Abilita><Inizio>31</Inizio><Lunghezza>2</Lunghezza></Secondi>
    <CR>13</CR>
    <LF>10</LF>
  </Section>
</Tracciato>', DATE '2000-01-01', 1);
INSERT INTO TORG_OROLOGI (IORGID, SORGMOD, SORGMARCA, BORGTRC, DSTART, ILOCKED) VALUES (9, 'Rete', 'Trexom', '<?xml version=''1.0'' encoding=''UTF-8''?>
<Tracciato Data=''01/09/2023'' Author=''TALMERO'' LRiga=''32''>
  <Description>Rete</Description>
  <Annotation>Tracciato standard</Annotation>
  <Section>
    <NSeriale><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></NSeriale>
    <NLocale><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></NLocale>
    <CodTerminale><Abilita>1</Abilita><Inizio>1</Inizio><Lunghezza>4</Lunghezza></CodTerminale>
    <Stato><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></Stato>
    <CodProvDitta><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></CodProvDitta>
    <Badge><Abilita>1</Abilita><Inizio>5</Inizio><Lunghezza>10</Lunghezza></Badge>
    <Badgemio><Abilita>0</Abilita><Inizio>0</Inizio><Lunghezza>0</Lunghezza></Badgemio>
    <Verso Entrata=''E'' Uscita=''U''><Abilita>1</Abilita><Inizio>15</Inizio><Lunghezza>1</Lunghezza></Verso>
    <CodCausale CausaleNulla=''00000''><Abilita>1</Abilita><Inizio>16</Inizio><Lunghezza>5</Lunghezza></CodCausale>
    <Giorno><Abilita>1</Abilita><Inizio>21</Inizio><Lunghezza>2</Lunghezza></Giorno>
    <Mese><Abilita>1</Abilita><Inizio>23</Inizio><Lunghezza>2</Lunghezza></Mese>
    <Anno><Abilita>1</Abilita><Inizio>25</Inizio><Lunghezza>2</Lunghezza></Anno>
    <Ora><Abilita>1</Abilita><Inizio>27</Inizio><Lunghezza>2</Lunghezza></Ora>
    <Minuti><Abilita>1</Abilita><Inizio>29</Inizio><Lunghezza>2</Lunghezza></Minuti>
    <Secondi><Abilita>1</Abilita><Inizio>31</Inizio><Lunghezza>2</Lunghezza></Secondi>
    <CR>13</CR>
    <LF>10</LF>
  </Section>
</Tracciato>', DATE '2000-01-01', 1);
ALTER SEQUENCE GK_TORG_OROLOGI RESTART WITH 10;

-- Badge assignment of a badge code on a day: a live assignment of a live badge with that
-- code whose validity covers the day. The latest start wins when ranges overlap.
-- Returns 0 when there is none.
SET TERM ^ ;
CREATE PROCEDURE PZET_CHECKBADGE (SBDGCOD VARCHAR(30), DTMB DATE)
RETURNS (IANABDGID INTEGER)
AS
BEGIN
  IANABDGID = 0;
  SELECT FIRST 1 ANABDG.IANABDGID
    FROM TBDG_BADGE BDG
    INNER JOIN TANABDG ANABDG ON (ANABDG.IBDGID = BDG.IBDGID)
    WHERE BDG.SBDGCOD = :SBDGCOD
      AND BDG.DDELETE IS NULL
      AND ANABDG.DDELETE IS NULL
      AND (ANABDG.DSTART IS NULL OR ANABDG.DSTART <= :DTMB)
      AND (ANABDG.DEND IS NULL OR ANABDG.DEND >= :DTMB)
    ORDER BY ANABDG.DSTART DESC NULLS LAST, ANABDG.IANABDGID DESC
    INTO :IANABDGID;
  IANABDGID = COALESCE(IANABDGID, 0);
END^
SET TERM ; ^
