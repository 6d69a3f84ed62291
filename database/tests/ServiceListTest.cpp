/*
 * Exercises the service data model and the service file in which ServicingInfo keeps it. The file
 * tests fill one ServicingInfo, save it and load it into a separate one, so that a value can only
 * match if it went through the file. Older or unusual records are made with storetest::Forged,
 * whose callback writes just the fields wanted under a chosen class id. The remaining tests work
 * in memory on lookups, descriptions, item updates, deep copies and comparisons. The fixture
 * registers the storable classes and clears the archived state before each test body, because
 * saving is refused on an archived database.
 */
#include "testing/VokTest.h"
#include "testing/VokTestRights.h"

#include <functional>
#include <string>
#include <vector>

#include "app/UserInfo.h"
#include "core/ByteBuffer.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ServiceEntry.h"
#include "database/services/ServiceList.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "database/services/SystemDef.h"
#include "database/tests/DatabaseTestSupport.h"
#include "design/ButtonLookupTable.h"
#include "design/DesignConstraints.h"
#include "design/OffsetBreakPointTable.h"
#include "item/ItemStruct.h"
#include "persist/KeptRecord.h"
#include "persist/StoreArchive.h"
#include "persist/tests/StoreTestSupport.h"

void RegisterDatabaseClasses();

namespace {

// Writes one object as the root of a service file, so a test can put a hand-made record where Load
// will look for it.
bool WriteServiceFile(const std::u16string& path, Storable& object)
{
    StoreArchive out(path.c_str(), StoreArchive::Writing, 1, 0, nullptr, false,
                     StoreArchive::TextModeUnicode);
    // The object header has to precede the content written by Serialise.
    out.BeginObject(&object);
    object.Serialise(out);
    // The file is closed before the error bits are read, so an error raised by the closing itself
    // also counts as a failure.
    return out.CloseFile() && out.ErrorBits() == 0;
}

// A service carrying something in every part of its record.
ServiceType* FullService(ServiceList& list)
{
    // AddNew returns an id, not a position, so the service is fetched by id. It stays in the list,
    // and callers only borrow the returned pointer.
    ServiceType* s = list.FindService(list.AddNew());
    s->name = u"Supply Air";
    s->secondText = u"second";
    s->SourceTag() = u"Vendor";
    s->Group() = u"HVAC";
    s->FurtherText() = u"note";
    // Links the service to the template with the same templateId; the round trip test adds a
    // SystemDef with id 7 for this.
    s->templateId = 7;
    s->mainSpecification = 3;
    s->insulationSpecification = 2;
    s->flowKind = 1;
    s->category = 2;
    s->fluidId = 12;
    s->furtherValue1 = 11;
    s->furtherValue2 = 22;
    s->angleToleranceFlag = 1;
    s->furtherValue3 = 5;
    s->colour = RGBColour(10, 20, 30);
    // AddEntry takes a type id but returns a position, hence At here and GetEntry(4) where the
    // tests look the entry up by type.
    ServiceEntry* entry = s->entries.At(s->AddEntry(4));
    entry->firstLayer = u"SA-1";
    entry->sizeBlockLayer = u"SIZES";
    entry->lineWeight = 9;
    ButtonLookupEntry* lookup = new ButtonLookupEntry();
    lookup->name = u"Bend";
    lookup->AddMapping(u"BND");
    lookup->AddMapping(u"Elbow");
    // Position -1 appends to the array.
    s->buttonLookups.entries.InsertAt(lookup, -1);
    OffsetBreakPoint* rule = new OffsetBreakPoint();
    rule->name = u"Offset";
    rule->value = 300;
    rule->limitKind = OffsetBreakPoint::LimitDepthFactor;
    s->offsetRules.entries.InsertAt(rule, -1);
    DesignConstraints* constraints = new DesignConstraints();
    constraints->SetName(u"Low velocity");
    s->constraints.InsertAt(constraints, -1);
    TerminalStyleDef* terminal = new TerminalStyleDef();
    terminal->name = u"Grille";
    s->terminalStyles.InsertAt(terminal, -1);
    s->riseFall.symbol3 = 2;
    // Cleared first so that 17 is the only item, which the round trip then expects at position 0.
    s->summarySelection.RemoveAll();
    s->summarySelection.InsertAt(17, -1);
    s->carryOver.active = 1;
    // The first argument becomes the owner's version, read back later as 3.
    s->owner.Change(3, 2, VokText(u"first"));
    return s;
}

class ServiceListTest : public ::testing::Test
{
protected:
    ServiceListTest()
    {
        // Reading creates stored objects from their class ids, so the classes must be registered
        // before any test loads a file.
        RegisterDatabaseClasses();
        installed.Database().SetArchived(false);
    }

