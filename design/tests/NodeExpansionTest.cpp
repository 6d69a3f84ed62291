// The record of the items that fill a node or section: connection lists,
// resets and the stored form.
#include "design/NodeExpansion.h"
#include "design/tests/DesignTestSupport.h"
#include "item/ItemStruct.h"
#include "testing/VokTest.h"

namespace {

// Checks the bookkeeping of NodeExpansion, which keeps a list of items with their ids and flags,
// and for each inlet and outlet an item index and an end number. The tests fill these lists, reset
// them and store them. Values copies a list into a vector so that one check covers its length and
// contents.
std::vector<int32_t> Values(DynArray<int32_t>& list)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; i < list.Count(); ++i)
        out.push_back(list.At(i));
    return out;
}

} // namespace

TEST(NodeExpansion, InletsRefuseAnUnknownItemWhileOutletsTakeIt)
{
    NodeExpansion e;
    e.SetInletItem(0, 0, nullptr, 1);
    EXPECT_EQ(0, e.ItemCount());
    EXPECT_EQ(0, e.InletItem.Count());

    // Id 0 with no item, refused above for an inlet, adds an item here, and the skipped outlets 0
    // and 1 are padded with -1.
    e.SetOutletItem(2, 0, nullptr, 1);
    EXPECT_EQ(1, e.ItemCount());
    EXPECT_EQ((std::vector<int32_t>{-1, -1, 0}), Values(e.OutletItem));
    EXPECT_EQ((std::vector<int32_t>{-1, -1, 1}), Values(e.OutletEnd));

    // A known id maps to its index; a new inlet lengthens with zeros.
    e.SetInletItem(1, 77, nullptr, 2);
    // Id 77 was appended as item 1 by the call before, so this one reuses index 1 and the count
    // stays at 2.
    e.SetInletItem(3, 77, nullptr, 0);
    EXPECT_EQ(2, e.ItemCount());
    EXPECT_EQ((std::vector<int32_t>{0, 1, 0, 1}), Values(e.InletItem));
    EXPECT_EQ((std::vector<int32_t>{0, 2, 0, 0}), Values(e.InletEnd));

    int64_t id = -5;
    int32_t end = -5;
    ItemStruct* item = nullptr;
    e.GetInletItem(1, id, end, item);
    EXPECT_EQ(77, id);
    EXPECT_EQ(2, end);
    id = -5;
    end = -5;
    // Past the last inlet the id is cleared but the end keeps its old value, so the end means
    // nothing unless an id came back.
    e.GetInletItem(9, id, end, item);
    EXPECT_EQ(0, id);
    EXPECT_EQ(-5, end);
}

TEST(NodeExpansion, ItemsFlagsAndCompaction)
{
    DesignDatabase database;
    ItemStruct a, b;
    NodeExpansion e;
    e.AddItem(10, &a);
    e.AddItem(11, &b);
    // The same item is not added twice, even under another id.
    e.AddItem(12, &a);
    EXPECT_EQ(2, e.ItemCount());
    EXPECT_EQ(0, e.AnyItemFlagged());
    e.SetItemFlag(3, 1);
    EXPECT_EQ(0, e.AnyItemFlagged()) << "a flag past the items does not count";
    e.SetItemFlag(1, 1);
    EXPECT_EQ(1, e.AnyItemFlagged());
    EXPECT_EQ(1, e.RemoveItem(&a));
    // Removal leaves an empty slot with id 0; Compact closes it and moves b from index 1 to 0.
    EXPECT_EQ(0, e.GetItemId(0));
    e.Compact();
    EXPECT_EQ(1, e.ItemCount());
    EXPECT_EQ(&b, e.GetItem(0));
    EXPECT_EQ(11, e.GetItemId(0));
    EXPECT_EQ(nullptr, e.GetItem(-1));
    EXPECT_EQ(0, e.RemoveItem(&a));
}

TEST(NodeExpansion, ResetsShapeTheConnectionLists)
{
    DesignDatabase database;
    TestNetwork net;
    LineNode* n = net.Node(0, 0);
    net.Link(net.Node(-1, 0), n);
    net.Link(n, net.Node(1, 0));
    net.Link(n, net.Node(0, 1));

    NodeExpansion e;
    e.SetFixed();
    e.Message = u"old";
    e.Reset();
    EXPECT_EQ((std::vector<int32_t>{0}), Values(e.OutletEnd));
    EXPECT_EQ(0, e.Flags);

    e.SetFixed();
    e.ResetForNode(n);
    EXPECT_EQ(1, e.InletItem.Count());
    EXPECT_EQ(2, e.OutletItem.Count());
    EXPECT_EQ(0, e.Flags);

    e.SetFixed();
    e.ResetForNode(nullptr);
    EXPECT_EQ(0, e.OutletItem.Count());
    EXPECT_EQ(1, e.IsFixed()) << "without a node the flags stay";

    e.SetOutletItem(1, 5, nullptr, 3);
    // The items go and both ends become 0, but the list keeps its length of 2.
    e.ResetConnections(false);
    EXPECT_EQ(0, e.ItemCount());
    EXPECT_EQ((std::vector<int32_t>{0, 0}), Values(e.OutletEnd));
}

TEST(NodeExpansion, StoresIdsFlagsAndConnectionsButNotTheItems)
{
    DesignDatabase database;
    ItemStruct item;
    NodeExpansion e;
    // This id is above 2147483647, so storing it in 32 bits would show up in the check.
    e.SetInletItem(0, 4000000000LL, &item, 2);
    e.SetOutletItem(1, 9, nullptr, 1);
    e.SetItemFlag(0, 1);
    e.AddFlags(0x40);
    e.Message = u"not stored";

    NodeExpansion back;
    EXPECT_EQ(0u, DesignRoundTrip(e, back));
    EXPECT_EQ(0, back.Items.Count());
    EXPECT_EQ(2, back.ItemIds.Count());
    EXPECT_EQ(4000000000LL, back.GetItemId(0));
    EXPECT_EQ(1, back.GetItemFlag(0));
    EXPECT_EQ(Values(e.InletEnd), Values(back.InletEnd));
    EXPECT_EQ(Values(e.OutletItem), Values(back.OutletItem));
    EXPECT_EQ(Values(e.OutletEnd), Values(back.OutletEnd));
    EXPECT_EQ(0, back.Flags);
    EXPECT_TRUE(back.Message.IsEmpty());

    // The copy has the same shape as the stored form, ids without items, and belongs to the
    // caller.
    NodeExpansion* copy = e.Clone();
    EXPECT_EQ(0, copy->Items.Count());
    EXPECT_EQ(2, copy->ItemIds.Count());
    delete copy;
}
