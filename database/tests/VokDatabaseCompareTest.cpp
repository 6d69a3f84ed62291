/*
 * Checks two operations that walk a whole VokDatabase: comparing it with another and counting how
 * often its records are referred to. The comparison is driven by a table in which each row changes
 * one of two databases that start out equal. The counting works on the fixture's installed
 * database and looks up the counters on the records themselves afterwards.
 */
#include "testing/VokTest.h"

#include <functional>

#include "database/SpecDatabase.h"
#include "database/SpecInfo.h"
#include "database/services/ServiceEntry.h"
#include "database/services/ServiceList.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "database/tests/DatabaseTestSupport.h"

void RegisterDatabaseClasses();

namespace {

class VokDatabaseCompareTest : public ::testing::Test
{
protected:
    VokDatabaseCompareTest() { RegisterDatabaseClasses(); }

    static void AddService(VokDatabase& db, const char16_t* name)
    {
        db.services->services.FindService(db.services->services.AddNew())->name = name;
    }

    // The kind is taken from the list itself, so one helper serves both the specifications and the
    // hanger specifications.
    static void AddSpec(SpecDatabase& specs, const char16_t* name)
    {
        specs.Add(new SpecInfo(specs.Kind(), name));
    }

    static void AddSeam(VokDatabase& db, const char16_t* name)
    {
        DbEntry* e = new DbEntry();
        e->name = name;
        db.seams.AddEntry(e);
    }

    InstalledDatabase inUse;
};

// A section the other holds more of makes the databases differ; the seams
// are not compared.
TEST_F(VokDatabaseCompareTest, IsSameAsComparesTheListedSections)
{
    struct Case
    {
        const char* label;
        std::function<void(VokDatabase&)> change;
        bool same;
    };
    const Case cases[] = {
        {"nothing", [](VokDatabase&) {}, true},
        {"a seam", [](VokDatabase& d) { AddSeam(d, u"Snaplock"); }, true},
        {"a service", [](VokDatabase& d) { AddService(d, u"Supply"); }, false},
        {"a specification", [](VokDatabase& d) { AddSpec(d.specs, u"Duct"); }, false},
        {"a hanger specification", [](VokDatabase& d) { AddSpec(d.hangerSpecs, u"Rod"); }, false},
        {"a connector",
         [](VokDatabase& d) {
             DbEntry* e = new DbEntry();
             e->name = u"Slip";
             d.connectors.AddEntry(e);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        VokDatabase mine;
        VokDatabase other;
        // Both databases start with the same service, so a difference can come only from the row's
        // change.
        AddService(mine, u"Extract");
        AddService(other, u"Extract");
        c.change(other);
        EXPECT_EQ(c.same, mine.IsSameAs(other, 0));
        // The comparison is one-sided. After the service row the other has Extract and Supply, so
        // mine finds one too many there, while the other still finds all of mine.
        EXPECT_TRUE(other.IsSameAs(mine, 0)) << "the other holds everything of mine";
    }
}

// Counting starts from zero every time; owned services count what they name.
TEST_F(VokDatabaseCompareTest, CountUsesCountsEachReferenceOnce)
{
    VokDatabase& db = inUse.Database();
    db.services->Reset();
    db.services->fluids.entries.InsertAt(new CustomType(105, u"Glycol"), -1);
    db.services->fluids.entries.InsertAt(new CustomType(106, u"Brine"), -1);
    AddSpec(db.specs, u"Chilled");
    for (const char16_t* name : {u"Flow", u"Return"}) {
        AddService(db, name);
        ServiceType* s = db.services->services.GetAt(db.services->services.GetCount() - 1);
        // Both services get an owner and name fluid 105 and specification 1, so each of those
        // should count 2, while Brine (106) is named by none and stays at 0.
        s->owner = DbLocker(7);
        s->fluidId = 105;
        s->mainSpecification = 1;
    }
    db.CountUses();
    // The second call shows that counts are not added up: without a fresh start they would be 4
    // here, not 2.
    db.CountUses();
    EXPECT_EQ(2, db.services->fluids.FindById(105)->usageCount);
    EXPECT_EQ(0, db.services->fluids.FindById(106)->usageCount);
    EXPECT_EQ(2, db.specs.GetSpec(1, true)->useCount);
    db.ClearUseCounts();
    EXPECT_EQ(0, db.services->fluids.FindById(105)->usageCount);
    EXPECT_EQ(0, db.specs.GetSpec(1, true)->useCount);
}

} // namespace
