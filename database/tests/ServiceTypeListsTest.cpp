/*
 * Tests the lists of service types, fluids and frame layouts: which ids they hand out, how entries
 * are found, what seeding restores and what a save and load keeps. Lists go out through
 * WriteTypeObject and come back through ReadTypeObjectInto, which fills an object that may already
 * have contents. Each test installs its own database before it builds a list, because default
 * names come from its texts, such as "#136", and the units of fluids from its setup.
 */
#include "testing/VokTest.h"

#include <memory>
#include <vector>

#include "core/ByteBuffer.h"
#include "database/SetupInfo.h"
#include "database/services/ServicingInfo.h"
#include "database/tests/DatabaseTestSupport.h"
#include "persist/StoreArchive.h"
#include "views/framelayout/FrameLayoutObj.h"

void RegisterDatabaseClasses();

namespace {

bool WriteTypeObject(Storable& object, ByteBuffer& block)
{
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    return out.WriteObjectToBuffer(&object, block);
}

bool ReadTypeObjectInto(Storable& object, const ByteBuffer& block)
{
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    return in.ReadIntoObjectFromBuffer(&object, block);
}

// The ids come in list order, so comparing the vectors checks the order as well as the contents.
std::vector<int32_t> TypeListIds(const CustomTypeList& list)
{
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        ids.push_back(list.At(i)->id);
    return ids;
}

std::vector<int32_t> LayoutIds(FrameLayoutList& list)
{
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        ids.push_back(list.GetAt(i)->entryNumber);
    return ids;
}

class ServiceTypeListsTest : public ::testing::Test
{
protected:
    // This runs before each test in the same process, so registering must stand being repeated.
    ServiceTypeListsTest() { RegisterDatabaseClasses(); }
};

} // namespace

TEST_F(ServiceTypeListsTest, ListStreamDropsRepeatedBuiltInIdsOnly)
{
    InstalledDatabase db;
    CustomTypeList list;
    for (int32_t id : {5, 5, 120, 120})
        list.entries.InsertAt(new CustomType(id, u"x"), -1);
    // The two entries with id 5 now differ by name. Reading must keep the first one, "x", and drop
    // this one.
    list.At(1)->name = u"second five";
    list.At(0)->colour = 3;
    list.At(0)->density = 1.5;
    list.At(0)->lineType = u"DASHED";
    list.defaultId = 120;

    ByteBuffer block;
    ASSERT_TRUE(WriteTypeObject(list, block));
    CustomTypeList back;
    // The old entry 77 must be gone afterwards: reading replaces the contents instead of adding to
    // them.
    back.entries.InsertAt(new CustomType(77, u"old"), -1);
    ASSERT_TRUE(ReadTypeObjectInto(back, block));
    EXPECT_EQ((std::vector<int32_t>{5, 120, 120}), TypeListIds(back));
    EXPECT_EQ(u"x", Text(back.At(0)->name));
    EXPECT_EQ(3, back.At(0)->colour);
    EXPECT_EQ(1.5, back.At(0)->density);
    EXPECT_EQ(u"DASHED", Text(back.At(0)->lineType));
    EXPECT_EQ(120, back.defaultId);
}

TEST_F(ServiceTypeListsTest, NewIdsAndLookups)
{
    InstalledDatabase db;
    CustomTypeList statuses;
    // The second argument is a floor: the new id is one above the larger of the floor and the
    // highest id in use. An empty list with floor 1 gives 2, entry 66 with floor 100 gives 101,
    // and entry 150 with floor 100 gives 151.
    EXPECT_EQ(2, statuses.AddNew(u"Open", 1));
    CustomTypeList types;
    types.SetEntry(66, u"Built in");
    EXPECT_EQ(101, types.AddNew(nullptr, 100));
    EXPECT_EQ(u"#136", Text(types.FindById(101)->name));
    types.SetEntry(150, u"High");
    EXPECT_EQ(151, types.AddNew(u"Next", 100));

    // The answer is the id and not the position, which would be 2 here. Case is ignored, and -1
    // means not found.
    EXPECT_EQ(150, types.FindByName(u"HIGH"));
    EXPECT_EQ(-1, types.FindByName(u"none"));
    // Unknown ids give a fresh default entry every time.
    CustomType* missing = types.FindById(999);
    EXPECT_EQ(0, missing->id);
    EXPECT_EQ(7, missing->colour);
    EXPECT_EQ(-3, missing->lineWeight);
    missing->name = u"changed";
    EXPECT_EQ(u"", Text(types.FindById(999)->name));

    // SetEntry renames (not with an empty name) and answers -1.
    EXPECT_EQ(-1, types.SetEntry(66, u""));
    EXPECT_EQ(u"Built in", Text(types.FindById(66)->name));
    EXPECT_EQ(-1, types.SetEntry(66, u"Renamed"));
    EXPECT_EQ(u"Renamed", Text(types.FindById(66)->name));

    CustomType shown(7, u"N");
    shown.prefix = u"P";
    shown.source = u"S";
    // With all three flags the id is padded to three characters and followed by prefix, name and
    // source; with none only the name is left.
    EXPECT_EQ(u"  7: P: N (S)", Text(shown.GetDisplayText(true, true, true)));
    EXPECT_EQ(u"N", Text(shown.GetDisplayText(false, false, false)));
}

