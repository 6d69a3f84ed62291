/*
 * Turns a zone grid's marked cells, runs and outline into component placements, listed by mapping
 * id together with their boxes or rotated quads. Layout reads the highest mapping id, marks the
 * tile kinds, sizes the lists and then runs the requested passes; each pass first clears the lists
 * of its own role. Tiles come from the cells, main runners and tees from the slots of the runs,
 * and trims from the outline in grid space. The runner pass uses up the slots and adds segments to
 * the runs, so the runs must be built afresh before it is repeated. Grid and system are borrowed
 * and must outlive the object.
 */
#include "views/zones/ZoneGridComponents.h"

#include <cmath>

#include "app/TextHolder.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "item/ItemStruct.h"
#include "views/zones/ComponentMapping.h"
#include "views/zones/GridRun.h"
#include "views/zones/ZoneGrid.h"
#include "views/zones/ZoneGridInfo.h"
#include "views/zones/ZoneGridSystemInfo.h"
#include "views/zones/ZoneGridSystemServices.h"

namespace {

constexpr uint32_t Colour(uint32_t r, uint32_t g, uint32_t b)
{
    // Red is the lowest byte: Colour(255, 0, 0) is 0x0000FF and Colour(0, 0, 255) is 0xFF0000.
    return r | (g << 8) | (b << 16);
}

// Runner and tee boxes are 40 wide and 5 short of each end.
constexpr double kMemberHalfWidth = 20;
constexpr double kMemberEndGap = 5;
constexpr int32_t kTrimElementFilter = 172;

double RoundWhole(double v)
{
    return std::round(v);
}

template <class T>
void EmptyAll(DynPtrArray<DynArray<T>>& lists)
{
    // The outer arrays are created as non-owning, so the inner lists have to be deleted by hand
    // before the pointers are dropped.
    for (int32_t i = 0; i < lists.Count(); ++i)
        delete lists.At(i);
    lists.Clear();
}

// Grows or shrinks at the end only, so the lists of the ids that remain keep their place and
// contents.
template <class T>
void SizeTo(DynPtrArray<DynArray<T>>& lists, int32_t n)
{
    while (lists.Count() > n && lists.Count() > 0)
        delete lists.RemoveAt(lists.Count() - 1, false);
    while (lists.Count() < n)
        lists.InsertAt(new DynArray<T>(), -1);
}

template <class T>
DynArray<T>* ListAt(DynPtrArray<DynArray<T>>& lists, int32_t id)
{
    // Ids come from mappings and outline tags and may lie outside the lists; callers get null and
    // skip them.
    return id >= 0 && id < lists.Count() ? lists.At(id) : nullptr;
}

}  // namespace

ZoneGridComponents::ZoneGridComponents(ZoneGrid* zoneGrid, ZoneGridSystemInfo* system)
    : grid(zoneGrid), gridSystem(system), placementsById(false), boxesById(false),
      quadsById(false)
{
    AddStandardMappings(system);
}

ZoneGridComponents::~ZoneGridComponents()
{
    EmptyAll(placementsById);
    EmptyAll(boxesById);
    EmptyAll(quadsById);
}

void ZoneGridComponents::AddStandardMappings(ZoneGridSystemInfo* system)
{
    if (!system)
        return;
    struct Standard
    {
        int32_t id;
        const char16_t* name;
        int32_t role;
        uint32_t colour;
    };
    const Standard standards[] = {
        {MainRunner, u"Main Runner", ComponentMapping::RoleGridMember, Colour(255, 0, 0)},
        {DoubleTee, u"Double-Module XTee", ComponentMapping::RoleGridMember, Colour(0, 0, 255)},
        {SingleTee, u"Single-Module XTee", ComponentMapping::RoleGridMember, Colour(128, 128, 128)},
        {StandardTile, u"Standard Tile", ComponentMapping::RoleTile, Colour(0, 0, 0)},
        {StandardTrim, u"Standard Trim", ComponentMapping::RoleTrim, Colour(0, 255, 0)},
    };
    for (const Standard& s : standards)
        system->AddOrReplaceMapping(
            ComponentMapping(s.id, s.role, s.name, 1, s.colour, nullptr, nullptr), 0);
}

