/*
 * Fills a zone's ceiling grid with job items made from service buttons. FillCeiling updates the
 * zone's layout, lets BuildItems make the items, hands them to the job and then takes out the
 * items of the previous fill, in one undo step if there is a view. BuildItems creates a template
 * item for a mapping and FillMapping copies it for the pieces. FillMapping sets p1, endFrame and
 * extraTiles for the mapping at hand, and FillCutCells and FillGroup depend on them, so they
 * cannot be called on their own.
 */
#include "views/zones/CeilingFill.h"

#include <windows.h>

#include <cmath>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Part.h"
#include "item/ItemStruct.h"
#include "job/document/JobObjects.h"
#include "job/document/ManualNestJob.h"
#include "job/events/JobEvents.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "views/container/JobOpenGL3DViewContainer.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/zones/ComponentMapping.h"
#include "views/zones/CutTile.h"
#include "views/zones/CutTileOutline.h"
#include "views/zones/ZoneDefinition.h"
#include "views/zones/ZoneGrid.h"
#include "views/zones/ZoneGridComponents.h"
#include "views/zones/ZoneGridInfo.h"
#include "views/zones/ZoneGridSystemInfo.h"
#include "views/zones/ZoneGridSystemServices.h"
#include "views/zones/ZoneObj.h"
#include "views/zones/ZoneUndo.h"

