// The sub-assembly: dims passed on, sub-items joined and the model made of
// theirs.
#include "patterns/specials/SubAssemblyPattern.h"

#include <cmath>
#include <new>
#include <vector>

#include "core/VokText.h"
#include "database/VokDatabase.h"
#include "geometry/kernel/AffineTransform3D.h"
#include "geometry/kernel/Matrix3D.h"
#include "item/ItemStruct.h"
#include "item/SubAssemblyDim.h"
#include "item/SubAssemblyInfo.h"
#include "item/SubEndIndex.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

// Passes dims down to the sub-items, shifts them until their connected ends meet, and merges their
// models into one. The item's SubAssemblyInfo is the shared state: it holds the dims, connected
// pairs, free ends and sub-items that the methods work on. Build3D runs the whole path in a fixed
// order: dims first, then a fresh model for each usable sub-item, then ConnectSubItems, and only
// then the copy into the result, because that copy reads the transforms the layout has just moved.
// Develop and UpdateSubAssembly run only the dim step, with recalculation.
double SubAssemblyTolerance()
{
    const VokDatabase* database = VokDatabase::Get();
    // Without a database the tolerance falls back to 0.001, so comparisons still work.
    return database ? database->setup.GetTolerance() : 0.001;
}

// Sub-items linked to one another, and whether each has been placed.
struct SubAssemblyLink
{
    int32_t index;
    // Links are stored on one side only: if entry 1 lists 2, there may be no entry for 2. Searches
    // must look both ways.
    std::vector<int32_t> linked;
    // Set when a gap was closed by shifting this sub-item's group. A pair that already met leaves
    // it false.
    bool placed = false;
};

// The pointer goes into the vector, so it is valid only until the next entry is added.
SubAssemblyLink* SubAssemblyFindLink(std::vector<SubAssemblyLink>& table, int32_t index)
{
    for (SubAssemblyLink& l : table)
        if (l.index == index)
            return &l;
    return nullptr;
}

// Adding an entry may reallocate the table, so references and pointers obtained earlier must not
// be used after this call.
SubAssemblyLink& SubAssemblyEnsureLink(std::vector<SubAssemblyLink>& table, int32_t index)
{
    if (SubAssemblyLink* l = SubAssemblyFindLink(table, index))
        return *l;
    table.push_back(SubAssemblyLink{index, {}, false});
    return table.back();
}

void SubAssemblyAddLink(SubAssemblyLink& l, int32_t other)
{
    for (int32_t i : l.linked)
        if (i == other)
            return;
    l.linked.push_back(other);
}

// Rebuilds the affine form by probing: the image of the origin is the translation, and the image
// of each unit axis less that origin is one column. If the origin maps to (5,0,0) and (1,0,0) maps
// to (5,1,0), column 0 is (0,1,0) and the translation is (5,0,0).
AffineTransform3D SubAssemblyAffine(const Matrix3D& m)
{
    AffineTransform3D t;
    const Point3D o = m.Transformed(Point3D());
    const Point3D axes[3] = {m.Transformed(Point3D(1, 0, 0)).Minus(o),
                             m.Transformed(Point3D(0, 1, 0)).Minus(o),
                             m.Transformed(Point3D(0, 0, 1)).Minus(o)};
    for (int32_t j = 0; j < 3; ++j) {
        t.m[0][j] = axes[j].x;
        t.m[1][j] = axes[j].y;
        t.m[2][j] = axes[j].z;
    }
    t.m[0][3] = o.x;
    t.m[1][3] = o.y;
    t.m[2][3] = o.z;
    return t;
}

} // namespace

SubAssemblyPattern::SubAssemblyPattern(int32_t patternNumber) : EmptyPattern(patternNumber) {}

// Null without an item or without sub-assembly data; callers must test it before use.
SubAssemblyInfo* SubAssemblyPattern::Info() const
{
    return item ? item->subAssembly : nullptr;
}

int32_t SubAssemblyPattern::GetCategory()
{
    // Starts from bit 1024 and ORs in the stored flags of each sub-item: flags 16 and 2 give 1042.
    int32_t category = 1024;
    if (SubAssemblyInfo* info = Info())
        for (int32_t i = 0; i < info->Count(); ++i)
            if (ItemStruct* sub = info->GetSubItem(i))
                category |= sub->categoryFlags;
    return category;
}

