// The sample job of the archive tests: items of two fittings and a
// sub-assembly, cost variations, nested sheets, 3D layouts, a shell, a design
// object, a time-line step and a link; and the memory streams they use.
#ifndef VOK_JOB_TESTS_JOBARCHIVEFIXTURE_H
#define VOK_JOB_TESTS_JOBARCHIVEFIXTURE_H

#include <utility>
#include <vector>

#include "core/ByteBuffer.h"
#include "core/DynPtrArray.h"
#include "job/document/ManualNestJob.h"
#include "job/tests/JobTestSupport.h"

class ItemStruct;
class SheetArchive;

// Registers the sheet and nest classes and the flat geometry they hold.
void RegisterTestNestClasses();

// A sheet of the material whose nest places the job's first parts items.
SheetArchive* SampleSheet(int32_t material, int32_t parts);

// A copy of the item of a bound fitting: kind 0 the first bound pattern
// number, 1 the last; with a non-zero id.
ItemStruct* SampleItem(int32_t kind, uint64_t id);
// Fills a cleared job; kind 2 names a lean job file.
void FillSampleJob(ManualNestJob& job, int32_t kind);

bool WriteJobToBuffer(Storable& job, ByteBuffer& block);
// The opener's part: the kind is set from the name before reading.
bool ReadJobFromBuffer(ManualNestJob& job, const ByteBuffer& block, int32_t kind);
bool SameBytes(const ByteBuffer& a, const ByteBuffer& b);

// Writes its first three sections by hand, with the item list in its
// encoded form (index -1: a full item; k: a duplicate of full item k), and
// no version text.
class EncodedItemsJob : public ManualNestJob
{
public:
    ~EncodedItemsJob() override;
    void Serialise(StoreArchive& archive) override;
    std::vector<std::pair<int32_t, Storable*>> entries;
};

#endif
