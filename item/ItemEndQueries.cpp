// The ends of an item as its model marks them: count, records, main ends,
// world points and axes, connectors, shapes and sizes, frozen end points.
#include "item/ItemStruct.h"

#include <new>

#include "database/VokDatabase.h"
#include "geometry/kernel/Matrix3D.h"
#include "geometry/kernel/Facet3D.h"
#include "geometry/kernel/Point3D.h"
#include "geometry/kernel/Rect3D.h"
#include "geometry/shell/Shell3D.h"
#include "item/ConnDef.h"
#include "item/SubAssemblyInfo.h"
#include "patterns/base/Pattern.h"
#include "patterns/base/PatternGuards.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

// The item that owns the end of record: a sub-item of a sub-assembly by
// the record's member index, else the item itself.
ItemStruct* EndQueryOwner(ItemStruct* item, const CADEndInfo3D* record)
{
    // Callers may pass the result of GetEndInfo straight in, since a null record has no owner.
    if (!record)
        return nullptr;
    if (!item->IsSubAssembly())
        return item;
    // The index comes from the record, so it is checked against the list before use.
    const int32_t member = record->GetMemberIndex();
    if (member < 0 || member >= item->subAssembly->subItems.Count())
        return nullptr;
    const SubItemEntry* entry = item->subAssembly->subItems.Items()[member];
    return entry ? entry->item : nullptr;
}

// A model direction in the world: the transform's rotation only.
Point3D EndQueryTurn(const Matrix3D* transform, const Point3D& v)
{
    return transform ? transform->TransformedDirection(v) : v;
}

// A box that starts at its first point.
struct EndQueryBox
{
    Rect3D rect;
    bool started = false;

    void Add(const Point3D& p)
    {
        // The first point sets the box instead of extending it; otherwise the default rectangle's
        // own corners would count as part of the item.
        if (started) {
            rect.Extend(p);
        } else {
            rect.SetToPoint(&p);
            started = true;
        }
    }
};

// The vertices of a shell and its sub-shells, through m when given.
void EndQueryAddShell(EndQueryBox& box, Shell3D& shell, const Matrix3D* m, int32_t depth)
{
    for (int32_t v = 0; v < shell.VertexCount(); ++v) {
        const ShellVertex& vertex = shell.VertexAt(v);
        const Point3D p(vertex.x, vertex.y, vertex.z);
        box.Add(m ? m->Transformed(p) : p);
    }
    // Sub-shells do not nest deeply; the bound keeps a damaged tree finite.
    if (depth >= 64)
        return;
    for (int32_t i = 0; i < shell.SubShellCount(); ++i)
        if (Shell3D* sub = shell.SubShellAt(i))
            EndQueryAddShell(box, *sub, m, depth + 1);
}

} // namespace

// The pattern's own model comes first; the first model of the holder stands in when the pattern
// has none. The end queries go through here, so their indices refer to the same marker list.
Pattern3D* ItemStruct::GetEndModel() const
{
    if (pattern && pattern->model3D)
        return pattern->model3D;
    if (modelHolder && modelHolder->Count() > 0)
        return modelHolder->Items()[0];
    return nullptr;
}

int32_t ItemStruct::GetEndCount() const
{
    const Pattern3D* model = GetEndModel();
    return model ? model->EndMarkers().Count() : 0;
}

// The index is a position in the marker list, not the end number the record carries. An index out
// of range gives null, which the callers test for.
CADEndInfo3D* ItemStruct::GetEndInfo(int32_t i) const
{
    const Pattern3D* model = GetEndModel();
    if (!model || i < 0 || i >= model->EndMarkers().Count())
        return nullptr;
    return model->EndMarkers().Items()[i];
}

int32_t ItemStruct::GetEndNumber(int32_t i) const
{
    const CADEndInfo3D* record = GetEndInfo(i);
    return record ? record->GetEndNumber() : -1;
}

void ItemStruct::GetMainEnds(int32_t& start, int32_t& finish)
{
    if (!pattern)
        return;
    Pattern3D* model = GetEndModel();
    // While setting 3 is on the pattern answers its first run end twice.
    LocalSettingGuard single(3, 0);
    // The caller's values go in as the starting values, so an end the pattern does not set keeps
    // what the caller passed.
    int32_t first = start, second = finish;
    pattern->GetMainEnds(model ? &model->EndMarkers() : nullptr, &first, &second);
    start = first;
    finish = second;
}

// Turns the marker positions from GetMainEnds into the end numbers used to index connectors. Both
// are converted or neither: if one record is missing, both stay as positions.
void ItemStruct::GetMainEndNumbers(int32_t& start, int32_t& finish)
{
    GetMainEnds(start, finish);
    const CADEndInfo3D* a = GetEndInfo(start);
    const CADEndInfo3D* b = GetEndInfo(finish);
    if (a && b) {
        start = a->GetEndNumber();
        finish = b->GetEndNumber();
    }
}

