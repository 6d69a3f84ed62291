/*
 * Exercises ItemStruct through its copying, streaming, locking and attribute access, mostly by
 * filling an item and comparing what comes out. Each test runs on a fixture that makes its own
 * database current and puts the earlier one back afterwards, because item construction reads the
 * current database. Fill builds a richly populated item, WriteItem turns an item into bytes,
 * ReadInto loads bytes into another item, and FirstDifference compares two such images. Older or
 * damaged streams are made either by ShortItem, which writes just the leading fields under the
 * item's class id, or by patching bytes of a good stream. The later tests work on items in memory
 * and check that the main and second-skin lists stay in step.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/ByteBuffer.h"
#include "database/VokDatabase.h"
#include "database/services/ServicingInfo.h"
#include "estimating/ItemCostVariation.h"
#include "geometry/flat/ExpandedPart.h"
#include "geometry/flat/StoredPart.h"
#include "core/wFileTime.h"
#include "core/wSystemTime.h"
#include "geometry/kernel/Matrix3D.h"
#include "item/AirturnDef.h"
#include "item/CadPosInfo.h"
#include "item/ConnDef.h"
#include "item/DamperDef.h"
#include "item/ItemClasses.h"
#include "item/ItemStruct.h"
#include "item/SeamDef.h"
#include "item/SplitterDef.h"
#include "item/SubAssemblyInfo.h"
#include "item/SupportDef.h"
#include "item/TimeLineItemInfo.h"
#include "item/TimeLineOp.h"
#include "item/UniData.h"
#include "patterns/base/Pattern.h"
#include "persist/StoreArchive.h"
#include "persist/StorableRegistry.h"

namespace {

// A pattern that declares splitter and airturn counts.
class CountingPattern : public Pattern
{
public:
    // The counts are public fields so that a test can change them between two Sync calls on the
    // same item and watch its lists shrink and grow.
    int32_t GetSplitterCount() override { return splitterCount; }
    int32_t GetAirturnCount() override { return airturnCount; }
    int32_t splitterCount = 0;
    int32_t airturnCount = 0;
};

// Installs a database and registers what an item stream holds.
class ItemStructTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The current override is remembered before it is replaced; taken after SetCurrent it
        // would be m_database itself, and TearDown would restore the wrong one.
        m_previous = VokDatabase::GetCurrentOverride();
        m_database.InitDefaults();
        VokDatabase::SetCurrent(&m_database);
        RegisterItemClasses();
        StorableRegistry* registry = StorableRegistry::Instance();
        // The registry is reached through Instance and outlives a single test, so Pattern is
        // registered only when no earlier test or RegisterItemClasses has done it.
        if (!registry->HasClass(Pattern::ClassIdValue))
            RegisterStorableClass(registry, &CreateEmptyPattern, Pattern::ClassIdValue, u"Pattern");
    }
    // Must run before the fixture is destroyed: m_database is a member, and the current pointer
    // would otherwise refer to a dead object.
    void TearDown() override { VokDatabase::SetCurrent(m_previous); }

    VokDatabase m_database;
    VokDatabase* m_previous = nullptr;
};

// The offset of the first byte where the two differ, -1 when equal.
int64_t FirstDifference(const std::string& a, const std::string& b)
{
    // Only the common length is compared byte by byte. If that part is equal but the lengths
    // differ, the shorter length is the answer: "abc" against "abcd" gives 3.
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return int64_t(i);
    return a.size() == b.size() ? -1 : int64_t(n);
}

// A failed write is reported with EXPECT because the function returns a value, where ASSERT cannot
// be used; the caller then goes on with whatever the block holds.
ByteBuffer WriteItem(ItemStruct& item)
{
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    EXPECT_TRUE(out.WriteObjectToBuffer(&item, block));
    return block;
}

std::string Bytes(const ByteBuffer& block)
{
    // The size is passed explicitly because the stream holds zero bytes, at which a plain C string
    // would end.
    return std::string(reinterpret_cast<const char*>(block.Data()), size_t(block.Size()));
}

// Reads the block into the item; the archive's error bits.
uint32_t ReadInto(ItemStruct& item, const void* data, uint64_t size)
{
    // The tests take 0 as a clean read and test single bits such as ErrorDamaged otherwise. The
    // item may have content beforehand, which lets a test see what reading replaces and what it
    // leaves alone.
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    in.ReadIntoObjectFromMemory(&item, data, size);
    return in.ErrorBits();
}

// Writes the leading fields of a shorter (older) item stream.
class ShortItem : public Storable
{
public:
    explicit ShortItem(std::function<void(StoreArchive&)> fields) : m_fields(std::move(fields)) {}
    // Returning the item's class id makes the reader take the block for an ItemStruct, although
    // this class has no relation to it beyond Storable.
    uint32_t ClassId() const override { return ItemStruct::ClassIdValue; }
    void Serialise(StoreArchive& archive) override
    {
        m_fields(archive);
        // The object is closed straight after the supplied fields, so whatever the current layout
        // has beyond them is absent, as in a short stream.
        archive.EndObject();
    }

private:
    std::function<void(StoreArchive&)> m_fields;
};

// The callback runs inside WriteObjectToBuffer, through Serialise, so it writes fields only and
// must not end the object itself.
ByteBuffer WriteShort(std::function<void(StoreArchive&)> fields)
{
    ShortItem item(std::move(fields));
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    EXPECT_TRUE(out.WriteObjectToBuffer(&item, block));
    return block;
}

ItemStruct* MakeSubItem(uint64_t handle, const char16_t* number)
{
    ItemStruct* sub = new ItemStruct();
    sub->handle = handle;
    sub->number = number;
    // A new item starts at -1, while reading an item without category flags yields 0. Left at -1,
    // a sub-item could come back with a different value and spoil the byte comparisons.
    sub->serviceType = 0;   // as reading derives it
    sub->AddConnector(1, u"sub", 1);
    return sub;
}

// An item holding one of nearly everything it can hold.
void Fill(ItemStruct& item)
{
    item.number = u"A-17";
    item.description = u"Elbow";
    item.handle = 0x1122334455667788ull;
    item.created = 0x0102030405060708ull;
    item.material = 3;
    item.gauge = 2;
    item.specification = 4;
    item.specName = u"Low pressure";
    item.specLock = 1;
    item.insSpecLock = 1;
    item.catalogue = 1;
    item.cutType = 1;
    item.catalogueFlag = 1;
    item.categoryFlags = Pattern::CategoryRectangular;
    item.serviceType = 7;
    item.fixCentreLine = 0;
    item.extraFabTime = 12.5;
    item.maxStretch = 800;
    item.quantity = 4;
    item.doubleWall = 1;
    item.insulation.status = 2;
    item.insulation.material = 1;
    item.AddConnector(1, u"inlet", 1);
    item.AddConnector(2, u"outlet", 1);
    item.connectors.At(0)->connector = 5;
    item.connectors.At(0)->width = 300;
    item.connectors.At(0)->depth = 200;
    item.InsertSeam(0, 1, u"long", -1);
    item.seams.At(0)->seam = 2;
    item.splitters.InsertAt(new SplitterDef(), -1);
    item.airturns.InsertAt(new AirturnDef(), -1);
    item.dampers.InsertAt(new DamperDef(0, 1, u"vcd"), -1);
    item.support = new SupportDef();
    item.cadPosition = new CadPosInfo(Point3D(1, 2, 3));
    item.transform = new Matrix3D();
    item.transform->SetOrigin(Point3D(10, 20, 30));
    item.costVariation = new ItemCostVariation();
    item.costVariation->entries.InsertAt(new ItemVariationEntry(2, 1, 15.0, 0), -1);
    item.timeLineInfo = new TimeLineItemInfo();
    item.timeLineInfo->Insert(new TimeLineStatusOp(30));
    item.status.SetStatus(4);
    // Two changes on top of the starting status make a history of three, which the round trip
    // checks. They also give the status a previous entry, so the clone test can compare two real
    // pointers.
    item.status.SetStatus(9);
    UniData* value = new UniData();
    value->kind = UniData::KindText;
    value->id = 3;
    value->text = u"north wing";
    item.customData.values.InsertAt(value, -1);
    item.cost.values[ItemCost::MetalWeight].value = 41.5;
    item.savedDimValues.InsertAt(300.0, -1);
    item.savedDimValues.InsertAt(200.0, -1);
    item.partsCut.InsertAt(2, -1);
    item.customTakeOff.InsertAt(CustomTakeOffInfo(5, 80), -1);
    item.pattern = new Pattern(&item);
    item.pattern->number = 751;
    ExpandedPart* split = new ExpandedPart(&item);
    split->number = 1;
    split->pieceCount = 2;
    item.expandedParts.InsertAt(split, -1);
    StoredPart* part = new StoredPart(&item, false);
    part->number = 1;
    // Three pieces remaining and two nested make five in total, the number a clone taken as new
    // must show as remaining.
    part->remaining = 3;
    part->nestedCount = 2;
    // The split is named twice, by pointer and by its index 0 in expandedParts. A copy or a read
    // item must end up pointing at its own split, not at this one.
    part->expanded = split;
    part->expandedIndex = 0;
    item.storedParts.InsertAt(part, -1);
    item.partCount = 1;
    item.subAssembly = new SubAssemblyInfo();
    item.subAssembly->AddSubItem(MakeSubItem(501, u"S1"));
    item.subAssembly->AddSubItem(MakeSubItem(502, u"S2"));
    item.usePlacements = 1;
    // Room has to be reserved before the placements array is written. A failure here leaves Fill
    // only; the calling test continues with a partly filled item.
    ASSERT_TRUE(item.ReservePlacements(2));
    for (int32_t i = 0; i < 2; ++i) {
        ItemPlacement& p = item.placements[i];
        // The loop index goes into the first origin value, so the two placements differ and a
        // swapped or repeated one is noticed: placement 1 has origin 1, 5, 6.
        p = ItemPlacement{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {double(i), 5, 6}};
    }
    item.placementCount = 2;
    // Added in descending order on purpose: the list is kept sorted, so after a round trip entry 0
    // is 4.
    item.AddJobEntryIndex(9, 0);
    item.AddJobEntryIndex(4, 0);
}

} // namespace

TEST_F(ItemStructTest, NewItemHoldsItsDefaults)
{
    ItemStruct item;
    EXPECT_EQ(item.material, -1);
    EXPECT_EQ(item.gauge, -1);
    EXPECT_EQ(item.specification, 0);
    EXPECT_EQ(item.extraFabTimeUnit.Get(), 0x20100);
    EXPECT_EQ(item.extraInstallTimeUnit.Get(), 0x20100);
    EXPECT_EQ(item.fixRelative, -1);
    EXPECT_EQ(item.fixCentreLine, -1);
    EXPECT_EQ(item.spoolColour, 256);
    EXPECT_EQ(item.colour, 256);
    EXPECT_EQ(item.maxStretch, -1000000.0);
    EXPECT_EQ(item.serviceType, -1);
    EXPECT_EQ(item.fileRefIndex, -1);
    EXPECT_EQ(item.storedOption1, 1);
    EXPECT_EQ(item.connectors.Count() + item.seams.Count() + item.storedParts.Count(), 0);
    EXPECT_TRUE(item.connectors.Owns() && item.storedParts.Owns() && item.displayInfo.Owns());
    EXPECT_EQ(item.pattern, nullptr);
    EXPECT_EQ(item.status.GetValue(), 0);

    ServicingInfo services;
    services.statuses.defaultId = 7;
    // The services are attached only while the second item is constructed, since the constructor
    // is what takes the default status. The pointer is cleared at once because the services are
    // local to this test while the database belongs to the fixture.
    m_database.services = &services;
    ItemStruct fresh;
    m_database.services = nullptr;
    EXPECT_EQ(fresh.status.GetValue(), 7) << "the services section's default status";
    // The default counts as the first history entry, not as an empty history.
    EXPECT_EQ(fresh.status.GetHistoryCount(), 1);
}

TEST_F(ItemStructTest, CloneIsDeepAndOutlivesItsSource)
{
    ItemStruct* source = new ItemStruct();
    Fill(*source);
    // The image is taken before cloning and kept as a string, so it remains available after the
    // source is deleted.
    const std::string sourceBytes = Bytes(WriteItem(*source));
    ItemStruct* copy = ItemStruct::Clone(source, false, false);
    ASSERT_NE(copy, nullptr);

    EXPECT_EQ(copy->created, 0u) << "a new item keeps its own creation time";
    EXPECT_NE(copy->connectors.At(0), source->connectors.At(0));
    EXPECT_NE(copy->seams.At(0), source->seams.At(0));
    EXPECT_NE(copy->support, source->support);
    EXPECT_NE(copy->timeLineInfo, source->timeLineInfo);
    EXPECT_NE(copy->status.previous, source->status.previous);
    EXPECT_NE(copy->customData.values.At(0), source->customData.values.At(0));
    ASSERT_NE(copy->pattern, nullptr);
    EXPECT_NE(copy->pattern, source->pattern);
    // The pattern points back at its item, so copying it is not enough: the back pointer has to be
    // moved to the copy, as for stored parts and sub-items below.
    EXPECT_EQ(copy->pattern->GetItem(), copy);
    ASSERT_EQ(copy->storedParts.Count(), 1);
    EXPECT_NE(copy->storedParts.At(0), source->storedParts.At(0));
    EXPECT_EQ(copy->storedParts.At(0)->item, copy);
    EXPECT_EQ(copy->storedParts.At(0)->expanded, copy->expandedParts.At(0))
        << "a copied piece belongs to the copied split";
    ASSERT_NE(copy->subAssembly, nullptr);
    EXPECT_NE(copy->subAssembly->GetSubItem(0), source->subAssembly->GetSubItem(0));
    EXPECT_EQ(copy->subAssembly->GetSubItem(0)->parentItem, copy);

    // Deleting the source before the copy is written means that a pointer still shared with it
    // would be used after its object is gone.
    delete source;
    // Everything but the creation time streams as the source did.
    copy->created = 0x0102030405060708ull;
    // The byte comparison covers the whole stream at once; -1 means equal, and any other value is
    // the offset at which to look for the field that was not copied.
    EXPECT_EQ(FirstDifference(Bytes(WriteItem(*copy)), sourceBytes), -1);
    delete copy;
}

TEST_F(ItemStructTest, AssignmentIsDeepAndSafeOnItself)
{
    ItemStruct source;
    Fill(source);
    const std::string sourceBytes = Bytes(WriteItem(source));

    ItemStruct target;
    // The target starts with its own creation time, a connector and a support, so the assignment
    // has to replace content and not merely fill an empty item.
    target.created = 77;
    target.AddConnector(3, u"old", 1);
    target.support = new SupportDef();
    target = source;
    EXPECT_EQ(target.created, 77u) << "assignment keeps the target's creation time";
    EXPECT_NE(target.support, source.support);
    // Creation time is the one value assignment leaves alone, so it is levelled by hand before the
    // streams are compared. It stays equal through the later assignments for the same reason.
    target.created = source.created;
    EXPECT_EQ(FirstDifference(Bytes(WriteItem(target)), sourceBytes), -1);

    // Assigning again (records already held) and assigning to itself.
    target = source;
    ItemStruct& same = target;
    // Source and target are the same object here. Clearing the target before copying would destroy
    // the data to be copied, which the counts, the pattern's back pointer and the byte image below
    // would show.
    target = same;
    EXPECT_EQ(target.connectors.Count(), 2);
    ASSERT_NE(target.pattern, nullptr);
    EXPECT_EQ(target.pattern->GetItem(), &target);
    EXPECT_EQ(FirstDifference(Bytes(WriteItem(target)), sourceBytes), -1);
}

TEST_F(ItemStructTest, ShallowCopySharesPartsWithoutDeletingThem)
{
    ItemStruct source;
    Fill(source);
    StoredPart* part = source.storedParts.At(0);
    {
        ItemStruct working;
        // With the second argument false the stored and expanded parts are shared by pointer,
        // while connectors and other records are still copied.
        working.Assign(source, false, false);
        EXPECT_EQ(working.storedParts.At(0), part);
        EXPECT_EQ(working.expandedParts.At(0), source.expandedParts.At(0));
        EXPECT_NE(working.connectors.At(0), source.connectors.At(0)) << "records are always copied";
        // A deep assignment over the working copy leaves the shared parts alone.
        ItemStruct other;
        working.Assign(other, true, false);
        EXPECT_EQ(working.storedParts.Count(), 0);
        // The parts are shared again so that the working item is destroyed while it holds them;
        // the checks after the scope then prove that its end did not delete them.
        working.Assign(source, false, false);
    }
    ASSERT_EQ(source.storedParts.Count(), 1);
    EXPECT_EQ(source.storedParts.At(0), part);
    EXPECT_EQ(part->number, 1);
}

TEST_F(ItemStructTest, CloneWithSubItemsLeavesTheSourceAsItWas)
{
    // Run once with a source that owns its sub-items and once with one that only refers to them.
    // In both cases the clone must get its own sub-item and own it, and the source's flag must
    // stay as it was.
    for (int32_t owned : {1, 0}) {
        ItemStruct source;
        source.subAssembly = new SubAssemblyInfo();
        source.subAssembly->ownsSubItems = owned;
        ItemStruct* first = MakeSubItem(601, u"S1");
        source.subAssembly->AddSubItem(first);
        first->parentItem = &source;
        // A parent handle other than zero is set so that the zero expected in the clone is a real
        // reset and not the starting value.
        first->parentHandle = 99;

        std::unique_ptr<ItemStruct> copy(ItemStruct::Clone(&source, true, true));
        EXPECT_EQ(source.subAssembly->ownsSubItems, owned) << "the source keeps its sub-items";
        EXPECT_EQ(source.subAssembly->GetSubItem(0), first);
        ASSERT_NE(copy->subAssembly, nullptr);
        EXPECT_EQ(copy->subAssembly->ownsSubItems, 1) << owned;
        ItemStruct* copied = copy->subAssembly->GetSubItem(0);
        ASSERT_NE(copied, nullptr);
        EXPECT_NE(copied, first);
        EXPECT_EQ(copied->parentItem, copy.get());
        EXPECT_EQ(copied->parentHandle, 0u) << "as new";
        EXPECT_EQ(copy->subAssembly->subItems.At(0)->handle, 0u);
        // An owned sub-item is deleted by the source. In the referring case the test has to delete
        // it, and first takes it out of the list so that the source does not end up with a pointer
        // to a deleted item.
        if (!owned) {
            source.subAssembly->subItems.At(0)->item = nullptr;
            delete first;
        }
    }

    // A sub-item cloned on its own stands alone.
    ItemStruct parent;
    ItemStruct sub;
    sub.parentHandle = 5;
    sub.parentItem = &parent;
    // Here the parent is neither copied nor replaced, so both the handle and the pointer to it
    // have to be cleared; a kept pointer would tie the clone to an item that does not list it.
    std::unique_ptr<ItemStruct> alone(ItemStruct::Clone(&sub, false, true));
    EXPECT_EQ(alone->parentHandle, 0u);
    EXPECT_EQ(alone->parentItem, nullptr);
}

TEST_F(ItemStructTest, ReferringSubAssemblyStreamsHandles)
{
    ItemStruct source;
    source.subAssembly = new SubAssemblyInfo();
    // Without ownership the stream carries a handle for each entry instead of the sub-item itself.
    source.subAssembly->ownsSubItems = 0;
    ItemStruct jobItem;
    jobItem.handle = 0xABCDEF0123ull;
    source.subAssembly->AddSubItem(&jobItem);
    const ByteBuffer block = WriteItem(source);
    // Must come after writing, which needs the item's handle. The job item is a local declared
    // after the source and so is destroyed first; the source must not still point at it then.
    source.subAssembly->subItems.At(0)->item = nullptr;   // a job item, not owned

    ItemStruct read;
    ASSERT_EQ(ReadInto(read, block.Data(), block.Size()), 0u);
    ASSERT_NE(read.subAssembly, nullptr);
    EXPECT_EQ(read.subAssembly->ownsSubItems, 0);
    ASSERT_EQ(read.subAssembly->Count(), 1);
    // Only the handle comes back. The item pointer stays null until somebody looks the handle up,
    // so code using a freshly read referring sub-assembly has to expect null.
    EXPECT_EQ(read.subAssembly->subItems.At(0)->handle, 0xABCDEF0123ull);
    EXPECT_EQ(read.subAssembly->GetSubItem(0), nullptr) << "the job finds it by handle";
}

TEST_F(ItemStructTest, CloneAsNewTakesANewIdentity)
{
    ItemStruct source;
    Fill(source);
    // The second argument true makes the clone a new item: handle, number, time line and cost
    // variation are dropped, while the source keeps its own.
    std::unique_ptr<ItemStruct> copy(ItemStruct::Clone(&source, true, false));
    EXPECT_EQ(copy->handle, 0u);
    EXPECT_EQ(copy->created, 0u);
    EXPECT_TRUE(copy->number.IsEmpty());
    EXPECT_EQ(copy->timeLineInfo, nullptr);
    EXPECT_EQ(copy->costVariation, nullptr);
    EXPECT_NE(source.timeLineInfo, nullptr);
    EXPECT_NE(source.costVariation, nullptr);
    StoredPart* part = copy->storedParts.At(0);
    EXPECT_EQ(part->nestedCount, 0);
    // Nested pieces belong to the old item's sheets, so 3 remaining plus 2 nested become 5
    // remaining and none nested.
    EXPECT_EQ(part->remaining, 5) << "placed pieces go back to the total";
    EXPECT_EQ(source.storedParts.At(0)->nestedCount, 2);
}

TEST_F(ItemStructTest, EditLockTakenTwiceIsReleasedOnce)
{
    WCHAR folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    std::u16string path = reinterpret_cast<const char16_t*>(folder);
    path += u"ItemLockTest.itm";
    // The lock file sits beside the item file: the last four characters, ".itm", are cut off and
    // ".LOK" is put in their place.
    const std::u16string lockPath = path.substr(0, path.size() - 4) + u".LOK";
    auto lockExists = [&lockPath]() {
        return GetFileAttributesW(reinterpret_cast<const WCHAR*>(lockPath.c_str())) !=
               INVALID_FILE_ATTRIBUTES;
    };
    {
        ItemStruct item;
        ASSERT_TRUE(item.TakeEditLock(path.c_str()));
        // The second take by the same item must succeed and just raise the count; the lock file is
        // created once and stays until the count is back at zero.
        ASSERT_TRUE(item.TakeEditLock(path.c_str()));
        EXPECT_EQ(item.editLockCount, 2);
        EXPECT_TRUE(lockExists());
        item.ReleaseEditLock(false);
        EXPECT_TRUE(lockExists()) << "still held once";
        // Count runs 2, 1, 2. The scope then ends with two takes outstanding, and the destructor
        // has to release both for the file to disappear.
        ASSERT_TRUE(item.TakeEditLock(path.c_str()));
    }
    EXPECT_FALSE(lockExists()) << "the item's end releases what it holds";
}

// Events are listed in the order they were added; the view shows the status
// latest in time at the viewed date.
TEST_F(ItemStructTest, TimeLineShowsTheLatestStatusInTime)
{
    auto dated = [](int32_t day, int32_t status) {
        TimeLineStatusOp* op = new TimeLineStatusOp(status);
        // The key ties an event to one time line; it has to equal the view key for the event to be
        // considered.
        op->key = 1;
        op->when.Year(2026);
        op->when.Month(3);
        op->when.Day(day);
        return op;
    };
    auto view = [](int32_t day) {
        wSystemTime t(false);
        t.Year(2026);
        t.Month(3);
        t.Day(day);
        return wFileTime(t);
    };
    TimeLineItemInfo line;
    // Days 9, 1 and 5 are added out of order, so neither the first nor the last entry in the list
    // is the right answer by position.
    line.ops.InsertAt(dated(9, 30), -1);
    line.ops.InsertAt(dated(1, 10), -1);
    line.ops.InsertAt(dated(5, 20), -1);
    line.viewKey = 1;
    // Each pair is a viewed day and the expected status. Day 10 sees the event of day 9, day 6
    // that of day 5, day 3 that of day 1. Viewing day 5 itself gives 20, so an event on the viewed
    // date counts.
    const std::pair<int32_t, int32_t> cases[] = {{10, 30}, {6, 20}, {5, 20}, {3, 10}};
    for (const auto& c : cases) {
        line.viewTime = view(c.first);
        EXPECT_EQ(line.StatusAt(), c.second) << c.first;
    }
    line.viewKey = 2;
    EXPECT_EQ(line.StatusAt(), -1) << "another time line";
}

TEST_F(ItemStructTest, JobEntryIndexesStaySorted)
{
    ItemStruct item;
    item.AddJobEntryIndex(8, 0);
    item.AddJobEntryIndex(3, 254);
    item.AddJobEntryIndex(5, 253);
    // Added as 8, 3, 5 and held as 3, 5, 8. Position 3 is one past the end and gives -1 instead of
    // failing.
    EXPECT_EQ(item.GetJobEntryIndex(0), 3);
    EXPECT_EQ(item.GetJobEntryIndex(2), 8);
    EXPECT_EQ(item.GetJobEntryIndex(3), -1);
    // The 254 passed with the second index stays; the later 253 does not replace it.
    EXPECT_EQ(item.auxIndex, 254);
}

TEST_F(ItemStructTest, StreamRoundTripReadsBackWhatWasWritten)
{
    ItemStruct source;
    Fill(source);
    source.path = u"C:/jobs/items";
    const ByteBuffer block = WriteItem(source);

    ItemStruct read;
    // An end that is not in the stream: if reading appended to the list instead of replacing it,
    // the count below would be 3.
    read.AddConnector(3, u"replaced", 1);
    ASSERT_EQ(ReadInto(read, block.Data(), block.Size()), 0u);
    // Writing the read item again and comparing the two images checks every streamed field without
    // naming it.
    const std::string again = Bytes(WriteItem(read));
    const int64_t at = FirstDifference(again, Bytes(block));
    EXPECT_EQ(at, -1);

    // The comparison above cannot notice a field that the writer leaves out, since it would be
    // missing from both images. Checking values directly covers that for a sample of fields.
    EXPECT_EQ(read.connectors.Count(), 2) << "reading replaces the lists";
    EXPECT_EQ(read.connectors.At(0)->width, 300);
    EXPECT_EQ(read.status.GetValue(), 9);
    EXPECT_EQ(read.status.GetHistoryCount(), 3);
    EXPECT_EQ(read.transform->GetOrigin().z, 30);
    EXPECT_EQ(read.cadPosition->point.y, 2);
    ASSERT_NE(read.pattern, nullptr);
    EXPECT_EQ(read.pattern->GetItem(), &read);
    EXPECT_EQ(read.fixCentreLine, 0);
    // The link between a piece and its split has to be rebuilt on reading, to an object of the
    // read item.
    EXPECT_EQ(read.storedParts.At(0)->expanded, read.expandedParts.At(0));
    EXPECT_EQ(read.subAssembly->Count(), 2);
    EXPECT_EQ(read.subAssembly->GetSubItem(1)->parentItem, &read);
    EXPECT_EQ(read.subAssembly->GetSubItem(1)->number, VokText(u"S2"));
    ASSERT_EQ(read.placementCount, 2);
    EXPECT_EQ(read.placements[1].origin[0], 1);
    EXPECT_EQ(read.GetJobEntryIndex(0), 4);
    EXPECT_EQ(read.path, VokText(u"C:/jobs/items"));
    EXPECT_EQ(read.cost.values[ItemCost::MetalWeight].value, 41.5);
}

TEST_F(ItemStructTest, EmptyItemStreamsAbsentRecordsAndKeepsDefaults)
{
    ItemStruct empty;
    // The read item gets 0 for an item without category; starting from the default -1 the two
    // images could not be expected to match.
    empty.serviceType = 0;   // as derived after reading
    const ByteBuffer block = WriteItem(empty);
    ItemStruct read;
    ASSERT_EQ(ReadInto(read, block.Data(), block.Size()), 0u);
    EXPECT_EQ(read.pattern, nullptr);
    EXPECT_EQ(read.support, nullptr);
    EXPECT_EQ(read.subAssembly, nullptr);
    // The full item reads back 0 here because it has a pattern; without one the value stays at its
    // default.
    EXPECT_EQ(read.fixCentreLine, -1) << "without a pattern";
    EXPECT_EQ(read.serviceType, 0) << "derived after reading";
    EXPECT_EQ(FirstDifference(Bytes(WriteItem(read)), Bytes(block)), -1);
}

TEST_F(ItemStructTest, DamagedStreamFailsWithoutCrashing)
{
    ItemStruct source;
    Fill(source);
    const ByteBuffer block = WriteItem(source);
    const uint64_t size = block.Size();
    // Every cut of the stream fails; the reader never walks past the data.
    for (uint64_t cut = 0; cut < size; cut += (cut < 64 ? 1 : 37)) {
        ItemStruct read;
        EXPECT_NE(ReadInto(read, block.Data(), cut), 0u) << cut;
    }
    // Damaged bytes inside: reading fails or reads something, never crashes.
    std::string bytes = Bytes(block);
    for (size_t at = 40; at < bytes.size(); at += 53) {
        std::string damaged = bytes;
        damaged[at] = char(0xFF);
        // Two neighbouring bytes become FF 7F, which read as a little-endian 16-bit number is
        // 0x7FFF. At the very last byte there is no neighbour, so the same byte is written twice
        // and the string is not overrun.
        damaged[at + 1 < damaged.size() ? at + 1 : at] = char(0x7F);
        ItemStruct read;
        // The result is ignored on purpose: a changed byte may fall in a text or a number, where
        // the stream is still readable. Reaching the end of the loop is the check.
        ReadInto(read, damaged.data(), damaged.size());
    }
}

TEST_F(ItemStructTest, CountsReadFromTheStreamAreBoundedBySection)
{
    // The largest count, a negative one, and a modest 1000 that is plausible in itself but has no
    // data behind it. The object ends right after the count, so all three must be refused before
    // the list grows.
    const int32_t counts[] = {0x7FFFFFFF, -1, 1000};
    for (int32_t count : counts) {
        const ByteBuffer block = WriteShort([count](StoreArchive& a) {
            int32_t n = count;
            a.Transfer(n);   // stored parts
        });
        ItemStruct read;
        const uint32_t errors = ReadInto(read, block.Data(), block.Size());
        EXPECT_NE(errors & StoreArchive::ErrorDamaged, 0u) << count;
        EXPECT_EQ(read.storedParts.Count(), 0) << count;
    }
    // A placement count beyond the section: the word 0x80000001 and the count.
    ItemStruct placed;
    Fill(placed);
    std::string bytes = Bytes(WriteItem(placed));
    // The length 8 is given because the marker contains zero bytes. In little-endian order it is
    // the word 0x80000001 followed by the count 2 that Fill set.
    const std::string marker("\x01\x00\x00\x80\x02\x00\x00\x00", 8);
    const size_t at = bytes.find(marker);
    ASSERT_NE(at, std::string::npos);
    // Four bytes past the start of the marker lies the count; it becomes 0x0FFFFFFF, a positive
    // number far larger than the rest of the section can hold.
    bytes.replace(at + 4, 4, std::string("\xFF\xFF\xFF\x0F", 4));
    ItemStruct read;
    const uint32_t errors = ReadInto(read, bytes.data(), bytes.size());
    EXPECT_NE(errors & StoreArchive::ErrorDamaged, 0u);
    EXPECT_EQ(read.placementCount, 0);
}

TEST_F(ItemStructTest, OlderStreamWithoutLocksAppliesTheLockRules)
{
    // Only section 1: everything later keeps the value it had before reading.
    const ByteBuffer block = WriteShort([](StoreArchive& a) {
        int32_t zero = 0;
        // Section 1 consists of eight integers, all zero here, the first being the stored-part
        // count. The other tests for older streams begin the same way.
        for (int32_t i = 0; i < 8; ++i)
            a.Transfer(zero);
    });
    struct Case
    {
        int32_t catalogue;
        int32_t flags;
        int32_t spec;
        int32_t lock;
    };
    // Without a catalogue flag the specification is dropped to 0 and left unlocked. A catalogue
    // item keeps its 4 and gets lock 2 for both specification and insulation, unless category bit
    // 0x20 is set, which drops it again.
    const Case cases[] = {{0, 0, 0, 0}, {1, 0, 4, 2}, {1, 0x20, 0, 0}};
    for (const Case& c : cases) {
        ItemStruct read;
        // These values are not in the short stream, so what is set here survives reading and is
        // what the lock rules then work on.
        read.catalogue = c.catalogue;
        read.categoryFlags = c.flags;
        read.specification = 4;
        read.specName = u"Low pressure";
        ASSERT_EQ(ReadInto(read, block.Data(), block.Size()), 0u);
        EXPECT_EQ(read.specification, c.spec) << c.catalogue << " " << c.flags;
        EXPECT_EQ(read.specLock, c.lock) << c.catalogue << " " << c.flags;
        EXPECT_EQ(read.insSpecLock, c.lock);
    }
}

TEST_F(ItemStructTest, OlderStreamWithoutCostRecordTakesTheOldEstimates)
{
    // Sections 1 and 2, then section 3 up to the three old estimate values.
    const ByteBuffer block = WriteShort([](StoreArchive& a) {
        int32_t zero = 0;
        for (int32_t i = 0; i < 8; ++i)
            a.Transfer(zero);
        Box2D box;
        a.TransferBox2D(box);
        a.NextSection();
        VokText text;
        for (int32_t i = 0; i < 3; ++i)
            a.TransferText(text);
        a.Transfer(zero);
        a.TransferText(text);
        int32_t unset = -1;
        for (int32_t i = 0; i < 3; ++i)
            a.Transfer(unset);
        // An object, not a plain value, is expected at this place in section 2, so an empty one is
        // written to keep the sequence intact.
        DbLocker locker;
        a.TransferObject(&locker);
        a.NextSection();
        for (int32_t i = 0; i < 7; ++i)
            a.TransferText(text);
        const double values[3] = {120.0, 3.5, 42.0};
        const int32_t locks[3] = {1, 0, 1};
        for (int32_t i = 0; i < 3; ++i) {
            // Copied into a local variable because the array is constant, while the transfer calls
            // serve reading as well as writing and work on a modifiable variable.
            double v = values[i];
            int32_t lock = locks[i];
            a.TransferDouble(v);
            a.Transfer(lock);
        }
    });
    ItemStruct read;
    ASSERT_EQ(ReadInto(read, block.Data(), block.Size()), 0u);
    // The three old pairs of value and lock land in fixed cost entries: the first is the material
    // value, the second the sheet area, the third the metal weight.
    EXPECT_EQ(read.cost.values[ItemCost::MaterialValue].value, 120.0);
    EXPECT_EQ(read.cost.values[ItemCost::MaterialValue].locked, 1);
    EXPECT_EQ(read.cost.values[ItemCost::SheetArea].value, 3.5);
    EXPECT_EQ(read.cost.values[ItemCost::MetalWeight].value, 42.0) << "the weight";
    EXPECT_EQ(read.cost.values[ItemCost::MetalWeight].locked, 1);
    // These lie beyond the end of the short stream and so keep the values of a new item.
    EXPECT_EQ(read.fixRelative, -1);
    EXPECT_EQ(read.cost.factors[0], 1.0);
}

// A stream from before the extra times: the marker is another value and a
// locked old installation-table value becomes the extra installation time.
TEST_F(ItemStructTest, OlderStreamMovesLockedTableValueToExtraTime)
{
    ItemStruct source;
    source.installTableName = u"Site rates";
    source.fabTableName = u"Shop rates";
    std::string bytes = Bytes(WriteItem(source));
    // 81099 is 0x00013CCB, stored low byte first as CB 3C 01 00. The length is given because the
    // last byte is zero.
    const std::string marker("\xCB\x3C\x01\x00", 4);   // 81099
    const size_t at = bytes.find(marker);
    ASSERT_NE(at, std::string::npos);
    // As many bytes are put in as are taken out, so the stream keeps its length and the offsets
    // counted from the marker stay right after each patch.
    auto patch = [&bytes](size_t offset, const void* value, size_t n) {
        bytes.replace(offset, n, std::string(static_cast<const char*>(value), n));
    };
    const int32_t zero = 0;
    const int32_t one = 1;
    const double oldValue = 17.5;
    patch(at, &zero, 4);
    // The old layout is addressed backwards from the marker: an 8-byte value at 52 bytes before it
    // and its 4-byte lock directly behind, at 44.
    patch(at - 44, &one, 4);        // old installation-table lock
    patch(at - 52, &oldValue, 8);   // old installation-table value
    ItemStruct read;
    ASSERT_EQ(ReadInto(read, bytes.data(), bytes.size()), 0u);
    EXPECT_EQ(read.extraInstallTime, 17.5);
    // Moving the value also clears the table name. The fabrication side, whose lock was left
    // unset, keeps its name and gets no extra time, so the rule depends on the lock alone.
    EXPECT_TRUE(read.installTableName.IsEmpty());
    EXPECT_EQ(read.extraFabTime, 0);
    EXPECT_EQ(read.fabTableName, VokText(u"Shop rates")) << "its lock was not set";
}

TEST_F(ItemStructTest, OlderStreamDerivesServiceTypeFromCategory)
{
    const ByteBuffer block = WriteShort([](StoreArchive& a) {
        int32_t zero = 0;
        for (int32_t i = 0; i < 8; ++i)
            a.Transfer(zero);
    });
    // Pairs of category flags and expected service type. The higher bits go first: 2 alone gives 1
    // but with 0x200 gives 5, and 4 alone gives 2 but with 0x100 gives 4. No flags give 0.
    const std::pair<int32_t, int32_t> cases[] = {
        {0x200 | 2, 5}, {0x100 | 4, 4}, {2, 1}, {4, 2}, {8, 3}, {0, 0}};
    for (const auto& c : cases) {
        ItemStruct read;
        read.categoryFlags = c.first;
        ASSERT_EQ(ReadInto(read, block.Data(), block.Size()), 0u);
        EXPECT_EQ(read.serviceType, c.second) << c.first;
    }
    ItemStruct boughtOut;
    boughtOut.categoryFlags = 2;
    // Cut type 9 overrides the category: flags of 2 would otherwise give 1.
    boughtOut.cutType = 9;
    ReadInto(boughtOut, block.Data(), block.Size());
    EXPECT_EQ(boughtOut.serviceType, 0);
}

// The stream's version word picks the reader: the older layout before
// version 3, the current one from it on.
TEST_F(ItemStructTest, ItemObjectReadByTheStreamVersion)
{
    WCHAR folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    std::u16string path = reinterpret_cast<const char16_t*>(folder);
    // The process id modulo 26 picks a letter for the file name; an id of 27 leaves 1 and gives
    // "b".
    path += u"ItemStructTest_" + std::u16string(1, char16_t(u'a' + GetCurrentProcessId() % 26)) + u".itm";
    const int32_t accepted[] = {2, 3, -1};

    // Version 2: section 1 skipped, then seams and connectors.
    ShortItem legacy([](StoreArchive& a) {
        int32_t skipped = 12345;
        // The value is arbitrary: the older reader passes over section 1, so it must not turn up
        // anywhere in the item.
        a.Transfer(skipped);
        a.NextSection();
        int32_t one = 1;
        // The same variable serves as the count of seams here and as the count of connectors
        // below, each followed by that many objects.
        a.Transfer(one);
        SeamDef seam(4, 0, 1, u"long");
        a.WriteObject(&seam);
        a.Transfer(one);
        ConnDef end(6, u"inlet", 1, 1);
        a.WriteObject(&end);
        a.NextSection();
        VokText folderText(u"C:/items");
        VokText name(u"bend.itm");
        VokText number(u"L-1");
        a.TransferText(folderText);
        a.TransferText(name);
        a.TransferText(number);
    });
    {
        StoreArchive out(path.c_str(), StoreArchive::Writing, 2, 0, nullptr, false,
                         StoreArchive::TextModeUnicode);
        out.WriteObject(&legacy);
        ASSERT_TRUE(out.CloseFile());
    }
    ItemStruct old;
    // A specification is set beforehand so that the 0 expected afterwards shows the lock rules
    // being applied to the older layout too.
    old.specification = 3;
    {
        StoreArchive in(path.c_str(), StoreArchive::Reading, 3, 0, accepted, false, 0);
        ASSERT_TRUE(old.ReadItemObject(in));
    }
    ASSERT_EQ(old.seams.Count(), 1);
    EXPECT_EQ(old.seams.At(0)->seam, 4);
    ASSERT_EQ(old.connectors.Count(), 1);
    EXPECT_EQ(old.connectors.At(0)->connector, 6);
    EXPECT_EQ(old.number, VokText(u"L-1"));
    EXPECT_EQ(old.specification, 0) << "no lock in the stream, not a catalogue item";
    EXPECT_EQ(old.serviceType, 0);

    // Version 3: what the writer writes reads back.
    ItemStruct source;
    Fill(source);
    {
        StoreArchive out(path.c_str(), StoreArchive::Writing, 3, 0, nullptr, false,
                         StoreArchive::TextModeUnicode);
        out.WriteObject(&source);
        ASSERT_TRUE(out.CloseFile());
    }
    ItemStruct current;
    {
        StoreArchive in(path.c_str(), StoreArchive::Reading, 3, 0, accepted, false, 0);
        ASSERT_TRUE(current.ReadItemObject(in));
    }
    EXPECT_EQ(FirstDifference(Bytes(WriteItem(current)), Bytes(WriteItem(source))), -1);
    DeleteFileW(reinterpret_cast<const WCHAR*>(path.c_str()));
}

// ---- attribute slots ------------------------------------------------------------------

TEST_F(ItemStructTest, BadSlotIndexGivesASharedNullSlot)
{
    ItemStruct item;
    item.AddConnector(1, u"a", 1);
    // With one connector only index 0 is valid; 1 is the first index past the end. The seam list
    // is not empty here either, as far as its slots go it simply has no such index.
    for (int32_t index : {-1, 1, 7}) {
        ConnDef** slot = item.GetConnectorSlot(index, false);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(*slot, nullptr) << index;
        *slot = item.connectors.At(0);   // harmless
        EXPECT_EQ(*item.GetSeamSlot(index, true), nullptr);
    }
    // The loop ended by storing a connector in the null slot. Getting null again proves that the
    // slot is cleared per call, so one careless write does not reach the next caller.
    EXPECT_EQ(*item.GetConnectorSlot(-1, false), nullptr) << "reset on every call";
    EXPECT_EQ(*item.GetConnectorSlot(0, false), item.connectors.At(0));
}

TEST_F(ItemStructTest, RemovingEndsAndSeamsKeepsThePairs)
{
    // Numbers that name no particular end. With three ends, -1 is turned into the count 3, while 0
    // and 8 are returned as given; in each case the last entry is removed from the main and the
    // second-skin list.
    for (int32_t n : {0, -1, 8}) {
        ItemStruct item;
        for (int32_t i = 0; i < 3; ++i) {
            item.AddConnector(1, nullptr, 1);
            item.InsertSeam(0, 1, nullptr, -1);
        }
        ConnDef* second = item.connectors.At(1);
        EXPECT_EQ(item.RemoveConnector(n), n == -1 ? 3 : n);
        item.RemoveSeam(n);
        EXPECT_EQ(item.connectors.Count(), 2) << n;
        EXPECT_EQ(item.skinConnectors.Count(), 2) << n;
        EXPECT_EQ(item.seams.Count(), 2) << n;
        EXPECT_EQ(item.skinSeams.Count(), 2) << n;
        EXPECT_EQ(item.connectors.At(1), second) << "the last end goes";
    }
    ItemStruct item;
    for (int32_t i = 0; i < 3; ++i)
        item.AddConnector(2, nullptr, 1);
    ConnDef* third = item.connectors.At(2);
    // Valid numbers count from one: 2 removes the entry at index 1, and the third end moves down
    // into its place.
    item.RemoveConnector(2);
    EXPECT_EQ(item.connectors.At(1), third);
    ItemStruct empty;
    // Removing from empty lists is allowed and changes nothing.
    empty.RemoveConnector(1);
    empty.RemoveSeam(-1);
    EXPECT_EQ(empty.connectors.Count() + empty.seams.Count(), 0);
}

TEST_F(ItemStructTest, SeamInsertedAtAPositionInBothLists)
{
    ItemStruct item;
    item.InsertSeam(0, 1, u"a", -1);
    item.InsertSeam(1, 2, u"b", -1);
    // Position -1 appends, and 1 inserts before the entry there, so the order becomes a, c, b.
    // Both lists must take the seam at the same position, since they are matched by index.
    item.InsertSeam(2, 3, u"c", 1);
    EXPECT_EQ(item.seams.At(1)->firstEnd, 2);
    EXPECT_EQ(item.skinSeams.At(1)->firstEnd, 2);
    EXPECT_EQ(item.seams.At(2)->name, VokText(u"b"));
}

TEST_F(ItemStructTest, SeamValuesHonourLockAndSwitchOff)
{
    ItemStruct item;
    for (int32_t i = 0; i < 3; ++i)
        item.InsertSeam(0, 1, nullptr, -1);
    // The second argument locks and the third switches off; the flags are set on the second-skin
    // record as well.
    item.MarkSeam(1, false, true);
    item.MarkSeam(2, true, false);
    EXPECT_TRUE(item.IsSeamSwitchedOff(1));
    EXPECT_EQ(item.skinSeams.At(1)->flags, SeamDef::FlagSwitchedOff);
    EXPECT_EQ(item.skinSeams.At(2)->flags, SeamDef::FlagLocked);
    // All three seams are offered the value 6, but only the unmarked seam 0 takes it.
    for (int32_t i = 0; i < 3; ++i)
        item.SetSeamValue(i, 6, false);
    EXPECT_EQ(item.seams.At(0)->seam, 6);
    EXPECT_EQ(item.seams.At(1)->seam, 0) << "switched off, not locked";
    EXPECT_EQ(item.seams.At(2)->seam, 0) << "locked";
    item.SwitchSeamOn(1);
    EXPECT_FALSE(item.IsSeamSwitchedOff(1));
    EXPECT_EQ(item.skinSeams.At(1)->flags, 0);
    // An index past the end answers false, so callers need no range check of their own.
    EXPECT_FALSE(item.IsSeamSwitchedOff(9));
}

TEST_F(ItemStructTest, PatternReachesTheItemSeamsAndEnds)
{
    ItemStruct item;
    item.pattern = new Pattern(&item);
    Pattern* pattern = item.pattern;
    for (int32_t i = 0; i < 2; ++i) {
        item.InsertSeam(0, 1, nullptr, -1);
        item.AddConnector(1, nullptr, 1);
    }
    item.seams.At(1)->seam = 5;
    // A pattern counts seams and ends from one, the item's lists from zero: seam 2 is entry 1.
    // Marking it unused also resets its value from 5 to 0.
    pattern->MarkSeamUnused(2);
    EXPECT_TRUE(pattern->IsSeamMarkedUnused(2));
    EXPECT_EQ(item.seams.At(1)->seam, 0);
    EXPECT_EQ(item.skinSeams.At(1)->flags, SeamDef::FlagSwitchedOff);
    pattern->MarkSeamUsed(2);
    EXPECT_FALSE(pattern->IsSeamMarkedUnused(2));
    pattern->SetSeamName(1, u"#1");
    EXPECT_EQ(item.skinSeams.At(0)->name, VokText(u"#1"));
    pattern->RemoveSeam(3);
    EXPECT_EQ(item.seams.Count(), 2) << "no seam 3";
    pattern->RemoveSeam(1);
    EXPECT_EQ(item.seams.Count(), 1);
    EXPECT_EQ(item.skinSeams.Count(), 1);

    // An end without its second-skin record keeps its name.
    item.skinConnectors.RemoveAt(1, true);
    pattern->SetConnectorName(2, u"#2");
    EXPECT_TRUE(item.connectors.At(1)->name.IsEmpty());
    pattern->SetConnectorName(1, u"#1");
    EXPECT_EQ(item.connectors.At(0)->name, VokText(u"#1"));

    Matrix3D placed;
    placed.SetOrigin(Point3D(4, 5, 6));
    pattern->SetItemMatrix(placed);
    Matrix3D out;
    ASSERT_TRUE(pattern->GetItemMatrix(out));
    EXPECT_EQ(out.GetOrigin().y, 5);

    // A pattern without an item has no lists or matrix to work on: changes are ignored and
    // questions are answered with false.
    Pattern alone;
    alone.MarkSeamUnused(1);
    EXPECT_FALSE(alone.IsSeamMarkedUnused(1));
    EXPECT_FALSE(alone.GetItemMatrix(out));
}

TEST_F(ItemStructTest, SizedConnectorCountSkipsUnsizedAndKindThree)
{
    ItemStruct item;
    for (int32_t i = 0; i < 4; ++i)
        item.AddConnector(1, nullptr, 1);
    // Width alone or depth alone is enough to count as sized. End 0 has a width and end 2 a depth;
    // end 1 is left out for its kind 3 and end 3 for having no size, which leaves 2.
    item.connectors.At(0)->width = 300;
    item.connectors.At(1)->width = 300;
    item.connectors.At(1)->endKind = 3;
    item.connectors.At(2)->depth = 150;
    EXPECT_EQ(item.CountConnectors(false, false), 4);
    EXPECT_EQ(item.CountConnectors(false, true), 2);
}

TEST_F(ItemStructTest, ListsFollowThePatternCounts)
{
    ItemStruct item;
    CountingPattern* pattern = new CountingPattern();
    item.pattern = pattern;
    // Numbered 1 to 5 so that it is visible which ones survive. Shrinking to 2 keeps those at the
    // front, and growing to 4 appends new ones with value 0.
    for (int32_t i = 0; i < 5; ++i)
        item.splitters.InsertAt(new SplitterDef(i + 1), -1);
    pattern->splitterCount = 2;
    item.SyncSplitters();
    ASSERT_EQ(item.splitters.Count(), 2);
    EXPECT_EQ(item.splitters.At(1)->splitter, 2);
    pattern->splitterCount = 4;
    item.SyncSplitters();
    ASSERT_EQ(item.splitters.Count(), 4);
    EXPECT_EQ(item.splitters.At(3)->splitter, 0);
    pattern->airturnCount = 1;
    item.SyncAirturns();
    EXPECT_EQ(item.airturns.Count(), 1);

    item.splitters.At(0)->locked = 1;
    item.SetSplitterValue(0, 8);
    item.SetSplitterValue(1, 8);
    EXPECT_EQ(item.splitters.At(0)->splitter, 1) << "locked";
    EXPECT_EQ(item.splitters.At(1)->splitter, 8);
    // When the pattern declares no splitters, setting a value writes 0 whatever was asked for,
    // even to a locked one. The list itself is shortened only by the next sync.
    pattern->splitterCount = 0;
    item.SetSplitterValue(0, 8);
    EXPECT_EQ(item.splitters.At(0)->splitter, 0) << "no splitters declared";
    item.SyncSplitters();
    EXPECT_EQ(item.splitters.Count(), 0);
}

TEST_F(ItemStructTest, LockFlagsByAttributeCode)
{
    ItemStruct item;
    item.AddConnector(1, nullptr, 1);
    item.support = new SupportDef();
    // The function returns the address of the lock inside the item, so callers can read or change
    // it in place. The pointer is good only while the record it lies in exists.
    EXPECT_EQ(item.GetLockFlag(1099, 0, false), &item.specLock);
    EXPECT_EQ(item.GetLockFlag(2000, 0, true), &item.skinConnectors.At(0)->locked);
    EXPECT_EQ(item.GetLockFlag(3014, 0, false), &item.support->locked);
    // There is a single support, so only index 0 is valid; null is also the answer for an end that
    // does not exist, an absent record and an unknown code.
    EXPECT_EQ(item.GetLockFlag(3014, 1, false), nullptr);
    EXPECT_EQ(item.GetLockFlag(2000, 1, false), nullptr);
    EXPECT_EQ(item.GetLockFlag(3007, 0, false), nullptr) << "no sealant";
    EXPECT_EQ(item.GetLockFlag(3010, 0, false), &item.cost.values[ItemCost::MetalWeight].locked);
    EXPECT_EQ(item.GetLockFlag(4242, 0, false), nullptr);
}

TEST_F(ItemStructTest, CategoryOfAnAttribute)
{
    ItemStruct item;
    item.categoryFlags = Pattern::CategoryRound | 0x20 | 0x40;
    item.AddConnector(3, nullptr, 1);
    // For a connector attribute the end's own shape decides: this end was added with 3 and gives
    // flat oval although the item is round. An index without an end gives 0.
    EXPECT_EQ(item.GetCategoryFor(2000, 0), Pattern::CategoryFlatOval);
    EXPECT_EQ(item.GetCategoryFor(2000, 4), 0);
    // Other attributes use the item's category, with the extra bits 0x20 and 0x40 left out of the
    // answer.
    EXPECT_EQ(item.GetCategoryFor(3001, 0), Pattern::CategoryRound);
    item.categoryFlags |= Pattern::CategoryPipework;
    // Pipework takes precedence over the shape of the end.
    EXPECT_EQ(item.GetCategoryFor(2000, 0), Pattern::CategoryPipework);
}

TEST_F(ItemStructTest, RememberedSkinDefaultsSeedNewEnds)
{
    // The remembered defaults are shared by all items, so a copy is kept here and written back at
    // the end; otherwise new ends and seams in later tests would start with the values set below.
    ItemStruct::SkinDefaults kept = ItemStruct::RememberedSkinDefaults();
    ItemStruct item;
    item.pattern = new Pattern(&item);
    item.doubleWall = 1;
    item.AddConnector(2, nullptr, 1);
    item.AddConnector(2, nullptr, 1);
    item.skinConnectors.At(0)->connector = 7;
    // Two ends of the same kind with different values show which one is remembered: the new end
    // below gets 7, from the first.
    item.skinConnectors.At(1)->connector = 8;
    item.InsertSeam(0, 1, nullptr, -1);
    item.skinSeams.At(0)->seam = 3;
    item.RememberSkinDefaults();

    ItemStruct next;
    // Only the second-skin records are seeded from the remembered values; the main end and seam
    // still start at 0.
    next.AddConnector(2, u"in", 1);
    next.InsertSeam(0, 1, nullptr, -1);
    EXPECT_EQ(next.skinConnectors.At(0)->connector, 7);
    EXPECT_EQ(next.connectors.At(0)->connector, 0);
    EXPECT_EQ(next.skinSeams.At(0)->seam, 3);
    EXPECT_EQ(next.seams.At(0)->seam, 0);
    ItemStruct::RememberedSkinDefaults() = kept;
}
