/*
 * Answers questions about single islands for the cut order, and changes an island in two ways: a
 * new process code and a reversed cut. The functions keep no state between calls. Process codes
 * and tool names come from the Sections, while lengths, enclosure and crossings come from the
 * Island's own geometry calls. ToolCode builds on FirstNonNullTool and IsControlled on CutLength.
 */
#include "manufacture/nesting/NestIslands.h"

#include <cmath>
#include <memory>

#include "core/Box2D.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"
#include "geometry/flat/StitchCutInfo.h"

int32_t nestisland::ProcessCode(const Island& island)
{
    for (int32_t s = 0; s < island.sections.Count(); ++s) {
        const Section* section = island.sections.Items()[s];
        if (section && section->kerf != 0)
            return section->kerf;
    }
    return 0;
}

// Sections with 0 stay at 0: kerfs 0, 1, 2 set to 5 become 0, 5, 5. Setting 0 clears the marks, so
// a later call finds no Section to change.
void nestisland::SetProcessCode(Island& island, int32_t value)
{
    for (int32_t s = 0; s < island.sections.Count(); ++s) {
        Section* section = island.sections.Items()[s];
        if (section && section->kerf != 0)
            section->kerf = value;
    }
}

VokText nestisland::FirstNonNullTool(const Island& island)
{
    for (int32_t s = 0; s < island.sections.Count(); ++s) {
        Section* section = island.sections.Items()[s];
        if (section && section->toolNames.Count() > 0 && !section->ToolName(0).IsEmpty())
            return section->ToolName(0);
    }
    return VokText();
}

VokText nestisland::ToolCode(const Island& island)
{
    VokText code = FirstNonNullTool(island);
    if (code.Length() > 2)
        code.KeepRange(1, 2);
    return code;
}

double nestisland::CutLength(Island& island)
{
    if (island.cutSide == Island::Central)
        return 0;
    return island.GetLength(FilterProfile);
}

bool nestisland::IsControlled(Island& island)
{
    const StitchCutInfo* control = island.stitchCut;
    if (!control || !(std::fabs(control->stitchLength) > Def::LengthTolerance()))
        return false;
    if (control->atEnds)
        return true;
    if (!control->bySpacing)
        return control->count > 0;
    // Spaced stitches need a cut longer than one spacing: 100 on a cut of 80 gives false, on 250
    // true. A Central island has cut length 0, so a positive spacing gives false there.
    return control->spacing < CutLength(island);
}

bool nestisland::Contains(Island& island, Island& other)
{
    if (&island == &other)
        return false;
    // The enclosure test reads a contour in its natural direction: an
    // outline turned for cutting is tested through a copy turned back.
    if (island.IsWrongDirection()) {
        // Reverse changes the island it is called on, so a copy is turned and the caller's island
        // keeps its direction. A failed clone counts as not contained.
        std::unique_ptr<Island> turned(Island::Clone(island));
        if (!turned)
            return false;
        turned->Reverse(1);
        return turned->Encloses(other, true, FilterContains, false);
    }
    return island.Encloses(other, true, FilterContains, false);
}

bool nestisland::Crosses(Island& island, Island& other)
{
    if (&island == &other)
        return false;
    Box2D a, b;
    island.GetBounds(a, FilterProfile);
    other.GetBounds(b, FilterProfile);
    if (!a.Overlaps(b))
        return false;
    return island.IntersectsIsland(other, 0, nullptr, nullptr, nullptr, nullptr, 1);
}

double nestisland::FindNearestStart(Island& island, const Point2D& point, ElementCursor& out)
{
    return island.NearestCorner(point, out);
}

Point2D nestisland::StartPoint(Island& island, int32_t filter)
{
    Point2D p;
    island.GetStartPoint(p, filter);
    return Point2D(p.X(), p.Y());
}

Point2D nestisland::EndPoint(Island& island, int32_t filter)
{
    Point2D p;
    island.GetEndPoint(p, filter);
    return Point2D(p.X(), p.Y());
}

void nestisland::ReverseCut(Island& island)
{
    island.Reverse(1);
}

bool nestisland::SamePoint(const Point2D& a, const Point2D& b, double tolerance)
{
    // The axes are tested separately and the limit is included: with tolerance 1, (0,0) and (1,1)
    // match although they are about 1.41 apart.
    return std::fabs(a.X() - b.X()) <= tolerance && std::fabs(a.Y() - b.Y()) <= tolerance;
}
