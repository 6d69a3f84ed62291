// Collar records that a fitting places on its item: round, two-size, split
// and end collars, and their removal.
#include "patterns/base/Pattern.h"

#include <new>

#include "core/UiText.h"
#include "core/VokText.h"
#include "item/CollarDef.h"
#include "item/ConnDef.h"
#include "item/ItemStruct.h"

int32_t Pattern::GetItemCollarCount() const
{
    return item ? item->collars.Count() : 0;
}

// Returns the pointer held in the item's own list, not a copy; null without an item or for an
// index outside the list.
CollarDef* Pattern::GetItemCollar(int32_t index) const
{
    if (!item || index < 0 || index >= item->collars.Count())
        return nullptr;
    return item->collars.At(index);
}

// 0 covers both an end without a connector record and a record whose connector is 0.
int32_t Pattern::GetEndConnectorIndex(int32_t n) const
{
    ConnDef* conn = GetEndConnDef(n, 0);
    return conn ? conn->connector : 0;
}

// Only sizes of exactly 0 are turned away here. When allocation fails the list simply stays as it
// was, as in the other adders.
void Pattern::AddRoundCollar(double diameter, double length, int32_t end, const char16_t* name,
                             double extra, int32_t shape)
{
    if (!item || diameter == 0 || length == 0)
        return;
    if (CollarDef* collar = new (std::nothrow)
            CollarDef(diameter, length, GetEndConnectorIndex(end), end, name, extra, shape))
        item->collars.InsertAt(collar, -1);
}

// Adds two collars of half the width in both directions, so a width of 300 gives two of 150 by
// 150, each flagged as paired. The result is 0 on every path and does not tell whether anything
// was added.
double Pattern::AddSplitCollar(double width, double length, int32_t end, const char16_t* name,
                               double extra)
{
    if (!item || !(width > 0) || !(length > 0))
        return 0;
    const int32_t connector = GetEndConnectorIndex(end);
    for (int32_t i = 0; i < 2; ++i) {
        if (CollarDef* collar = new (std::nothrow)
                CollarDef(width / 2, width / 2, length, connector, end, name, extra,
                          CollarDef::ShapeOval)) {
            collar->paired = 1;
            item->collars.InsertAt(collar, -1);
        }
    }
    return 0;
}

// The second size arrives as a half and is doubled: halfB 100 gives 200. No size is checked,
// unlike in AddSplitCollar.
void Pattern::AddOffsetOvalCollar(double a, double offset, double halfB, double length, int32_t end,
                                  const char16_t* name, double extra)
{
    if (!item)
        return;
    CollarDef* collar = new (std::nothrow) CollarDef(a, 2 * halfB, length, GetEndConnectorIndex(end),
                                                     end, name, extra, CollarDef::ShapeOval);
    if (!collar)
        return;
    collar->SetOffset(offset);
    item->collars.InsertAt(collar, -1);
}

void Pattern::AddCollar(double a, double b, double length, int32_t end, const char16_t* name,
                        double extra, int32_t mark, int32_t rectangular, int32_t allowEmpty,
                        int32_t mark2)
{
    if (!item)
        return;
    // With allowEmpty set, zero sizes still produce a collar; AddEndCollars relies on this to keep
    // its positions filled.
    if (!allowEmpty && (!(length > 0) || !(a > 0) || !(b > 0)))
        return;
    const int32_t connector = GetEndConnectorIndex(end);
    CollarDef* collar;
    // The rectangular flag is tested first, so a square stays rectangular. Otherwise 200 by 100
    // becomes oval and 200 by 200 round, by exact comparison.
    if (rectangular)
        collar = new (std::nothrow)
            CollarDef(a, b, length, connector, end, name, extra, CollarDef::ShapeRectangular);
    else if (a != b)
        collar = new (std::nothrow)
            CollarDef(a, b, length, connector, end, name, extra, CollarDef::ShapeOval);
    else
        collar = new (std::nothrow)
            CollarDef(a, length, connector, end, name, extra, CollarDef::ShapeRound);
    if (!collar)
        return;
    // A mark of 0 keeps what the constructor set, while mark2 is written even when 0.
    if (mark != 0)
        collar->reserved1 = mark;
    collar->reserved2 = mark2;
    item->collars.InsertAt(collar, -1);
}

// Fills the item's list up to base + sizes.Count(), starting from the collars it already has, so a
// repeated call adds nothing more. With base 2, three sizes and three collars present, it adds
// sizes 1 and 2 and stops at five.
void Pattern::AddEndCollars(const EndLayout& layout, const DynPtrArray<CollarSize>& sizes,
                            int32_t base, int32_t flags, int32_t numberBase, int32_t mark2)
{
    if (!item)
        return;
    for (int32_t e = GetItemCollarCount(); e < base + sizes.Count();) {
        CollarSize none;
        // r is negative while the list is still shorter than base; those positions, and null
        // entries in sizes, get a default CollarSize.
        const int32_t r = e - base;
        const CollarSize* size =
            r >= 0 && r < sizes.Count() && sizes.Items()[r] ? sizes.Items()[r] : &none;
        VokText name;
        name.Format(u"%s %i", UiText((flags & 0x8) ? 5691 : 1380), numberBase + r);
        // The end is counted from the position in the item's whole list, whereas the number in the
        // name counts from base.
        const int32_t end = layout.endBase == -1 ? 0 : layout.endBase + e;
        const int32_t before = GetItemCollarCount();
        AddCollar(size->a, size->b, size->length, end, name.CStr(), 0, 0, size->rectangular, 1,
                  mark2);
        e = GetItemCollarCount();
        if (e == before)   // nothing added: no further pass would add one either
            break;
    }
}

void Pattern::DeleteCollars()
{
    if (item)
        item->collars.DeleteAll(true);
}

// Works on the caller's size list, not on the item. AddEndCollars passes the sizes on by value, so
// this list may go once that call has returned.
void Pattern::DeleteCollarSizeList(DynPtrArray<CollarSize>& sizes)
{
    sizes.DeleteAll(true);
}