uint32_t ZoneGridComponents::ColourOf(int32_t id) const
{
    const ComponentMapping* mapping = gridSystem ? gridSystem->FindMapping(id) : nullptr;
    // 0 is also plain black, the standard tile's own colour, so the result doesn't show whether a
    // mapping was found.
    return mapping ? mapping->colour : 0;
}

int32_t ZoneGridComponents::PlacementCount(int32_t id) const
{
    // The cast only serves ListAt, which takes a non-const array; nothing is changed here.
    DynArray<ComponentPlacement>* list =
        ListAt(const_cast<DynPtrArray<DynArray<ComponentPlacement>>&>(placementsById), id);
    return list ? list->Count() : 0;
}

VokText ZoneGridComponents::CountText() const
{
    VokText text;
    for (int32_t id = 0; id <= highestMappingId; ++id) {
        int32_t count = PlacementCount(id);
        // MarkTiles gives a kind to full cells only, so cut tiles have no placement and are added
        // here: 120 placed and 14 cut tiles show as 134.
        if (id == StandardTile && grid)
            count += grid->cutTileCount;
        const ComponentMapping* mapping = gridSystem ? gridSystem->FindMapping(id) : nullptr;
        if (count == 0 || !mapping)
            continue;
        VokText line;
        line.Format(u"\n%s (%s) = %d", mapping->name.CStr(), TextHolder::GetText(1237), count);
        text += line;
    }
    return text;
}

// Positions are in modules counted from the module origin, as MarkTiles reads them. Whatever was
// painted at the same spot is removed first, so a spot holds one tile at most.
void ZoneGridComponents::PaintTile(int32_t componentId, const Point2D& position)
{
    if (!gridSystem)
        return;
    DynArray<ComponentPlacement>& list = gridSystem->placements;
    Point2D at = position;
    at.SetTolerance(Def::LengthTolerance());
    // The index moves on only when nothing was removed, because the next entry slides into the
    // freed place.
    for (int32_t i = 0; i < list.Count();) {
        if (at.Equals(list.At(i).position))
            list.RemoveAt(i);
        else
            ++i;
    }
    // The standard tile is what a full cell gets anyway, so painting it just means removing the
    // override.
    if (componentId != StandardTile)
        list.InsertAt(ComponentPlacement(componentId, position, Point2D(1, 0)), -1);
}

void ZoneGridComponents::SizeLists()
{
    // Lists are indexed by the id itself, hence one more than the highest id. Without a system the
    // highest is -1 and no lists remain.
    const int32_t n = highestMappingId + 1;
    SizeTo(placementsById, n);
    SizeTo(boxesById, n);
    SizeTo(quadsById, n);
}

void ZoneGridComponents::Layout(int32_t tiles, int32_t runners, int32_t trims)
{
    // Must come first: SizeLists, ClearKind, LayTrims and CountText all take their range from this
    // value.
    highestMappingId = gridSystem ? gridSystem->HighestMappingId() : -1;
    MarkTiles();
    SizeLists();
    if (tiles)
        PlaceTiles();
    if (runners)
        LayRunners();
    if (trims)
        LayTrims();
}

void ZoneGridComponents::ClearKind(int32_t role)
{
    for (int32_t id = 0; id <= highestMappingId; ++id) {
        const ComponentMapping* mapping = gridSystem ? gridSystem->FindMapping(id) : nullptr;
        // An id without a mapping has no role to compare, so its lists are emptied by every pass.
        if (mapping && mapping->role != role)
            continue;
        if (DynArray<ComponentPlacement>* list = ListAt(placementsById, id))
            list->RemoveAll();
        if (DynArray<Box2D>* list = ListAt(boxesById, id))
            list->RemoveAll();
        if (DynArray<GridQuad>* list = ListAt(quadsById, id))
            list->RemoveAll();
    }
}

