// StarterReports: the item reports of the starter configuration, described
// by the reports table (one row a column) and written into the reports
// folder as report files; and the check that every report file there reads
// back with columns the program's data dictionary knows.
#ifndef VOK_CONFIG_STARTERREPORTS_H
#define VOK_CONFIG_STARTERREPORTS_H

#include "core/VokText.h"

class StarterTable;

namespace StarterReports {

// The table's name in the tables folder.
extern const char16_t* const kTableFile;

// Writes one report file per file name of the table into the folder
// (which ends with a separator). False with one line per fault in errors.
bool Write(const StarterTable& table, const VokText& folder, VokText& errors);

// Every report file (*.IRP) of the folder reads back, has a title and at
// least one column, and every column's field is one the program's data
// dictionary holds. The number of reports found in count. False with one
// line per fault in errors.
bool Check(const VokText& folder, int32_t& count, VokText& errors);

} // namespace StarterReports

#endif
