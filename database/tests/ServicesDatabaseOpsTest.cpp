/*
 * Checks the operations a ServicingInfo offers on its content: whether it contains another set,
 * how references are counted, what happens to entries carrying a source tag, and how services are
 * exported to XML. Each test gets a fresh InstalledDatabase from the fixture and works on the
 * services that database holds. The helpers put services and templates straight into the lists,
 * and the tests then change a field or two between checks, so that a changed result can be traced
 * to that edit. XML trees are flattened to one line of text, so one comparison covers names,
 * nesting and order.
 */
#include "testing/VokTest.h"

#include <string>
#include <vector>

#include "database/UsageReport.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ServiceEntry.h"
#include "database/services/ServiceList.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "database/services/SystemDef.h"
#include "database/tests/DatabaseTestSupport.h"
#include "persist/XMLNode.h"

void RegisterDatabaseClasses();

namespace {

class ServicesDatabaseOpsTest : public ::testing::Test
{
protected:
    // Members are built before a constructor body runs, so the installed database already exists
    // when the classes are registered.
    ServicesDatabaseOpsTest() { RegisterDatabaseClasses(); }

    ServicingInfo& Services() { return *installed.Database().services; }

    // Adds a service and hands back a pointer that the list still owns, so callers must not delete
    // it. AddNew returns an id, which FindService turns into the object. Names need not be unique:
    // the containment test adds the same name twice.
    static ServiceType* AddService(ServicingInfo& services, const char16_t* name,
                                   const char16_t* group = u"")
    {
        ServiceType* s = services.services.FindService(services.services.AddNew());
        s->name = name;
        s->Group() = group;
        return s;
    }

    // A template with the tabs named; its id.
    static int32_t AddTemplate(ServicingInfo& services, int32_t id,
                               std::vector<const char16_t*> tabNames)
    {
        // The caller picks the id, and a service refers to the template by that number in
        // templateId. Nothing here checks that the id is still free. The new objects are handed to
        // the lists as raw pointers, and position -1 appends, so tabs keep the order given.
        SystemDef* t = new SystemDef();
        t->templateId = id;
        for (const char16_t* tabName : tabNames) {
            ButtonTab* tab = new ButtonTab();
            tab->name = tabName;
            t->tabs.InsertAt(tab, -1);
        }
        services.scripts.templates.InsertAt(t, -1);
        return id;
    }

    // Renders a node as its name attribute, followed by its children in brackets, separated by
    // spaces and rendered the same way. A leaf gives the bare name, so a node A with leaves Ducts
    // and Fittings becomes A(Ducts Fittings). Element names do not appear in the result.
    static std::string Names(const XMLNode* node)
    {
        std::string out = VokTestNarrow(node->GetAttribute(u"name").CStr());
        if (node->Children().Count() == 0)
            return out;
        out += "(";
        for (int32_t i = 0; i < node->Children().Count(); ++i)
            out += (i ? " " : "") + Names(node->Children().Items()[i]);
        return out + ")";
    }

    InstalledDatabase installed;
};

} // namespace

TEST_F(ServicesDatabaseOpsTest, ContainmentTakesEachServiceOnceAndOwnedOnesByVersion)
{
    // The question runs one way: does mine hold everything that theirs holds. With one Supply here
    // and two there, the second has no partner left.
    ServicingInfo& mine = Services();
    ServicingInfo theirs;
    AddService(mine, u"Supply");
    AddService(theirs, u"Supply");
    AddService(theirs, u"Supply");
    // Two equal services there need two here.
    EXPECT_FALSE(mine.ContainsAll(&installed.Database(), theirs, 0));
    AddService(mine, u"Supply");
    EXPECT_TRUE(mine.ContainsAll(&installed.Database(), theirs, 0));

    // Plain services compare their content, letter case of names counting.
    ServiceType* other = AddService(theirs, u"Return", u"Air");
    ServiceType* here = AddService(mine, u"Return", u"Air");
    other->fluidId = 3;
    EXPECT_FALSE(mine.ContainsAll(&installed.Database(), theirs, 0));
    here->fluidId = 3;
    EXPECT_TRUE(mine.ContainsAll(&installed.Database(), theirs, 0));
    here->Group() = u"AIR";
    EXPECT_FALSE(mine.ContainsAll(&installed.Database(), theirs, 0));
    here->Group() = u"Air";

    // An owned service: by owner and version only, whatever else it holds.
    here->owner.Change(2, 1, VokText());
    other->owner.Change(2, 1, VokText());
    // The template id now differs between the two sides, yet the services still match, because
    // both are owned and have the same owner and version.
    other->templateId = 77;
    EXPECT_TRUE(mine.ContainsAll(&installed.Database(), theirs, 0));
    // Change takes the version first and the owner second. Version 3 is asked for while version 2
    // is held, so there is no match.
    other->owner.Change(3, 1, VokText());
    EXPECT_FALSE(mine.ContainsAll(&installed.Database(), theirs, 0));
    // This time the owner differs, 2 against 1, which is refused as well.
    other->owner.Change(1, 2, VokText());
    EXPECT_FALSE(mine.ContainsAll(&installed.Database(), theirs, 0));

    // A type entry there without one here.
    other->owner.Change(2, 1, VokText());
    // Confirms that the sets match again, so the failure below can come only from the added fluid.
    EXPECT_TRUE(mine.ContainsAll(&installed.Database(), theirs, 0));
    theirs.fluids.AddNew(u"Glycol", CustomTypeList::FirstUserId);
    EXPECT_FALSE(mine.ContainsAll(&installed.Database(), theirs, 0));
}

