// The sizing limits of the starter configuration's services: the reader of
// their table, which gives each service the named constraint sets its
// design lines are sized by, and the check that every set can size a line.
#ifndef VOK_CONFIG_STARTERSIZING_H
#define VOK_CONFIG_STARTERSIZING_H

#include "core/VokText.h"

class StarterTable;
class VokDatabase;

namespace StarterSizing {

// One constraint set a row, appended to the named service's sets in table
// order (a new design line of the service takes the first). Velocities in
// m/s, pressure gradients in Pa/m; an empty field sets no limit.
bool Read(const StarterTable& table, VokDatabase& database, VokText& errors);

// Every set of every service has a name, a known shape, a velocity or
// pressure-gradient limit above 0 whose minimum is not above its maximum,
// and an aspect ratio (when given) within 0.2 to 5. One line per fault.
void Check(VokDatabase& database, VokText& errors);

} // namespace StarterSizing

#endif
