// ZoneObj: bringing a zone's ceiling-grid layout up to date step by step:
// outline bounds, grid lines, cells, runs, tiles, runners and trims.
#include "core/Box2D.h"
#include "app/TextHolder.h"
#include "database/VokDatabase.h"
#include "geometry/flat/Part.h"
#include "views/zones/ZonePlane.h"
#include "views/zones/ZoneDefinition.h"
#include "views/zones/ZoneGrid.h"
#include "views/zones/ZoneGridComponents.h"
#include "views/zones/ZoneObj.h"
#include "views/zones/ZoneShape.h"

namespace {

constexpr int32_t kLayoutBoundsFlags = 2220;
constexpr int32_t kTrimLengthFilter = 172;
// Unit codes of the summary: drawing lengths, areas and volumes, and the
// display units they are shown in.
constexpr int32_t kUnitArea = 1;
constexpr int32_t kUnitVolume = 2;
// A shown unit's code is its drawing unit's code plus 256: 1 gives 257, 2 gives 258, and
// 0x20000000 gives 0x20000100.
constexpr int32_t kUnitAreaShown = 257;
constexpr int32_t kUnitVolumeShown = 258;
constexpr int32_t kUnitLength = 0x20000000;
constexpr int32_t kUnitLengthShown = 0x20000100;
constexpr int32_t kNoSecondUnit = 0xf0000;
// The trim length is shown in thousands of drawing units, with the factor
// as single precision gives 0.001.
constexpr double kTrimLengthScale = 0.0010000000474974513;

}  // namespace

// Returns a borrowed outline: the shape's own when rebuild is false, otherwise that of a fresh
// copy kept in layoutShape. A rebuild deletes the previous copy, so outlines handed out by earlier
// rebuilds are no longer valid. Null without a shape or when copying fails.
Part* ZoneObj::LayoutOutline(bool rebuild)
{
    if (!shape)
        return nullptr;
    if (!rebuild)
        return shape->outline;
    delete layoutShape;
    layoutShape = shape->CloneForLayout();
    return layoutShape ? layoutShape->outline : nullptr;
}

// Runs the stages whose bits are missing from updateFlags and sets each bit afterwards, so a
// repeated call with all bits set does nothing. To redo a stage, its bit has to be cleared first.
void ZoneObj::UpdateLayout(int32_t quick)
{
    if (!(updateFlags & OutlineBounds)) {
        if (shape && shape->outline) {
            Box2D box;
            shape->outline->GetBounds(box, kLayoutBoundsFlags);
        }
        updateFlags |= OutlineBounds;
    }
    // Returning here leaves the grid, tile and trim bits as they are, so those stages remain due
    // until a definition, grid and components exist.
    if (!definition || definition->kind == 0 || !grid || !components)
        return;
    if (!(updateFlags & GridLaidOut)) {
        LayoutGrid(quick);
        updateFlags |= GridLaidOut;
    }
    // Both needs are read before any bit is set, so one Layout call serves both: with only trims
    // due it gets 0, 0, 1.
    const bool tilesDue = !(updateFlags & TilesPlaced);
    const bool trimsDue = !(updateFlags & TrimsPlaced);
    if (!tilesDue && !trimsDue)
        return;
    if (trimsDue)
        grid->SetOutline(LayoutOutline(true));
    components->Layout(tilesDue ? 1 : 0, 0, trimsDue ? 1 : 0);
    if (tilesDue)
        updateFlags |= TilesPlaced;
    if (trimsDue)
        updateFlags |= TrimsPlaced;
}

// Lays out the grid from a new copy of the outline. A quick run stops after the grid lines; a full
// one goes on to cells, runs and components.
void ZoneObj::LayoutGrid(int32_t quick)
{
    if (!grid || !components)
        return;
    Part* outline = LayoutOutline(true);
    if (!outline)
        return;
    // The grid works on a second, temporary copy, which is deleted at the end of both quick and
    // full runs; nothing may keep a pointer to it.
    Part* q = outline->Clone(0);
    if (!q)
        return;
    grid->BuildGridLines(q, quick != 0);
    if (!quick) {
        Box2D box;
        q->GetBounds(box, kLayoutBoundsFlags);
        // Cells are marked up to the upper corner of the bounds before they are classified, and
        // runs are built after that; keep this order.
        grid->MarkCells(box.Max());
        grid->ClassifyCells(*q);
        grid->BuildRuns(*q);
        components->Layout(1, 1, 1);
    }
    delete q;
}