    InstalledDatabase installed;
    // Save and Load use service.vok in this folder, which lets tests read, cut short or replace
    // the file directly.
    DatabaseFolder folder{u"svclist"};
};

} // namespace

TEST_F(ServiceListTest, ServiceFileRoundTripKeepsEverySection)
{
    ServicingInfo services;
    services.ClearContent();
    services.statuses.SetEntry(150, u"Existing");
    // The built-in CAD types are present even after ClearContent, so id 3 can be changed without
    // adding it.
    services.cadTypes.FindById(3)->layer = u"CL";
    ServiceType* original = FullService(services.services);
    // Gets no template id, to show after loading that a service without one has no template.
    ServiceType* plain = services.services.FindService(services.services.AddNew());
    // A design object of a class this program does not load yet.
    original->designObjects.InsertAt(new storetest::Forged(16050504, [](StoreArchive& a) {
        int32_t value = 42;
        a.Transfer(value);
    }), -1);
    // The forged object's class id is not registered, so loading has to keep it as a raw record
    // instead of creating the real class.
    services.cadLayers.components.InsertAt(CadLayerInfo::ComponentCadType, -1);
    services.cadLayers.separator = u"-";
    services.frameLayouts.AddNew();
    SystemDef* systemDef = new SystemDef(0, u"Template", u"Group", true);
    systemDef->templateId = 7;
    systemDef->specName = u"Spec A";
    ButtonTab* tab = new ButtonTab();
    tab->name = u"Ducts";
    // An empty button position is part of the layout: it must come back as null at position 0,
    // with "Straight" still at position 1.
    tab->buttons.InsertAt(nullptr, -1);
    tab->buttons.InsertAt(new ScriptCmds(u"Straight"), -1);
    systemDef->tabs.InsertAt(tab, -1);
    services.scripts.templates.InsertAt(systemDef, -1);
    // Noted before saving, so the comparison does not depend on which unit ClearContent chose.
    const int32_t density = services.densityUnit.Get();

    ASSERT_TRUE(services.Save(nullptr, false, false));
    ServicingInfo loaded;
    ASSERT_TRUE(loaded.Load(nullptr, true));
    // The template comes back whole, with what its copies leave out.
    SystemDef* template7 = loaded.GetTemplate(7);
    ASSERT_NE(nullptr, template7);
    EXPECT_EQ(u"Spec A", Text(template7->specName));
    ASSERT_EQ(1, template7->tabs.Count());
    ASSERT_EQ(2, template7->tabs.At(0)->buttons.Count());
    EXPECT_EQ(nullptr, template7->tabs.At(0)->buttons.At(0));
    ASSERT_NE(nullptr, template7->tabs.At(0)->buttons.At(1));
    EXPECT_EQ(u"Straight", Text(template7->tabs.At(0)->buttons.At(1)->title));

    ASSERT_EQ(2, loaded.services.GetCount());
    ServiceType* back = loaded.GetService(original->id);
    ASSERT_NE(nullptr, back);
    // The checks that follow repeat single fields, so a field that Equals does not compare would
    // still be noticed if it were lost.
    EXPECT_TRUE(back->Equals(original));
    EXPECT_EQ(1, back->Matches(*original, 1));
    EXPECT_EQ(u"Vendor", Text(back->SourceTag()));
    EXPECT_EQ(11, back->furtherValue1);
    EXPECT_EQ(22, back->furtherValue2);
    EXPECT_EQ(1, back->angleToleranceFlag);
    EXPECT_EQ(5, back->furtherValue3);
    EXPECT_EQ(original->colour.Word(), back->colour.Word());
    EXPECT_EQ(3, back->owner.GetVersion());
    // Looks up by type id. The service holds a single entry, so 4 could not be a position.
    EXPECT_EQ(u"SIZES", Text(back->GetEntry(4)->sizeBlockLayer));
    EXPECT_EQ(u"BND, Elbow", Text(back->buttonLookups.EntryAt(0)->MappingsText()));
    EXPECT_EQ(OffsetBreakPoint::LimitDepthFactor, back->offsetRules.EntryAt(0)->limitKind);
    EXPECT_EQ(u"Low velocity", Text(back->constraints.At(0)->GetName()));
    EXPECT_EQ(17, back->summarySelection.At(0));

    EXPECT_EQ(u"Existing", Text(loaded.statuses.FindById(150)->name));
    EXPECT_EQ(u"CL", Text(loaded.cadTypes.FindById(3)->layer));
    EXPECT_EQ(1, loaded.cadLayers.components.Count());
    EXPECT_EQ(u"-", Text(loaded.cadLayers.separator));
    EXPECT_EQ(1, loaded.frameLayouts.GetCount());
    EXPECT_EQ(density, loaded.densityUnit.Get());
    ASSERT_NE(nullptr, loaded.GetServiceTemplate(original->id));
    EXPECT_EQ(u"Template", Text(loaded.GetServiceTemplate(original->id)->name));
    EXPECT_EQ(nullptr, loaded.GetServiceTemplate(plain->id));
    // The service with content was added first, so it is also the first one after loading.
    EXPECT_EQ(original->id, loaded.GetFirstServiceId());

    // The unknown design object is kept and written back unchanged.
    ASSERT_EQ(1, back->designObjects.Count());
    EXPECT_EQ(16050504u, back->designObjects.At(0)->ClassId());
    // Copying a service must carry the unknown object along too, not just the classes the program
    // can create.
    ServiceType copy;
    copy.CopyFrom(*back);
    ASSERT_EQ(1, copy.designObjects.Count());
    // Saves the loaded data rather than the original, so what gets written here is the kept record
    // and not the forged object.
    ASSERT_TRUE(loaded.Save(nullptr, false, false));
    ServicingInfo again;
    ASSERT_TRUE(again.Load(nullptr, true));
    ASSERT_EQ(1, again.GetService(original->id)->designObjects.Count());
    EXPECT_EQ(16050504u, again.GetService(original->id)->designObjects.At(0)->ClassId());
}