Point3D ItemStruct::GetEndPoint(int32_t i) const
{
    // Frozen points are already in the world, so they are returned without the transform. A frozen
    // item answers from the cache alone, even for an index it does not hold.
    if (pointCache)
        return i >= 0 && i < pointCache->Count() ? pointCache->At(i) : Point3D();
    const CADEndInfo3D* record = GetEndInfo(i);
    if (!record)
        return Point3D();
    // The connector is only read; the lookup is not const.
    const ConnDef* connector = const_cast<ItemStruct*>(this)->GetEndConnDef(i, false);
    return TransformPoint(record->GetConnectionPoint(connector, true));
}

// How far the connector moves the connection point from the base point, measured along the end's
// direction. Both points are in the model's frame, so the item's placement does not matter. A
// reach of (5, 0, 30) with direction (0, 0, 1) gives 30.
double ItemStruct::GetEndAllowance(int32_t i)
{
    const CADEndInfo3D* record = GetEndInfo(i);
    const ConnDef* connector = GetEndConnDef(i, false);
    if (!record || !connector)
        return 0.0;
    const Point3D facing = record->GetDirection();
    // A direction without length has no axis to measure along.
    if (facing.Length() <= 0)
        return 0.0;
    const Point3D reach = record->GetConnectionPoint(connector, true).Minus(record->GetBasePoint());
    return reach.ComponentAlong(facing);
}

// The box of the item, in the world or in the model's own frame. It covers the display shell and
// the corners of the faces, and in the world also the connection points of the ends. A frozen item
// answers with the stored box, but only for the world frame; the model frame is worked out afresh.
Rect3D ItemStruct::GetBox(bool modelFrame)
{
    if (pointCache && !modelFrame)
        return frozenBox ? *frozenBox : Rect3D();
    EndQueryBox box;
    if (!pointCache && !modelFrame)
        for (int32_t i = 0; i < GetEndCount(); ++i)
            box.Add(GetEndPoint(i));
    const Pattern3D* model = GetEndModel();
    if (!model)
        return box.rect;
    const Matrix3D* through = modelFrame ? nullptr : transform;
    if (Shell3D* shell = model->GetDisplayShell())
        EndQueryAddShell(box, *shell, through, 0);
    // When the axes are the identity, the transform only moves points, so adding its origin is
    // enough: origin (100, 0, 0) takes corner (5, 0, 0) to (105, 0, 0). In the model frame the
    // shift stays at the default point.
    const bool plain = modelFrame || !transform || transform->HasIdentityAxes();
    const Point3D shift = !modelFrame && transform ? transform->GetOrigin() : Point3D();
    const DynPtrArray<Facet3D>& faces = model->Faces();
    for (int32_t f = 0; f < faces.Count(); ++f) {
        const Facet3D* face = faces.Items()[f];
        if (!face)
            continue;
        for (int32_t c = 0; c < 4; ++c) {
            const Point3D corner = face->GetCorner(c);
            box.Add(plain ? corner.Plus(shift) : TransformPoint(corner));
        }
    }
    return box.rect;
}

// The end's direction turned into the world. Like the next three queries it returns a vector, not
// a position, so the item's origin is left out.
Point3D ItemStruct::GetEndUpPoint(int32_t i) const
{
    const CADEndInfo3D* record = GetEndInfo(i);
    return record ? EndQueryTurn(transform, record->GetDirection()) : Point3D();
}

// The end's width axis, from its position to its second point. It keeps its length: position (1,
// 2, 3) and second point (4, 2, 3) give (3, 0, 0) before turning.
Point3D ItemStruct::GetEndDirectionPoint(int32_t i) const
{
    const CADEndInfo3D* record = GetEndInfo(i);
    if (!record)
        return Point3D();
    return EndQueryTurn(transform, record->GetSecondPoint().Minus(record->GetPosition()));
}

Point3D ItemStruct::GetEndSidePoint(int32_t i) const
{
    const CADEndInfo3D* record = GetEndInfo(i);
    if (!record)
        return Point3D();
    Point3D facing = record->GetDirection();
    const Point3D width = record->GetSecondPoint().Minus(record->GetPosition());
    // The order of the cross product sets which side the vector points to; exchanging facing and
    // width would reverse it.
    return EndQueryTurn(transform, facing.UnitCross(width));
}

// The counterpart of the width axis, taken from the third point and also not scaled to unit
// length.
Point3D ItemStruct::GetEndDepthVector(int32_t i) const
{
    const CADEndInfo3D* record = GetEndInfo(i);
    if (!record)
        return Point3D();
    return EndQueryTurn(transform, record->GetThirdPoint().Minus(record->GetPosition()));
}

ConnDef* ItemStruct::GetEndConnDef(int32_t i, bool mainOnly)
{
    return GetEndConnector(GetEndInfo(i), mainOnly);
}