// Works in two steps whose order matters: full cells first become standard tiles, then the painted
// placements replace the kind of the cells they fall in.
void ZoneGridComponents::MarkTiles()
{
    if (!grid || !grid->cellFlags)
        return;
    for (int32_t r = 0; r < grid->rowCount; ++r)
        for (int32_t c = 0; c < grid->columnCount; ++c) {
            GridCell* cell = grid->CellRecord(c, r);
            if ((cell->edgeFlags & 15u) == 15u)
                cell->tileKind = 1;
        }
    if (!gridSystem || !grid->gridInfo)
        return;
    const double mx = grid->gridInfo->moduleSize.X(), my = grid->gridInfo->moduleSize.Y();
    if (!(mx > 0) || !(my > 0))
        return;
    for (int32_t i = 0; i < gridSystem->placements.Count(); ++i) {
        const ComponentPlacement& placement = gridSystem->placements.At(i);
        Point2D g = placement.position;
        // Converts g in place from modules to grid units. Since placements are stored in modules,
        // painted tiles move along when the alignment or the module size changes.
        grid->ModuleToGrid(g);
        const double column = std::trunc(g.X() / mx), row = std::trunc(g.Y() / my);
        // The range is checked on the doubles, before the casts, and the negated tests also drop a
        // NaN.
        if (!(column >= 0) || !(row >= 0) || column >= grid->columnCount || row >= grid->rowCount)
            continue;
        GridCell* cell = grid->CellRecord(int32_t(column), int32_t(row));
        // Flags of -1 have the low four bits set as well and need their own test. A cut or empty
        // cell ignores what was painted on it.
        if (cell && cell->edgeFlags != 0xFFFFFFFFu && (cell->edgeFlags & 15u) == 15u)
            cell->tileKind = placement.componentId - 3;
    }
}

void ZoneGridComponents::PlaceTiles()
{
    ClearKind(ComponentMapping::RoleTile);
    if (!grid || !grid->cellFlags || !grid->gridInfo)
        return;
    const double mx = grid->gridInfo->moduleSize.X(), my = grid->gridInfo->moduleSize.Y();
    const double gap = gridSystem ? gridSystem->tileGap : 0;
    for (int32_t i = 0; i < grid->rowCount; ++i)
        for (int32_t j = 0; j < grid->columnCount; ++j) {
            const GridCell* cell = grid->CellRecord(j, i);
            if (cell->tileKind <= 0)
                continue;
            const int32_t id = cell->tileKind + 3;
            DynArray<ComponentPlacement>* placements = ListAt(placementsById, id);
            DynArray<Box2D>* boxes = ListAt(boxesById, id);
            if (!placements || !boxes)
                continue;
            const Box2D box(j * mx, i * my, (j + 1) * mx, (i + 1) * my);
            // Tile placements hold the cell's centre in grid units, unlike the painted ones, which
            // are in modules.
            placements->InsertAt(ComponentPlacement(id, box.Centre(), Point2D(1, 0)), -1);
            // The box shrinks by the gap on each side: with module 600 and gap 5, the first cell's
            // box runs from 5 to 595.
            boxes->InsertAt(Box2D(box.Min().X() + gap, box.Min().Y() + gap, box.Max().X() - gap,
                                  box.Max().Y() - gap),
                            -1);
        }
}

