#include "testing/VokTest.h"

#include <string>

#include "database/VokDatabase.h"
#include "design/DesignObj.h"
#include "estimating/CostVariation.h"
#include "geometry/shell/Shell3D.h"
#include "item/ItemStruct.h"
#include "item/JobInfoStatus.h"
#include "item/SubAssemblyInfo.h"
#include "job/document/JobObjects.h"
#include "job/document/ManualNestJob.h"
#include "job/document/TimeLineJobInfo.h"
#include "job/tests/JobTestSupport.h"
#include "persist/ScriptValue.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "views/layout/ExtJobLink.h"
#include "views/layout/Layout3DObj.h"

namespace {

// A spool output as the job sees one: an object answering its name.
class TestSpoolOutput : public Storable
{
public:
    TestSpoolOutput(const char16_t* text = u"", int32_t number = 0) : name(text), value(number) {}
    uint32_t ClassId() const override { return SpoolOutputClassId; }
    void Serialise(StoreArchive& archive) override
    {
        archive.TransferText(name);
        archive.Transfer(value);
        archive.EndObject();
    }
    ScriptValue GetProperty(const char16_t* key, const char16_t*) override
    {
        return VokText(key).EqualsNoCase(u"NAME") ? ScriptValue(name) : ScriptValue();
    }
    static Storable* Create() { return new TestSpoolOutput(); }
    static void Register()
    {
        StorableRegistry* registry = StorableRegistry::Instance();
        if (!registry->HasClass(SpoolOutputClassId))
            RegisterStorableClass(registry, &Create, SpoolOutputClassId, u"SpoolOutput");
    }

    VokText name;
    int32_t value;
};

constexpr uint32_t kSchematicId = 18040602;
constexpr uint32_t kDimensionId = 18040601;

class ManualNestJobTest : public JobTestEnvironment
{
protected:
    void SetUp() override
    {
        JobTestEnvironment::SetUp();
        for (uint32_t id : {kSchematicId, kDimensionId, 1140409u, 1090909u})
            TestJobObject::Register(id);
    }