TEST_F(ServiceListTest, DeletedIdsAreNeverHandedOutAgain)
{
    ServicingInfo services;
    services.ClearContent();
    ServiceList& list = services.services;
    EXPECT_EQ(1, list.AddNew());
    EXPECT_EQ(2, list.AddNew());
    EXPECT_EQ(3, list.AddNew());
    // Remove returns how many services it removed: 1 the first time and 0 once the id is gone.
    EXPECT_EQ(1, list.Remove(3));
    EXPECT_EQ(0, list.Remove(3));
    // Taking the highest present id plus one would give 3 again here. The list keeps a separate
    // counter, so the next id is 4.
    EXPECT_EQ(4, list.AddNew());
    EXPECT_EQ(1, list.Remove(4));

    // The counter survives save and load, and copies.
    ASSERT_TRUE(services.Save(nullptr, false, false));
    ServicingInfo loaded;
    ASSERT_TRUE(loaded.Load(nullptr, true));
    // Only ids 1 and 2 remain, so the highest present id is 2, while the stored counter still
    // remembers 4. That is why both lists below hand out 5.
    EXPECT_EQ(2, loaded.services.GetHighestId());
    ServicingInfo copy;
    copy = loaded;
    // The copy takes over the counter's value but not the counter itself: adding to the copy does
    // not move the loaded list on to 6.
    EXPECT_EQ(5, copy.services.AddNew());
    EXPECT_EQ(5, loaded.services.AddNew());

    // A file without the counter starts above the ids it holds.
    storetest::Forged older(ServiceList::ClassIdValue, [](StoreArchive& a) {
        // Writes a count of 1 and a service with id 9, then stops where the counter would follow.
        // The reader falls back on the highest id, so the next one is 10.
        int32_t n = 1;
        a.Transfer(n);
        ServiceType service(9, u"Nine");
        a.WriteObject(&service);
    });
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    ASSERT_TRUE(out.WriteObjectToBuffer(&older, block));
    ServiceList read;
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    ASSERT_TRUE(in.ReadIntoObjectFromBuffer(&read, block));
    EXPECT_EQ(10, read.AddNew());
}