TEST_F(ServiceTypeListsTest, SeedingAddsOrRenamesBuiltInEntries)
{
    InstalledDatabase db;
    ServicingInfo services;
    services.SeedDefaults();
    EXPECT_EQ(16, services.cadTypes.GetCount());
    EXPECT_EQ(43, services.serviceTypes.GetCount());
    EXPECT_EQ(8, services.structureTypes.GetCount());
    EXPECT_EQ(0, services.fluids.GetCount());
    // Ids and texts do not run at one fixed distance: 30 goes with 5168, but 55 with 5192 and not
    // 5193. Ids may also have gaps, as 6 shows.
    EXPECT_EQ(u"#5168", Text(services.serviceTypes.FindById(30)->name));
    EXPECT_EQ(u"#5192", Text(services.serviceTypes.FindById(55)->name));
    EXPECT_EQ(u"#1599 #1217", Text(services.cadTypes.FindById(12)->name));
    EXPECT_EQ(u"#6571", Text(services.structureTypes.FindById(7)->name));
    EXPECT_EQ(-1, services.serviceTypes.IndexOfId(6));

    // A deleted built-in entry comes back; user values of kept ones stay.
    services.cadTypes.At(services.cadTypes.IndexOfId(3))->colour = 42;
    services.cadTypes.At(services.cadTypes.IndexOfId(3))->name = u"Mine";
    services.cadTypes.entries.RemoveAt(services.cadTypes.IndexOfId(4), true);
    services.SeedCadTypes();
    EXPECT_EQ(16, services.cadTypes.GetCount());
    EXPECT_EQ(42, services.cadTypes.FindById(3)->colour);
    // The name is not a user value: seeding again turns "Mine" back into the built-in text, while
    // the colour 42 stays.
    EXPECT_EQ(u"#4769", Text(services.cadTypes.FindById(3)->name));
}