    // A job bound to a file of the test folder, as the opener leaves it.
    void OpenOn(ManualNestJob& job, const char16_t* name)
    {
        job.Clear(1);
        job.SetFileName(Path(name).c_str());
        job.isOpen = 1;
    }
};

TEST_F(ManualNestJobTest, NewJobHasBaseVariationDefaultItemStatusesAndToday)
{
    VokDatabase* db = VokDatabase::Get();
    JobInfoStatus* done = new JobInfoStatus(0);
    done->name = u"Done";
    db->setup.keptJobStatuses.InsertAt(done, -1);

    ManualNestJob job;
    job.nextObjectId = 17;
    job.layoutsStamp = 5;
    job.SetWorkFolder(u"C:\\Work");
    job.Clear(1);

    ASSERT_EQ(1, job.costVariations.Count());
    EXPECT_EQ(1, job.costVariations.At(0)->baseFlag);
    ASSERT_NE(nullptr, job.defaultItem);
    ASSERT_NE(nullptr, job.itemTemplate);
    EXPECT_NE(job.defaultItem, job.itemTemplate);
    EXPECT_EQ(0, job.nextObjectId);
    EXPECT_EQ(1, job.info.FindStatus(u"done") + 1);
    EXPECT_TRUE(job.info.date.SameDate(wSystemTime::Current(true)));
    EXPECT_EQ(5, job.layoutsStamp);
    EXPECT_EQ("C:/Work/", VokTestNarrow(job.WorkFolder().CStr()));
    // Not open: the template is not offered.
    EXPECT_EQ(nullptr, job.ItemTemplate());
    db->setup.keptJobStatuses.DeleteAll();
}

TEST_F(ManualNestJobTest, LockLevelsShareOneLockFile)
{
    ManualNestJob job;
    OpenOn(job, u"A12.KVJ");
    const std::u16string lock = Path(u"A12.KLK");

    EXPECT_EQ(0, job.Unlock());            // never locked: no release
    EXPECT_EQ(0, job.lockCount);
    EXPECT_EQ(1, job.Lock(nullptr));
    EXPECT_EQ(1, job.Lock(nullptr));
    EXPECT_EQ(0, job.Unlock());
    EXPECT_TRUE(Exists(lock));
    EXPECT_EQ(1, job.MayModify(nullptr));
    EXPECT_EQ(1, job.Unlock());
    EXPECT_FALSE(Exists(lock));

    // Clearing an open job gives its level back once.
    EXPECT_EQ(1, job.Lock(nullptr));
    job.Clear(0);
    EXPECT_FALSE(Exists(lock));
    EXPECT_EQ(0, job.isOpen);
    EXPECT_EQ(0, job.lockCount);
}

TEST_F(ManualNestJobTest, JobLockedByAnotherUserRefusesEdits)
{
    WriteFile(Path(u"Plant.KLK"), "Somebody else\r\n");
    ManualNestJob job;
    OpenOn(job, u"Plant.KVJ");
    EXPECT_EQ(0, job.Lock(nullptr));
    EXPECT_EQ(0, job.Lock(nullptr));       // not tried again while counted
    EXPECT_EQ(0, job.MayModify(nullptr));
    EXPECT_TRUE(job.IsHeldElsewhere(job.FilePath().CStr()));
    EXPECT_EQ("Somebody else\r\n", ReadFile(Path(u"Plant.KLK")));
}

TEST_F(ManualNestJobTest, LockingSwitchedOffAnswersYesAndMakesNoFile)
{
    ManualNestJob job;
    job.Clear(1);
    job.SetFileName(Path(u"Free.KVJ").c_str());
    job.SetLockEnabled(0);
    job.isOpen = 1;
    EXPECT_EQ(1, job.Lock(nullptr));
    EXPECT_EQ(1, job.MayModify(nullptr));
    EXPECT_EQ(1, job.Unlock());
    EXPECT_FALSE(Exists(Path(u"Free.KLK")));
    job.SetLockEnabled(1);                 // an open job keeps its setting
    EXPECT_EQ(0, job.lockEnabled);
}

TEST_F(ManualNestJobTest, CombinedNumberingRunsOverTheListsInOrder)
{
    ManualNestJob job;
    job.Clear(1);
    for (int i = 0; i < 3; ++i)
        job.AddItem(new ItemStruct(), true, 0, nullptr);
    for (int i = 0; i < 2; ++i)
        EXPECT_GE(job.AddObject(new DesignObj()), 3);
    for (int i = 0; i < 4; ++i)
        job.AddObject(new TestJobObject(kSchematicId));
    TestJobObject* dimension = new TestJobObject(kDimensionId);
    EXPECT_EQ(9, job.AddObject(dimension));
    EXPECT_EQ(10, job.CountObjects(-1));
    EXPECT_EQ(dimension, job.GetObject(9, -1));
    EXPECT_EQ(nullptr, job.GetObject(10, -1));

    // Ids come from the counter in the order objects joined.
    EXPECT_EQ(10, dimension->id);
    EXPECT_EQ(9, job.IndexOfObjectId(10, -1, KindAll));
    EXPECT_EQ(-1, job.IndexOfObjectId(10, -1, KindItems | KindSchematics));
    // Lists left out of the mask still count towards the offset.
    EXPECT_EQ(9, job.IndexOfObject(dimension, -1, KindDimensions));
    EXPECT_EQ(-1, job.IndexOfObject(dimension, 0, KindAll));   // no such link

    // The same object twice: refused.
    Storable* design = job.designObjects.At(0);
    EXPECT_EQ(-1, job.AddObject(design));
    EXPECT_EQ(2, job.designObjects.Count());

    DynArray<int32_t> removed;
    for (int32_t index : {3, 0, 3, 1})
        removed.InsertAt(index, -1);
    EXPECT_EQ(3, job.RemoveFromList(ListSchematics, removed));
    EXPECT_EQ(1, job.schematicObjects.Count());
    EXPECT_EQ(0, job.RemoveFromList(ListSchematics, 5));
}

TEST_F(ManualNestJobTest, ReplacingKeepsPlaceAndRaisingNeverLowersTheCounter)
{
    ManualNestJob job;
    job.Clear(1);
    job.AddObject(new DesignObj());
    DesignObj* old = new DesignObj();
    job.AddObject(old);
    DesignObj* fresh = new DesignObj();
    EXPECT_EQ(1, job.ReplaceObject(old, fresh));
    EXPECT_EQ(fresh, job.designObjects.At(1));
    // Another class: nothing changes and the new object stays the caller's.
    TestJobObject other(kSchematicId);
    EXPECT_EQ(1, job.ReplaceObject(fresh, &other));
    EXPECT_EQ(fresh, job.designObjects.At(1));

    job.RaiseObjectId(100);
    job.RaiseObjectId(7);
    EXPECT_EQ(100, job.nextObjectId);
    EXPECT_EQ(101, job.NewObjectId());
}

// Items taken out of the job and put back as kept copies (an undo does so)
// find their sub-assembly again by handle; while they are out, the items
// standing keep no pointer to them.
TEST_F(ManualNestJobTest, ItemsPutBackAreLinkedByHandleToTheSubAssemblyTheJobHolds)
{
    ManualNestJob job;
    job.Clear(1);
    ItemStruct* assembly = new ItemStruct();
    assembly->MakeSubAssembly(true);
    assembly->subAssembly->ownsSubItems = 0;
    assembly->subAssembly->AddSubItem(new ItemStruct());
    assembly->subAssembly->AddSubItem(new ItemStruct());
    job.AddItem(assembly, true, 0, nullptr);
    ASSERT_EQ(3, job.items.Count());
    SubAssemblyInfo* sub = assembly->subAssembly;
    ItemStruct* first = job.items.At(1);
    const uint64_t secondId = job.items.At(2)->handle;
    auto keep = [&](int32_t i) { return ItemStruct::Clone(job.items.At(i), false, false); };

    // A sub-item alone: its entry loses the pointer, keeps the handle, and
    // finds the copy put back.
    ItemStruct* second = keep(2);
    ASSERT_EQ(1, job.RemoveFromList(ListItems, 2));
    EXPECT_EQ(nullptr, sub->GetSubItem(1));
    EXPECT_EQ(secondId, sub->subItems.At(1)->handle);
    ASSERT_EQ(2, job.RestoreItem(second, 2));
    EXPECT_EQ(second, sub->GetSubItem(1));
    EXPECT_EQ(assembly, second->parentItem);

    // The sub-assembly: its sub-items lose their parent pointer; its copy
    // put back takes them both.
    ItemStruct* copy = keep(0);
    ASSERT_EQ(1, job.RemoveFromList(ListItems, 0));
    EXPECT_EQ(nullptr, first->parentItem);
    EXPECT_EQ(nullptr, second->parentItem);
    ASSERT_EQ(0, job.RestoreItem(copy, 0));
    EXPECT_EQ(first, copy->subAssembly->GetSubItem(0));
    EXPECT_EQ(second, copy->subAssembly->GetSubItem(1));
    EXPECT_EQ(copy, first->parentItem);
    EXPECT_EQ(copy, second->parentItem);
    EXPECT_EQ(copy->handle, first->parentHandle);

    // Put back without one of its sub-items: that entry points nowhere and
    // keeps its handle for the sub-item's return.
    ItemStruct* again = keep(0);
    DynArray<int32_t> both;
    both.InsertAt(0, -1);
    both.InsertAt(1, -1);
    ASSERT_EQ(2, job.RemoveFromList(ListItems, both));
    ASSERT_EQ(0, job.RestoreItem(again, 0));
    EXPECT_EQ(nullptr, again->subAssembly->GetSubItem(0));
    EXPECT_NE(0u, again->subAssembly->subItems.At(0)->handle);
    EXPECT_EQ(second, again->subAssembly->GetSubItem(1));
    EXPECT_EQ(again, second->parentItem);

    // A copy the job does not hold keeps no pointers at all.
    ItemStruct* stray = ItemStruct::Clone(again, false, false);
    ItemStruct* straySub = ItemStruct::Clone(second, false, false);
    job.LinkSubAssemblyItems(stray);
    job.LinkSubAssemblyItems(straySub);
    EXPECT_EQ(nullptr, stray->subAssembly->GetSubItem(1));
    EXPECT_EQ(nullptr, straySub->parentItem);
    EXPECT_EQ(second, again->subAssembly->GetSubItem(1));
    delete stray;
    delete straySub;
}

TEST_F(ManualNestJobTest, NamedListsRefuseDuplicatesAndKeepTheGlobalLayoutFirst)
{
    ManualNestJob job;
    job.Clear(1);
    EXPECT_EQ(0, job.AddExtLink(u"C:\\Models\\Plant.IFC"));
    EXPECT_EQ(-1, job.AddExtLink(u"c:/models/plant.ifc"));
    EXPECT_EQ(0, job.FindExtLinkByName(u"PLANT.ifc"));
    EXPECT_EQ(1, job.extLinks.At(0)->id);

    EXPECT_EQ(0, job.AddTimeLineStep(u"Phase 1"));
    EXPECT_EQ(-1, job.AddTimeLineStep(u"PHASE 1"));
    EXPECT_EQ(1, job.AddTimeLineStep(u"Phase 2"));
    EXPECT_EQ(2, job.timeLine.At(0)->id);
    EXPECT_EQ(1, job.DeleteTimeLineStep(0));
    EXPECT_EQ(0, job.DeleteTimeLineStep(3));

    Layout3DObj* user = new Layout3DObj();
    user->SetName(u"Level 2");
    EXPECT_EQ(1, job.AddLayout3D(user));
    EXPECT_EQ(0, job.AddLayout3D(user));
    Layout3DObj* global = new Layout3DObj();
    global->SetName(u"vok_internal_global");
    EXPECT_EQ(1, job.AddLayout3D(global));
    EXPECT_EQ(global, job.layouts3D.At(0));
    EXPECT_EQ(0, global->key);
    EXPECT_NE(0, user->key);
    EXPECT_EQ(user, job.FindLayout3D(user->key));

    // Only 3D layouts, steps and links: an open job still counts as empty
    // apart from its links.
    job.isOpen = 1;
    job.RemoveExtLink(0);
    EXPECT_EQ(1, job.IsEmpty());
    job.isOpen = 0;
}

TEST_F(ManualNestJobTest, SpoolOutputsAreUniqueByName)
{
    TestSpoolOutput::Register();
    ManualNestJob job;
    job.Clear(1);
    EXPECT_EQ(0, job.SetSpoolOutput(nullptr));
    TestSpoolOutput labels(u"Labels", 1);
    TestSpoolOutput sheets(u"Sheets", 2);
    TestSpoolOutput again(u"LABELS", 3);
    EXPECT_EQ(1, job.SetSpoolOutput(&labels));
    EXPECT_EQ(1, job.SetSpoolOutput(&sheets));
    EXPECT_EQ(1, job.SetSpoolOutput(&again));
    ASSERT_EQ(2, job.spoolOutputs.Count());
    auto* found = static_cast<TestSpoolOutput*>(job.FindSpoolOutput(u"labels"));
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(3, found->value);
    EXPECT_EQ(found, job.spoolOutputs.At(0));
    EXPECT_EQ(nullptr, job.FindSpoolOutput(nullptr));
}

TEST_F(ManualNestJobTest, OwnedAttachedFileFollowsTheJobName)
{
    const std::u16string other = m_folder + u"docs/";
    CreateDirectoryW(reinterpret_cast<LPCWSTR>(other.c_str()), nullptr);
    WriteFile(other + u"a12.pdf", "attached");
    WriteFile(other + u"notes.txt", "kept");

    ManualNestJob job;
    job.Clear(1);
    job.SetAttachedFile((other + u"a12.pdf").c_str(), 1);
    ASSERT_TRUE(Exists(other + u"a12.pdf"));
    EXPECT_EQ(1, job.RenameAttachedFile(Path(u"A12.KVJ").c_str(), Path(u"B7.KVJ").c_str()));
    EXPECT_TRUE(Exists(other + u"B7.pdf"));
    EXPECT_FALSE(Exists(other + u"a12.pdf"));
    EXPECT_EQ(VokTestNarrow((other + u"B7.pdf").c_str()), VokTestNarrow(job.attachedFile.CStr()));

    // Replacing an owned file deletes it; another name moves nothing.
    job.SetAttachedFile((other + u"notes.txt").c_str(), 0);
    EXPECT_FALSE(Exists(other + u"B7.pdf"));
    job.attachedFileOwned = 1;
    EXPECT_EQ(1, job.RenameAttachedFile(Path(u"B7.KVJ").c_str(), Path(u"C1.KVJ").c_str()));
    EXPECT_TRUE(Exists(other + u"notes.txt"));
}

TEST_F(ManualNestJobTest, StrippingForTheLeanKindsEmptiesCostingAndSheets)
{
    ManualNestJob job;
    job.Clear(1);
    job.AddItem(new ItemStruct(), true, 0, nullptr);
    job.referenceItems.InsertAt(new ItemStruct(), -1);
    job.sheetArchives.InsertAt(new TestJobObject(21070001), -1);
    job.sourceJobInfos.InsertAt(new JobInfo(), -1);
    job.attachedFile = u"x.pdf";
    job.costFactor = 2.5;
    job.StripForLean();
    EXPECT_EQ(0, job.sheetArchives.Count());
    EXPECT_EQ(0, job.costVariations.Count());
    EXPECT_EQ(0, job.referenceItems.Count());
    EXPECT_EQ(0, job.sourceJobInfos.Count());
    EXPECT_TRUE(job.attachedFile.IsEmpty());
    EXPECT_EQ(1.0, job.costFactor);
    EXPECT_EQ(1, job.items.Count());
}

TEST_F(ManualNestJobTest, RefreshNumbersItemsWithoutIdsAfterTheGivenOnes)
{
    ManualNestJob job;
    job.Clear(0);
    ItemStruct* given = new ItemStruct();
    given->handle = 5;
    job.nextObjectId = 5;
    job.items.InsertAt(new ItemStruct(), -1);
    job.items.InsertAt(given, -1);
    job.items.InsertAt(new ItemStruct(), -1);
    job.Refresh();
    EXPECT_EQ(6u, job.items.At(0)->handle);
    EXPECT_EQ(5u, given->handle);
    EXPECT_EQ(7u, job.items.At(2)->handle);
    EXPECT_NE(0u, job.items.At(0)->created);
    EXPECT_NE(nullptr, job.defaultItem);
}

} // namespace

