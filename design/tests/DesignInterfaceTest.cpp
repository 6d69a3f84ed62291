// The design interface without a view: the neutral answers of its
// operations, the dialog registry, the item cache, and how a design object
// takes over the current service.
#include <memory>

#include "database/services/ServiceList.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "design/DesignConstraints.h"
#include "design/DesignInterface.h"
#include "design/DesignObj.h"
#include "design/tests/DesignTestSupport.h"
#include "item/ItemStruct.h"
#include "testing/VokTest.h"

namespace {

// The tests check a plain DesignInterface through its default answers, its dialog registry, its
// item cache and its current service. CountingDialog raises a counter of the test in its
// destructor, which makes the registry's ownership visible as a number. AddService adds a named
// service to the list reached through VokDatabase::Get(), and the tests that call it construct a
// DesignDatabase first. The current service is followed through serviceIndex, which starts at -1
// and holds the id of the service applied last.
struct CountingDialog : DesignLineModelessDialog
{
    explicit CountingDialog(int* deleted) : deleted(deleted) {}
    ~CountingDialog() override { ++*deleted; }
    void Show(bool visible) override { shown = visible; }
    bool IsShown() const override { return shown; }
    // Borrowed from the test and written in the destructor, so the counter has to outlive the
    // dialog.
    int* deleted;
    bool shown = true;
};

ServiceType* AddService(const char16_t* name)
{
    ServiceList& list = VokDatabase::Get()->services->services;
    // AddNew gives the key that FindService turns into the entry itself, so the name is set on the
    // service in the list.
    ServiceType* service = list.FindService(list.AddNew());
    service->name = name;
    return service;
}

} // namespace

TEST(DesignInterface, WithoutAViewEveryOperationIsNeutral)
{
    DesignDatabase database;
    DesignInterface di;
    EXPECT_EQ(0, di.IsImplemented());
    EXPECT_EQ(nullptr, di.FindDesignObject(5));
    EXPECT_EQ(1, di.HasNoDesignObject(5));
    // Neutral does not mean 0 here: joining and the fill report answer 1 although design object 5
    // does not exist.
    EXPECT_EQ(1, di.JoinDesignObjects(5));
    EXPECT_EQ(1, di.ShowFillReport(5));
    EXPECT_EQ(nullptr, di.GetJob());
    EXPECT_EQ(-1, di.serviceIndex);
    EXPECT_EQ(nullptr, di.CurrentService());
    // Without a job no item is made.
    EXPECT_EQ(nullptr, di.CreateNodeItem(nullptr, nullptr, nullptr));
}

TEST(DesignInterface, DialogsAreFoundAndClosedByKind)
{
    // Declared outside the inner block because the destruction of di still counts into it.
    int deleted = 0;
    {
        DesignInterface di;
        CountingDialog* first = new CountingDialog(&deleted);
        CountingDialog* second = new CountingDialog(&deleted);
        CountingDialog* other = new CountingDialog(&deleted);
        di.dialogs.Register(DesignDialogRegistry::FillReport, first);
        di.dialogs.Register(DesignDialogRegistry::FillReport, second);
        di.dialogs.Register(DesignDialogRegistry::Sizing, other);
        EXPECT_EQ(first, di.dialogs.Find(DesignDialogRegistry::FillReport));
        // Two dialogs share this kind. Close deletes the one registered first and leaves the
        // second, which Find returns from then on.
        EXPECT_TRUE(di.dialogs.Close(DesignDialogRegistry::FillReport));
        EXPECT_EQ(1, deleted);
        EXPECT_EQ(second, di.dialogs.Find(DesignDialogRegistry::FillReport));
        EXPECT_EQ(other, di.dialogs.Find(DesignDialogRegistry::Sizing));
        EXPECT_FALSE(di.dialogs.Close(DesignDialogRegistry::Drainage));

        // Hidden while picking, then shown again.
        di.dialogs.HideShown();
        EXPECT_FALSE(second->shown);
        EXPECT_FALSE(other->shown);
        di.dialogs.ShowHidden();
        EXPECT_TRUE(second->shown);
        EXPECT_TRUE(other->shown);
    }
    // The interface closes the rest.
    EXPECT_EQ(3, deleted);
}

