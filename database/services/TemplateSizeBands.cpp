// Size bands of service templates and the size lookups over their items.
#include "database/services/TemplateSizeBands.h"

#include <new>

#include "database/VokDatabase.h"
#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "database/services/SystemDef.h"
#include "design/DesignConstraints.h"

namespace {

// Decides which sizes a service template offers by testing size bands and item dimensions against
// a working size kept in the shared database object. The lookups walk tabs, buttons and items in
// template order, and most skip what is excluded from fill. A group or item passes its band first,
// then its own or its products' dimensions are compared within the database's tolerance. Lookups
// that take an explicit size put it into the database through WorkingSizeSaver, since the band
// tests read it from there, and the old size must be back before they return. The support sizes
// found this way go into a catalogue with one ordered list per shape.
constexpr int32_t kBandShapeRect = 3;
// The values 3 and 4 equal SupportSizeCatalogue's ShapeRectangular and ShapeRound.
// BuildSupportSizes relies on this when it passes an item's GetShape() on unconverted, so the two
// sets must stay equal.
constexpr int32_t kBandShapeRound = 4;
constexpr int32_t kBandKindStraight = 1;
constexpr int32_t kBandPatternSupport = 838;

double BandTolerance()
{
    return VokDatabase::Get()->setup.GetTolerance();
}

// Bands are compared with the larger side of the working size, so 24 x 10 and 10 x 24 both test as
// 24 and swapping width and depth cannot change a band result.
double BandSizeUnderTest()
{
    const VokDatabase* db = VokDatabase::Get();
    return db->workingWidth > db->workingDepth ? db->workingWidth : db->workingDepth;
}

// Lower bound exclusive, upper inclusive; a negative bound is not set.
bool BandAccepts(double above, double upTo, double size)
{
    // With above = 12 and upTo = 24, a size of 12 fails while 12.5 and 24 pass, so adjoining bands
    // never both take their common limit. No tolerance applies here. A bound of 0 counts as set:
    // above = 0 rejects size 0, and upTo = 0 rejects anything positive.
    return (above < 0 || above < size) && (upTo < 0 || size <= upTo);
}

// Calls fn(button, item) for the items of the tabs and buttons not excluded
// from fill, in order; stops when fn returns true. skipMixed leaves out
// buttons that mix straights with other kinds.
template <typename Fn>
void WalkBandUsableItems(const SystemDef& owner, bool skipMixed, Fn fn)
{
    for (int32_t t = 0; t < owner.tabs.Count(); ++t) {
        const ButtonTab* tab = owner.tabs.Items()[t];
        if (!tab || tab->excludeFromFill)
            continue;
        for (int32_t b = 0; b < tab->buttons.Count(); ++b) {
            ScriptCmds* button = tab->buttons.Items()[b];
            if (!button || button->excludeFromFill || (skipMixed && button->MixesStraights()))
                continue;
            for (int32_t i = 0; i < button->items.Count(); ++i) {
                CacheItem* item = button->items.Items()[i];
                // The return leaves the three loops at once, so a callback that returns true gets
                // the first match in template order, and one that returns false throughout sees
                // each usable item.
                if (item && fn(button, item))
                    return;
            }
        }
    }
}

// Patterns whose items never fit with width and depth swapped.
bool BandPatternKeepsOrientation(int32_t pattern)
{
    switch (pattern) {
    case 877: case 878: case 879: case 880: case 900: case 901: case 905: case 909: case 979:
        return true;
    default:
        return false;
    }
}

// Appends one constraint that permits exactly one size. For a round shape w is the diameter and d
// is ignored. If the allocation fails nothing is appended, which is why AddSizeConstraints counts
// by the list's growth and not by its calls.
void AddBandConstraint(DynPtrArray<DesignConstraints>& list, int32_t shapeCode, bool round,
                       double w, double d, const VokText* productName)
{
    DesignConstraints* c = new (std::nothrow) DesignConstraints();
    if (!c)
        return;
    c->SetShape(shapeCode);
    VokText label;
    if (round) {
        if (productName)
            label.Format(u"%3.1f (%s)", w, productName->CStr());
        else
            label.Format(u"%3.1f", w);
        // Three equal values collapse the range to a single size. The label is rounded to one
        // decimal, such as "12.0 x 8.0", but the range keeps the full value.
        c->SetDiameterRange(REALRange(w, w, w));
    } else {
        if (productName)
            label.Format(u"%3.1f x %3.1f (%s)", w, d, productName->CStr());
        else
            label.Format(u"%3.1f x %3.1f", w, d);
        c->SetWidthRange(REALRange(w, w, w));
        c->SetDepthRange(REALRange(d, d, d));
    }
    c->SetName(label.CStr());
    list.InsertAt(c, -1);
}

} // namespace