void SubAssemblyPattern::Develop()
{
    Update(true, nullptr);
}

bool SubAssemblyPattern::UpdateSubAssembly(VokText* message)
{
    return Update(true, message);
}

// One sub-item with a pattern is enough; whether that pattern yields any geometry is not tested.
bool SubAssemblyPattern::HasModel3D()
{
    if (SubAssemblyInfo* info = Info())
        for (int32_t i = 0; i < info->Count(); ++i)
            if (ItemStruct* sub = info->GetSubItem(i))
                if (sub->pattern)
                    return true;
    return false;
}

// A dim that cannot be passed on makes the result false but does not stop the others. Without
// sub-assembly data there is nothing to do, which counts as success.
bool SubAssemblyPattern::Update(bool rebuild, VokText* message)
{
    SubAssemblyInfo* info = Info();
    if (!info)
        return true;
    const double t = SubAssemblyTolerance();
    // The pattern's dims into the assembly dims.
    for (int32_t i = 0; i < info->dims.Count() && i < dims.Count(); ++i) {
        // Dims are paired by position, and surplus dims on either side are left alone.
        SubAssemblyDim* d = info->dims.At(i);
        if (d && std::fabs(d->value - GetDimValue(i)) > t)
            d->value = GetDimValue(i);
    }
    // The assembly dims into the linked dims of the sub-items.
    bool result = true;
    // A sub-item is entered once for each dim changed in it, so it can appear, and be
    // recalculated, several times.
    std::vector<ItemStruct*> changed;
    for (int32_t i = 0; i < info->dims.Count(); ++i) {
        SubAssemblyDim* d = info->dims.At(i);
        if (!d)
            continue;
        for (int32_t k = 0; k < d->links.Count(); ++k) {
            const SubAssemblyDimLink* link = d->links.At(k);
            ItemStruct* sub = link ? info->GetSubItem(link->subItem) : nullptr;
            Pattern* p = sub ? sub->pattern : nullptr;
            // A null link, a missing sub-item or one without a pattern leaves the index at -1, so
            // all three end in the same failure branch. If several dims share the id, the last one
            // wins.
            int32_t index = -1;
            for (int32_t j = 0; p && j < p->dims.Count(); ++j)
                if (p->GetDim(j) && p->GetDim(j)->id == link->dimId)
                    index = j;
            if (index < 0) {
                result = false;
                if (message)
                    message->AppendFormat(u"%s: %s\n", d->name.CStr(), u"no linked dim");
                continue;
            }
            // A value already within tolerance is not written, which also spares the sub-item a
            // recalculation.
            if (std::fabs(p->GetDimValue(index) - d->value) <= t)
                continue;
            if (p->SetInputDimValue(index, d->value) != 1) {
                result = false;
                if (message)
                    message->AppendFormat(u"%s: %s\n", d->name.CStr(), u"the dim is not an input");
                continue;
            }
            changed.push_back(sub);
        }
    }
    // Recalculation waits until all the dims are written, so no sub-item is calculated from a
    // half-updated set. Build3D passes false and goes straight on to the sub-items' own Build3D.
    if (rebuild)
        for (ItemStruct* sub : changed)
            sub->pattern->Calculate(0);
    if (item)
        item->categoryFlags = GetCategory();
    return result;
}

// The result is a position in the sub-item's marker list, not an end number: end 2 may sit at
// position 0. GetEndPoint takes this position.
int32_t SubAssemblyPattern::FindModelEnd(const SubEndIndex& end) const
{
    SubAssemblyInfo* info = Info();
    ItemStruct* sub = info ? info->GetSubItem(end.subItem) : nullptr;
    Pattern3D* model = sub ? sub->GetModel3D() : nullptr;
    if (!model)
        return -1;
    for (int32_t i = 0; i < sub->GetEndCount(); ++i)
        if (const CADEndInfo3D* marker = sub->GetEndInfo(i))
            if (marker->GetEndNumber() == end.end)
                return i;
    return -1;
}

bool SubAssemblyPattern::GetSubEndPoint(const SubEndIndex& end, Point3D& out)
{
    const int32_t i = FindModelEnd(end);
    if (i < 0)
        return false;
    // No null checks are needed here: a non-negative index proves that both the info and the
    // sub-item exist.
    out = Info()->GetSubItem(end.subItem)->GetEndPoint(i);
    return true;
}

