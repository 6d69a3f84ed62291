/*
 * While a guard lives, questions about an item's stored and expanded parts are answered straight
 * from the item's own lists. The guard puts an ItemIndexAccess in front of whatever access
 * StoredPart had, and the other questions pass through to that earlier access. If there was none,
 * fixed defaults are returned. The destructor puts the earlier access back, so guards must end in
 * the reverse order of their creation.
 */
#include "item/ItemPartAccess.h"

#include <new>

#include "core/VokText.h"
#include "geometry/flat/ExpandedPart.h"
#include "geometry/flat/StoredPart.h"
#include "item/ItemStruct.h"

namespace {

// Index queries from the item's lists; the rest from the access before.
class ItemIndexAccess : public StoredPartItemAccess
{
public:
    // The earlier access is borrowed, may be null, and must outlive this object.
    explicit ItemIndexAccess(StoredPartItemAccess* next) : m_next(next) {}

    // Matches by pointer, and the first hit wins; -1 means the part is not in the item's list.
    int32_t IndexOfPart(const ItemStruct* item, const StoredPart* part) override
    {
        if (!item)
            return -1;
        for (int32_t i = 0; i < item->storedParts.Count(); ++i)
            if (item->storedParts.Items()[i] == part)
                return i;
        return -1;
    }
    int32_t GetExpandedCount(const ItemStruct* item) override
    {
        return item ? item->expandedParts.Count() : 0;
    }
    // Returns the item's own pointer, not a copy, and null for an index outside the list.
    ExpandedPart* GetExpanded(const ItemStruct* item, int32_t index) override
    {
        if (!item || index < 0 || index >= item->expandedParts.Count())
            return nullptr;
        return item->expandedParts.Items()[index];
    }

    // From here on each call goes to the earlier access. Without one, counts and types read 0,
    // materials and gauges -1, texts are empty and yes-or-no questions are answered no.
    int32_t GetQuantity(const ItemStruct* item) override
    {
        return m_next ? m_next->GetQuantity(item) : 0;
    }
    int32_t GetMaterial(const ItemStruct* item) override
    {
        return m_next ? m_next->GetMaterial(item) : -1;
    }
    int32_t GetGauge(const ItemStruct* item) override
    {
        return m_next ? m_next->GetGauge(item) : -1;
    }
    int32_t GetAltMaterialMode(const ItemStruct* item) override
    {
        return m_next ? m_next->GetAltMaterialMode(item) : 0;
    }
    int32_t GetAltMaterial(const ItemStruct* item) override
    {
        return m_next ? m_next->GetAltMaterial(item) : -1;
    }
    int32_t GetAltGauge(const ItemStruct* item) override
    {
        return m_next ? m_next->GetAltGauge(item) : -1;
    }
    int32_t GetPartCount(const ItemStruct* item) override
    {
        return m_next ? m_next->GetPartCount(item) : 0;
    }
    VokText GetItemNumber(const ItemStruct* item) override
    {
        return m_next ? m_next->GetItemNumber(item) : VokText();
    }
    VokText GetPatternId(const ItemStruct* item) override
    {
        return m_next ? m_next->GetPatternId(item) : VokText();
    }
    bool HasPattern(const ItemStruct* item) override
    {
        return m_next && m_next->HasPattern(item);
    }
    uint32_t GetOptionBits(const ItemStruct* item) override
    {
        return m_next ? m_next->GetOptionBits(item) : 0;
    }
    bool IsBoughtOut(const ItemStruct* item) override
    {
        return m_next && m_next->IsBoughtOut(item);
    }
    int32_t GetItemType(const ItemStruct* item) override
    {
        return m_next ? m_next->GetItemType(item) : 0;
    }
    bool IsDevelopedFitting(const ItemStruct* item) override
    {
        return m_next && m_next->IsDevelopedFitting(item);
    }
    int32_t GetNestPriority(const ItemStruct* item) override
    {
        return m_next ? m_next->GetNestPriority(item) : 0;
    }
    VokText GetExpandedName(const ExpandedPart* expanded) override
    {
        return m_next ? m_next->GetExpandedName(expanded) : VokText();
    }
    // Without an earlier access, this and the next two methods read the field from the expanded
    // part itself, as no item is needed for that. A null expanded part then gives 0 or null.
    int32_t GetPieceCount(const ExpandedPart* expanded) override
    {
        return m_next ? m_next->GetPieceCount(expanded) : (expanded ? expanded->pieceCount : 0);
    }
    ExpandedPart* GetParent(const ExpandedPart* expanded) override
    {
        return m_next ? m_next->GetParent(expanded) : (expanded ? expanded->parent : nullptr);
    }
    Part* GetExpandedPart(const ExpandedPart* expanded) override
    {
        return m_next ? m_next->GetExpandedPart(expanded) : (expanded ? expanded->part : nullptr);
    }
    int32_t GetLatheKind(const Part* part) override
    {
        return m_next ? m_next->GetLatheKind(part) : 0;
    }
    double GetRotaryDiameter(const Part* part) override
    {
        return m_next ? m_next->GetRotaryDiameter(part) : 0;
    }
    bool NestsOnSheets(int32_t material) override
    {
        return m_next && m_next->NestsOnSheets(material);
    }
    bool KeptOffSheets(int32_t material, int32_t gauge) override
    {
        return m_next && m_next->KeptOffSheets(material, gauge);
    }
    bool NestPriorityOn() override { return m_next && m_next->NestPriorityOn(); }
    int32_t RunGroupCheck(Part* part, bool whole) override
    {
        return m_next ? m_next->RunGroupCheck(part, whole) : 0;
    }

private:
    // Null when StoredPart had no access at the time the guard was made.
    StoredPartItemAccess* m_next;
};

} // namespace

// The earlier access is noted before the new one is installed, so it can be both forwarded to and
// restored. If the allocation fails, the earlier access simply stays in use.
ItemPartIndexGuard::ItemPartIndexGuard()
    : m_previous(StoredPart::GetItemAccess()), m_installed(nullptr)
{
    m_installed = new (std::nothrow) ItemIndexAccess(m_previous);
    if (m_installed)
        StoredPart::SetItemAccess(m_installed);
}

ItemPartIndexGuard::~ItemPartIndexGuard()
{
    // Restores before deleting, so StoredPart never points at a deleted access. When nothing was
    // installed there is nothing to undo.
    if (m_installed) {
        StoredPart::SetItemAccess(m_previous);
        delete m_installed;
    }
}