// ---- WorkingSizeSaver ---------------------------------------------------------

WorkingSizeSaver::WorkingSizeSaver(VokDatabase* database)
    : m_database(database ? database : VokDatabase::Get()),
      m_width(m_database->workingWidth),
      m_depth(m_database->workingDepth)
{
}

WorkingSizeSaver::~WorkingSizeSaver()
{
    Restore();
}

// The saved members stay untouched, so Set may be called repeatedly and Restore still returns to
// the size found at construction.
void WorkingSizeSaver::Set(double width, double depth)
{
    m_database->workingWidth = width;
    m_database->workingDepth = depth;
}

void WorkingSizeSaver::Restore()
{
    m_database->workingWidth = m_width;
    m_database->workingDepth = m_depth;
}

// ---- ProductGroupSpec -----------------------------------------------------------

bool ProductGroupSpec::AcceptsWorkingSize() const
{
    return BandAccepts(sizeAbove, sizeUpTo, BandSizeUnderTest());
}

// ---- SystemDef ------------------------------------------------------------------

bool SystemDef::GroupAcceptsSize(int32_t groupId, double itemSizeAbove, double itemSizeUpTo) const
{
    // Item bounds that are both zero or negative mean no band of its own. Without this guard an
    // item with 0 and 0 would be refused for any positive size, because BandAccepts treats 0 as a
    // real limit.
    if ((itemSizeAbove > 0 || itemSizeUpTo > 0) &&
        !BandAccepts(itemSizeAbove, itemSizeUpTo, BandSizeUnderTest()))
        return false;
    // Several entries may carry the same group id, and one that refuses the size is enough to
    // refuse. An id that no entry carries passes.
    for (int32_t i = 0; i < groups.Count(); ++i) {
        const ProductGroupSpec* group = groups.Items()[i];
        if (group && group->groupId == groupId && !group->AcceptsWorkingSize())
            return false;
    }
    return true;
}

// Returns the spec of the first group, in list order, that has one and whose band takes the size,
// or null when there is none. The size goes through the database because AcceptsWorkingSize reads
// it there; the saver puts the old one back on both return paths.
SpecInfo* SystemDef::HangerSpecForSize(double width, double depth) const
{
    VokDatabase* db = VokDatabase::Get();
    WorkingSizeSaver saver(db);
    saver.Set(width, depth);
    for (int32_t i = 0; i < groups.Count(); ++i) {
        const ProductGroupSpec* group = groups.Items()[i];
        if (group && group->hangerSpec > 0 && group->AcceptsWorkingSize())
            return db->hangerSpecs.GetSpecOrPlaceholder(group->hangerSpec);
    }
    return nullptr;
}