TEST_F(ServicesDatabaseOpsTest, OnlyOwnedServicesCountAndTwoRunsCountOnce)
{
    ServicingInfo& services = Services();
    const int32_t fluidId = services.fluids.AddNew(u"Glycol", CustomTypeList::FirstUserId);
    // Usage counts sit on the list entries, which are reached by position, so the id has to be
    // turned into an index first.
    const int32_t fluid = services.fluids.IndexOfId(fluidId);
    const int32_t typeId = services.serviceTypes.entries.Items()[0]->id;
    ServiceType* owned = AddService(services, u"Owned");
    owned->owner.Change(1, 1, VokText());
    owned->fluidId = fluidId;
    owned->AddEntry(typeId);
    // Uses the same fluid and service type as the owned service. If services without an owner
    // counted, the totals below would be 2 instead of 1.
    ServiceType* plain = AddService(services, u"Plain");
    plain->fluidId = fluidId;
    plain->AddEntry(typeId);

    for (int run = 0; run < 2; ++run) {
        // Marks must be cleared before each count. The second pass has to arrive at 1 again and
        // not add to the first.
        services.ClearMarks();
        services.CountReferences(&installed.Database());
    }
    EXPECT_EQ(1, services.fluids.entries.Items()[fluid]->usageCount);
    EXPECT_EQ(1, services.serviceTypes.entries.Items()[0]->usageCount);
    EXPECT_TRUE(services.fluids.entries.Items()[fluid]->IsUsed());

    // With its owner taken away, the service stops counting, and the fluid has no other owned
    // user.
    owned->owner.Change(0, DbLocker::NoOwner, VokText());
    services.ClearMarks();
    services.CountReferences(&installed.Database());
    EXPECT_FALSE(services.fluids.entries.Items()[fluid]->IsUsed());
}

TEST_F(ServicesDatabaseOpsTest, CarriedMaterialCountsItsGaugeButNotItself)
{
    VokDatabase& db = installed.Database();
    MaterialDef* material = new MaterialDef();
    material->gauges.InsertAt(new GaugeDef(0.5, 1), -1);
    material->gauges.InsertAt(new GaugeDef(0.8, 2), -1);
    const int32_t index = db.materials.AddMaterial(material);

    ServiceType* owned = AddService(Services(), u"Owned");
    owned->owner.Change(1, 1, VokText());
    // The material is referred to by its index in the database list and the gauge by its index
    // within the material, so gauge 1 is the second one inserted.
    owned->carryOver.values.material = index;
    owned->carryOver.values.gauge = 1;
    owned->carryOver.values.section = 1;
    owned->carryOver.sectionFlag = 1;

    Services().CountReferences(&db);
    EXPECT_EQ(0, material->gauges.Items()[1]->useCount) << "the flag is off";
    owned->carryOver.materialFlag = 1;
    // The material has two gauges, so index 7 matches neither, and both counts must stay at zero.
    owned->carryOver.values.gauge = 7;    // outside the gauges: nothing
    Services().CountReferences(&db);
    EXPECT_EQ(0, material->gauges.Items()[0]->useCount + material->gauges.Items()[1]->useCount);
    owned->carryOver.values.gauge = 1;
    // No marks are cleared between these runs. The result is still exactly 1 because the two
    // earlier runs added nothing.
    Services().CountReferences(&db);
    EXPECT_EQ(1, material->gauges.Items()[1]->useCount);
    EXPECT_EQ(0, material->gauges.Items()[0]->useCount);
    EXPECT_EQ(0, material->useCount);
}