// Takes the pairs in stored order, closing each gap by moving one side together with everything
// already linked to it, so joins made earlier stay closed. At the end the whole assembly is
// shifted back to its anchor.
bool SubAssemblyPattern::ConnectSubItems()
{
    SubAssemblyInfo* info = Info();
    if (!info || info->dims.Count() == 0)
        return true;
    // Gaps up to 1000 times the tolerance count as met: with 0.001 that is 1 unit.
    const double limit = 1000 * SubAssemblyTolerance();
    std::vector<SubAssemblyLink> table;
    bool moved = false;

    // Collects the start and all that is linked to it, directly or through others, then moves each
    // by the same vector. The group grows while it is walked, hence the loop by index; addOnce
    // keeps a ring of links from looping forever.
    auto moveGroup = [&](int32_t start, const Point3D& v) {
        std::vector<int32_t> group{start};
        for (size_t g = 0; g < group.size(); ++g) {
            auto addOnce = [&](int32_t i) {
                for (int32_t x : group)
                    if (x == i)
                        return;
                group.push_back(i);
            };
            if (SubAssemblyLink* l = SubAssemblyFindLink(table, group[g]))
                for (int32_t i : l->linked)
                    addOnce(i);
            // Finds links stored on the other side: if entry 1 lists 2, a move that starts at 2
            // still takes 1 along.
            for (const SubAssemblyLink& l : table)
                for (int32_t i : l.linked)
                    if (i == group[g])
                        addOnce(l.index);
        }
        for (int32_t i : group) {
            ItemStruct* sub = info->GetSubItem(i);
            if (sub && sub->transform) {
                sub->transform->MoveOrigin(v);
                moved = true;
            }
        }
    };

    SubEndIndex anchor;
    bool hasAnchor = false;
    // A valid firstEnd picks the anchor and a negative one falls back to free end 0. An index past
    // the end gives no anchor, and the final shift is skipped.
    if (info->firstEnd >= 0 && info->firstEnd < info->freeEnds.Count()) {
        anchor = info->freeEnds.At(info->firstEnd);
        hasAnchor = true;
    } else if (info->firstEnd < 0 && info->freeEnds.Count() > 0) {
        anchor = info->freeEnds.At(0);
        hasAnchor = true;
    }
    // Must be read before any move, as it is the position to return to.
    Point3D a0;
    const bool anchorFound = hasAnchor && GetSubEndPoint(anchor, a0);

    const int32_t pairCount = info->pairs.Count();
    std::vector<ConnectedSubPair> pairs;
    for (int32_t i = 0; i < pairCount; ++i)
        pairs.push_back(info->pairs.At(i));
    for (const ConnectedSubPair& pair : pairs) {
        // End points are read afresh for each pair, since earlier moves may have shifted them.
        Point3D pf, ps;
        if (!GetSubEndPoint(pair.first, pf) || !GetSubEndPoint(pair.second, ps))
            continue;
        const int32_t f = pair.first.subItem;
        const int32_t s = pair.second.subItem;
        if (pf.DistanceTo(ps) > limit) {
            SubAssemblyLink* lf = SubAssemblyFindLink(table, f);
            if (lf && lf->placed) {
                // The move comes before the new link is recorded; otherwise the group would
                // include the other side and the gap would stay open. With pf at x = 100 and ps at
                // x = 40, a placed first side makes the second move by +60; otherwise the first
                // moves by -60.
                moveGroup(s, pf.Minus(ps));
                SubAssemblyLink& ls = SubAssemblyEnsureLink(table, s);
                SubAssemblyAddLink(ls, f);
                ls.placed = true;
            } else {
                moveGroup(f, ps.Minus(pf));
                SubAssemblyLink& l = SubAssemblyEnsureLink(table, f);
                SubAssemblyAddLink(l, s);
                l.placed = true;
            }
        } else if (SubAssemblyLink* l = SubAssemblyFindLink(table, f)) {
            // The ends already meet, so only the link is noted, letting later moves carry both
            // sub-items.
            SubAssemblyAddLink(*l, s);
        } else if (SubAssemblyLink* l2 = SubAssemblyFindLink(table, s)) {
            SubAssemblyAddLink(*l2, f);
        } else {
            SubAssemblyAddLink(SubAssemblyEnsureLink(table, f), s);
        }
    }

    Point3D a1;
    if (anchorFound && GetSubEndPoint(anchor, a1)) {
        // An anchor that went from x = 0 to x = -60 gives a shift of +60. Applying it to every
        // sub-item with a transform keeps their relative positions.
        const Point3D back = a0.Minus(a1);
        if (back.Length() > SubAssemblyTolerance())
            for (int32_t i = 0; i < info->Count(); ++i) {
                ItemStruct* sub = info->GetSubItem(i);
                if (sub && sub->transform) {
                    sub->transform->MoveOrigin(back);
                    moved = true;
                }
            }
    }
    return moved;
}

