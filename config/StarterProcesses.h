// The batch processes of the starter configuration: read from their table
// into a process list, which the program keeps in the database folder, and
// checked against the machines they name.
#ifndef VOK_CONFIG_STARTERPROCESSES_H
#define VOK_CONFIG_STARTERPROCESSES_H

#include "core/VokText.h"

class BatchList;
class StarterTable;
class VokDatabase;

namespace StarterProcesses {

// One process a row; false with the reasons in errors.
bool Read(const StarterTable& table, const VokDatabase& database, BatchList& list,
          VokText& errors);

// Every process does a step, a nesting step nests with the database's
// spacing and edge clearance, and the machine of an NC step is a profile
// cutter of the database.
void Check(const BatchList& list, const VokDatabase& database, VokText& errors);

} // namespace StarterProcesses

#endif
