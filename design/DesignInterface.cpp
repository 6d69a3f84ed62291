/*
 * Sets up and tears down the state a design fill keeps, answers view commands with a plain 1, and
 * looks after the items held in node expansions. NameExpansionItems reaches an expansion through
 * an object's node and labels its items; PruneExpansion takes an expansion directly and asks the
 * virtual FindJobItem which items still exist. The FindJobItem of this base answers null, so
 * without an override pruning drops every item.
 */
#include "design/DesignInterface.h"

#include "design/DesignObj.h"
#include "design/LineNode.h"
#include "item/ItemStruct.h"

// The largest int32_t as the entry limit puts eviction out of reach in practice. A mutex that
// cannot be created is no error here: the cache then runs unguarded.
DesignInterface::DesignInterface(int32_t key)
    : ownerKey(key), itemCache(2147483647, 1)
{
    itemCache.CreateMutex(u"DI_ItemCacheMutex");
}

DesignInterface::~DesignInterface()
{
    dialogs.CloseAll();
    snapItems.Clear();
    itemCache.CloseMutex();
    itemCache.Flush();
    buttonNames.DeleteAll();
    buttonNames.Clear();
    pendingDeletes.RemoveAll();
    fillTables.Clear();
    ownedObjects.DeleteAll();
    ownedObjects.Clear();
    workList.RemoveAll();
}

int32_t DesignInterface::JoinDesignObjects(int64_t id)
{
    // Joining needs the design-mode operations of a view.
    return 1;
}

int32_t DesignInterface::ShowFillReport(int64_t id)
{
    return 1;
}

int32_t DesignInterface::HideDesignDialogs()
{
    dialogs.SetObjectForAll(nullptr);
    dialogs.ShowAll(false);
    return 1;
}

void DesignInterface::NameExpansionItems(DesignObj* object, int32_t node, int32_t list)
{
    if (!object)
        return;
    LineNode* n = object->GetNode(node, list == PlacedNodeList ? 1 : 0);
    if (!n)
        return;
    NodeExpansion& e = n->Expansion;
    ItemStruct* first = e.ItemCount() > 0 ? e.GetItem(0) : nullptr;
    if (!first)
        return;
    // The node's button name names its items; their numbers stay the job's.
    VokText name = n->GetName();
    if (name.IsEmpty())
        return;
    // With items 812 and 813 under the name Duct, both become "Duct [812]"; a lone item stays
    // "Duct".
    if (e.ItemCount() > 1) {
        VokText suffix;
        suffix.Format(u" [%I64d]", e.GetItemId(0));
        name += suffix;
    }
    for (int32_t i = 0; i < e.ItemCount(); ++i) {
        ItemStruct* item = e.GetItem(i);
        if (!item)
            continue;
        item->description = name;
        if (!n->ItemText.IsEmpty())
            item->alias = n->ItemText;
    }
}

void DesignInterface::PruneExpansion(NodeExpansion& expansion)
{
    // Remembered so that an expansion that was already empty does not go through Clear.
    const int32_t before = expansion.ItemCount();
    for (int32_t i = expansion.ItemCount() - 1; i >= 0; --i) {
        const int64_t id = expansion.GetItemId(i);
        if (!FindJobItem(id))
            expansion.ClearItemAt(i);
    }
    expansion.Compact();
    // Every item gone: the fill is gone, its messages stay for the report.
    if (before > 0 && expansion.ItemCount() == 0) {
        const VokText messages = expansion.Message;
        expansion.Clear();
        expansion.Message = messages;
    }
}
