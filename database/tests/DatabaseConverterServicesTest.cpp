/*
 * Exercises DatabaseConverter on specifications, custom types, services, frame layouts, templates,
 * cutouts and ancillaries. The tests fill a source and a target database so that equal entries
 * mostly have different numbers, then convert a number in place and check both the new number and
 * what it names. A converter records a pair for what it has converted, so a repeated reference
 * gives the same answer and Reverse() can lead back. Entries that refer to others, such as
 * services and specification rules, have those references converted along with them. The mode
 * given to the converter decides between matching an entry and adding one.
 */
#include "database/DatabaseConverter.h"

#include <string>
#include <vector>

#include "database/ConnectorInfo.h"
#include "database/CutoutDatabase.h"
#include "database/CutoutInfo.h"
#include "database/DbValues.h"
#include "database/SpecDatabase.h"
#include "database/SpecInfo.h"
#include "database/ancillaries/AncillaryDatabase.h"
#include "database/ancillaries/AncillaryPart.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "database/services/FrameLayoutList.h"
#include "database/services/ServiceEntry.h"
#include "database/services/ServiceList.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "database/services/SystemDef.h"
#include "database/tests/DatabaseTestSupport.h"
#include "views/framelayout/FrameLayoutObj.h"

// Declared here by hand, so the signature has to stay the same as that of the definition.
void RegisterDatabaseClasses();

namespace {

class ConverterServicesTest : public ::testing::Test
{
protected:
    // Runs before each test, as every test gets its own fixture object. Repeated registration adds
    // no second entries.
    ConverterServicesTest() { RegisterDatabaseClasses(); }

    // Returns the number the new specification received; in an empty section the first is 1. The
    // section supplies the kind, so one helper serves item, hanger and insulation specifications.
    static int32_t AddSpec(SpecDatabase& specs, const char16_t* name, const char16_t* group = u"")
    {
        SpecInfo* s = new SpecInfo(specs.Kind(), name);
        s->group = group;
        return specs.Add(s);
    }

    static std::string SpecName(SpecDatabase& specs, int32_t number)
    {
        SpecInfo* s = specs.GetSpec(number, true);
        return s ? VokTestNarrow(s->name.CStr()) : "<none>";
    }

    static void AddType(CustomTypeList& list, int32_t id, const char16_t* name)
    {
        list.entries.InsertAt(new CustomType(id, name), -1);
    }

    // Looks up by id and not by position, since the ids in a type list have gaps.
    static std::string TypeName(CustomTypeList& list, int32_t id)
    {
        const int32_t at = list.IndexOfId(id);
        return at >= 0 ? VokTestNarrow(list.entries.Items()[at]->name.CStr()) : "<none>";
    }

    // Adds a bare entry with just a name, which is enough where entries are matched by name, as
    // the seams are.
    static int32_t AddEntry(DbHolder& holder, const char16_t* name)
    {
        DbEntry* e = new DbEntry();
        e->name = name;
        return holder.AddEntry(e);
    }

