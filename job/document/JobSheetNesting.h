// JobSheetNesting: one automatic nesting of items of a job. The parts of
// the items still to be nested (an item set down without developing is
// developed first) are grouped by material and gauge and nested on new
// sheets of the job, of the gauge's stock sizes that the current profile
// cutter takes, or of the machine's own sheet when the gauge lists none.
#ifndef VOK_JOB_DOCUMENT_JOBSHEETNESTING_H
#define VOK_JOB_DOCUMENT_JOBSHEETNESTING_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"

class ItemStruct;
class ManualNestJob;
class VokDatabase;

class JobSheetNesting
{
public:
    JobSheetNesting(ManualNestJob& job, VokDatabase& database);

    // Nests the listed items that are in the job; the number of copies placed.
    int32_t Run(const DynPtrArray<ItemStruct>& items);

    // Of the last run: the sheets added to the job, the developed sheet
    // parts of the items, how many of those had copies still to nest,
    // whether an item was developed on the way, and one line for each part
    // or material that could not be nested.
    int32_t placed = 0;
    int32_t newSheets = 0;
    int32_t developedParts = 0;
    int32_t partsToNest = 0;
    bool developedItems = false;
    VokText problems;

private:
    ManualNestJob& m_job;
    VokDatabase& m_database;
};

#endif