// The next item number comes from the item template, else from the largest
// item number; new items move it past theirs, never back.
TEST(ManualNestJobNumbering, TheNextItemNumberFollowsTheTemplateAndTheItems)
{
    ManualNestJob job;
    for (const char16_t* n : { u"3", u"10", u"A7", u"" }) {
        ItemStruct* item = new ItemStruct();
        item->number = n;
        job.items.InsertAt(item, -1);
    }
    EXPECT_EQ(11, job.NextItemNumber());
    if (!job.itemTemplate)
        job.itemTemplate = new ItemStruct();
    job.itemTemplate->number = u"20";
    EXPECT_EQ(20, job.NextItemNumber());

    DynPtrArray<ItemStruct> added(true);
    for (const char16_t* n : { u"20", u"25", u"21" }) {
        ItemStruct* item = new ItemStruct();
        item->number = n;
        added.InsertAt(item, -1);
    }
    job.AdvanceNumberingPast(added);
    EXPECT_EQ(26, job.NextItemNumber());
    added.At(1)->number = u"4";
    job.AdvanceNumberingPast(added);
    EXPECT_EQ(26, job.NextItemNumber());
}

namespace {

ItemStruct* NumberedItem(const char16_t* number, const char16_t* description = u"")
{
    ItemStruct* item = new ItemStruct();
    item->number = number;
    item->description = description;
    return item;
}

std::string NumberOf(ManualNestJob& job, ItemStruct* item)
{
    job.NumberItem(item);
    return VokTestNarrow(item->number.CStr());
}

} // namespace

