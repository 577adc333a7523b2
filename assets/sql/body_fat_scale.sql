-- Template of the weight database. A plain INSERT per measurement: a day may hold several rows,
-- and the reader keeps the last one of each day. The values are REAL so that whole numbers,
-- written without a decimal point, still read back as floating values.
CREATE TABLE WEIGHT_DATA (
    DATE_TIME INTEGER NOT NULL,
    WEIGHT_SUM REAL,
    BMI REAL,
    FAT_RATE REAL,
    MUSCLE REAL,
    MOISTURE REAL,
    BONE_MASS REAL,
    SUBCUTANEOUS_FAT REAL,
    BMR REAL,
    PROTEIN_RATE REAL,
    VISCERAL_FAT REAL,
    PHYSICAL_AGE REAL,
    NEW_ADC REAL
);
CREATE INDEX WEIGHT_DATA_DATE_TIME_INDEX ON WEIGHT_DATA (DATE_TIME);
