// ItemPartIndexGuard: while an item streams or copies its parts, stored and
// expanded parts find one another by their index in that item's lists. The
// guard installs a stored-part item access that answers those index queries
// from the item's lists and hands every other query to the access installed
// before; the previous access comes back when the guard ends.
#ifndef VOK_ITEM_ITEMPARTACCESS_H
#define VOK_ITEM_ITEMPARTACCESS_H

class ItemStruct;
class StoredPartItemAccess;

class ItemPartIndexGuard
{
public:
    ItemPartIndexGuard();
    ~ItemPartIndexGuard();

private:
    ItemPartIndexGuard(const ItemPartIndexGuard&) = delete;
    ItemPartIndexGuard& operator=(const ItemPartIndexGuard&) = delete;

    StoredPartItemAccess* m_previous;
    StoredPartItemAccess* m_installed;
};

#endif