// New items take the job's next numbers whatever they carried; a cancelled
// add gives its number back; the last item noted is the basis of the next.
TEST(ManualNestJobNumbering, NewItemsAreNumberedInTurnAndACancelledAddGivesItsNumberBack)
{
    ManualNestJob job;
    job.EnsureDefaultItem();
    ItemStruct* a = NumberedItem(u"Bend");
    ItemStruct* b = NumberedItem(u"Straight");
    EXPECT_EQ("1", NumberOf(job, a));
    job.NoteLastItem(a);
    EXPECT_EQ("2", NumberOf(job, b));
    job.NoteLastItem(b);
    // Taken, then given back: the next item has it.
    ItemStruct* cancelled = NumberedItem(u"");
    EXPECT_EQ("3", NumberOf(job, cancelled));
    job.RestoreItemTemplate();
    EXPECT_EQ(3, job.NextItemNumber());
    ItemStruct* c = NumberedItem(u"");
    EXPECT_EQ("3", NumberOf(job, c));
    // A number typed in the dialog is the basis of the next one; one without
    // digits changes nothing.
    c->number = u"50";
    job.NoteLastItem(c);
    c->number = u"Tee";
    job.NoteLastItem(c);
    EXPECT_EQ(51, job.NextItemNumber());
    // An item and the one it brought along: the higher one, the later of
    // equals, is noted.
    DynPtrArray<ItemStruct> run(true);
    for (const char16_t* n : { u"7", u"C12", u"D12", u"" })
        run.InsertAt(NumberedItem(n), -1);
    job.NoteHighestNumbered(run);
    EXPECT_EQ("D13", VokTestNarrow(job.itemTemplate->number.CStr()));
    // The template's text and leading zeros carry on.
    job.SetTemplateNumber(u"A-009");
    EXPECT_EQ("A-009", NumberOf(job, a));
    EXPECT_EQ("A-010", NumberOf(job, b));
    job.RestoreItemTemplate();
    EXPECT_EQ("A-009", VokTestNarrow(job.itemTemplate->number.CStr()));
    delete a;
    delete b;
    delete c;
    delete cancelled;
}