namespace {

constexpr int32_t kFillCaptionText = 7900;
constexpr int32_t kErrorText = 290;
constexpr int32_t kZoneKindText = 5758;
constexpr int32_t kNoCeilingText = 8107;
constexpr int32_t kComponentText = 7865;
constexpr int32_t kNoServiceText = 7908;
constexpr int32_t kNoButtonText = 7909;
constexpr int32_t kServiceText = 4761;
constexpr int32_t kMessagesText = 5273;
constexpr int32_t kNothingToFillText = 7910;
// Cells whose edge flags hold all four lowest bits are full.
constexpr int32_t kCutCells = 2;

Point3D Cross(const Point3D& a, const Point3D& b)
{
    return Point3D(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// The three turn helpers negate their angle, so TurnX(-mapping.rotation.x) hands SetRotationX the
// mapping's own value.
Matrix3D TurnX(double degrees)
{
    Matrix3D m;
    m.SetRotationX(-degrees);
    return m;
}

Matrix3D TurnY(double degrees)
{
    Matrix3D m;
    m.SetRotationY(-degrees);
    return m;
}

Matrix3D TurnZ(double degrees)
{
    Matrix3D m;
    m.SetRotationZ(-degrees);
    return m;
}

Matrix3D Moved(const Point3D& offset)
{
    Matrix3D m;
    m.SetOrigin(offset);
    return m;
}

// 0 to under 360 degrees.
double DirectionAngle(const Point2D& direction)
{
    double a = std::atan2(direction.Y(), direction.X()) * 180.0 / M_PI;
    if (a < 0)
        a += 360.0;
    // A tiny negative angle plus 360 can round to exactly 360, which has to count as 0.
    return a >= 360.0 ? 0.0 : a;
}

// The turn that lays the end's direction, up and side axes on the role's.
Matrix3D RoleFrame(int32_t role, const CADEndInfo3D* end)
{
    Matrix3D frame;
    if (!end || role < 1 || role > 3)
        return frame;
    const Point3D d = end->GetOutward(true);
    const Point3D u = end->GetSecondAxis();
    const Point3D s = Cross(u, d);
    Point3D td, tu, ts;
    // In both cases ts is the cross product of tu and td, just as s is that of u and d, so the
    // frame turns the item without mirroring it. Changing one of these axes means changing ts with
    // it.
    if (role == ComponentMapping::RoleTile) {
        td = Point3D(0, 0, 1), tu = Point3D(-1, 0, 0), ts = Point3D(0, 1, 0);
    } else {
        td = Point3D(1, 0, 0), tu = Point3D(0, -1, 0), ts = Point3D(0, 0, 1);
    }
    // Each unit axis of item space goes where its components on d, u and s
    // send it.
    auto image = [&](double cd, double cu, double cs) {
        return td.Times(cd).Plus(tu.Times(cu)).Plus(ts.Times(cs));
    };
    return Matrix3D(image(d.x, u.x, s.x), image(d.y, u.y, s.y), image(d.z, u.z, s.z));
}

ItemPlacement ToPlacement(const Matrix3D& m)
{
    Matrix3D& w = const_cast<Matrix3D&>(m);
    ItemPlacement p;
    for (int32_t k = 0; k < 3; ++k) {
        p.xAxis[k] = w.Element(k, 0);
        p.yAxis[k] = w.Element(k, 1);
        p.zAxis[k] = w.Element(k, 2);
        p.origin[k] = w.Element(k, 3);
    }
    return p;
}

// A copy of the mapping's item for one piece or one shared list, one unit.
ItemStruct* PieceCopy(const ItemStruct& templateItem)
{
    ItemStruct* copy = ItemStruct::Clone(&templateItem, true, true);
    // ChangeQuantity takes a difference: a template with quantity 0 is raised by 1. The caller
    // owns the copy and gets null when either step fails.
    if (copy && copy->quantity < 1 && !copy->ChangeQuantity(1 - copy->quantity, nullptr)) {
        delete copy;
        return nullptr;
    }
    return copy;
}

// Switches the item to a list of positions, one per unit.
bool UsePositions(ItemStruct& item, int32_t count)
{
    item.SetUsePlacements(true);
    // The quantity only ever goes up here, and this must be settled before ResizePlacements. The
    // result tells whether the list really has room for count positions.
    if (count > item.quantity && !item.ChangeQuantity(count - item.quantity, nullptr))
        return false;
    item.ResizePlacements();
    return item.placementCount >= count;
}

void SetPosition(ItemStruct& item, int32_t index, const Matrix3D& position)
{
    if (index >= 0 && index < item.placementCount)
        item.placements[index] = ToPlacement(position);
}

Point3D EndPosition(ItemStruct& item, int32_t end)
{
    const CADEndInfo3D* info = item.GetEndInfo(end);
    return info ? info->GetPosition() : Point3D();
}

void ShowError(JobOpenGL3DViewContainer* container, const VokText& text)
{
    UiMessageBox(text.CStr(), UiText(kFillCaptionText), MB_ICONERROR, 0,
                 container ? container->Handle() : nullptr);
}

} // namespace

CeilingFill::CeilingFill(JobOpenGL3DViewContainer* containerValue, ZoneObj& zoneValue)
    : container(containerValue), zone(zoneValue)
{
}

CeilingFill::~CeilingFill()
{
    // Frees the items still in the list, which is why FillCeiling empties the list after handing
    // them over.
    items.DeleteAll(true);
}

Matrix3D CeilingFill::PlacementAt(const Point2D& zonePoint) const
{
    const double angle = zone.definition->gridInfo->angle;
    // Each PreMultiply adds a step that acts after the earlier ones: first the grid's turn, then
    // the move to the zone point at height1, last the zone's own placement.
    Matrix3D m = TurnZ(angle);
    m.PreMultiply(Moved(Point3D(zonePoint.X(), zonePoint.Y(), zone.definition->height1)));
    m.PreMultiply(zone.placement);
    return m;
}

// Returns the number of mappings that have pieces to place and a button, whether or not an item
// came of them. FillCeiling can so tell a ceiling with nothing to fill from one where creating the
// items failed.
int32_t CeilingFill::BuildItems()
{
    ZoneGridSystemInfo* system = zone.definition ? zone.definition->gridSystem : nullptr;
    ZoneGridComponents* store = zone.components;
    if (!system || !store || !zone.grid)
        return 0;
    VokDatabase* database = VokDatabase::Get();
    const Point2D module = zone.definition->gridInfo->moduleSize;
    int32_t qualified = 0;
    for (int32_t i = 0; i < system->mappings.Count(); ++i) {
        const ComponentMapping mapping = system->mappings.At(i);
        // The id is used as an index into placementsById, so it has to lie between 0 and
        // highestMappingId.
        if (mapping.excluded || mapping.id < 0 || mapping.id > store->highestMappingId)
            continue;
        int32_t count = store->PlacementCount(mapping.id);
        // Cut cells are counted on top of the stored placements, so a zone made of cut cells alone
        // is not skipped below.
        if (mapping.id == ZoneGridComponents::StandardTile)
            count += zone.grid->CellsOfKind(kCutCells).Count();
        if (count == 0 || mapping.buttonCode.IsEmpty())
            continue;
        ++qualified;
        double width = std::trunc(mapping.size1);
        double depth = std::trunc(mapping.size2);
        if (mapping.role == ComponentMapping::RoleTile) {
            // A tile without a size takes the grid module less a gap on either side: 609.6 with a
            // gap of 4 gives 601.6, cut to 601. Other roles keep the 0.
            if (width == 0)
                width = std::trunc(module.X() - 2 * system->tileGap);
            if (depth == 0)
                depth = std::trunc(module.Y() - 2 * system->tileGap);
        }
        if (database) {
            // CreateServiceButtonItem is not passed the size, so it has to stand in the database
            // object before the call.
            database->workingWidth = width;
            database->workingDepth = depth;
        }
        ItemStruct* templateItem = nullptr;
        const int32_t status = CreateServiceButtonItem(container, mapping.serviceName.CStr(),
                                                       mapping.buttonCode.CStr(), &templateItem);
        VokText* message = nullptr;
        if (status == ServiceItemNoService) {
            message = new VokText();
            message->Format(u"%s '%s': %s - %s", UiText(kComponentText), mapping.name.CStr(),
                            UiText(kNoServiceText), mapping.serviceName.CStr());
        } else if (status == ServiceItemNoButton) {
            message = new VokText();
            message->Format(u"%s '%s': %s - %s (%s: %s)", UiText(kComponentText),
                            mapping.name.CStr(), UiText(kNoButtonText), mapping.buttonCode.CStr(),
                            UiText(kServiceText), mapping.serviceName.CStr());
        }
        if (message)
            messages.InsertAt(message, -1);
        if (!templateItem)
            continue;
        FillMapping(mapping, *templateItem);
        delete templateItem;
    }
    return qualified;
}

void CeilingFill::FillMapping(const ComponentMapping& mapping, ItemStruct& templateItem)
{
    int32_t e1 = 0, e2 = 1;
    templateItem.GetMainEnds(e1, e2);
    p1 = EndPosition(templateItem, e1);
    endFrame = RoleFrame(mapping.role, templateItem.GetEndInfo(e2));
    extraTiles.RemoveAll();
    // Runs before the grouping because it fills extraTiles, which are added to the groups below.
    if (mapping.id == ZoneGridComponents::StandardTile)
        FillCutCells(mapping, templateItem);

    DynArray<ComponentPlacement>* placements = zone.components->placementsById.At(mapping.id);
    DynPtrArray<DynArray<ComponentPlacement>> groups(true);
    DynArray<double> lengths;
    for (int32_t i = 0; placements && i < placements->Count(); ++i) {
        const ComponentPlacement& placement = placements->At(i);
        // Tiles share one group. Other roles are grouped by exact length, because a shared item
        // has just one: lengths 1200, 600, 1200 make one group of pieces 0 and 2 and another of
        // piece 1. For these roles lengths and groups grow together, so an index fits both.
        int32_t group = -1;
        if (mapping.role == ComponentMapping::RoleTile) {
            group = groups.Count() > 0 ? 0 : -1;
        } else {
            const double length = placement.direction.Length();
            for (int32_t g = 0; g < lengths.Count() && group < 0; ++g)
                if (lengths.At(g) == length)
                    group = g;
            if (group < 0)
                lengths.InsertAt(length, -1);
        }
        if (group < 0) {
            groups.InsertAt(new DynArray<ComponentPlacement>(), -1);
            group = groups.Count() - 1;
        }
        groups.At(group)->InsertAt(placement, -1);
    }
    if (mapping.id == ZoneGridComponents::StandardTile && extraTiles.Count() > 0) {
        if (groups.Count() == 0)
            groups.InsertAt(new DynArray<ComponentPlacement>(), -1);
        for (int32_t i = 0; i < extraTiles.Count(); ++i)
            groups.At(0)->InsertAt(extraTiles.At(i), -1);
    }
    for (int32_t g = 0; g < groups.Count(); ++g)
        FillGroup(mapping, templateItem, *groups.At(g));
}

void CeilingFill::FillCutCells(const ComponentMapping& mapping, ItemStruct& templateItem)
{
    ZoneGrid& grid = *zone.grid;
    int32_t e1 = 0, e2 = 1;
    templateItem.GetMainEnds(e1, e2);
    double w1 = 0, d1 = 0;
    templateItem.GetEndSize(e1, w1, d1);
    w1 = std::trunc(w1);
    d1 = std::trunc(d1);
    // The cut tile's turn: the role frame, then minus the mapping's turns.
    Matrix3D turn = endFrame;
    turn.PreMultiply(TurnX(-mapping.rotation.x));
    turn.PreMultiply(TurnY(-mapping.rotation.y));
    const Matrix3D lastTurn = TurnZ(-mapping.rotation.z);
    turn.PreMultiply(lastTurn);
    // Takes away the spot where p1 lands after the turn, so that p1 ends up at the cell centre
    // plus the offset. If the turn leaves p1 at (0, 0, 50) and the offset is zero, the origin
    // becomes (0, 0, -50).
    const Point3D shift =
        lastTurn.TransformedDirection(mapping.offset).Minus(turn.TransformedDirection(p1));
    turn.SetOrigin(shift);

    DynArray<GridCellIndex> cells = grid.CellsOfKind(kCutCells);
    for (int32_t i = 0; i < cells.Count(); ++i) {
        const GridCellIndex cell = cells.At(i);
        const Box2D box = grid.CellBox(cell.column, cell.row);
        const int32_t fits = grid.ComponentFitsInCutTile(cell.column, cell.row, w1, d1);
        // 1 puts a whole tile in the cell through extraTiles, 2 makes nothing for the cell, and
        // other results go on to a cut piece.
        if (fits == 1) {
            extraTiles.InsertAt(ComponentPlacement(-1, box.Centre(), Point2D(1, 0)), -1);
            continue;
        }
        if (fits == 2)
            continue;
        CutTile* tile = grid.CutTileAt(cell.column, cell.row, false);
        if (tile) {
            bool matched = false;
            for (int32_t k = 0; k < cutItems.Count() && !matched; ++k) {
                CutTileItem& earlier = *cutItems.At(k);
                const Point2D offset = box.Centre() - earlier.box.Centre();
                if (!earlier.pieces || !SameCut(earlier, tile->pieces, offset))
                    continue;
                // The quantity is also the index of the new unit: an item with 1 piece grows to 2,
                // and the new one gets position 1.
                const int32_t next = earlier.item->quantity;
                // On failure matched stays false, so the cell gets an item of its own below.
                if (!UsePositions(*earlier.item, next + 1))
                    break;
                Matrix3D position = turn;
                // Positions are relative to the earlier item's cell: centres at (300, 300) and
                // (900, 300) give a move of (600, 0).
                position.MoveOrigin(Point3D(offset.X(), offset.Y(), 0));
                SetPosition(*earlier.item, next, position);
                matched = true;
            }
            if (matched)
                continue;
        }
        ItemStruct* copy = PieceCopy(templateItem);
        if (!copy)
            continue;
        Point2D centre = grid.CellCentre(cell.column, cell.row);
        copy->SetTransform(PlacementAt(grid.GridPointToZone(centre)));
        if (!UsePositions(*copy, 1)) {
            delete copy;
            continue;
        }
        SetPosition(*copy, 0, turn);
        // The tile is cut to the zone's shape within its cell, about the
        // cell's centre.
        if (tile && grid.outlineInGridSpace)
            if (Part* cut = CutTileOutline(*grid.outlineInGridSpace, box,
                                           Point2D(0, 0) - box.Centre()))
                copy->AddStoredPart(cut, 0, 0, 1, false, false, false, false);
        items.InsertAt(copy, -1);
        // The copy belongs to items; the record only refers to it and to the pieces of the grid's
        // tile, so the grid must not be rebuilt while cells are being filled. Without a tile,
        // pieces is null and later cells skip the record.
        CutTileItem* record = new CutTileItem{copy, box, tile ? &tile->pieces : nullptr};
        cutItems.InsertAt(record, -1);
    }
}

bool CeilingFill::SameCut(const CutTileItem& earlier, DynPtrArray<Def>& pieces,
                          const Point2D& offset)
{
    // Compares the pieces pairwise in list order, so the same shape listed in another order counts
    // as different. The earlier pieces are cloned before the move, as they belong to the grid's
    // tile. The caller has made sure that earlier.pieces is not null.
    DynPtrArray<Def>& before = *earlier.pieces;
    if (before.Count() != pieces.Count())
        return false;
    for (int32_t i = 0; i < before.Count(); ++i) {
        if (!before.At(i) || !pieces.At(i))
            return false;
        Def* moved = before.At(i)->Clone();
        if (!moved)
            return false;
        moved->Move(offset);
        const bool same = moved->IsSame(*pieces.At(i));
        delete moved;
        if (!same)
            return false;
    }
    return true;
}

void CeilingFill::FillGroup(const ComponentMapping& mapping, ItemStruct& templateItem,
                            DynArray<ComponentPlacement>& group)
{
    if (group.Count() == 0)
        return;
    const bool tile = mapping.role == ComponentMapping::RoleTile;
    // A shared item carries the pieces of the group as positions. Standard tiles share even when
    // there is just one, other tiles get an item each, and the remaining roles share from two
    // pieces of equal length.
    const bool shared = mapping.id == ZoneGridComponents::StandardTile ||
                        (!tile && group.Count() >= 2);
    ItemStruct* item = nullptr;
    Point2D base;
    for (int32_t k = 0; k < group.Count(); ++k) {
        const ComponentPlacement& placement = group.At(k);
        if (!shared || k == 0) {
            item = PieceCopy(templateItem);
            if (!item)
                return;
            if (!tile) {
                double length = placement.direction.Length();
                // Setting the length can move the ends, so p1 is read again from this copy.
                item->AccessLength(length, true);
                int32_t e1 = 0, e2 = 1;
                item->GetMainEnds(e1, e2);
                p1 = EndPosition(*item, e1);
            }
            base = placement.position;
            Point2D where = placement.position;
            item->SetTransform(PlacementAt(zone.grid->GridPointToZone(where)));
            items.InsertAt(item, -1);
            if (shared && !UsePositions(*item, group.Count()))
                return;
        }
        // The piece's turn: the role frame, minus the mapping's x and y
        // turns, then its direction plus the mapping's z turn.
        Matrix3D position = endFrame;
        position.PreMultiply(TurnX(-mapping.rotation.x));
        position.PreMultiply(TurnY(-mapping.rotation.y));
        const Matrix3D lastTurn = TurnZ(DirectionAngle(placement.direction) + mapping.rotation.z);
        position.PreMultiply(lastTurn);
        Point3D shift =
            lastTurn.TransformedDirection(mapping.offset).Minus(position.TransformedDirection(p1));
        // Zero for the first piece and for unshared ones, whose base is their own position. For
        // tiles at (0, 0) and (1200, 0) the second is moved by (1200, 0).
        const Point2D along = placement.position - base;
        shift = shift.Plus(Point3D(along.X(), along.Y(), 0));
        position.SetOrigin(shift);
        if (shared) {
            SetPosition(*item, k, position);
        } else {
            // Without a position list the turn and shift go into the item's own transform, inside
            // the placement it already has.
            Matrix3D placed;
            item->GetTransform(placed);
            placed.Multiply(position);
            item->SetTransform(placed);
        }
    }
}

int32_t FillCeiling(JobOpenGL3DViewContainer* container, ZoneObj* zone, const char16_t* undoName,
                    bool fill)
{
    ManualNestJob* job = container ? container->Job() : nullptr;
    if (!job || !zone || !zone->definition || !zone->definition->gridSystem)
        return 0;
    if (zone->definition->kind == 0) {
        VokText text;
        text.Format(u"%s: %s = %s", UiText(kErrorText), UiText(kZoneKindText),
                    UiText(kNoCeilingText));
        ShowError(container, text);
        return 0;
    }
    zone->UpdateLayout(0);
    DynArray<uint64_t> newIds;
    // Without fill newIds stays empty, and the rest only takes out the linked items.
    if (fill) {
        CeilingFill made(container, *zone);
        const int32_t qualified = made.BuildItems();
        if (qualified == 0) {
            ShowError(container, VokText(UiText(kNothingToFillText)));
            return 0;
        }
        if (made.messages.Count() > 0) {
            VokText text;
            text.Format(u"%s:\n\n", UiText(kMessagesText));
            for (int32_t i = 0; i < made.messages.Count(); ++i) {
                text += *made.messages.At(i);
                text += u"\n";
            }
            ShowError(container, text);
        }
        // Returning here, before the old items are touched, keeps the former ceiling in the job.
        if (made.items.Count() == 0)
            return 0;
        // The job window adds the items; without one they join the job here.
        if (container->owner && container->owner->Handle()) {
            JobAddItemStructs* event = new JobAddItemStructs();
            for (int32_t i = 0; i < made.items.Count(); ++i)
                event->items.InsertAt(made.items.At(i), -1);
            // The check below looks for the items in the job straight away, so it counts on the
            // event having been handled when this returns.
            SendJobEvent(container->owner, event);
        } else {
            for (int32_t i = 0; i < made.items.Count(); ++i)
                job->AddItem(made.items.At(i), true, 0, nullptr);
        }
        // What the job took is the job's; anything it refused goes.
        for (int32_t i = 0; i < made.items.Count(); ++i) {
            ItemStruct* item = made.items.At(i);
            if (job->ListIndexOf(ListItems, item) >= 0)
                newIds.InsertAt(JobObjectId(item), -1);
            else
                delete item;
        }
        // The items now belong to the job or are deleted; leaving the pointers in the list would
        // make the destructor of made delete them again.
        made.items.SetSize(0);
    }
    ZoneGridSystemInfo& system = *zone->definition->gridSystem;
    // One undo step takes the new items out and brings the old ones back.
    CeilingFillUndo* step =
        container->View() ? new CeilingFillUndo(VokText(undoName), container, *zone) : nullptr;
    DynArray<int64_t> oldIds;
    for (int32_t i = 0; i < system.linkedObjectIds.Count(); ++i) {
        const int64_t id = int64_t(system.linkedObjectIds.At(i));
        oldIds.InsertAt(id, -1);
        const int32_t index = job->ListIndexOfId(ListItems, id);
        if (index < 0)
            continue;
        // With an undo step the item moves into it, so that undo can put it back; without one it
        // just leaves the list.
        if (step)
            step->removed.InsertAt(job->items.RemoveAt(index, false), -1);
        else
            job->RemoveFromList(ListItems, index);
    }
    if (step) {
        for (int32_t i = 0; i < newIds.Count(); ++i)
            step->newIds.InsertAt(int64_t(newIds.At(i)), -1);
        container->PushUndo(step);
    }
    if (JobOpenGL3DView* view = container->View()) {
        view->DeleteObjectsById(oldIds);
        container->RefreshObjects(JobOpenGL3DViewContainer::RefreshUpdate, nullptr);
    }
    // The ids of this fill replace the old ones, so the next call finds the items it has to take
    // out.
    system.linkedObjectIds.RemoveAll();
    for (int32_t i = 0; i < newIds.Count(); ++i)
        system.linkedObjectIds.InsertAt(newIds.At(i), -1);
    return 1;
}