    // Installed before the constructor body runs and removed after the test. Only the service
    // round trip uses its contents directly.
    InstalledDatabase inUse;
};

// The three specification sections: matched by name, missing ones added
// once, 0 and the "no insulation" number kept, a missing number failing.
TEST_F(ConverterServicesTest, SpecificationsMatchByNameAndMissingOnesAreAdded)
{
    struct Case
    {
        const char* label;
        // Pointers to the section and to the converter method let one loop body cover all three
        // kinds, each with its own fresh pair of databases.
        SpecDatabase VokDatabase::*section;
        int32_t sectionNumber;
        int32_t (DatabaseConverter::*convert)(int32_t&);
    };
    const Case cases[] = {
        {"item", &VokDatabase::specs, VokDatabase::SectionSpecs, &DatabaseConverter::ConvertSpec},
        {"hanger", &VokDatabase::hangerSpecs, VokDatabase::SectionHangerSpecs,
         &DatabaseConverter::ConvertHangerSpec},
        {"insulation", &VokDatabase::insulationSpecs, VokDatabase::SectionInsulationSpecs,
         &DatabaseConverter::ConvertInsulationSpec},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        VokDatabase file;
        VokDatabase target;
        SpecDatabase& from = file.*c.section;
        SpecDatabase& into = target.*c.section;
        // Low is 1 and High is 2 in the source; the target has Other as 1 and High as 2. High
        // therefore keeps its number, while Low has no match and must become 3, not 1, which
        // belongs to Other.
        AddSpec(from, u"Low");
        AddSpec(from, u"High");
        AddSpec(into, u"Other");
        AddSpec(into, u"High");
        DatabaseConverter converter(&file, &target, DatabaseConverter::DirectionToCurrent, u"job",
                                    DatabaseConverter::ModeByName, nullptr);
        int32_t high = 2;
        EXPECT_EQ(1, (converter.*c.convert)(high));
        EXPECT_EQ(2, high);
        int32_t low = 1;
        EXPECT_EQ(1, (converter.*c.convert)(low));
        EXPECT_EQ(3, low);
        EXPECT_EQ("Low", SpecName(into, 3));
        // An added entry is tagged with the text given to the converter.
        EXPECT_EQ(u"job", into.GetSpec(3, true)->tag);
        // The second conversion of Low finds the recorded pair and returns 3 again without adding.
        int32_t again = 1;
        (converter.*c.convert)(again);
        EXPECT_EQ(3, again);
        EXPECT_EQ(3, into.Count(false)) << "a source entry is added once";
        // Find returns a position, so 0 means that this section is the first one recorded as
        // changed.
        EXPECT_EQ(0, converter.changedSections.Find(c.sectionNumber));

        int32_t none = 0;
        EXPECT_EQ(1, (converter.*c.convert)(none));
        EXPECT_EQ(0, none);
        // A missing number fails and is reset to 0, so no reference to an unrelated entry is left
        // behind.
        int32_t missing = 9;
        EXPECT_EQ(0, (converter.*c.convert)(missing));
        EXPECT_EQ(0, missing);
    }
    VokDatabase file;
    VokDatabase target;
    DatabaseConverter converter(&file, &target, DatabaseConverter::DirectionToCurrent, nullptr,
                                DatabaseConverter::ModeByName, nullptr);
    // No entry has this number in either database, so success here comes from the number itself
    // being accepted.
    int32_t noInsulation = -1000001;
    EXPECT_EQ(1, converter.ConvertInsulationSpec(noInsulation));
    EXPECT_EQ(-1000001, noInsulation);
}

// Modes: by name prefers the own group; same content refuses other content;
// always-add adds; a newer owned version replaces the entry in place.
TEST_F(ConverterServicesTest, SpecificationMatchFollowsTheMode)
{
    VokDatabase file;
    AddSpec(file.specs, u"Duct", u"B");
    // Makes the source's content differ from both entries of the target, so that matching by
    // content finds nothing.
    file.specs.GetSpec(1, true)->text = u"incoming";
    VokDatabase target;
    // The entry of group A comes first. A match on the name alone would stop there and give 1, so
    // the expected 2 shows that the group was considered.
    AddSpec(target.specs, u"Duct", u"A");
    AddSpec(target.specs, u"Duct", u"B");
    struct Case
    {
        int32_t mode;
        int32_t expected;
    };
    for (const Case& c : {Case{DatabaseConverter::ModeByName, 2},
                          Case{DatabaseConverter::ModeSameContent, 3},
                          Case{DatabaseConverter::ModeAlwaysAdd, 3}}) {
        // Works on a copy, since two of the modes add an entry and the next pass needs the
        // original two.
        VokDatabase copy;
        copy.specs.Assign(target.specs);
        DatabaseConverter converter(&file, &copy, DatabaseConverter::DirectionToCurrent, nullptr,
                                    c.mode, nullptr);
        int32_t number = 1;
        converter.ConvertSpec(number);
        // By name gives the entry of group B. The other two modes add the incoming one behind the
        // existing two, as number 3.
        EXPECT_EQ(c.expected, number) << "mode " << c.mode;
    }

    // Owned: a higher version of the same owner replaces the entry.
    file.specs.GetSpec(1, true)->locker = DbLocker(7);
    target.specs.GetSpec(2, true)->locker = DbLocker(7);
    // Both entries belong to owner 7, but only the source's is changed after that, which makes it
    // the newer version.
    file.specs.GetSpec(1, true)->locker.Change(3, 7, VokText(u"newer"));
    DatabaseConverter converter(&file, &target, DatabaseConverter::DirectionToCurrent, nullptr,
                                DatabaseConverter::ModeByName, nullptr);
    int32_t number = 1;
    converter.ConvertSpec(number);
    // The number stays 2 and the count stays at two: the content is replaced inside the existing
    // entry, so references to it stay valid.
    EXPECT_EQ(2, number);
    EXPECT_EQ(u"incoming", target.specs.GetSpec(2, true)->text);
    EXPECT_EQ(2, target.specs.Count(false));
    EXPECT_EQ(0, converter.changedSections.Find(VokDatabase::SectionSpecs));
}

// A copied specification's rules name the target's entries: seams,
// connectors, and the material of the rule with its gauge.
TEST_F(ConverterServicesTest, CopiedSpecificationRulesNameTheTargetsEntries)
{
    VokDatabase file;
    VokDatabase target;
    file.materials.Clear();
    target.materials.Clear();
    // Both source materials have 0.8 as gauge 0 and 1.0 as gauge 1. Galv is material 1 here.
    for (const char16_t* name : {u"Steel", u"Galv"}) {
        MaterialDef* m = new MaterialDef();
        m->name = name;
        m->AddGauge(new GaugeDef(0.8, 22));
        m->AddGauge(new GaugeDef(1.0, 20));
        file.materials.AddMaterial(m);
    }
    // In the target Galv is material 0 and its gauges are in the opposite order, so both numbers
    // of the pair have to change.
    MaterialDef* galv = new MaterialDef();
    galv->name = u"Galv";
    galv->AddGauge(new GaugeDef(1.0, 20));
    galv->AddGauge(new GaugeDef(0.8, 22));
    target.materials.AddMaterial(galv);
    // Snaplock is seam 2 in the source and seam 1 in the target, while the connector exists only
    // in the source.
    AddEntry(file.seams, u"Pittsburgh");
    AddEntry(file.seams, u"Snaplock");
    AddEntry(target.seams, u"Snaplock");
    file.connectors.AddEntry(new RectangularConnector(u"Slip"));

    AddSpec(file.specs, u"Duct");
    SpecInfo* spec = file.specs.GetSpec(1, true);
    SpecCauseEffect* rule = spec->AddRule(-1);
    // Empties the new rule, so that it holds just the conditions and results added below.
    rule->conditions.DeleteAll();
    rule->results.DeleteAll();
    // A category is not a reference to another entry, unlike the material that follows.
    rule->AddCondition(SpecField::Category, 2, SpecCause::Mask, -1);
    // A gauge number has meaning only within a material, so the gauge result below can be
    // converted only together with this condition.
    rule->AddCondition(SpecField::Material, 1, SpecCause::Equal, -1);   // Galv
    rule->AddNumberResult(SpecField::Gauge, 0, -1);                     // 0.8
    rule->AddNumberResult(SpecField::Seam, 2, -1);                      // Snaplock
    rule->AddNumberResult(SpecField::Connector, 1, -1);                 // Slip
    // NotGiven stands for no connector and must come through unchanged, not be looked up as an
    // entry number.
    rule->AddNumberResult(SpecField::OtherConnector, DbValue::NotGiven, -1);

    DatabaseConverter converter(&file, &target, DatabaseConverter::DirectionToCurrent, nullptr,
                                DatabaseConverter::ModeByName, nullptr);
    int32_t number = 1;
    // The specification is missing in the target, so it is copied, and the copy's rule gets the
    // converted numbers.
    ASSERT_EQ(1, converter.ConvertSpec(number));
    const SpecCauseEffect* copied = target.specs.GetSpec(number, true)->RuleAt(0);
    ASSERT_NE(nullptr, copied);
    EXPECT_EQ(0, copied->ValueOf(SpecField::Material)) << "Galv is the target's first";
    EXPECT_EQ(1, copied->ValueOf(SpecField::Gauge)) << "0.8 is Galv's second gauge there";
    EXPECT_EQ(1, copied->ValueOf(SpecField::Seam));
    EXPECT_EQ(1, copied->ValueOf(SpecField::Connector));
    EXPECT_EQ(DbValue::NotGiven, copied->ValueOf(SpecField::OtherConnector));
    EXPECT_EQ(1, target.connectors.CountEntries(false)) << "the connector came across";
    EXPECT_EQ(1, target.materials.Count()) << "Steel is not named";
    // The converted numbers are written to the copy only. Otherwise a second conversion from the
    // same source would start from wrong numbers.
    EXPECT_EQ(1, rule->ValueOf(SpecField::Material)) << "the source keeps its numbers";
}

// Type lists 0, 1, 3, 4: built-in ids stay, a type of the same content takes
// the target's id, a missing one keeps its id when free, else a new one.
TEST_F(ConverterServicesTest, CustomTypesMapByContent)
{
    // Each row gives a list number for the converter, the matching member, a built-in id and the
    // first id for user types, which differs between the lists.
    struct Case
    {
        int32_t list;
        CustomTypeList ServicingInfo::*member;
        int32_t builtIn;
        int32_t firstUser;
    };
    const Case cases[] = {
        {0, &ServicingInfo::statuses, 0, 1},
        {1, &ServicingInfo::serviceTypes, 99, 100},
        {3, &ServicingInfo::fluids, 10, 100},
        {4, &ServicingInfo::structureTypes, 7, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        VokDatabase file;
        VokDatabase target;
        CustomTypeList& from = file.services->*c.member;
        CustomTypeList& into = target.services->*c.member;
        // Leaves room above the first user id. For list 1 this is 100 + 10 = 110, so the source
        // has 110 to 112 and the target 115 and 111.
        const int32_t u = c.firstUser + 10;
        AddType(from, c.builtIn, u"Built in");
        AddType(from, u, u"Glycol");
        AddType(from, u + 1, u"Brine");
        AddType(from, u + 2, u"Oil");
        // The same type under another id: Glycol must be found by its content, so u becomes u + 5.
        AddType(into, u + 5, u"Glycol");
        AddType(into, u + 1, u"Water");   // same id, other type
        DatabaseConverter converter(&file, &target, DatabaseConverter::DirectionToCurrent,
                                    u"job", DatabaseConverter::ModeByName, nullptr);
        // A built-in id is returned as it is and its type is not copied, which the count of 4
        // further down confirms.
        int32_t id = c.builtIn;
        EXPECT_EQ(1, converter.ConvertCustomType(c.list, id));
        EXPECT_EQ(c.builtIn, id);
        id = u;
        converter.ConvertCustomType(c.list, id);
        EXPECT_EQ(u + 5, id);
        // Oil is missing in the target and nothing there uses u + 2, so it is added under the id
        // it had.
        id = u + 2;
        converter.ConvertCustomType(c.list, id);
        EXPECT_EQ(u + 2, id) << "a free id is kept";
        // Brine cannot keep its id, which Water holds in the target. The highest id there is u +
        // 5, so it becomes u + 6, for example 116 in list 1.
        id = u + 1;
        converter.ConvertCustomType(c.list, id);
        EXPECT_EQ(u + 6, id) << "the next id above the list's highest";
        EXPECT_EQ("Brine", TypeName(into, u + 6));
        EXPECT_EQ("Water", TypeName(into, u + 1));
        EXPECT_EQ(u"job", into.FindById(u + 6)->source);
        // Repeating the conversion must not create a second Brine under u + 7.
        id = u + 1;
        converter.ConvertCustomType(c.list, id);
        EXPECT_EQ(u + 6, id);
        // Glycol and Water were there from the start, Oil and Brine were added.
        EXPECT_EQ(4, into.GetCount());
        id = u + 50;
        EXPECT_EQ(0, converter.ConvertCustomType(c.list, id));
        EXPECT_EQ(0, id);
    }
}

// A service and everything it names go into a fresh database and come back
// to their own numbers through the reversed converter.
TEST_F(ConverterServicesTest, ServiceReferencesFollowIntoAnotherDatabaseAndBack)
{
    VokDatabase& db = inUse.Database();
    // Starts the services from a known state, so that the types and services added below are the
    // ones that count.
    db.services->Reset();
    // Takes a number before Chilled, so that Chilled cannot be number 1. In the fresh database it
    // will be, which makes the renumbering visible. The insulation specifications are set up the
    // same way.
    AddSpec(db.specs, u"Spare");
    const int32_t main = AddSpec(db.specs, u"Chilled");
    AddSpec(db.insulationSpecs, u"Spare");
    const int32_t lagging = AddSpec(db.insulationSpecs, u"Lagging");
    AddType(db.services->serviceTypes, 120, u"Supply");
    AddType(db.services->fluids, 105, u"Glycol");
    AddType(db.services->structureTypes, 101, u"Trapeze");
    ServiceList& list = db.services->services;
    list.AddNew();   // a first service that is not carried
    const int32_t serviceId = list.AddNew();
    // FindService gives the object inside the list, so the assignments below change the stored
    // service.
    ServiceType* service = list.FindService(serviceId);
    service->name = u"Chilled water";
    service->mainSpecification = main;
    service->insulationSpecification = lagging;
    service->fluidId = 105;
    service->entries.InsertAt(new ServiceEntry(120), -1);
    // The carried values are references as well and have to be converted even though nothing marks
    // them as carried.
    service->carryOver.values.specification = main;   // no carry flag set
    service->carryOver.values.insulationSpecification = lagging;
    service->carryOver.values.structureType = 101;

    VokDatabase fresh;
    DatabaseConverter converter(&db, &fresh, DatabaseConverter::DirectionToCopy, nullptr,
                                DatabaseConverter::ModeSameContent, nullptr);
    int32_t id = serviceId;
    // Converting the service also brings over the specifications, fluid and types that it names.
    ASSERT_EQ(1, converter.ConvertServiceType(id));
    ServiceType* copy = fresh.services->services.FindService(id);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(u"Chilled water", copy->name);
    EXPECT_EQ("Chilled", SpecName(fresh.specs, copy->mainSpecification));
    // Spare is not referred to and stays behind, so Chilled is the first specification in the
    // fresh database.
    EXPECT_EQ(1, copy->mainSpecification);
    EXPECT_EQ("Lagging", SpecName(fresh.insulationSpecs, copy->insulationSpecification));
    EXPECT_EQ("Glycol", TypeName(fresh.services->fluids, copy->fluidId));
    ASSERT_EQ(1, copy->entries.Count());
    EXPECT_EQ("Supply", TypeName(fresh.services->serviceTypes, copy->entries.Items()[0]->serviceTypeId));
    // The same source number gives the same target number in both places, so the carried value and
    // the service still name one specification.
    EXPECT_EQ(copy->mainSpecification, copy->carryOver.values.specification);
    EXPECT_EQ(copy->insulationSpecification, copy->carryOver.values.insulationSpecification);
    EXPECT_EQ("Trapeze", TypeName(fresh.services->structureTypes,
                                  copy->carryOver.values.structureType));
    EXPECT_EQ(0, converter.changedSections.Find(VokDatabase::SectionServices));

    // Back: the copy's references return to the numbers they had.
    converter.Reverse();
    // ConvertReferences rewrites the object it is called on, so a clone is used and the fresh
    // database's service keeps its numbers.
    ServiceType* back = copy->Clone();
    // The recorded pairs, now read backwards, give the original numbers: Chilled goes from 1 back
    // to main, and the fluid to 105.
    EXPECT_EQ(1, back->ConvertReferences(converter));
    EXPECT_EQ(main, back->mainSpecification);
    EXPECT_EQ(lagging, back->insulationSpecification);
    EXPECT_EQ(105, back->fluidId);
    EXPECT_EQ(120, back->entries.Items()[0]->serviceTypeId);
    EXPECT_EQ(main, back->carryOver.values.specification);
    EXPECT_EQ(101, back->carryOver.values.structureType);
    // The service's own id goes through its pair as well, not just the references inside it.
    int32_t backId = id;
    converter.ConvertServiceType(backId);
    EXPECT_EQ(serviceId, backId);
    // The clone was never put into a list, so it has to be deleted here.
    delete back;
    // The unused first service and the chilled water service. A failed match on the way back would
    // have added a third.
    EXPECT_EQ(2, list.GetCount()) << "nothing was added on the way back";
}

// The merge of another services list: services of the same name are taken,
// others added, each counted once.
TEST_F(ConverterServicesTest, ConvertAllTakesEqualServicesAndAddsTheOthers)
{
    VokDatabase file;
    VokDatabase target;
    // AddNew returns the id of the new service, which has to be looked up before it can be named.
    for (const char16_t* name : {u"Supply", u"Extract"})
        file.services->services.FindService(file.services->services.AddNew())->name = name;
    file.services->services.services.InsertAt(nullptr, -1);   // an empty slot
    target.services->services.FindService(target.services->services.AddNew())->name = u"Extract";
    DatabaseConverter converter(&file, &target, DatabaseConverter::DirectionToCurrent, nullptr,
                                DatabaseConverter::ModeByName, nullptr);
    // Supply is added and Extract is matched; both count, which makes 2. The empty slot is skipped
    // and not counted.
    EXPECT_EQ(2, target.services->services.ConvertAll(converter, file.services->services));
    ASSERT_EQ(2, target.services->services.GetCount());
    // The added service goes behind the Extract that was already there.
    EXPECT_EQ(u"Supply", target.services->services.GetAt(1)->name);
    // A matched service gets a pair just as an added one does, so later references to either one
    // can be converted.
    EXPECT_EQ(2, converter.PairCount(DatabaseConverter::PairServiceTypes));
}

// An owned service of a higher version replaces the target's in place and
// keeps its number; an empty source text stays empty.
TEST_F(ConverterServicesTest, NewerOwnedServiceReplacesTheTargetsService)
{
    VokDatabase file;
    VokDatabase target;
    ServiceType* incoming = file.services->services.FindService(file.services->services.AddNew());
    incoming->name = u"Extract";
    incoming->secondText = u"newer";
    incoming->owner = DbLocker(7);
    // Only the incoming service is changed after both received the same owner, so it is the newer
    // one.
    incoming->owner.Change(2, 7, VokText(u"v2"));
    // A service in front, so that the target's Extract has a different number from the incoming
    // one, which is the first in its list.
    target.services->services.AddNew();
    const int32_t own = target.services->services.AddNew();
    ServiceType* held = target.services->services.FindService(own);
    held->name = u"Extract";
    held->owner = DbLocker(7);
    DatabaseConverter converter(&file, &target, DatabaseConverter::DirectionToCurrent, u"job",
                                DatabaseConverter::ModeByName, nullptr);
    int32_t id = incoming->id;
    ASSERT_EQ(1, converter.ConvertServiceType(id));
    EXPECT_EQ(own, id);
    // Looked up again by number instead of using the earlier pointer, since the replacement
    // concerns that very object.
    ServiceType* now = target.services->services.FindService(own);
    ASSERT_NE(nullptr, now);
    EXPECT_EQ(u"newer", now->secondText);
    // The incoming service arrives with its own id, which must not overwrite the one that the
    // target's references use.
    EXPECT_EQ(own, now->id);
    // The converter was given u"job", but the replacement does not receive it, unlike an entry
    // that is added.
    EXPECT_TRUE(now->source.IsEmpty());
    EXPECT_EQ(2, target.services->services.GetCount());
    EXPECT_EQ(0, converter.changedSections.Find(VokDatabase::SectionServices));
}

// Frame layouts: an equal layout is taken, a missing one copied under a new
// number; a whole-database copy keeps its layouts too.
TEST_F(ConverterServicesTest, FrameLayoutsMatchOrAreCopied)
{
    VokDatabase file;
    FrameLayoutList& from = file.services->frameLayouts;
    const int32_t a = from.AddNew();
    from.Find(a)->Properties().name = u"Riser";
    const int32_t b = from.AddNew();
    from.Find(b)->Properties().name = u"Ceiling";
    for (int32_t mode : {DatabaseConverter::ModeByName, DatabaseConverter::ModeAlwaysAdd}) {
        SCOPED_TRACE(mode);
        VokDatabase target;
        FrameLayoutList& into = target.services->frameLayouts;
        // Two blank layouts come first, so the target's Riser does not have the number of the
        // source's.
        into.AddNew();
        into.AddNew();
        const int32_t riser = into.AddNew();
        FrameLayoutObj* own = into.Find(riser);
        own->Assign(*from.Find(a));
        // Assign takes over the source's layout, so the entry number is set again afterwards to
        // agree with the list.
        own->entryNumber = riser;
        DatabaseConverter converter(&file, &target, DatabaseConverter::DirectionToCurrent,
                                    nullptr, mode, nullptr);
        int32_t id = a;
        EXPECT_EQ(1, converter.ConvertFrameLayout(id));
        // By name the existing Riser is taken. Always adding makes a fourth layout behind the
        // three that are there.
        EXPECT_EQ(mode == DatabaseConverter::ModeAlwaysAdd ? 4 : riser, id);
        id = b;
        EXPECT_EQ(1, converter.ConvertFrameLayout(id));
        ASSERT_NE(nullptr, into.Find(id));
        EXPECT_EQ(u"Ceiling", into.Find(id)->Properties().name);
        // The number stored in the layout must agree with the one it is found under, also for a
        // copy.
        EXPECT_EQ(id, into.Find(id)->entryNumber);
        int32_t missing = 77;
        EXPECT_EQ(0, converter.ConvertFrameLayout(missing));
        EXPECT_EQ(0, missing);
    }
}

// A template's specification and product-group hanger specifications.
TEST_F(ConverterServicesTest, TemplateReferencesAreMapped)
{
    VokDatabase file;
    VokDatabase target;
    AddSpec(file.specs, u"A");
    AddSpec(file.specs, u"B");
    AddSpec(target.specs, u"B");
    AddSpec(file.hangerSpecs, u"Rod");
    AddSpec(file.hangerSpecs, u"Strut");
    AddSpec(target.hangerSpecs, u"Strut");
    SystemDef system;
    system.specNumber = 2;
    // Covers a match, an addition and no specification at all: Strut is 2 in the source and 1 in
    // the target, Rod is missing there, and 0 names nothing.
    for (int32_t hanger : {2, 1, 0}) {
        ProductGroupSpec* g = new ProductGroupSpec();
        g->hangerSpec = hanger;
        system.groups.InsertAt(g, -1);
    }
    DatabaseConverter converter(&file, &target, DatabaseConverter::DirectionToCurrent, nullptr,
                                DatabaseConverter::ModeByName, nullptr);
    // Rewrites the template's own numbers in place; the template itself belongs to neither
    // database.
    system.MapDatabaseRefs(converter);
    EXPECT_EQ(1, system.specNumber);
    std::vector<int32_t> hangers;
    for (int32_t i = 0; i < system.groups.Count(); ++i)
        hangers.push_back(system.groups.Items()[i]->hangerSpec);
    // Strut goes from 2 to 1, Rod is added as 2, and 0 stays. The order of the groups is
    // unchanged.
    EXPECT_EQ((std::vector<int32_t>{1, 2, 0}), hangers);
    EXPECT_EQ("Rod", SpecName(target.hangerSpecs, 2));
}

// Cutouts count from 1 and must exist; an ancillary must be of the class.
TEST_F(ConverterServicesTest, CutoutsAndAncillariesAreCheckedBeforeConverting)
{
    VokDatabase file;
    VokDatabase target;
    CutoutInfo* cut = new CutoutInfo(u"Slot");
    file.cutouts.AddEntry(cut);
    // Becomes ancillary 1 with class 5; the kit after it is number 2.
    file.ancillaries->AddAncillary(new AncillaryPart(5, u"Bolt"));
    file.ancillaries->AddAncillary(new AncillaryPart(AncillaryPart::KitClass, u"Kit"));
    DatabaseConverter converter(&file, &target, DatabaseConverter::DirectionToCurrent, nullptr,
                                DatabaseConverter::ModeByName, nullptr);
    struct Case
    {
        const char* label;
        int32_t index;
        // The kind selects the call: -1 goes to ConvertCutout, any other value is the class that
        // the ancillary must have.
        int32_t kind;   // -1: a cutout
        int32_t result;
        bool renumbered;
    };
    // Number 0 fails for a cutout but succeeds for an ancillary, where it stands for none. Asking
    // for ancillary 1 as class 1 fails because it has class 5, although the number exists.
    const Case cases[] = {
        {"cutout 0", 0, -1, 0, false},     {"missing cutout", 5, -1, 0, false},
        {"cutout", 1, -1, 1, true},        {"ancillary 0", 0, 5, 1, false},
        {"wrong class", 1, 1, 0, false},   {"right class", 1, 5, 1, true},
        {"kit", 2, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        int32_t index = c.index;
        const int32_t result =
            c.kind < 0 ? converter.ConvertCutout(index) : converter.ConvertAncillary(index, c.kind);
        EXPECT_EQ(c.result, result);
        // A successful conversion of a real entry gives some number above 0. In the other cases
        // the index is unchanged on success and 0 on failure.
        if (c.renumbered)
            EXPECT_GT(index, 0);
        else
            EXPECT_EQ(c.result ? c.index : 0, index);
    }
    // Only the row with the existing cutout adds one; the two failing rows leave nothing in the
    // target.
    EXPECT_EQ(1, target.cutouts.CountEntries(false));
}

} // namespace
