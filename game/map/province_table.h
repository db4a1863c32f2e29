#pragma once

// db\province.csv: one row per province record, row k after the header filling record k. Its reader
// is opened once at start-up and kept until exit; every new game reads the rows again.

// Opens the table; a missing file shows the table reader's error. A second call does nothing.
void OpenProvinceTable();
void CloseProvinceTable();
bool IsProvinceTableOpen();

// One pass over the table: the areas' and regions' lists emptied, the reader rewound past its header,
// then records 0..1003 each reset and given their row. Needs the province array and the open table;
// does nothing without them.
void ReadProvinceRows();
// The rows (ReadProvinceRows), then the areas' neighbours, the border records and the neighbour
// records again; every new game runs it (defined with the map's loading).
void LoadProvinces();