// A non-zero slot still needs a member. Each step writes segments for the slots it takes and sets
// them to 0, so the steps must run from the longest member to the shortest; the last step clips
// the segments to the real line pieces.
void ZoneGridComponents::LayRunners()
{
    ClearKind(ComponentMapping::RoleGridMember);
    if (!grid || !grid->gridInfo)
        return;
    const double mx = grid->gridInfo->moduleSize.X(), my = grid->gridInfo->moduleSize.Y();
    if (!(mx > 0) || !(my > 0))
        return;
    DynPtrArray<GridRun>& across = grid->horizontalRuns;
    DynPtrArray<GridRun>& up = grid->verticalRuns;

    // R2: the first runner line and the pitch
    double y0 = 0;
    // The lowest-indexed horizontal run with a used slot fixes where the runner lines start; if no
    // slot is used, y0 stays 0.
    for (int32_t i = 0; i < across.Count(); ++i) {
        GridRun* run = across.At(i);
        bool any = false;
        for (int32_t k = 0; k < run->slots.Count() && !any; ++k)
            any = run->slots.At(k) != 0;
        if (any) {
            y0 = run->origin.Y();
            break;
        }
    }
    // Module 600 x 1200 is tall and has a runner on every line, pitch 1200. Both 1200 x 600 and
    // 600 x 600 also have pitch 1200, but there it is every second line. A runner is 3 slots of
    // 1200 or 6 of 600, 3600 either way.
    const bool tall = my == 2 * mx, wide = mx == 2 * my;
    const double pitch = tall ? my : 2 * my;
    const int32_t runnerSlots = wide ? 3 : 6;

    // R3: main runners in whole lengths along the runner lines
    for (int32_t i = 0; i < across.Count(); ++i) {
        GridRun* run = across.At(i);
        // An exact test, so the run origins must be exact multiples of the pitch away from the
        // first line; lines below it qualify too.
        if (std::fmod(run->origin.Y() - y0, pitch) != 0 || run->slots.Count() == 0)
            continue;
        int32_t c = 0, k = 0;
        const int32_t n = run->slots.Count();
        for (int32_t j = 0; j < n; ++j) {
            k += run->slots.At(j) != 0 ? 1 : 0;
            ++c;
            // Slots are grouped from the start of the run, and the last group may be short. With 8
            // slots and 6 per runner, the groups are slots 0 to 5 and 6 to 7.
            if (c == runnerSlots || j == n - 1) {
                // One used slot is enough for a whole runner, and a group with none gets no
                // runner.
                if (k > 0) {
                    const int32_t first = j - c + 1;
                    RunSegment segment;
                    segment.start = run->SlotPoint(first).X();
                    // Ends a full runner length after the first slot even for a short group, so
                    // the group of slots 6 and 7 ends at slot point 12. The clipping in R7 trims
                    // the excess.
                    segment.end = run->SlotPoint(first + runnerSlots).X();
                    segment.mappingId = MainRunner;
                    run->segments.InsertAt(segment, -1);
                    // Clears the whole group, or R4 would lay tees over the runner.
                    for (int32_t s = first; s <= j; ++s)
                        run->slots.At(s) = 0;
                }
                c = 0;
                k = 0;
            }
        }
    }
    // R4: cross tees on the other horizontal runs
    const int32_t acrossTee = wide ? DoubleTee : SingleTee;
    for (int32_t i = 0; i < across.Count(); ++i) {
        GridRun* run = across.At(i);
        for (int32_t s = 0; s < run->slots.Count(); ++s)
            if (run->slots.At(s) == 1) {
                RunSegment segment;
                segment.start = run->SlotPoint(s).X();
                segment.end = run->SlotPoint(s + 1).X();
                segment.mappingId = acrossTee;
                run->segments.InsertAt(segment, -1);
                run->slots.At(s) = 0;
            }
    }
    // R5: double-module tees between runner lines
    for (int32_t i = 0; i < up.Count(); ++i) {
        GridRun* run = up.At(i);
        int32_t prev = 0;
        for (int32_t k = 0; k < run->slots.Count(); ++k) {
            // Looks at the start of the slot before k, because a double tee covers slots k - 1 and
            // k. With slot points 0, 600, 1200 and runner lines at 0 and 1200, k = 1 matches and
            // yields a tee from 0 to 1200, while k = 2 starts at 600 and doesn't.
            const double yk = run->SlotPoint(k - 1).Y();
            const bool onLine = std::fmod(yk - y0, pitch) == 0;
            int32_t f = run->slots.At(k);
            // In a tall module one slot already has the double length, so the previous slot
            // needn't be free. Otherwise both must be, which also rules out k = 0, where prev is
            // 0.
            if (onLine && f != 0 && (tall || prev != 0)) {
                RunSegment segment;
                segment.start = run->SlotPoint(tall ? k : k - 1).Y();
                segment.end = run->SlotPoint(k + 1).Y();
                segment.mappingId = DoubleTee;
                run->segments.InsertAt(segment, -1);
                if (k >= 1)
                    run->slots.At(k - 1) = 0;
                run->slots.At(k) = 0;
                // Carried into prev, so the next slot sees this one as taken and can't pair with
                // it.
                f = 0;
            }
            prev = f;
        }
    }
    // R6: single-module tees on what is left
    for (int32_t i = 0; i < up.Count(); ++i) {
        GridRun* run = up.At(i);
        for (int32_t s = 0; s < run->slots.Count(); ++s)
            if (run->slots.At(s) == 1) {
                RunSegment segment;
                segment.start = run->SlotPoint(s).Y();
                segment.end = run->SlotPoint(s + 1).Y();
                segment.mappingId = SingleTee;
                run->segments.InsertAt(segment, -1);
                run->slots.At(s) = 0;
            }
    }
    // R7: the segments cut to the run's pieces become placements
    for (int32_t pass = 0; pass < 2; ++pass) {
        DynPtrArray<GridRun>& runs = pass == 0 ? across : up;
        for (int32_t i = 0; i < runs.Count(); ++i) {
            GridRun* run = runs.At(i);
            const bool alongX = run->direction == 0;
            for (int32_t p = 0; p < run->pieces.Count(); ++p) {
                Def* piece = run->pieces.At(p);
                if (!piece)
                    continue;
                double a = alongX ? piece->StartPoint().X() : piece->StartPoint().Y();
                double b = alongX ? piece->EndPoint().X() : piece->EndPoint().Y();
                // Pieces may run either way; the overlap test below needs a to be the lower end.
                if (a > b) {
                    const double t = a;
                    a = b;
                    b = t;
                }
                for (int32_t sg = 0; sg < run->segments.Count(); ++sg) {
                    RunSegment& segment = run->segments.At(sg);
                    if (segment.start > segment.end) {
                        const double t = segment.start;
                        segment.start = segment.end;
                        segment.end = t;
                    }
                    double s, e;
                    // Either an end of the piece lies in the segment, or the piece covers it
                    // entirely; otherwise they don't meet. For segment 3600 to 7200 and piece 500
                    // to 5000, b lies inside and the member runs from 3600 to 5000.
                    if ((a >= segment.start && a <= segment.end) ||
                        (b >= segment.start && b <= segment.end)) {
                        s = a > segment.start ? a : segment.start;
                        e = b < segment.end ? b : segment.end;
                    } else if (a < segment.start && b > segment.end) {
                        s = segment.start;
                        e = segment.end;
                    } else {
                        continue;
                    }
                    DynArray<ComponentPlacement>* placements =
                        ListAt(placementsById, segment.mappingId);
                    DynArray<Box2D>* boxes = ListAt(boxesById, segment.mappingId);
                    if (!placements || !boxes)
                        continue;
                    const Point2D t = alongX ? Point2D(s, run->origin.Y()) : Point2D(run->origin.X(), s);
                    const Point2D u = alongX ? Point2D(e, run->origin.Y()) : Point2D(run->origin.X(), e);
                    // Only the extent is rounded to whole units; the start keeps its exact
                    // position.
                    const Point2D d(RoundWhole(u.X() - t.X()), RoundWhole(u.Y() - t.Y()));
                    placements->InsertAt(ComponentPlacement(SingleTee, t, d), -1);
                    // A member from (0, 1200) to (3600, 1200) gets the box 5 to 3595 by 1180 to
                    // 1220. For vertical runs the two allowances swap axes.
                    const Box2D box =
                        alongX ? Box2D(t.X() + kMemberEndGap, t.Y() - kMemberHalfWidth,
                                       u.X() - kMemberEndGap, u.Y() + kMemberHalfWidth)
                               : Box2D(t.X() - kMemberHalfWidth, t.Y() + kMemberEndGap,
                                       u.X() + kMemberHalfWidth, u.Y() - kMemberEndGap);
                    boxes->InsertAt(box, -1);
                }
            }
        }
    }
}

