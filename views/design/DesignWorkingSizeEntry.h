// The working size of the design-mode pane as a size entry of a design
// line: an entry of the same kind and size is made current, else a new one
// is made automatically, named by its size.
#ifndef VOK_VIEWS_DESIGN_DESIGNWORKINGSIZEENTRY_H
#define VOK_VIEWS_DESIGN_DESIGNWORKINGSIZEENTRY_H

#include <cstdint>

class DesignObj;
class SetupInfo;

// Size modes: the constraint shape codes.
enum : int32_t { WorkingSizeRound = 1, WorkingSizeOval = 2, WorkingSizeRectangular = 3 };

// Entries the line made itself that no section uses are dropped first. A
// first size at or below the tolerance (or a second one below it for a
// mode other than round) changes nothing more and gives -1; otherwise the
// index of the entry made current.
int32_t ApplyWorkingSizeEntry(DesignObj& object, int32_t mode, double size1, double size2,
                              const SetupInfo& setup);

#endif