// Tests the item against the current working size, which the caller must have set. As a side
// effect matchedProduct holds the index of the first fitting product, or -1, and it is reset
// before the first test so that a refusal leaves no old index behind.
bool SystemDef::ItemFitsSize(CacheItem* item, bool allowSwap) const
{
    if (!item)
        return false;
    item->matchedProduct = -1;
    if (!GroupAcceptsSize(item->productGroupId, item->sizeAbove, item->sizeUpTo))
        return false;
    bool fits = false;
    const int32_t n = item->GetProductCount();
    for (int32_t i = 0; i < n; ++i) {
        CacheItem* product = item->GetProduct(i);
        // Each product goes through the same test with its own group, band and dimensions, after
        // the parent's band has passed.
        if (product && ItemFitsSize(product, allowSwap)) {
            item->matchedProduct = i;
            fits = true;
            break;
        }
    }
    // An item with products fits through one of them; its own dimensions are not consulted.
    if (item->HasProducts())
        return fits;

    const VokDatabase* db = VokDatabase::Get();
    const double t = BandTolerance();
    double W = db->workingWidth;
    const double D = db->workingDepth;
    // A working width of about zero takes the depth's value, so 0 x 12 is tested as 12 x 12. A
    // zero depth is not replaced.
    if (W < t && W > -t)
        W = D;
    const DimInfo* wDim = item->GetStartWidthDim();
    const DimInfo* dDim = item->GetStartDepthDim();
    if (!wDim || !dDim)
        return false;
    const double w = wDim->value;
    const double d = dDim->value;
    // The comparison is strict: a difference of exactly the tolerance does not fit.
    auto within = [t](double a, double b) { return a - b < t && b - a < t; };
    if ((w < 0 || within(w, W)) && (d < 0 || within(d, D)))
        return true;
    // A negative dimension takes any value. With a working size of 20 x 10, an item of 10 x 20
    // fails the direct test and fits here if swapping is allowed.
    return allowSwap && (w < 0 || within(w, D)) && (d < 0 || within(d, W));
}

// Finds the first usable item with the pattern number that takes the given size, or null. The
// shape does not filter items; it selects whether width is matched as a diameter or width and
// depth are matched as a pair.
CacheItem* SystemDef::FindItemByPattern(int32_t patternNumber, int32_t shape, double width,
                                        double depth) const
{
    CacheItem* found = nullptr;
    WorkingSizeSaver saver;
    WalkBandUsableItems(*this, false, [&](ScriptCmds*, CacheItem* item) {
        if (item->patternNumber != patternNumber)
            return false;
        // The band test reads the database while Matches gets its size as arguments, so both must
        // be given the same size. For a round shape the depth still counts in the band test, which
        // uses the larger of the two.
        saver.Set(width, depth);
        const bool round = shape == kBandShapeRound;
        const bool taken =
            GroupAcceptsSize(item->productGroupId, item->sizeAbove, item->sizeUpTo) &&
            (round ? item->Matches(-1, -1, width, 0, 0, 0, nullptr, nullptr, nullptr)
                   : item->Matches(width, depth, -1, 0, 0, 0, nullptr, nullptr, nullptr));
        saver.Restore();
        if (taken)
            found = item;
        return taken;
    });
    return found;
}

// Works like FindItemByPattern but selects by kind and shape, and records on the item found the
// button it came from.
CacheItem* SystemDef::FindItemByKindShape(int32_t shape, int32_t kind, double width,
                                          double depth) const
{
    CacheItem* found = nullptr;
    WorkingSizeSaver saver;
    WalkBandUsableItems(*this, false, [&](ScriptCmds* button, CacheItem* item) {
        if (item->GetKind() != kind || item->GetShape() != shape)
            return false;
        saver.Set(width, depth);
        const bool round = shape == kBandShapeRound;
        const bool taken =
            GroupAcceptsSize(item->productGroupId, item->sizeAbove, item->sizeUpTo) &&
            (round ? item->Matches(-1, -1, width, 0, 0, 0, nullptr, nullptr, nullptr)
                   : item->Matches(width, depth, -1, 0, 0, 0, nullptr, nullptr, nullptr));
        saver.Restore();
        if (taken) {
            item->sourceButton = button;
            found = item;
        }
        return taken;
    });
    return found;
}

