// The nesting options of the starter configuration: the reader of their
// table, which fills the database's options (saved as its own file), and the
// check that what reads back is what the table gave and suits the sheets.
#ifndef VOK_CONFIG_STARTERNESTING_H
#define VOK_CONFIG_STARTERNESTING_H

#include "core/VokText.h"

class NestingOptions;
class StarterTable;
class VokDatabase;

namespace StarterNesting {

// Options by name ("part spacing", "edge clearance"), lengths in the
// database's length unit; the others keep their defaults.
bool Read(const StarterTable& table, VokDatabase& database, VokText& errors);

// The database has nesting options whose spacing and edge clearance are
// above 0, leave room on every sheet size of every gauge, and (with written)
// equal the options written. One line per fault in errors.
void Check(VokDatabase& database, const NestingOptions* written, VokText& errors);

} // namespace StarterNesting

#endif