TEST_F(ServiceListTest, DamagedFileIsRefusedAndNeverSavedOver)
{
    ServicingInfo services;
    services.ClearContent();
    FullService(services.services);
    ASSERT_TRUE(services.Save(nullptr, false, false));
    // The intact bytes are kept so that the same file can be put back at the end.
    const std::string good = folder.Read(u"service.vok");

    // Half a file makes the reader run out of data in the middle of the content.
    folder.Write(u"service.vok", good.substr(0, good.size() / 2));
    const std::string damaged = folder.Read(u"service.vok");
    ServicingInfo loaded;
    EXPECT_FALSE(loaded.Load(nullptr, true));
    EXPECT_TRUE(loaded.LoadFailed());
    // Gives the object a change worth saving, so the refusal below comes from the failed load and
    // not from having nothing to write.
    loaded.services.AddNew();
    EXPECT_FALSE(loaded.Save(nullptr, false, true));
    EXPECT_EQ(damaged, folder.Read(u"service.vok"));

    // A good file again loads and may be saved.
    folder.Write(u"service.vok", good);
    // A successful load clears the failed state, and with it the block on saving.
    ASSERT_TRUE(loaded.Load(nullptr, true));
    EXPECT_FALSE(loaded.LoadFailed());
    EXPECT_TRUE(loaded.Save(nullptr, false, false));
}

TEST_F(ServiceListTest, ChangeCounterGrowsWithEveryLoadAndSave)
{
    ServicingInfo services;
    services.ClearContent();
    ASSERT_TRUE(services.Save(nullptr, false, false));
    // The ticks of two different objects are compared below, so a count that restarted at the same
    // value in every object would fail.
    const uint32_t saved = services.ChangeTick();
    ServicingInfo loaded;
    ASSERT_TRUE(loaded.Load(nullptr, true));
    const uint32_t first = loaded.ChangeTick();
    ASSERT_TRUE(loaded.Load(nullptr, false));
    EXPECT_GT(first, saved);
    EXPECT_GT(loaded.ChangeTick(), first);
}

TEST_F(ServiceListTest, EditingAndSavingNeedARightAndTheMainDatabase)
{
    ServicingInfo services;
    services.ClearContent();
    struct Case
    {
        uint32_t rights;
        bool archived;
        bool mayEdit;
    };
    // Either right, 0x2 or 0x1000, is enough to edit. Having neither refuses, and an archived
    // database refuses even with both.
    const Case cases[] = {
        {0x2, false, true}, {0x1000, false, true}, {0, false, false}, {0x2 | 0x1000, true, false},
    };
    for (const Case& c : cases) {
        // Lives for one pass of the loop, so each case starts with its own rights.
        VokTestRights rights(c.rights, 0x2 | 0x1000);
        installed.Database().SetArchived(c.archived);
        EXPECT_EQ(c.mayEdit, services.MayEdit()) << c.rights << " " << c.archived;
        EXPECT_EQ(c.mayEdit, services.Save(nullptr, false, false)) << c.rights << " " << c.archived;
        // An archived database gives an empty file name, so there is no path to write to.
        EXPECT_EQ(c.archived, services.FileName().IsEmpty());
    }
    installed.Database().SetArchived(false);
}