// Appends the template's own item pointers, not copies, in template order. Nothing is added unless
// both working dimensions are positive. Swapped width and depth are accepted for any pattern,
// unlike in PickFittingItem.
void SystemDef::CollectFittingItems(DynPtrArray<CacheItem>& list, int32_t kind, int32_t shape,
                                    bool wholeButton) const
{
    const VokDatabase* db = VokDatabase::Get();
    if (!(db->workingWidth > 0 && db->workingDepth > 0))
        return;
    for (int32_t t = 0; t < tabs.Count(); ++t) {
        const ButtonTab* tab = tabs.Items()[t];
        if (!tab || tab->excludeFromFill)
            continue;
        for (int32_t b = 0; b < tab->buttons.Count(); ++b) {
            ScriptCmds* button = tab->buttons.Items()[b];
            if (!button || button->excludeFromFill)
                continue;
            const int32_t n = button->items.Count();
            // In this mode one item that is null, not loaded or of another kind or shape rules out
            // the button, even if its other items fit. Size plays no part until the loop below.
            if (wholeButton) {
                bool whole = true;
                for (int32_t i = 0; i < n && whole; ++i) {
                    const CacheItem* item = button->items.Items()[i];
                    whole = item && item->IsLoaded() && item->GetKind() == kind &&
                            item->GetShape() == shape;
                }
                if (!whole)
                    continue;
            }
            for (int32_t i = 0; i < n; ++i) {
                CacheItem* item = button->items.Items()[i];
                if (!item || !item->IsLoaded() || item->GetKind() != kind ||
                    item->GetShape() != shape || !ItemFitsSize(item, true))
                    continue;
                item->sourceButton = button;
                list.InsertAt(item, -1);
            }
        }
    }
}

// Returns the index of the first fitting item at or after start, or -1, so passing the result plus
// one continues the search. A shapeFilter of 0 takes any shape and a negative one gives -1; an
// angleDirection of 0 skips the angle test.
int32_t SystemDef::PickFittingItem(const DynPtrArray<CacheItem>& items, int32_t start,
                                   int32_t enable, int32_t angleDirection, double angle,
                                   int32_t shapeFilter, bool fixedTolerance) const
{
    if (enable == 0 || shapeFilter < 0)
        return -1;
    for (int32_t i = start < 0 ? 0 : start; i < items.Count(); ++i) {
        CacheItem* item = items.Items()[i];
        if (!item || !item->IsLoaded())
            continue;
        if (shapeFilter != 0 && item->GetShape() != shapeFilter)
            continue;
        if (!ItemFitsSize(item, !BandPatternKeepsOrientation(item->patternNumber)))
            continue;
        if (angleDirection != 0 && !item->MatchesAngle(angleDirection, angle, fixedTolerance))
            continue;
        return i;
    }
    return -1;
}

int32_t SystemDef::AddSizeConstraints(DynPtrArray<DesignConstraints>& list) const
{
    int32_t added = 0;
    // Items with the support pattern are a fallback: the second pass runs only if the straights
    // added nothing.
    for (int32_t pass = 0; pass < 2 && added == 0; ++pass) {
        WalkBandUsableItems(*this, true, [&](ScriptCmds*, CacheItem* item) {
            if (pass == 0 ? item->GetKind() != kBandKindStraight
                          : item->patternNumber != kBandPatternSupport)
                return false;
            const int32_t shape = item->GetShape();
            const bool round = shape == kBandShapeRound;
            // Constraints use their own shape codes: item shape 4 becomes 1, 3 stays 3 and any
            // other becomes 2.
            const int32_t code = round ? 1 : (shape == kBandShapeRect ? 3 : 2);
            const int32_t before = list.Count();
            // An item without sizes contributes its start size unchecked, whereas sizes below must
            // be positive and allowed.
            if (!item->HasSizes()) {
                AddBandConstraint(list, code, round, item->GetStartWidth(), item->GetStartDepth(),
                                  nullptr);
            } else {
                const double w = item->GetStartWidth();
                const double d = item->GetStartDepth();
                // IsAllowed takes the upper bound before the lower one, the reverse of
                // GroupAcceptsSize. Both are doubles, so the compiler would not notice a mix-up.
                if (w > 0 && d > 0 && item->IsAllowed(this, item->productGroupId, item->sizeUpTo,
                                                      item->sizeAbove))
                    AddBandConstraint(list, code, round, w, d, nullptr);
                for (int32_t p = 0; p < item->GetProductCount(); ++p) {
                    const CacheItem* product = item->GetProduct(p);
                    if (!product)
                        continue;
                    const double pw = product->GetStartWidth();
                    const double pd = product->GetStartDepth();
                    // Products are checked with the parent item's group and bounds, not with their
                    // own.
                    if (pw > 0 && pd > 0 && product->IsAllowed(this, item->productGroupId,
                                                               item->sizeUpTo, item->sizeAbove))
                        AddBandConstraint(list, code, round, pw, pd, &product->name);
                }
            }
            added += list.Count() - before;
            return false;
        });
    }
    return added;
}

