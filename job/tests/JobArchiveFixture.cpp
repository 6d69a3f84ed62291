/*
 * Builds a job with sample content and passes jobs through memory buffers, so that tests can
 * compare bytes. FillSampleJob takes its contents from SampleItem and SampleSheet, the write and
 * read functions make the round trip, and SameBytes judges it. EncodedItemsJob instead writes a
 * job record field by field, with a negative item count.
 */
#include "job/tests/JobArchiveFixture.h"

#include <cstring>

#include "design/DesignObj.h"
#include "estimating/CostVariation.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "geometry/flat/StitchCutInfo.h"
#include "geometry/flat/StoredPart.h"
#include "geometry/kernel/Point3D.h"
#include "geometry/shell/Shell3D.h"
#include "item/ItemStruct.h"
#include "item/SubAssemblyInfo.h"
#include "job/document/TimeLineJobInfo.h"
#include "manufacture/nesting/NestRecords.h"
#include "manufacture/nesting/PartPosition.h"
#include "manufacture/sheets/SheetArchive.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "persist/StoredObjectList.h"
#include "testing/patternbench/PatternBench.h"
#include "views/layout/ExtJobLink.h"
#include "views/layout/Layout3DObj.h"

void RegisterTestNestClasses()
{
    Def::RegisterStoredClasses();
    Section::RegisterStoredClass();
    Island::RegisterStoredClass();
    Part::RegisterStoredClass();
    StitchCutInfo::RegisterStoredClasses();
    StoredPart::RegisterStoredClass();
    Point3D::RegisterStoredClass();
    nestrecords::RegisterStoredClasses();
}

// Positions lie 120 apart on one line: with 3 parts, x is 0, 120, 240 and the last argument 0, 90,
// 180. Zero parts gives a sheet without positions. The caller takes over the result.
SheetArchive* SampleSheet(int32_t material, int32_t parts)
{
    SheetArchive* sheet = new SheetArchive();
    sheet->materialIndex = material;
    sheet->gaugeIndex = 0;
    sheet->sheetNumber = material;
    sheet->sheetText = u"Plant room";
    sheet->machineNames.InsertAt(new VokText(u"Plasma"), -1);
    for (int32_t n = 0; n < parts; ++n) {
        PartPosition* position = new PartPosition(nullptr, Point2D(120.0 * n, 40.0), 90.0 * n);
        position->ItemIndex = n;
        sheet->nestGroup.AdoptPosition(position);
    }
    return sheet;
}

ItemStruct* SampleItem(int32_t kind, uint64_t id)
{
    const std::vector<int32_t> numbers = BoundPatternNumbers();
    // Kind 0 takes the first bound number, another kind the last, so with a single bound number
    // both give the same pattern; with none the number is 0.
    const int32_t number = numbers.empty() ? 0 : kind == 0 ? numbers.front() : numbers.back();
    BenchItem bench(number);
    // The bench item dies with this function, so the caller gets a clone of its own.
    ItemStruct* item = ItemStruct::Clone(bench.GetItem(), false, false);
    item->handle = id;
    item->quantity = 1;
    return item;
}