TEST_F(ServiceListTest, OlderFileGetsUnitsBuiltInTypesAndRepairedLayers)
{
    // Section 1 only: a CAD type list without type 4's neighbours' layers
    // and with the built-in fluid 12 deleted.
    ServicingInfo source;
    source.ClearContent();
    // Type 4 is the source for the repair of type 12, which must end up with layer PLAIN and
    // colour 3. Type 14 is emptied as well but gets "Design" instead, while type 15 has a layer of
    // its own and must keep it.
    source.cadTypes.FindById(4)->layer = u"PLAIN";
    source.cadTypes.FindById(4)->colour = 3;
    source.cadTypes.FindById(12)->layer.Clear();
    source.cadTypes.FindById(14)->layer.Clear();
    source.cadTypes.FindById(15)->layer = u"KEEP";
    // Names of built-in types are not taken from the file, so this one is replaced by "#1217" on
    // loading.
    source.cadTypes.FindById(4)->name = u"renamed";
    source.fluids.entries.RemoveAt(source.fluids.IndexOfId(12), true);
    // The order must be the one in which ServicingInfo reads its first section. Nothing is written
    // after the structure types, so units, layouts and scripts have to come from defaults.
    storetest::Forged older(ServicingInfo::ClassIdValue, [&](StoreArchive& a) {
        a.TransferObject(&source.statuses);
        a.TransferObject(&source.serviceTypes);
        a.TransferObject(&source.cadTypes);
        a.TransferObject(&source.services);
        a.TransferObject(&source.cadLayers);
        a.TransferObject(&source.fluids);
        a.TransferObject(&source.structureTypes);
    });
    ASSERT_TRUE(WriteServiceFile(folder.Path(u"service.vok"), older));

    // The same file is loaded under both unit systems. It holds no density unit, so the value
    // follows the set-up in force at the time of loading.
    for (bool imperial : {false, true}) {
        installed.Setup().unitSystem = imperial ? SetupInfo::UnitsImperial : SetupInfo::UnitsMetric;
        ServicingInfo loaded;
        ASSERT_TRUE(loaded.Load(nullptr, true));
        EXPECT_EQ(imperial ? ServicingInfo::DensityImperial : ServicingInfo::DensityMetric,
                  loaded.densityUnit.Get());
        // The built-in fluid was removed from the source, so finding it shows that loading adds
        // missing built-in fluids again.
        EXPECT_NE(-1, loaded.fluids.IndexOfId(12));
        EXPECT_EQ(u"#1217", Text(loaded.cadTypes.FindById(4)->name));
        EXPECT_EQ(u"PLAIN", Text(loaded.cadTypes.FindById(12)->layer));
        EXPECT_EQ(3, loaded.cadTypes.FindById(12)->colour);
        EXPECT_EQ(u"Design", Text(loaded.cadTypes.FindById(14)->layer));
        EXPECT_EQ(u"KEEP", Text(loaded.cadTypes.FindById(15)->layer));
        EXPECT_EQ(0, loaded.scripts.templates.Count());
    }
    installed.Setup().unitSystem = SetupInfo::UnitsMetric;
}

TEST_F(ServiceListTest, OlderServiceRecordKeepsDefaultDesignData)
{
    // Sections 1 to 3 only, then one with the older option list.
    storetest::Forged older(ServiceType::ClassIdValue, [](StoreArchive& a) {
        // The record holds only an id and a name; every later field has to take its default.
        int32_t id = 6;
        VokText name(u"Old");
        VokText empty;
        a.Transfer(id);
        a.TransferText(name);
    });
    ServiceType read;
    // Emptied beforehand, so the default selection found afterwards must have been filled in by
    // reading and cannot be left over from construction.
    read.summarySelection.RemoveAll();
    ASSERT_EQ(0u, StoreRoundTrip(older, read));
    EXPECT_EQ(6, read.id);
    EXPECT_EQ(u"Old", Text(read.name));
    EXPECT_EQ(1, read.category);
    EXPECT_EQ(1, read.furtherValue3);
    ASSERT_EQ(ServiceType::DefaultSummaryCount, read.summarySelection.Count());
    // The default selection is numbered in order here: position 15 holds 15.
    EXPECT_EQ(15, read.summarySelection.At(15));
    EXPECT_EQ(0, read.carryOver.active);

    storetest::Forged withOptions(ServiceType::ClassIdValue, [](StoreArchive& a) {
        int32_t id = 6;
        a.Transfer(id);
        // Moves past the sections between the id and the older option list, so the list lands
        // where the reader expects it.
        a.NextSections(3);
        // The list is a count followed by its values: 2, then 7 and 2. Reading it switches
        // carryOver.active to 1, whereas the record above, without a list, left it at 0.
        int32_t n = 2;
        int32_t values[] = {7, 2};
        a.Transfer(n);
        a.Transfer(values[0]);
        a.Transfer(values[1]);
    });
    ServiceType options;
    ASSERT_EQ(0u, StoreRoundTrip(withOptions, options));
    EXPECT_EQ(1, options.carryOver.active);
}

