/*
 * Tests how a ServicingInfo is saved to and loaded from service.vok, both by itself and as the
 * services section of a VokDatabase, and how it is copied. The fixture's folder object reads,
 * shortens and removes the same file that the Save calls write, which is how damaged and absent
 * files are produced. After each step the held services are compared as one comma-separated line
 * of names. The copy test instead compares the streamed bytes of original and copy.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>

#include "core/ByteBuffer.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ServiceEntry.h"
#include "database/services/ServiceList.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "database/services/SystemDef.h"
#include "database/tests/DatabaseTestSupport.h"
#include "persist/StoreArchive.h"

void RegisterDatabaseClasses();

namespace {

// Joins the names in list order, with "-" for an empty slot, so a lost, added or reordered service
// shows up in one comparison. An empty list gives an empty string.
std::string ServiceNames(const ServicingInfo& services)
{
    std::string names;
    for (int32_t i = 0; i < services.services.services.Count(); ++i) {
        const ServiceType* s = services.services.services.Items()[i];
        if (!names.empty())
            names += ",";
        names += s ? VokTestNarrow(s->name.CStr()) : std::string("-");
    }
    return names;
}

int32_t AddNamedService(ServicingInfo& services, const char16_t* name)
{
    const int32_t id = services.services.AddNew();
    services.GetService(id)->name = name;
    return id;
}

class ServicesSectionTest : public ::testing::Test
{
protected:
    ServicesSectionTest()
    {
        RegisterDatabaseClasses();
        // A new InstalledDatabase counts as archived, which blocks saving, so the flag is cleared
        // before the tests run.
        installed.Database().SetArchived(false);
    }

    InstalledDatabase installed;
    DatabaseFolder folder{u"svcsection"};
};

} // namespace

TEST_F(ServicesSectionTest, DamagedFileLeavesTheServicesHeldAsTheyWere)
{
    ServicingInfo written;
    // Empties the new object first, so that the file holds the two services added below.
    written.ClearContent();
    AddNamedService(written, u"Supply");
    AddNamedService(written, u"Extract");
    ASSERT_TRUE(written.Save(nullptr, false, false));
    const std::string good = folder.Read(u"service.vok");

    ServicingInfo held;
    ASSERT_TRUE(held.Load(nullptr, true));
    ASSERT_EQ("Supply,Extract", ServiceNames(held));
    // The tick is kept to show later that a failed load does not count as a change either.
    const uint32_t tick = held.ChangeTick();

    // A file cut short: the load fails and nothing half-read replaces the
    // services held.
    folder.Write(u"service.vok", good.substr(0, good.size() * 2 / 3));
    // The file now holds its first two thirds. The load must notice this before it touches the
    // services in memory.
    EXPECT_FALSE(held.Load(nullptr, false));
    EXPECT_TRUE(held.LoadFailed());
    EXPECT_EQ("Supply,Extract", ServiceNames(held));
    EXPECT_EQ(tick, held.ChangeTick());
    // After a failed load the save is refused too, so the damaged file is not replaced.
    EXPECT_FALSE(held.Save(nullptr, false, true));

    // No file at all is an empty services database, seeded.
    folder.Remove(u"service.vok");
    // Load returns false here just as for a damaged file. LoadFailed tells the two apart: it is
    // set for damage and clear for a missing file.
    EXPECT_FALSE(held.Load(nullptr, true));
    EXPECT_FALSE(held.LoadFailed());
    EXPECT_EQ("", ServiceNames(held));
    EXPECT_GE(held.structureTypes.IndexOfId(7), 0);
}

TEST_F(ServicesSectionTest, DatabaseOwnsSavesLoadsAndStreamsItsServices)
{
    VokDatabase& db = installed.Database();
    ASSERT_NE(nullptr, db.services);
    // Seeded with the database's defaults.
    db.InitDefaults();
    EXPECT_GE(db.services->cadTypes.IndexOfId(12), 0);

    AddNamedService(*db.services, u"Supply");
    ASSERT_TRUE(db.SaveSection(VokDatabase::SectionServices));
    const std::string saved = folder.Read(u"service.vok");
    ASSERT_NE("<missing>", saved);

    // The load-all pass reads the file.
    AddNamedService(*db.services, u"unsaved");
    // The load replaces what is in memory, so the service added after the save disappears.
    ASSERT_TRUE(db.LoadAll(nullptr));
    EXPECT_EQ("Supply", ServiceNames(*db.services));
    EXPECT_FALSE(db.SectionFileDamaged(VokDatabase::SectionServices));

    // A file rewritten elsewhere is taken by the reload of changed sections.
    {
        ServicingInfo other;
        // Loading first means the other object writes back Supply as well as its own service. The
        // short pause before its save keeps the two writes apart in time.
        ASSERT_TRUE(other.Load(nullptr, true));
        AddNamedService(other, u"Other");
        ::Sleep(20);
        ASSERT_TRUE(other.Save(nullptr, false, true));
    }
    EXPECT_TRUE(db.ReloadChangedSections(nullptr));
    EXPECT_EQ("Supply,Other", ServiceNames(*db.services));

    // A damaged file is reported and not written over.
    folder.Write(u"service.vok", saved.substr(0, saved.size() / 2));
    // Read back so that the bytes can be compared after the refused save.
    const std::string damaged = folder.Read(u"service.vok");
    db.LoadAll(nullptr);
    EXPECT_TRUE(db.SectionFileDamaged(VokDatabase::SectionServices));
    // The names come from the last good load, not from the damaged file.
    EXPECT_EQ("Supply,Other", ServiceNames(*db.services));
    EXPECT_FALSE(db.SaveSection(VokDatabase::SectionServices));
    EXPECT_EQ(damaged, folder.Read(u"service.vok"));

    // The whole-database stream carries the services section.
    InstalledDatabase target;
    ASSERT_NE(nullptr, target.Database().services);
    // This service must be gone after the read, which shows that the stream replaces the target's
    // content and does not add to it.
    AddNamedService(*target.Database().services, u"replaced");
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    ASSERT_TRUE(out.WriteObjectToBuffer(&db, block));
    StoreArchive in(StoreArchive::Reading, 1, 0, nullptr, 0);
    // Reads into the database that already exists, so its services object is filled from the
    // block.
    in.ReadIntoObjectFromBuffer(&target.Database(), block);
    EXPECT_EQ(0u, in.ErrorBits());
    EXPECT_EQ("Supply,Other", ServiceNames(*target.Database().services));
}

TEST_F(ServicesSectionTest, CopyStreamsToTheSameBytesAsTheOriginal)
{
    ServicingInfo original;
    AddNamedService(original, u"Supply");
    // The template gets values at several depths: its own fields, an old tab name, a tab, and
    // buttons inside that tab.
    SystemDef* t = new SystemDef(4, u"Ducts", u"", true);
    t->templateId = 7;
    t->specName = u"Spec A";
    t->legacyTabNames.InsertAt(new VokText(u"Old tab"), -1);
    ButtonTab* tab = t->AddTab(u"Main");
    ScriptCmds* button = new ScriptCmds(u"Bend");
    button->tabIndex = 3;
    button->templateId = 7;
    tab->buttons.InsertAt(button, -1);
    // Empty slots in the middle of the buttons and at the end of the templates must survive the
    // copy, since dropping one would shift the positions after it.
    tab->buttons.InsertAt(nullptr, -1);
    tab->buttons.InsertAt(new ScriptCmds(u"Tee"), -1);
    original.scripts.templates.InsertAt(t, -1);
    original.scripts.templates.InsertAt(nullptr, -1);

    ServicingInfo copy;
    // Assigning to an existing object runs the assignment operator and not the copy constructor.
    copy = original;
    ServicingInfo assigned;
    assigned.scripts.Assign(original.scripts);
    EXPECT_EQ(2, assigned.scripts.templates.Count()) << "empty slots stay";

    // Streams an object to a byte string. Equal strings mean that everything the class stores was
    // copied, without naming each field here.
    auto bytes = [](Storable& object) {
        ByteBuffer block;
        StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
        EXPECT_TRUE(out.WriteObjectToBuffer(&object, block));
        return std::string(reinterpret_cast<const char*>(block.Data()), size_t(block.Size()));
    };
    EXPECT_EQ(bytes(original), bytes(copy));
    EXPECT_EQ(bytes(original.scripts), bytes(assigned.scripts));

    // Deep: changing the copy leaves the original alone.
    copy.scripts.templates.At(0)->tabs.At(0)->buttons.At(0)->tabIndex = 1;
    // A shallow copy would share the button, and this would read 1.
    EXPECT_EQ(3, original.scripts.templates.At(0)->tabs.At(0)->buttons.At(0)->tabIndex);
}