// Changes the shape's own outline in place, not the layout copy. It leaves updateFlags alone, so
// it does not by itself make a new layout due.
void ZoneObj::GridizeOutline(double tolerance)
{
    if (!shape || !shape->outline || !grid)
        return;
    grid->AlignOutline(*shape->outline, tolerance, true);
    grid->PartToZone(*shape->outline);
    shape->outline->Invalidate(true, true, true);
}

// Appends to both lists without clearing them and returns the number added by this call: 3 first
// and 2 second markers give 5, whatever the lists held before.
int32_t ZoneObj::MarkerPoints3D(DynArray<Point3D>& first, DynArray<Point3D>& second) const
{
    if (!grid)
        return 0;
    int32_t n = 0;
    for (int32_t i = 0; i < grid->firstMarkerPoints.Count(); ++i, ++n)
        first.InsertAt(ZonePlaneToWorld(*this, grid->firstMarkerPoints.At(i), 0), -1);
    for (int32_t i = 0; i < grid->secondMarkerPoints.Count(); ++i, ++n)
        second.InsertAt(ZonePlaneToWorld(*this, grid->secondMarkerPoints.At(i), 0), -1);
    return n;
}

// Keeps the order and count of the points, so an index into the result is also valid for the
// source list; the point commands rely on this.
DynArray<Point3D> ZoneObj::PlanePointsTo3D(DynArray<Point2D>& points, double height) const
{
    DynArray<Point3D> list;
    for (int32_t i = 0; i < points.Count(); ++i)
        list.InsertAt(ZonePlaneToWorld(*this, points.At(i), height), -1);
    return list;
}

// Builds lines that start with a line break. Without an outline the area counts as 0, and without
// a definition both heights do, so the volume lines still appear, with zeros.
VokText ZoneObj::SummaryText() const
{
    SetupInfo& setup = VokDatabase::Get()->setup;
    Part* outline = shape ? shape->outline : nullptr;
    const double area = outline ? outline->GetArea() : 0;
    const VokText fmt = setup.GetValueFormat(0, false);
    // The number format from the setup is spliced in between the text fields, so it must take
    // exactly one double, or the arguments after it would no longer match.
    VokText formatA(u"\n%s %s = ");
    formatA += fmt;
    formatA += u" %s";
    VokText formatB(u"\n%s = ");
    formatB += fmt;
    formatB += u" %s";
    const double h1 = definition ? definition->height1 : 0;
    const double h2 = definition ? definition->height2 : 0;

    VokText text, line;
    const VokText volumeUnit = setup.GetUnitText(kUnitVolumeShown, kNoSecondUnit);
    const struct
    {
        // With an area of 10 and heights of 3 and 0.5, the three volumes are 35, 30 and 5 before
        // conversion.
        int32_t label;
        double volume;
    } volumes[] = {{5954, (h1 + h2) * area}, {5819, area * h1}, {8498, area * h2}};
    for (const auto& v : volumes) {
        line.Format(formatA.CStr(), TextHolder::GetText(v.label), TextHolder::GetText(8107),
                    setup.ConvertUnits(v.volume, kUnitVolume, kUnitVolumeShown), volumeUnit.CStr());
        text += line;
    }
    // Kinds other than 1 and 2 get the volumes alone, without area, heights, grid, component or
    // trim lines.
    if (!definition || (definition->kind != 1 && definition->kind != 2))
        return text;
    const VokText areaUnit = setup.GetUnitText(kUnitAreaShown, kNoSecondUnit);
    line.Format(formatA.CStr(), TextHolder::GetText(5819), TextHolder::GetText(1235),
                setup.ConvertUnits(area, kUnitArea, kUnitAreaShown), areaUnit.CStr());
    text += line;
    const VokText lengthUnit = setup.GetUnitText(kUnitLengthShown, kNoSecondUnit);
    line.Format(formatB.CStr(), TextHolder::GetText(5819),
                setup.ConvertUnits(h1, kUnitLength, kUnitLengthShown), lengthUnit.CStr());
    text += line;
    line.Format(formatB.CStr(), TextHolder::GetText(8498),
                setup.ConvertUnits(h2, kUnitLength, kUnitLengthShown), lengthUnit.CStr());
    text += line;
    if (grid)
        text += grid->SummaryText();
    if (components)
        text += components->CountText();
    // Scaled by the factor directly instead of by ConvertUnits: a length of 12500 shows as about
    // 12.5.
    const double trim = outline ? outline->GetLength(kTrimLengthFilter) * kTrimLengthScale : 0;
    line.Format(formatB.CStr(), u"Trim Length", trim, lengthUnit.CStr());
    text += line;
    return text;
}