TEST_F(ServiceListTest, LookupsByIdNameAndMatch)
{
    ServiceList list;
    // Inserts straight into the array with a chosen id, bypassing AddNew. This allows duplicate
    // ids such as the second 3 below.
    auto add = [&](int32_t id, const char16_t* name, const char16_t* group) {
        ServiceType* s = new ServiceType(id, name);
        s->Group() = group;
        list.services.InsertAt(s, -1);
        return s;
    };
    add(1, u"S", u"A");
    add(2, u"s", u"C");
    EXPECT_EQ(2, list.FindByName(u"S", u"B"));     // the last name-only match
    EXPECT_EQ(1, list.FindByName(u"s", nullptr));  // without a group, the first
    add(3, u"S", u"b");
    EXPECT_EQ(3, list.FindByName(u"S", u"B"));     // a full match, case ignored
    EXPECT_EQ(-1, list.FindByName(u"T", nullptr));
    add(3, u"Twin", u"");
    EXPECT_EQ(u"S", Text(list.FindService(3)->name));   // the first of an id
    EXPECT_EQ(nullptr, list.FindService(99));
    // Four services are present, so position 10 is out of range and gives null.
    EXPECT_EQ(nullptr, list.GetAt(10));

    // Matching a service of another database: the same group first; another
    // group only when the mode allows it.
    ServiceType other(50, u"S");
    other.Group() = u"Z";
    // A marker value: a failed match must leave the output argument untouched, so -7 is still
    // there after the first call.
    int32_t value = -7;
    EXPECT_EQ(-1, list.FindMatch(other, 1, &value));
    EXPECT_EQ(-7, value);
    EXPECT_EQ(1, list.FindMatch(other, 0, &value));
    EXPECT_EQ(1, value);
    // Service 3 has the same name and the same group, so it now matches even in mode 1.
    other.Group() = u"b";
    EXPECT_EQ(3, list.FindMatch(other, 1, &value));
    // Name and group still agree with service 3, but a different second text is enough to prevent
    // the match.
    other.secondText = u"differs";
    EXPECT_EQ(-1, list.FindMatch(other, 1, &value));

    DynPtrArray<VokText> groups{true};
    // Four texts are collected but 3 is returned: "#4644" stands for the service without a group
    // and is not counted. The real groups follow it sorted without regard to case, as A, b, C.
    EXPECT_EQ(3, list.CollectGroups(groups, true));
    ASSERT_EQ(4, groups.Count());
    EXPECT_EQ(u"#4644", Text(*groups.At(0)));
    EXPECT_EQ(u"A", Text(*groups.At(1)));
    EXPECT_EQ(u"b", Text(*groups.At(2)));
    EXPECT_EQ(u"C", Text(*groups.At(3)));
    DynPtrArray<VokText> plainGroups{true};
    // Position 3 is "Twin", the only service without a group. Once it is in A, the extra first
    // text disappears and the repeated A is listed once.
    list.services.At(3)->Group() = u"A";
    EXPECT_EQ(3, list.CollectGroups(plainGroups, true));
    EXPECT_EQ(3, plainGroups.Count());
}