TEST(DesignInterface, TheItemCacheHandsOutCopies)
{
    DesignDatabase database;
    DesignInterface di;
    ASSERT_TRUE(di.itemCache.HasMutex());
    const VokText name(di.itemCache.MutexName());
    // Find is expected to give a position counted from 1, so a name that begins with the prefix
    // yields 1 - 1 = 0.
    EXPECT_EQ(0, name.Find(u"DI_ItemCacheMutex_", 1) - 1);

    ItemStruct prototype;
    prototype.number = u"Bend";
    EXPECT_EQ(nullptr, di.itemCache.Get(u"a.itm"));
    ASSERT_TRUE(di.itemCache.Store(u"a.itm", &prototype));
    // Changed after Store, so the Bend expected below proves that the cache keeps a copy and not
    // the caller's pointer.
    prototype.number = u"Changed";
    // The key differs from the stored one in case only and must still find the item.
    std::unique_ptr<ItemStruct> one(di.itemCache.Get(u"A.ITM"));
    std::unique_ptr<ItemStruct> two(di.itemCache.Get(u"a.itm"));
    ASSERT_TRUE(one && two);
    EXPECT_NE(one.get(), two.get());
    EXPECT_EQ(VokText(u"Bend"), one->number);
    one->number = u"Edited";
    // Deleting the edited copy before the next Get shows that neither the edit nor the deletion
    // reaches the cached item.
    one.reset();
    std::unique_ptr<ItemStruct> three(di.itemCache.Get(u"a.itm"));
    EXPECT_EQ(VokText(u"Bend"), three->number);
    di.FlushItemCache();
    EXPECT_EQ(0, di.itemCache.Count());
    EXPECT_EQ(nullptr, di.itemCache.Get(u"a.itm"));
}

TEST(DesignInterface, ADesignObjectTakesOverTheService)
{
    DesignDatabase database;
    ServiceType* supply = AddService(u"Supply");
    supply->carryOver.materialFlag = DesignLineCarryOver::CarryValue;
    supply->carryOver.values.material = 3;
    DesignInterface di;

    DesignObj object;
    object.serviceId = 9999;
    // No service has the id 9999, so the call answers 0 and leaves serviceIndex at -1.
    EXPECT_EQ(0, di.SetServiceFromDesignObject(&object));
    EXPECT_EQ(-1, di.serviceIndex);

    di.ApplyServiceToDesignObject(supply, &object, nullptr);
    EXPECT_EQ(supply->id, object.serviceId);
    EXPECT_EQ(supply->id, di.serviceIndex);
    EXPECT_EQ(supply, di.CurrentService());
    EXPECT_EQ(3, object.carryOver.values.material);
    EXPECT_EQ(1, di.SetServiceFromDesignObject(&object));

    // The same service again keeps what the object changed since; its own
    // record as the previous one stays as it is.
    object.units.frictionMethod = 7;
    object.carryOver.values.material = 5;
    // The previous record is the very one being updated; material has to stay 5 and not return to
    // the service's 3.
    di.ApplyServiceToDesignObject(supply, &object, &object.carryOver);
    EXPECT_EQ(7, object.units.frictionMethod);
    EXPECT_EQ(5, object.carryOver.values.material);
}

TEST(DesignInterface, ANewDesignObjectHasAtLeastOneConstraintSet)
{
    DesignDatabase database;
    struct Selecting : DesignInterface
    {
        ServiceType* GetSelectedService() override { return selected; }
        ServiceType* selected = nullptr;
    } di;
    di.selected = AddService(u"Extract");
    std::unique_ptr<DesignObj> bare(di.CreateDesignObjectFor(0));
    ASSERT_TRUE(bare);
    // The service has been given no constraint sets, yet the object gets one.
    EXPECT_EQ(1, bare->constraints.Count());
    EXPECT_EQ(di.selected->id, bare->serviceId);

    DesignConstraints* a = new DesignConstraints();
    a->name = u"Main";
    DesignConstraints* b = new DesignConstraints();
    b->name = u"Branch";
    di.selected->constraints.InsertAt(a, -1);
    di.selected->constraints.InsertAt(b, -1);
    std::unique_ptr<DesignObj> sets(di.CreateDesignObjectFor(0));
    ASSERT_EQ(2, sets->constraints.Count());
    EXPECT_EQ(VokText(u"Branch"), sets->constraints.Items()[1]->name);
    // The object holds copies of the service's sets in the same order, so a change to one side
    // does not reach the other.
    EXPECT_NE(b, sets->constraints.Items()[1]);
}