// Gathers the widths of round straights and their products, then sorts the whole list, including
// values the caller had in it. Equal sizes are kept as duplicates.
void SystemDef::CollectRoundSizes(DynArray<double>& list) const
{
    WalkBandUsableItems(*this, true, [&](ScriptCmds*, CacheItem* item) {
        if (item->GetKind() != kBandKindStraight || item->GetShape() != kBandShapeRound ||
            !item->HasSizes())
            return false;
        // Index -1 stands for the item itself, so it and its products share the same checks.
        for (int32_t p = -1; p < item->GetProductCount(); ++p) {
            const CacheItem* entry = p < 0 ? item : item->GetProduct(p);
            if (!entry)
                continue;
            const double w = entry->GetStartWidth();
            const double d = entry->GetStartDepth();
            if (w > 0 && d > 0 &&
                entry->IsAllowed(this, item->productGroupId, item->sizeUpTo, item->sizeAbove))
                list.InsertAt(w, -1);
        }
        return false;
    });
    list.SetCompare([](const double* a, const double* b) { return *a < *b ? 1 : 0; });
    list.QuickSort(0, list.Count() - 1);
}

// Adds to what the catalogue already holds, so a caller that wants a fresh one calls Clear first.
// Products are filed under the parent item's shape, and shapes without a list are dropped by
// Insert.
void SystemDef::BuildSupportSizes(SupportSizeCatalogue& catalogue) const
{
    WalkBandUsableItems(*this, true, [&](ScriptCmds* button, CacheItem* item) {
        if (item->patternNumber != kBandPatternSupport || !item->HasSizes())
            return false;
        for (int32_t p = -1; p < item->GetProductCount(); ++p) {
            const CacheItem* entry = p < 0 ? item : item->GetProduct(p);
            if (!entry)
                continue;
            const double w = entry->GetStartWidth();
            const double d = entry->GetStartDepth();
            if (!(w > 0 && d > 0) ||
                !entry->IsAllowed(this, item->productGroupId, item->sizeUpTo, item->sizeAbove))
                continue;
            // For these entries bendAngle serves as the allowance added to width and depth; a
            // negative value counts as 0.
            const double allowance = entry->bendAngle > 0 ? entry->bendAngle : 0;
            catalogue.Insert(SupportSize(item->GetShape(), w, d, button->code, 0, allowance));
        }
        return false;
    });
}

// ---- SupportSize ----------------------------------------------------------------

SupportSize::SupportSize(int32_t shape_, double width_, double depth_, const VokText& text_,
                         int32_t count_, double allowance_)
    : width(width_), depth(depth_), allowance(allowance_), shape(shape_), count(count_),
      text(text_)
{
}

int32_t SupportSize::Get(int32_t& outShape, double& outWidth, double& outDepth) const
{
    outShape = shape;
    outWidth = width;
    outDepth = depth;
    return count;
}

