// SheetArchive: one nested sheet of a job: its outline, the parts placed on
// it with their cut order, and the derived nest in which the common lines of
// a profile-cutting nest are cut once.
#ifndef VOK_MANUFACTURE_NESTING_SHEETARCHIVE_H
#define VOK_MANUFACTURE_NESTING_SHEETARCHIVE_H

#include <cstdint>

#include "manufacture/nesting/NestGroup.h"
#include "persist/Storable.h"

class MachineInfo;
class Part;
class ProgressMonitor;

class SheetArchive : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 21070001;
    // Sheet kinds: parts are held in nestGroup on flat sheets.
    static constexpr int32_t KindFlat = 1;

    SheetArchive();
    ~SheetArchive() override;

    uint32_t ClassId() const override;

    // With the streamline option of the nest's machining options: cuts the
    // common lines of the nest once and fills derivedNestGroup with copies of
    // the part positions and one cut-order step per resulting island. Without
    // it derivedNestGroup is emptied. Returns 1 when it was filled.
    int32_t StreamlineNest(MachineInfo* machine, ProgressMonitor* progress);
    // The nest group the NC output follows: the derived one while it holds a
    // part position.
    NestGroup& CurrentNestGroup();
    // Gap and tolerance of common-line cutting for the machine.
    static void CommonLineDistances(MachineInfo* machine, double& gap, double& tolerance);

    int32_t kind;
    int32_t materialIndex;
    int32_t gaugeIndex;
    NestGroup nestGroup;
    NestGroup derivedNestGroup;             // never stored
    Part* sheetPart;                        // owned, may be null
    // The islands the steps of derivedNestGroup's cut order cut.
    Part* derivedIslands;                   // owned, may be null; never stored

private:
    void ClearDerived();
    SheetArchive(const SheetArchive&) = delete;
    SheetArchive& operator=(const SheetArchive&) = delete;
};

#endif