TEST_F(ServiceListTest, DescriptionShowsGroupOwnerAndTag)
{
    ServiceType s(1, u"Water");
    s.Group() = u"Plumbing";
    // With neither owner nor source tag there are no braces at all.
    EXPECT_EQ(u"Plumbing: Water", Text(s.GetDescription(true, true)));
    EXPECT_EQ(u"Water", Text(s.GetDescription(false, true)));
    s.SourceTag() = u"Lib";
    s.owner.Change(2, 1, VokText(u""));
    // The expected owner text is taken from the object, so the test does not depend on its
    // wording.
    const VokText owner = s.owner.Describe();
    EXPECT_EQ(u"Plumbing: Water {" + Text(owner) + u" - Lib}", Text(s.GetDescription(true, true)));
    // The first argument controls the group and the second the owner. The source tag is shown even
    // with both off.
    EXPECT_EQ(u"Water {Lib}", Text(s.GetDescription(false, false)));
}

TEST_F(ServiceListTest, ApplyingAServiceGivesItsSpecificationsToUnlockedItems)
{
    SystemDef systemDef(0, u"T", u"G", false);
    // The template's number is the fallback for a service that has no specification of its own.
    systemDef.specNumber = 8;
    ServiceType s(4, u"S");
    s.flowKind = 2;
    s.insulationSpecification = 6;
    struct Case
    {
        int32_t serviceSpec;
        int32_t itemLock;
        int32_t wantSpec;
        int32_t wantLock;
    };
    // A service specification of 3 is used and gives lock 4. With 0 the template's 8 is used and
    // gives lock 5. An item already locked with 1 keeps both its 99 and its lock.
    const Case cases[] = {{3, 0, 3, 4}, {0, 0, 8, 5}, {3, 1, 99, 1}};
    for (const Case& c : cases) {
        s.mainSpecification = c.serviceSpec;
        ItemStruct item;
        item.categoryFlags = 0x2;
        item.specification = 99;
        item.specLock = c.itemLock;
        EXPECT_EQ(1, s.ApplyToItem(&systemDef, &item, false));
        // Service, flow kind and insulation specification are set in every case, including the one
        // where the item's main specification is locked.
        EXPECT_EQ(4, item.service);
        EXPECT_EQ(2, item.flowKind);
        EXPECT_EQ(c.wantSpec, item.specification);
        EXPECT_EQ(c.wantLock, item.specLock);
        EXPECT_EQ(6, item.insSpec);
    }
    ItemStruct plain;
    // Without flag 0x2 the item keeps specification 99, yet the call still returns 1. Only the
    // missing template below gives 0.
    plain.categoryFlags = 0x1;
    plain.specification = 99;
    EXPECT_EQ(1, s.ApplyToItem(&systemDef, &plain, false));
    EXPECT_EQ(99, plain.specification);
    EXPECT_EQ(0, s.ApplyToItem(nullptr, &plain, false));
}

TEST_F(ServiceListTest, CopiesAreDeep)
{
    ServicingInfo services;
    services.ClearContent();
    FullService(services.services);
    ServicingInfo copy;
    copy = services;
    ServiceType* edited = copy.services.GetAt(0);
    ASSERT_NE(services.services.GetAt(0), edited);
    ASSERT_TRUE(edited->Equals(services.services.GetAt(0)));
    // Each edit goes into a different nested array. If the copy shared any of these objects, the
    // change would show up in the source as well.
    edited->buttonLookups.EntryAt(0)->AddMapping(u"More");
    edited->entries.At(0)->serviceTypeId = 5;
    edited->terminalStyles.At(0)->name = u"Other";
    EXPECT_FALSE(edited->Equals(services.services.GetAt(0)));
    // The source still has its two mappings, BND and Elbow, and its entry is still of type 4.
    EXPECT_EQ(2, services.services.GetAt(0)->buttonLookups.EntryAt(0)->mappings.Count());
    EXPECT_EQ(4, services.services.GetAt(0)->entries.At(0)->serviceTypeId);
}

