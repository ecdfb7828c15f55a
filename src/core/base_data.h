#pragma once
// The base-data table "hq_cache\base.dbf": share capital, listing date and the
// balance-sheet and income figures of the exchange instruments.
#include <vector>

#include "core/records.h"
#include "libs/dbf/dbf.h"

class StockDataManager;

// Columns of a table this program creates; wide enough for the texts the login
// update writes ("%f", "%ld", "%2.0f").
const std::vector<DbfField>& BaseTableFields();
// Opens home path + "hq_cache\base.dbf"; a missing table is first created empty
// with the columns above, so that the rows of the first login are kept. 0 on
// success (OpenBase's answer otherwise).
int OpenBaseTable(DBFINFO* t, std::int16_t mode);

// Amount factor 1, 12 report months, the 12 bytes at +212 cleared.
void ResetBaseData(StockDataManager& store);
// Reads the table into the exchange records (after ResetBaseData).
void LoadBaseData(StockDataManager& store);
// Region and industry of an extended instrument: none.
void ResetDyHy(InstrumentRecord* r);
// Stores one downloaded record into row `row` (update) or a new row, then marks
// it written (negative change flag). 0 on success.
int WriteBaseRecord(DBFINFO* t, InstrumentRecord* r, int update, int row);

// Registers ResetBaseData + LoadBaseData as the store's base-data hook.
void InstallBaseData();