TEST_F(ServicesDatabaseOpsTest, SourceTagsAreCollectedDeletedOrCleared)
{
    ServicingInfo& services = Services();
    AddService(services, u"Bought")->source = u"ACME";
    AddService(services, u"Own");
    services.fluids.FindById(services.fluids.AddNew(u"Brine", CustomTypeList::FirstUserId))->source =
        u"ACME";
    AddService(services, u"Other")->source = u"Beta";

    // ACME is on a service and on a fluid, Beta on one service. That makes three tagged entries
    // but two different sources, and the report counts sources.
    UsageReport report;
    EXPECT_EQ(2, services.CollectSourceTags(report));
    EXPECT_EQ(2, report.SourceCount());

    // Later checks compare with these counts, so they hold whatever a new database already
    // contains.
    const int32_t servicesBefore = services.services.GetCount();
    const int32_t fluidsBefore = services.fluids.GetCount();
    EXPECT_EQ(0, services.ApplySourceTag(1, u""));
    // Two entries carry this tag, but 3 is not an action that changes anything, so the result is
    // 0.
    EXPECT_EQ(0, services.ApplySourceTag(3, u"ACME"));
    EXPECT_EQ(servicesBefore, services.services.GetCount());

    // Action 2 reports the one tagged service and keeps it in the list. The tag is matched without
    // regard to letter case.
    EXPECT_EQ(1, services.ApplySourceTag(2, u"beta"));
    EXPECT_EQ(servicesBefore, services.services.GetCount());
    // Action 1 removes the tagged entries themselves: one service and one fluid, hence 2.
    EXPECT_EQ(2, services.ApplySourceTag(1, u"Acme"));
    EXPECT_EQ(servicesBefore - 1, services.services.GetCount());
    EXPECT_EQ(fluidsBefore - 1, services.fluids.GetCount());
    // FindByName gives a position, or a negative number when the name is not found.
    EXPECT_GE(services.services.FindByName(u"Own", nullptr), 0);
    EXPECT_LT(services.services.FindByName(u"Bought", nullptr), 0);
}

TEST_F(ServicesDatabaseOpsTest, ServiceListExportsGroupsInOrderOfFirstUse)
{
    ServicingInfo& services = Services();
    AddService(services, u"A")->templateId = AddTemplate(services, 11, {u"Ducts", u"Fittings"});
    // No template has id 99, so this service is left out of the export.
    AddService(services, u"NoTemplate", u"G")->templateId = 99;
    AddService(services, u"B", u"G")->templateId = AddTemplate(services, 12, {u"Pipes"});
    // C shares template 12 with B. Although added last, it is listed in the first group, which A
    // opened.
    AddService(services, u"C")->templateId = 12;

    XMLNode* root = new XMLNode(u"old");
    EXPECT_EQ(1, services.services.ExportXml(root, services));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ("folders", VokTestNarrow(root->GetName().CStr()));
    EXPECT_EQ("(#4644(A(Ducts Fittings) C(Pipes)) G(B(Pipes)))", Names(root));
    // The tree belongs to the caller after the export.
    delete root;
}

TEST_F(ServicesDatabaseOpsTest, OneTabExportsItsButtonsOrNothing)
{
    ServicingInfo& services = Services();
    ServiceType* service = AddService(services, u"Supply", u"Air");
    service->templateId = AddTemplate(services, 21, {u"Ducts"});
    ButtonTab* tab = services.GetTemplate(21)->tabs.Items()[0];
    // One button has an icon of its own. The other has none and must take the icon of its item.
    ScriptCmds* own = new ScriptCmds(u"Straight");
    own->iconPath = u"IMAGES/straight.png";
    ScriptCmds* fromItem = new ScriptCmds(u"Bend");
    CacheItem* item = new CacheItem();
    item->iconPath = u"IMAGES/bend.png";
    fromItem->items.InsertAt(item, -1);
    tab->buttons.InsertAt(own, -1);
    tab->buttons.InsertAt(fromItem, -1);

    XMLNode* root = nullptr;
    // An unknown tab name exports nothing and leaves the null root alone, so the caller has
    // nothing to delete.
    EXPECT_EQ(0, service->ExportTabXml(root, u"Pipes", services));
    EXPECT_EQ(nullptr, root);
    // The tab is found whatever the letter case, and the export carries the stored spelling,
    // Ducts. This is an ASSERT because root is dereferenced next.
    ASSERT_EQ(1, service->ExportTabXml(root, u"DUCTS", services));
    EXPECT_EQ("Supply", VokTestNarrow(root->GetAttribute(u"name").CStr()));
    EXPECT_EQ("Air", VokTestNarrow(root->GetAttribute(u"group").CStr()));
    EXPECT_EQ("Ducts", VokTestNarrow(root->GetAttribute(u"tab").CStr()));
    // No specification: no carry-over element.
    ASSERT_EQ(1, root->Children().Count());
    const XMLNode* items = root->Children().Items()[0];
    EXPECT_EQ("items", VokTestNarrow(items->GetName().CStr()));
    ASSERT_EQ(2, items->Children().Count());
    EXPECT_EQ("IMAGES/straight.png",
              VokTestNarrow(items->Children().Items()[0]->GetAttribute(u"image").CStr()));
    EXPECT_EQ("Bend", VokTestNarrow(items->Children().Items()[1]->GetAttribute(u"name").CStr()));
    EXPECT_EQ("IMAGES/bend.png",
              VokTestNarrow(items->Children().Items()[1]->GetAttribute(u"image").CStr()));
    delete root;
}