void SubAssemblyPattern::Build3D(Pattern3D* model)
{
    if (!model)
        return;
    Update(false, nullptr);
    SubAssemblyInfo* info = Info();
    if (!info)
        return;
    const int32_t n = info->Count();
    // Holds each pattern's previous model pointer until the second loop puts it back.
    std::vector<Pattern3D*> saved(size_t(n), nullptr);
    std::vector<Pattern3D*> fresh(size_t(n), nullptr);
    // Fresh models of the sub-items' own, not shared through the cache.
    for (int32_t j = 0; j < n; ++j) {
        ItemStruct* sub = info->GetSubItem(j);
        if (!sub || !sub->pattern || !sub->transform)
            continue;
        Pattern3D* m = new (std::nothrow) Pattern3D(sub->pattern);
        if (!m)
            continue;
        saved[size_t(j)] = sub->pattern->model3D;
        sub->pattern->Build3D(m);
        // The fresh model stays installed while ConnectSubItems runs and is taken out again in the
        // second loop.
        sub->pattern->model3D = m;
        fresh[size_t(j)] = m;
    }
    ConnectSubItems();
    for (int32_t j = 0; j < n; ++j) {
        Pattern3D* m = fresh[size_t(j)];
        if (!m)
            continue;
        ItemStruct* sub = info->GetSubItem(j);
        // Everything of the fresh model, moved to the sub-item's placement.
        Pattern3D placed(sub->pattern);
        // The group brackets the appended parts so that TransformGroup has them to act on.
        placed.BeginGroup();
        placed.Append(m, 1);
        placed.EndGroup();
        placed.TransformGroup(SubAssemblyAffine(*sub->transform));
        model->Append(&placed, 1);
        // The old pointer goes back before the delete, so the pattern is not left pointing at a
        // freed model.
        sub->pattern->model3D = saved[size_t(j)];
        delete m;
    }
    model->SetInsertPoint(Point3D());
}

// The two results are positions in ends. They get defaults first, which remain if there are no
// ends to search.
bool SubAssemblyPattern::GetMainEnds(DynPtrArray<CADEndInfo3D>* ends, int32_t* first,
                                     int32_t* second)
{
    SubAssemblyInfo* info = Info();
    if (first)
        *first = 0;
    if (second)
        *second = info && info->secondEnd >= 0 ? 1 : 0;
    if (info && info->freeEnds.Count() > 0) {
        // When all free ends belong to one sub-item, its pattern answers for the whole assembly.
        const int32_t s = info->freeEnds.At(0).subItem;
        bool same = true;
        for (int32_t i = 1; i < info->freeEnds.Count(); ++i)
            same = same && info->freeEnds.At(i).subItem == s;
        ItemStruct* sub = same ? info->GetSubItem(s) : nullptr;
        if (sub && sub->pattern)
            return sub->pattern->GetMainEnds(ends, first, second);
    }
    if (!ends || ends->Count() == 0)
        return false;
    if (info) {
        // Turns a free-end index into a position in ends by comparing end numbers, or -1 if none
        // fits. If free end 1 has end number 3 and ends holds numbers 5 and 3, the result is 1.
        auto find = [&](int32_t index) {
            if (index < 0 || index >= info->freeEnds.Count())
                return -1;
            const SubEndIndex& e = info->freeEnds.At(index);
            for (int32_t i = 0; i < ends->Count(); ++i)
                if (ends->At(i) && ends->At(i)->GetEndNumber() == e.end)
                    return i;
            return -1;
        };
        if (first)
            *first = find(info->firstEnd);
        if (second)
            *second = find(info->secondEnd);
        return true;
    }
    // Without sub-assembly data the main ends are the first and last markers; with a single marker
    // both are 0.
    if (second)
        *second = ends->Count() - 1;
    return true;
}
