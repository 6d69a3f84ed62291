// The shop side of the starter configuration: its NC machines with their
// tools, and the estimating set-up (labour rates and costing options); the
// readers of their tables and the checks of what they refer to.
#ifndef VOK_CONFIG_STARTERSHOP_H
#define VOK_CONFIG_STARTERSHOP_H

#include "core/VokText.h"

class MachineInfo;
class StarterTable;
class VokDatabase;

namespace StarterShop {

bool ReadLabourRates(const StarterTable& table, VokDatabase& database, VokText& errors);
bool ReadEstimating(const StarterTable& table, VokDatabase& database, VokText& errors);
bool ReadMachines(const StarterTable& table, VokDatabase& database, VokText& errors);
bool ReadMachineTools(const StarterTable& table, VokDatabase& database, VokText& errors);

// Empties the machines and the current machine of each kind, and puts the
// estimating set-up back to its reset values.
void Clear(VokDatabase& database);

// Every machine has a table, a program extension, a cutting tool with a
// kerf width and a marker, and a post-processor plug-in that lies in the
// program folder and loads; both lists have a fixed rate 0 above 0 and
// every times-table column prices at a rate that is there.
void Check(VokDatabase& database, VokText& errors);

// The machine of the name (case ignored); null when none.
MachineInfo* FindMachine(VokDatabase& database, const VokText& name);

} // namespace StarterShop

#endif
