// Zone code making job items through the grid-system services.
#include "testing/VokTest.h"

#include <memory>

#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ServiceType.h"
#include "database/services/SystemDef.h"
#include "design/tests/FillTestSupport.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Part.h"
#include "geometry/kernel/Matrix3D.h"
#include "item/ItemStruct.h"
#include "job/document/ManualNestJob.h"
#include "views/container/JobOpenGL3DViewContainer.h"
#include "views/zones/ComponentMapping.h"
#include "views/zones/ZoneGrid.h"
#include "views/zones/ZoneGridComponents.h"
#include "views/zones/ZoneGridInfo.h"
#include "views/zones/ZoneGridSystemInfo.h"
#include "views/zones/ZoneGridSystemServices.h"
#include "views/zones/ZoneShape.h"

namespace {

// The supply ductwork with a second tab that repeats a code, a button
// without entries and one whose entry names no file.
struct ServicesFixture
{
    ServicesFixture() : container(nullptr, nullptr, &job, 0xFFFFFFFFu)
    {
        ButtonTab* second = service.systemDef->AddTab(u"Second");
        ScriptCmds* repeat = new ScriptCmds(u"RSTRAIGHT");
        repeat->code = u"RSTRAIGHT";
        second->buttons.InsertAt(repeat, -1);
        // The repeated button gets an entry of its own, so it differs from EMPTY and could be
        // chosen if the search did not stop at the first tab.
        service.AddEntry(repeat, 40, 1, 4, {{1, 600}});
        service.AddButton(u"EMPTY", 0, 0, 0);
        ScriptCmds* blank = service.AddButton(u"BLANK", 0, 0, 0);
        CacheItem* entry = new CacheItem();
        blank->items.InsertAt(entry, -1);
    }

    // The order of these members matters: the container is given the job's address, so it must be
    // built after the job and destroyed before it.
    DuctworkService service;
    ManualNestJob job;
    JobOpenGL3DViewContainer container;
};

} // namespace

TEST(ZoneGridSystemServicesTest, ButtonItemsAreFoundByNameAndCodeInAnyCase)
{
    ServicesFixture fixture;
    struct Case
    {
        const char* what;
        bool withContainer;
        const char16_t* service;
        const char16_t* code;
        int32_t status;
        bool made;
    };
    // Status and item are separate answers. BLANK reports ServiceItemFound yet makes no item, so a
    // caller must look at the slot too, while EMPTY counts as no button at all.
    const Case cases[] = {
        {"letter case ignored", true, u"sUPPLY", u"rstraight", ServiceItemFound, true},
        {"no container", false, u"Supply", u"RSTRAIGHT", ServiceItemNoTarget, false},
        {"unknown service", true, u"Return", u"RSTRAIGHT", ServiceItemNoService, false},
        {"unknown button", true, u"Supply", u"NOSUCH", ServiceItemNoButton, false},
        {"button without entries", true, u"Supply", u"EMPTY", ServiceItemNoButton, false},
        {"entry without a file", true, u"Supply", u"BLANK", ServiceItemFound, false},
    };
    for (const Case& c : cases) {
        // The slot starts at a local object's address, so a failing call that cleared or filled it
        // would show as a changed pointer.
        ItemStruct sentinel;
        ItemStruct* slot = &sentinel;
        const int32_t status = CreateServiceButtonItem(
            c.withContainer ? &fixture.container : nullptr, c.service, c.code, &slot);
        EXPECT_EQ(c.status, status) << c.what;
        if (!c.made) {
            EXPECT_EQ(&sentinel, slot) << c.what << ": the slot is left alone";
            continue;
        }
        // Has to stop the test before the unique_ptr takes the slot, which would otherwise delete
        // the local sentinel.
        ASSERT_NE(&sentinel, slot) << c.what;
        std::unique_ptr<ItemStruct> item(slot);
        // the first tab's button wins over the second tab's of the same code
        EXPECT_EQ(VokText(u"RSTRAIGHT"), item->buttonCode) << c.what;
        // The alias is the name of the button's first entry, not the button's code.
        EXPECT_EQ(fixture.service.systemDef->tabs.At(0)->buttons.At(0)->items.At(0)->name,
                  item->buttonAlias)
            << c.what;
        EXPECT_EQ(fixture.service.service->id, item->service) << c.what;
        Matrix3D placement;
        // A new item carries a transform, and it is the identity: nothing has moved it yet.
        ASSERT_TRUE(item->GetTransform(placement)) << c.what;
        EXPECT_TRUE(placement.IsIdentity(1e-12)) << c.what;
    }
    // A null slot gives the same status as a missing container.
    EXPECT_EQ(ServiceItemNoTarget,
              CreateServiceButtonItem(&fixture.container, u"Supply", u"RSTRAIGHT", nullptr));
}

TEST(ZoneGridSystemServicesTest, TrimsTakeTheStockLengthOfTheCurrentServicesItem)
{
    ServicesFixture fixture;
    ZoneGridInfo info;
    info.moduleSize.Set(600, 600);
    ZoneGrid grid(&info);
    ZoneGridSystemInfo system;
    // Mapping 5 names the service and button whose item supplies the stock length. Its id is also
    // the tag given to the outline line below, which is how the line gets its trims.
    system.AddOrReplaceMapping(ComponentMapping(5, ComponentMapping::RoleTrim, u"Angle", 0, 0,
                                                u"Supply", u"RSTRAIGHT"),
                               0);
    ZoneGridComponents store(&grid, &system);
    DynPtrArray<Def> lines(false);
    lines.InsertAt(new LineDef(0, 0, 3000, 0, 0), -1);
    lines.At(0)->tag = 5;
    grid.outlineInGridSpace = PartFromElements(lines);

    // Lays the grid out again on each call, so the count follows whichever services are current at
    // that moment.
    auto pieces = [&]() {
        store.Layout(0, 0, 1);
        return store.placementsById.At(5)->Count();
    };
    {
        // The inner scope ends the services before the second count; nothing else resets the
        // current pointer.
        ZoneGridSystemServices services(&fixture.container, nullptr);
        SetCurrentZoneGridSystemServices(&services);
        // 3000 in straights of 1200
        EXPECT_EQ(3, pieces());
        // The first piece is a full stock length. Two of them cover 2400 of the 3000, and the
        // remaining 600 needs the third.
        EXPECT_NEAR(1200, store.placementsById.At(5)->At(0).direction.Length(), 1e-9);
    }
    // the services went with their container: the default stock length
    EXPECT_EQ(nullptr, CurrentZoneGridSystemServices());
    // A single piece means the default stock length covers the whole 3000.
    EXPECT_EQ(1, pieces());
}