// This is not a total order: of 10 x 20 and 20 x 10 neither is at least as large as the other, so
// callers cannot take false to mean smaller.
bool SupportSize::IsAtLeastAsLarge(const SupportSize& other, double tol) const
{
    if (shape != other.shape)
        return false;
    const double dw = OuterWidth() - other.OuterWidth();
    const double dd = OuterDepth() - other.OuterDepth();
    return dw > -tol && dd > -tol;
}

// ---- SupportSizeCatalogue ---------------------------------------------------------

void SupportSizeCatalogue::Clear()
{
    m_round.DeleteAll();
    m_rectangular.DeleteAll();
    m_flatOval.DeleteAll();
}

const DynPtrArray<SupportSize>* SupportSizeCatalogue::ListOf(int32_t shape) const
{
    return const_cast<SupportSizeCatalogue*>(this)->MutableListOf(shape);
}

DynPtrArray<SupportSize>* SupportSizeCatalogue::MutableListOf(int32_t shape)
{
    switch (shape) {
    case ShapeRound: return &m_round;
    case ShapeRectangular: return &m_rectangular;
    case ShapeFlatOval: return &m_flatOval;
    default: return nullptr;
    }
}

bool SupportSizeCatalogue::Insert(const SupportSize& entry)
{
    DynPtrArray<SupportSize>* list = MutableListOf(entry.shape);
    if (!list)
        return false;
    SupportSize* copy = new (std::nothrow) SupportSize(entry);
    if (!copy)
        return false;
    const double tol = BandTolerance();
    int32_t at = 0;
    // Searches back from the end for the last entry that is not at least as large and inserts
    // right after it. With 10 x 10, 12 x 12 and 20 x 20 stored, a new 12 x 12 stops at 10 x 10 and
    // goes to index 1, before its equal. If no entry stops the search, it goes to the front.
    for (int32_t i = list->Count() - 1; i >= 0; --i) {
        const SupportSize* e = list->Items()[i];
        if (e && !e->IsAtLeastAsLarge(entry, tol)) {
            at = i + 1;
            break;
        }
    }
    list->InsertAt(copy, at);
    return true;
}

int32_t SupportSizeCatalogue::Find(const SupportSize& request, DynPtrArray<SupportSize>& results,
                                   bool fallback) const
{
    const DynPtrArray<SupportSize>* list = ListOf(request.shape);
    if (!list)
        return results.Count();
    const double tol = BandTolerance();
    // An empty request text makes any entry a candidate. The exact pass narrows this to entries
    // whose own text is empty too, while the fallback keeps the wider choice.
    auto isCandidate = [&](const SupportSize* e) {
        return e && (request.text.IsEmpty() || e->text == request.text);
    };
    bool appended = false;
    for (int32_t i = 0; i < list->Count(); ++i) {
        const SupportSize* e = list->Items()[i];
        if (!isCandidate(e) || e->shape != request.shape ||
            !(e->text.IsEmpty() || e->text == request.text))
            continue;
        const double dw = e->OuterWidth() - request.OuterWidth();
        const double dd = e->OuterDepth() - request.OuterDepth();
        if (dw < tol && dw > -tol && dd < tol && dd > -tol) {
            SupportSize* copy = new (std::nothrow) SupportSize(*e);
            if (copy) {
                results.InsertAt(copy, -1);
                appended = true;
            }
        }
    }
    if (!appended && fallback) {
        for (int32_t i = 0; i < list->Count(); ++i) {
            const SupportSize* e = list->Items()[i];
            // The list order makes the first hit a near one: for 11 x 11 among 10 x 10, 12 x 12
            // and 20 x 20 it is 12 x 12.
            if (isCandidate(e) && e->IsAtLeastAsLarge(request, tol)) {
                SupportSize* copy = new (std::nothrow) SupportSize(*e);
                if (copy)
                    results.InsertAt(copy, -1);
                break;
            }
        }
    }
    // The count includes whatever results held before the call, so it alone does not show that
    // something was found.
    return results.Count();
}
