-- The relay server's tables that the report tab reads, as the embedded database holds them. The
-- client runs these statements whenever it opens the embedded database, and scripts/run-client
-- runs them before it adds the demonstration rows, so both keep to this one text.
-- Energies and limits are REAL: SQLite would divide whole-number readings as integers, and
-- every ratio of such a row would come out 0.
CREATE TABLE IF NOT EXISTS cihazlar (id INTEGER PRIMARY KEY, serino VARCHAR(20),
  firma VARCHAR(50), aktif BIT);
CREATE TABLE IF NOT EXISTS sayacfaturaendeks (id INTEGER PRIMARY KEY, sayacserino VARCHAR(20),
  tarih DATE, saat TIME, aktiftoplam REAL, induktiftoplam REAL, kapasitiftoplam REAL);
CREATE TABLE IF NOT EXISTS sayacokuma (id INTEGER PRIMARY KEY, sayacserino VARCHAR(20),
  tarih DATE, saat TIME, aktiftoplam REAL, induktiftoplam REAL, kapasitiftoplam REAL);
CREATE TABLE IF NOT EXISTS ayarlar (KAPSMSSINIR REAL, INDSMSSINIR REAL);
INSERT INTO ayarlar SELECT 0.15, 0.2 WHERE NOT EXISTS (SELECT 1 FROM ayarlar);