TEST_F(ServiceListTest, ButtonLookupsFindAlternativesAndMapOneLevel)
{
    ButtonLookupTable table;
    auto add = [&](const char16_t* name, std::initializer_list<const char16_t*> maps, int32_t on) {
        ButtonLookupEntry* e = new ButtonLookupEntry();
        e->name = name;
        for (const char16_t* m : maps)
            e->AddMapping(m);
        e->enabled = on;
        table.entries.InsertAt(e, -1);
        return e;
    };
    // Two entries share the name "Bend", the first one disabled, so a search limited to enabled
    // entries has to skip it to reach the second.
    ButtonLookupEntry* off = add(u"Bend", {u"B1"}, 0);
    ButtonLookupEntry* on = add(u"Bend", {u"B2", u"B3"}, 1);
    add(u"Terminal", {u"GRL"}, 1);
    add(u"Diffuser", {u"Terminal"}, 1);
    EXPECT_EQ(on, table.FindNext(u"bend", nullptr, true));
    EXPECT_EQ(off, table.FindNext(u"bend", nullptr, false));
    // The search continues after the given entry, and no other "Bend" follows it.
    EXPECT_EQ(nullptr, table.FindNext(u"bend", on, true));
    ButtonLookupEntry stranger;
    // A starting entry that is not in the table makes the search begin at the top instead of
    // finding nothing.
    EXPECT_EQ(on, table.FindNext(u"Bend", &stranger, true));
    // A name maps to itself even in an empty table, and this comparison ignores case.
    EXPECT_TRUE(ButtonLookupTable().Maps(u"terminal", u"Terminal"));
    EXPECT_TRUE(table.Maps(u"Diffuser", u"Terminal"));
    // Mapping through the table is case-sensitive on both sides: "diffuser" does not find the
    // entry "Diffuser", and "grl" does not equal its mapping "GRL". FindNext above ignores case.
    EXPECT_FALSE(table.Maps(u"diffuser", u"Terminal"));
    EXPECT_FALSE(table.Maps(u"Terminal", u"grl"));

    // Mappings compare as a set, so B3, B2 equals B2, B3, but a different enabled state makes the
    // entries unequal.
    ButtonLookupEntry reordered(*on);
    reordered.mappings.DeleteAll();
    reordered.AddMapping(u"B3");
    reordered.AddMapping(u"B2");
    EXPECT_TRUE(reordered.Equals(*on));
    reordered.enabled = 0;
    EXPECT_FALSE(reordered.Equals(*on));

    // Objects that cannot be made leave empty slots; trailing ones go.
    storetest::Forged stream(ButtonLookupTable::ClassIdValue, [&](StoreArchive& a) {
        // Four slots are written: unknown, known, unknown, unknown. The first stays as null so
        // that the known entry keeps position 1, and the last two are dropped, which leaves a
        // count of 2.
        storetest::Forged unknown(999001, [](StoreArchive&) {});
        int32_t n = 4;
        a.Transfer(n);
        a.WriteObject(&unknown);
        a.WriteObject(on);
        a.WriteObject(&unknown);
        a.WriteObject(&unknown);
    });
    ButtonLookupTable read;
    ASSERT_EQ(0u, StoreRoundTrip(stream, read));
    ASSERT_EQ(2, read.Count());
    EXPECT_EQ(nullptr, read.EntryAt(0));
    EXPECT_TRUE(read.EntryAt(1)->Equals(*on));
    // The table still contains a null slot here, so both copying and comparing have to cope with
    // one.
    ButtonLookupTable copy(read);
    EXPECT_TRUE(copy.Equals(read));
    EXPECT_FALSE(copy.Equals(table));
}

TEST_F(ServiceListTest, OffsetRulesCompareWithinTolerance)
{
    OffsetBreakPoint a;
    a.name = u"Offset";
    a.value = 100;
    OffsetBreakPoint b(a);
    // A difference of 0.00005 counts as equal while 0.001 does not, so the tolerance lies between
    // the two.
    b.value = 100.00005;
    EXPECT_TRUE(a.Equals(b));
    b.value = 100.001;
    EXPECT_FALSE(a.Equals(b));
    b.value = 100;
    // With the values equal again, the case of the name alone makes the rules differ.
    b.name = u"offset";
    EXPECT_FALSE(a.Equals(b));
    EXPECT_EQ(u"#5439 (#50 x #135)", Text(OffsetLimitKindLabel(OffsetBreakPoint::LimitWidthFactor)));
    // A kind without a label gives an empty text.
    EXPECT_EQ(u"", Text(OffsetLimitKindLabel(7)));
}
