// Lookups the ancillary records share: parts by number in a database's
// ancillary section, and the setup's length tolerance.
#ifndef VOK_DATABASE_ANCILLARIES_ANCILLARYLOOKUP_H
#define VOK_DATABASE_ANCILLARIES_ANCILLARYLOOKUP_H

#include <cstdint>

class AncillaryDatabase;
class AncillaryPart;
class VokDatabase;

// The part of the number; null when the database, its section or the part
// is missing.
AncillaryPart* FindAncillary(AncillaryDatabase* database, int32_t number);
AncillaryPart* FindAncillary(VokDatabase* database, int32_t number);
// As FindAncillary, but a missing part gives the section's placeholder
// (null only without a section).
AncillaryPart* AncillaryOrPlaceholder(AncillaryDatabase* database, int32_t number);
AncillaryDatabase* AncillarySection(VokDatabase* database);
// 0.001 metric, 0.00005 imperial (0.001 without a database in use).
double AncillaryLengthTolerance();

#endif