// Falls back to the default length without services, without a trim mapping, or when the item is
// missing or reports no positive length. LayTrims divides by the result and keeps 0 for "not
// looked up", so it must stay above 0.
double ZoneGridComponents::TrimStockLength(int32_t id) const
{
    IZoneGridSystemServices* services = CurrentZoneGridSystemServices();
    ComponentMapping* mapping = gridSystem ? gridSystem->FindMapping(id) : nullptr;
    if (!services || !mapping || mapping->role != ComponentMapping::RoleTrim)
        return kDefaultStockLength;
    ItemStruct* item =
        services->CreateServiceItem(mapping->serviceName.CStr(), mapping->buttonCode.CStr());
    const double length = item ? item->GetLength() : 0;
    // The created item belongs to this method and is needed only for its length.
    delete item;
    return length > 0 ? length : kDefaultStockLength;
}

void ZoneGridComponents::LayTrims()
{
    ClearKind(ComponentMapping::RoleTrim);
    if (!grid || !grid->outlineInGridSpace)
        return;
    Part& outline = *grid->outlineInGridSpace;
    const int32_t trimStyle = gridSystem ? gridSystem->trimStyle : 0;
    // Looked up once per mapping for this layout.
    DynArray<double> stockLengths;
    for (int32_t i = 0; i <= highestMappingId; ++i)
        stockLengths.InsertAt(0.0, -1);
    for (int32_t i = 0; i < outline.Count(); ++i) {
        Island* island = outline.IslandAt(i);
        if (!island)
            continue;
        ElementCursor walk(uint32_t(kTrimElementFilter), island, 0);
        if (!walk.IsValid())
            continue;
        do {
            Def* element = walk.Current();
            // In a do-while loop continue jumps to the condition, so a skipped element still
            // advances the cursor.
            if (!element || element->kind != Def::KindLine)
                continue;
            // The tag of an outline edge names its trim mapping; 0, negative or too high values
            // fall back to the standard trim.
            int32_t id = element->tag;
            if (id <= 0 || id >= highestMappingId + 1)
                id = StandardTrim;
            if (stockLengths.Count() <= id)
                continue;
            if (stockLengths.At(id) == 0)
                stockLengths.At(id) = TrimStockLength(id);
            const double stock = stockLengths.At(id);
            const Point2D p0 = element->StartPoint(), p1 = element->EndPoint();
            const double len = p0.DistanceTo(p1);
            // Drops edges without length, and NaN with them, before the division by len further
            // down.
            if (!(len > 0))
                continue;
            // Whole stock lengths plus one for a remainder: an edge of 7000 with stock 3000 gives
            // 3 pieces, 0 to 3000, 3000 to 6000 and 6000 to 7000.
            int32_t n = int32_t(std::trunc(len / stock)) + (std::fmod(len, stock) != 0 ? 1 : 0);
            DynArray<ComponentPlacement>* placements = ListAt(placementsById, id);
            DynArray<GridQuad>* quads = ListAt(quadsById, id);
            if (!placements || !quads)
                continue;
            // Trim style 1 lays each edge as a single piece, however long it is.
            if (trimStyle == 1 || n < 2)
                n = 1;
            const Point2D along((p1.X() - p0.X()) / len, (p1.Y() - p0.Y()) / len);
            for (int32_t k = 1; k <= n; ++k) {
                const double from = n == 1 ? 0 : (k - 1) * stock;
                // The last piece stops at the edge's end instead of running on to a full stock
                // length.
                const double to = n == 1 ? len : (k * stock < len ? k * stock : len);
                const Point2D q0(p0.X() + along.X() * from, p0.Y() + along.Y() * from);
                const Point2D q1(p0.X() + along.X() * to, p0.Y() + along.Y() * to);
                const Point2D v = q1 - q0;
                const double length = RoundWhole(v.Length());
                Point2D d = v;
                // Keeps the edge's direction but stores a whole-number length, the same one the
                // box below uses.
                d.SetLength(length);
                placements->InsertAt(ComponentPlacement(id, q0, d), -1);
                // Built as if the piece ran along x from q0, then turned about q0 to the edge's
                // real direction, so q0 must be the pivot. A piece pointing straight up is turned
                // by 90 degrees.
                const Box2D box(q0.X() + kMemberEndGap, q0.Y() - kMemberHalfWidth,
                                q0.X() + length - kMemberEndGap, q0.Y() + kMemberHalfWidth);
                GridQuad quad;
                // The corners go round the box in order; swapping two would make the quad cross
                // itself.
                quad.corners[0] = box.Min();
                quad.corners[1] = Point2D(box.Max().X(), box.Min().Y());
                quad.corners[2] = box.Max();
                quad.corners[3] = Point2D(box.Min().X(), box.Max().Y());
                quad = RotateQuad(quad, std::atan2(v.Y(), v.X()) * 180.0 / M_PI, &q0);
                quads->InsertAt(quad, -1);
            }
        } while (!walk.Next());
    }
}