// Finds the connector through the item that owns the end, which for a sub-assembly is one of its
// members. The record's end number indexes that owner's list, so it must not be used on the list
// of the assembly.
ConnDef* ItemStruct::GetEndConnector(const CADEndInfo3D* record, bool mainOnly)
{
    ItemStruct* owner = EndQueryOwner(this, record);
    if (!owner)
        return nullptr;
    // The second list applies when the owner's pattern takes its dimensions on the second skin,
    // unless the caller insists on the main one.
    const bool skin = !mainOnly && owner->pattern && owner->pattern->DimsOnSecondSkin();
    const DynPtrArray<ConnDef>& list = skin ? owner->skinConnectors : owner->connectors;
    const int32_t n = record->GetEndNumber();
    return n >= 0 && n < list.Count() ? list.Items()[n] : nullptr;
}

double ItemStruct::GetEndConnWidth(int32_t i)
{
    const ConnDef* c = GetEndConnDef(i, false);
    return c ? c->width : 0.0;
}

double ItemStruct::GetEndConnDepth(int32_t i)
{
    const ConnDef* c = GetEndConnDef(i, false);
    return c ? c->depth : 0.0;
}

int32_t ItemStruct::GetEndShape(int32_t i)
{
    int32_t s = 0;
    const ConnDef* c = GetEndConnDef(i, false);
    // A shape set on the connector wins over the item's category. The flags are then tested in a
    // fixed order and the first hit decides: with 256 and 2 both set, the shape is 2.
    if (c && c->shape != 0) {
        s = c->shape;
    } else if (categoryFlags & 512) {
        s = 0;
    } else if (categoryFlags & 256) {
        s = 2;
    } else if (categoryFlags & 2) {
        s = 1;
    } else if (categoryFlags & 4) {
        s = 2;
    } else if (categoryFlags & 8) {
        s = 3;
    }
    // Shapes 1 to 3 are returned as 3 to 5, so category flag 4 alone gives shape 2 and the result
    // 4.
    if (s >= 1 && s <= 3)
        return s + 2;
    // Other shapes are the pattern's own (wall profiles).
    return pattern ? pattern->ConvertEndShape(s - 3) : 0;
}

void ItemStruct::GetEndSize(int32_t i, double& width, double& depth)
{
    VokDatabase* db = VokDatabase::Get();
    if (!db) {
        width = depth = 0;
        return;
    }
    // Setting the size from an end works through the database's working width and depth. The guard
    // restores them on return, so asking for a size does not change the current one.
    SizePairGuard keep(db->workingWidth, db->workingDepth, db->workingWidth, db->workingDepth);
    const CADEndInfo3D* record = GetEndInfo(i);
    // Without an owner nothing is set, and the outputs are the working size as it stood.
    if (ItemStruct* owner = EndQueryOwner(this, record))
        owner->SetCurrentSizeFromEnd(record->GetEndNumber());
    width = db->workingWidth;
    depth = db->workingDepth;
}

// Stores the ends' world points and the box, so that later queries answer from them until the ends
// are frozen again or released. Calling it while already frozen takes a new snapshot.
void ItemStruct::FreezeEnds(bool freeze)
{
    // The old snapshot must go first: GetBox and GetEndPoint would otherwise answer from it, and
    // the new one would only copy the old.
    delete pointCache;
    pointCache = nullptr;
    delete frozenBox;
    frozenBox = nullptr;
    if (!freeze)
        return;
    DynArray<Point3D>* points = new (std::nothrow) DynArray<Point3D>();
    Rect3D* box = new (std::nothrow) Rect3D(GetBox(false));
    // Both are needed, since GetBox reads the stored box once the point cache exists. If either is
    // missing, the item stays unfrozen.
    if (!points || !box) {
        delete points;
        delete box;
        return;
    }
    for (int32_t i = 0; i < GetEndCount(); ++i)
        points->InsertAt(GetEndPoint(i), -1);
    // Set only after the loop, because GetEndPoint must still work from the model while the points
    // are collected.
    pointCache = points;
    frozenBox = box;
}

// Unlike GetEndSize, this leaves the new working size in place.
void ItemStruct::SetSizeFromEndRecord(int32_t i)
{
    const CADEndInfo3D* record = GetEndInfo(i);
    if (ItemStruct* owner = EndQueryOwner(this, record))
        owner->SetCurrentSizeFromEnd(record->GetEndNumber());
}

// For a sub-assembly with a chosen free end, the size comes from the member that owns it, using
// that member's own end number. Otherwise the first run end of the item's pattern is used, or -1
// without a pattern.
void ItemStruct::SetSizeFromMainEnd()
{
    if (subAssembly && subAssembly->secondEnd >= 0 &&
        subAssembly->secondEnd < subAssembly->freeEnds.Count()) {
        const SubEndIndex& chosen = subAssembly->freeEnds.At(subAssembly->secondEnd);
        const int32_t member = chosen.subItem;
        // A chosen end whose member is out of range leaves the size as it is, with no fallback to
        // the item's own pattern.
        if (member < 0 || member >= subAssembly->subItems.Count())
            return;
        const SubItemEntry* entry = subAssembly->subItems.Items()[member];
        if (entry && entry->item)
            entry->item->SetCurrentSizeFromEnd(chosen.end);
        return;
    }
    SetCurrentSizeFromEnd(pattern ? pattern->GetFirstRunEnd() : -1);
}