// Without a template the job's items give the number.
TEST(ManualNestJobNumbering, WithoutATemplateTheNumberFollowsTheItems)
{
    ManualNestJob job;
    job.items.InsertAt(NumberedItem(u"4"), -1);
    ItemStruct* item = NumberedItem(u"Bend");
    EXPECT_EQ("5", NumberOf(job, item));
    job.RestoreItemTemplate();
    job.NoteLastItem(item);
    EXPECT_EQ(nullptr, job.itemTemplate);
    delete item;
}

// With numbers not kept from item to item an item keeps its own number, or
// takes its description, and the template's number stays.
TEST(ManualNestJobNumbering, WithoutKeptNumbersAnItemKeepsItsNumberOrTakesItsDescription)
{
    VokDatabase* previous = VokDatabase::GetCurrentOverride();
    VokDatabase::RegisterStoredClasses();
    VokDatabase database;
    database.InitDefaults();
    database.setup.maintained.keep[MaintainedInfo::KeepNumber] = 0;
    VokDatabase::SetCurrent(&database);
    ManualNestJob job;
    job.EnsureDefaultItem();
    job.SetTemplateNumber(u"20");
    ItemStruct* named = NumberedItem(u"", u"Bend 90");
    ItemStruct* numbered = NumberedItem(u"A7", u"Bend 90");
    EXPECT_EQ("Bend 90", NumberOf(job, named));
    EXPECT_EQ("A7", NumberOf(job, numbered));
    EXPECT_EQ("20", VokTestNarrow(job.itemTemplate->number.CStr()));
    VokDatabase::SetCurrent(previous);
    delete named;
    delete numbered;
}