TEST_F(ServiceTypeListsTest, FluidsTakeTheUnitsOfTheSetup)
{
    {
        // The block ends the life of this database before the next one is installed with imperial
        // units.
        InstalledDatabase metric(false);
        ServicingInfo services;
        services.SeedFluids();
        EXPECT_EQ(0x200a0000, services.densityUnit.Get());
        EXPECT_EQ(0x200b0000, services.viscosityUnit.Get());
        // Fluids stand in the order of the table, not sorted by id: 12 comes before 11.
        EXPECT_EQ((std::vector<int32_t>{1, 12, 11, 13, 14, 21, 22, 31, 41, 42, 43}),
                  TypeListIds(services.fluids));
        CustomType* air = services.fluids.FindById(1);
        EXPECT_EQ(u"Room Air 20C", Text(air->name));
        EXPECT_EQ(1.204, air->density);
        EXPECT_EQ(1.51e-05, air->viscosity);

        // A user's density survives seeding; the name follows the table.
        air->density = 1.3;
        air->name = u"Air";
        ByteBuffer block;
        ASSERT_TRUE(WriteTypeObject(services.fluids, block));
        ServicingInfo loaded;
        ASSERT_TRUE(ReadTypeObjectInto(loaded.fluids, block));
        loaded.SeedFluids();
        EXPECT_EQ(1.3, loaded.fluids.FindById(1)->density);
        EXPECT_EQ(u"Room Air 20C", Text(loaded.fluids.FindById(1)->name));

        // Restore sets the table values back but adds nothing removed.
        loaded.fluids.entries.RemoveAt(loaded.fluids.IndexOfId(43), true);
        loaded.fluids.SetEntry(150, u"User fluid");
        // No table value belongs to id 150, so restoring must leave its density at 5.
        loaded.fluids.FindById(150)->density = 5;
        loaded.RestoreFluidDefaults();
        EXPECT_EQ(1.204, loaded.fluids.FindById(1)->density);
        EXPECT_EQ(-1, loaded.fluids.IndexOfId(43));
        EXPECT_EQ(5, loaded.fluids.FindById(150)->density);
    }
    {
        InstalledDatabase imperial(true);
        ServicingInfo services;
        services.SeedFluids();
        EXPECT_EQ(0x400a0000, services.densityUnit.Get());
        EXPECT_EQ(0x400b0000, services.viscosityUnit.Get());
        CustomType* water = services.fluids.FindById(12);
        // The table is in metric units, so the expected value is converted here by the same setup.
        // The last check makes sure that 998.2 was not simply taken over.
        const double density =
            imperial.Setup().ConvertUnits(998.2, ServicingInfo::DensityMetric, ServicingInfo::DensityImperial);
        EXPECT_DOUBLE_EQ(density, water->density);
        EXPECT_NE(998.2, water->density);
    }
}

TEST_F(ServiceTypeListsTest, FrameLayoutIdsOnlyGrowAndSurviveAReload)
{
    InstalledDatabase db;
    FrameLayoutList list;
    for (int32_t id : {1, 2, 5})
        list.layouts.InsertAt(new FrameLayoutObj(id, FrameProperties()), -1);
    // The new id follows the highest one, 5, and the gap at 3 and 4 is not filled.
    EXPECT_EQ(6, list.AddNew());
    EXPECT_EQ(2, list.IndexOf(5));
    EXPECT_EQ(nullptr, list.Find(4));
    EXPECT_EQ(nullptr, list.GetAt(17));
    EXPECT_EQ(1, list.Remove(6));
    EXPECT_EQ(0, list.Remove(6));
    // The removed highest id is not handed out again, not even after a save
    // and a load.
    ByteBuffer block;
    ASSERT_TRUE(WriteTypeObject(list, block));
    FrameLayoutList back;
    ASSERT_TRUE(ReadTypeObjectInto(back, block));
    EXPECT_EQ((std::vector<int32_t>{1, 2, 5}), LayoutIds(back));
    // The list read back holds 5 as its highest id and still answers 7, so the counter itself must
    // be part of the stream.
    EXPECT_EQ(7, back.AddNew());
    EXPECT_EQ(7, list.AddNew());

    FrameLayoutList copy;
    copy.Copy(list);
    EXPECT_EQ(LayoutIds(list), LayoutIds(copy));
    // Equal ids but different pointers: the copy has layouts of its own.
    ASSERT_NE(list.GetAt(0), copy.GetAt(0));
}

TEST_F(ServiceTypeListsTest, FrameLayoutFindByNameAndTime)
{
    InstalledDatabase db;
    FrameLayoutList list;
    const int32_t id = list.AddNew();
    FrameLayoutObj* layout = list.Find(id);
    ASSERT_TRUE(layout);
    layout->Properties().name = u"Corridor";
    layout->timeStamp.Set(1000);
    wFileTime other;
    other.Set(2000);
    // A null time means that only the name is compared. With a time given both must match, so the
    // same name with time 2000 gives -1.
    EXPECT_EQ(id, list.FindByName(u"CORRIDOR", nullptr));
    EXPECT_EQ(-1, list.FindByName(u"Corridor", &other));
    EXPECT_EQ(id, list.FindByName(u"Corridor", &layout->timeStamp));

    FrameLayoutObj probe(-1, layout->Properties());
    probe.timeStamp = other;
    // The probe has id -1 and is still found, so ids play no part in the comparison. Its time
    // differs from the layout's: 0 as the second argument ignores that, 1 makes the times count.
    EXPECT_EQ(id, list.FindEqual(probe, 0));
    EXPECT_EQ(-1, list.FindEqual(probe, 1));
}