// Clear must come first, and the items before the layouts, whose members take their handles from
// the job's items.
void FillSampleJob(ManualNestJob& job, int32_t kind)
{
    job.Clear(1);
    job.SetFileName(kind == JobKindLean ? u"C:/Jobs/Sample.QLJ" : u"C:/Jobs/Sample.KVJ");
    job.info.reference = u"R-12";
    job.info.notes = u"Plant room";
    job.AddItem(SampleItem(0, 0), true, 0, nullptr);
    job.AddItem(SampleItem(1, 0), true, 0, nullptr);
    ItemStruct* member = SampleItem(0, 0);
    member->number = u"M1";
    ItemStruct* assembly = new ItemStruct();
    assembly->MakeSubAssembly(true);
    assembly->subAssembly->ownsSubItems = 0;
    assembly->subAssembly->AddSubItem(member);
    job.AddItem(assembly, true, 0, nullptr);
    job.referenceItems.InsertAt(SampleItem(1, 77), -1);

    CostVariation* second = new CostVariation();
    second->name = u"Variation 2";
    job.costVariations.InsertAt(second, -1);

    // Sheet 0 gets material 1 and 1 part, sheet 1 gets material 2 and 3 parts, so the two cannot
    // be confused.
    for (int32_t s = 0; s < 2; ++s)
        job.sheetArchives.InsertAt(SampleSheet(s + 1, 1 + 2 * s), -1);

    Layout3DObj* global = new Layout3DObj();
    global->SetName(Layout3DObj::GlobalName);
    job.AddLayout3D(global);
    Layout3DObj* level = new Layout3DObj();
    level->SetName(u"Level 2");
    level->SetTitle(u"Second floor");
    level->AddMember({job.items.At(0)->handle, job.items.At(0)->created, 0});
    level->AddMember({job.items.At(1)->handle, 0, 0});
    job.AddLayout3D(level);
    job.layoutsStamp = 9;

    job.AddObject(new Shell3D(0));
    DesignObj* design = new DesignObj();
    design->name = u"Supply";
    job.AddObject(design);
    job.AddTimeLineStep(u"Phase 1");
    job.AddExtLink(u"C:/Models/Plant.IFC");
    job.sourceJobInfos.InsertAt(new JobInfo(), -1);
    job.referencePoint = Point3D(1, 2, 3);
    job.referenceValue = 4.5;
    job.costFactor = 1.25;
    job.ratesSet = 1;
    job.attachedFile = u"C:/Jobs/Sample.pdf";
}

bool WriteJobToBuffer(Storable& job, ByteBuffer& block)
{
    StoreArchive writer(StoreArchive::Writing, ManualNestJob::FileVersion, 0, nullptr,
                        StoreArchive::TextModeUnicode);
    // A write counts as good only if the call succeeds and the archive holds no error bits.
    return writer.WriteObjectToBuffer(&job, block) && writer.ErrorBits() == 0;
}

// The job is emptied first, so its old content is lost even if the read fails. fileKind is set
// after Clear and is in place before loading starts.
bool ReadJobFromBuffer(ManualNestJob& job, const ByteBuffer& block, int32_t kind)
{
    job.Clear(0);
    job.info.fileKind = kind;
    StoreArchive reader(StoreArchive::Reading, ManualNestJob::FileVersion, 0xFFFFFFFFu, nullptr,
                        StoreArchive::TextModeDefault);
    const bool read = reader.ReadIntoObjectFromBuffer(&job, block);
    return read && reader.ErrorBits() == 0;
}

// Sizes are compared first, so memcmp stays within both blocks; two empty blocks are equal without
// a look at their data pointers.
bool SameBytes(const ByteBuffer& a, const ByteBuffer& b)
{
    return a.Size() == b.Size() && (a.Size() == 0 || std::memcmp(a.Data(), b.Data(), a.Size()) == 0);
}

EncodedItemsJob::~EncodedItemsJob()
{
    for (auto& entry : entries)
        delete entry.second;
}

// Serves writing archives only, as items go out through WriteObject. The order of fields and
// section breaks is the format: moving one shifts what follows.
void EncodedItemsJob::Serialise(StoreArchive& a)
{
    VokText none;
    int32_t zero = 0;
    a.TransferObject(&info);
    a.TransferText(none);
    a.Transfer(zero);
    a.TransferText(none);
    a.Transfer(zero);
    a.NextSection();
    double factor = 1.0;
    int64_t counter = 3;
    a.Transfer(zero);
    a.Transfer(zero);
    a.TransferDouble(factor);
    a.Transfer(counter);
    for (int32_t i = 0; i < 4; ++i)
        a.Transfer(zero);
    a.NextSection();
    a.Transfer(zero);
    // The count is stored negative: 2 entries give -2, followed by two pairs of number and item.
    // The cast precedes the minus because size() is unsigned.
    int32_t count = -int32_t(entries.size());
    a.Transfer(count);
    for (auto& entry : entries) {
        a.Transfer(entry.first);
        a.WriteObject(entry.second);
    }
    a.Transfer(zero);
    a.EndObject();
}
