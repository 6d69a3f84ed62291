// Island cutting of the NC writer: tool choice, passes, the walk over the
// island's sections and the moves with their statistics.
#include <cmath>
#include <new>

#include "database/VokDatabase.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/TextDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Nest.h"
#include "geometry/flat/Section.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/machines/ToolInfo.h"
#include "manufacture/nc/LibraryHandle.h"
#include "manufacture/nc/NCWriter.h"
#include "manufacture/sheets/SheetArchive.h"
#include "manufacture/sheets/ToolWork.h"

namespace {

const int32_t kWalkFilter = 0xAC;

// Gives 0 for a missing machine or tool; the callers test for 0 or less to fall back on another
// value.
double NciToolValue(MachineInfo* machine, int32_t index, const char16_t* item)
{
    double value = 0;
    ToolInfo* tool = machine && index >= 0 ? machine->ToolAt(index) : nullptr;
    if (tool)
        tool->GetItem(item, value);
    return value;
}

// The first tool name decides for the whole section; a missing section or an empty list gives an
// empty name.
VokText NciSectionTool(Section* section)
{
    return section && section->toolNames.Count() > 0 ? VokText(section->ToolName(0)) : VokText(u"");
}

// Leaves s and e on the first element that passes. After a false result they point past the end
// and must not be used.
bool NciFirstElement(Island* island, int32_t& s, int32_t& e)
{
    for (s = 0; s < island->Count(); ++s) {
        Section* section = island->SectionAt(s);
        for (e = 0; section && e < section->Count(); ++e)
            if (section->ElementAt(e) && island->Passes(s, e, kWalkFilter))
                return true;
    }
    return false;
}

bool NciImperial()
{
    VokDatabase* db = VokDatabase::Get();
    return db && db->setup.IsImperial();
}

} // namespace

// The shift that brings the sheet's origin corner onto the same corner of the table. With corner
// 3, a table 3000 wide and a sheet that ends at 2500, x moves by 500; with the bottom left corner
// the table size plays no part. WriteIsland applies it before cutting and takes it back
// afterwards.
Point2D NCWriter::OriginOffset()
{
    if (!sheet || !sheet->sheetPart || !machine)
        return Point2D(0, 0);
    Box2D b;
    sheet->sheetPart->GetBounds(b, kWalkFilter);
    const double w = machine->tableWidth;
    const double h = machine->tableHeight;
    switch (machine->originCorner) {
    case 1: return Point2D(-b.MinX(), h - b.MaxY());
    case 2: return Point2D(w - b.MaxX(), -b.MinY());
    case 3: return Point2D(w - b.MaxX(), h - b.MaxY());
    default: return Point2D(-b.MinX(), -b.MinY());
    }
}

// Lets the plug-in replace a point by its own idea of the position, so that the next distance is
// measured from there. Inside a repeated part nothing is sent, and the point is used as it is.
Point2D NCWriter::MapPosition(const Point2D& point)
{
    if (subroutineNumber != -1 || !plugin)
        return point;
    double x = point.X(), y = point.Y();
    plugin->PPLPos(&x, &y);
    return Point2D(x, y);
}

// The list owns its entries. An equal problem is dropped, so many islands lacking one tool give
// one entry.
void NCWriter::AddToolProblem(const char16_t* problem)
{
    ToolProblem* entry = new (std::nothrow) ToolProblem(sheet ? sheet->materialIndex : 0, sheet ? sheet->gaugeIndex : 0,
                                                        problem, machine ? machine->name.CStr() : u"");
    if (!entry)
        return;
    for (int32_t i = 0; i < toolProblems.Count(); ++i)
        if (toolProblems.Items()[i] && toolProblems.Items()[i]->SameAs(*entry)) {
            delete entry;
            return;
        }
    toolProblems.InsertAt(entry, -1);
}

// Sets currentToolName and currentToolIndex together, and the times, feeds and statistics rely on
// both. A null section searches again for the current name. If no tool is found the index becomes
// -1, the name stays as asked for and the problem is noted.
ToolInfo* NCWriter::SelectSectionTool(Section* section)
{
    if (section)
        currentToolName = NciSectionTool(section);
    currentToolIndex = machine ? machine->FindTool(currentToolName.CStr(), false) : -1;
    // The second kind of search runs when the first finds nothing, so a hit of the first kind has
    // priority.
    if (currentToolIndex < 0 && machine)
        currentToolIndex = machine->FindTool(currentToolName.CStr(), true);
    ToolInfo* tool = machine && currentToolIndex >= 0 ? machine->ToolAt(currentToolIndex) : nullptr;
    if (!tool) {
        currentToolIndex = -1;
        AddToolProblem(u"No Tool");
        return nullptr;
    }
    // The tool's own code replaces the name from the section, so that later comparisons and
    // statistics use one spelling.
    currentToolName = tool->code;
    return tool;
}

// A lead length or overcut of 1000000 is a mark for a value to be taken from the tool. If none of
// the three carries it the island is left alone and the result is 0. The tool must have been
// selected before.
int32_t NCWriter::ApplyToolLeads(Island* island, ToolInfo* tool)
{
    if (!island || !tool)
        return 0;
    LeadsInfo copy;
    copy.Copy(island->leads);
    const double byTool = 1000000;
    if (copy.leadInLength != byTool && copy.leadOutLength != byTool && copy.overcut != byTool)
        return 0;
    island->SetLeads(copy, 0, tool);
    return 1;
}

// The tool's TI03 has priority; a value of 0 or less falls back to the feed of the machine.
double NCWriter::FeedRate()
{
    double feed = NciToolValue(machine, currentToolIndex, u"TI03");
    if (feed <= 0 && machine)
        feed = machine->feedRate;
    return feed;
}

// Books a cut under the current tool. The tool is selected each time, because a traverse in
// between switches the statistics to index -1. With a feed of 3000, a length of 1500 adds a time
// of 30; without a feed the distance counts but no time.
void NCWriter::CountCut(double length)
{
    if (!toolWork)
        return;
    if (!currentToolName.IsEmpty())
        toolWork->SelectOrAddTool(currentToolName.CStr());
    toolWork->AddDistance(length);
    const double feed = FeedRate();
    if (feed > 0)
        toolWork->AddTime(length * 60 / feed);
}

// Moves without cutting and returns the distance. In a repeated part the call is not sent but the
// distance still counts, so the statistics cover repeats as well.
double NCWriter::TraverseTo(double x, double y)
{
    const Point2D to(x, y);
    // Measured before currentPosition changes at the end.
    const double d = currentPosition.DistanceTo(to);
    if (subroutineNumber == -1)
        plugin->PPLTraverseTo(x, y);
    if (toolWork) {
        // Index -1 keeps the traverse out of the current tool's figures; its time uses the
        // machine's feed, not the tool's.
        toolWork->SelectIndex(-1);
        toolWork->AddDistance(d);
        toolWork->AddHits(1);
        if (machine && machine->feedRate != 0)
            toolWork->AddTime(d * 60 / machine->feedRate);
    }
    currentPosition = MapPosition(to);
    return d;
}

double NCWriter::LineTo(double x, double y)
{
    if (subroutineNumber == -1)
        plugin->PPLLineTo(x, y);
    // The length is taken from the old position, so it must be read before the mapping below.
    const double length = currentPosition.DistanceTo(Point2D(x, y));
    CountCut(length);
    currentPosition = MapPosition(Point2D(x, y));
    return length;
}

double NCWriter::ArcAsChords(ArcDef& arc, double tolerance)
{
    if (moveSection && moveSection->type == Section::TypeLeadIn && moveIsland && moveIsland->leads.leadInKind != 6)
        tolerance *= 10;
    const double r = arc.radius;
    const double step = 0.5 * std::acos(r / (r + tolerance)) * 180 / 3.14159265358979323846;
    // With a very large radius the quotient can round to 1 and the step to 0, which would make the
    // loop endless; one line to the end replaces it. The negated test also catches a result that
    // is not a number.
    if (!(step > 0))
        return LineTo(arc.EndPoint().X(), arc.EndPoint().Y());
    const double before = CornerAngle(moveBefore, &arc);
    const double after = CornerAngle(&arc, moveAfter);
    double from = arc.startAngle, to = arc.endAngle;
    // Unrolls the angles so that they run one way: an anticlockwise arc from 350 to 10 becomes 350
    // to 370, a clockwise one from 10 to 350 becomes 370 to 350. Equal angles give a full turn.
    if (!arc.clockwise && from >= to)
        to += 360;
    if (arc.clockwise && to >= from)
        from += 360;
    double length = 0;
    int32_t made = 0;
    for (double a = arc.clockwise ? from - step : from + step; arc.clockwise ? a > to : a < to;
         a += arc.clockwise ? -step : step) {
        // The first chord meets the previous element at before, the second has step at both ends.
        // Later chords have the same pair as the second, so it is not sent again.
        double turns[2] = {made == 0 ? before : step, step};
        if (made < 2)
            plugin->CallTwoDoubles("PPLSlowCorner", turns[0], turns[1]);
        const double rad = a * 3.14159265358979323846 / 180;
        length += LineTo(arc.centreX + r * std::cos(rad), arc.centreY + r * std::sin(rad));
        ++made;
    }
    // The last line goes to the exact end point instead of a computed angle, so rounding in the
    // loop does not add up, and its far end turns by after.
    double last[2] = {step, after};
    plugin->CallTwoDoubles("PPLSlowCorner", last[0], last[1]);
    length += LineTo(arc.EndPoint().X(), arc.EndPoint().Y());
    return length;
}

// Writes an arc, with a short line at either end where the kerf side changes. It relies on
// moveSection, moveIsland and the neighbours set by WriteIslandPass. An arc too small for the
// output returns 0 without moving, and the next move then starts from the old position.
double NCWriter::ArcTo(Def* element)
{
    ArcDef* source = dynamic_cast<ArcDef*>(element);
    if (!source)
        return 0;
    const bool imperial = NciImperial();
    if (machine && machine->decimalPlaces < 0)
        machine->decimalPlaces = imperial ? 2 : 1;
    const int32_t places = machine ? machine->decimalPlaces : 1;
    const double unitFactor = machine && machine->ownUnits
                                  ? (machine->inchUnits && !imperial ? 1 / 25.4 : (!machine->inchUnits && imperial ? 25.4 : 1))
                                  : 1;
    const double scale = machine ? machine->outputScale : 1;
    // Two units of the last decimal: 0.02 with one decimal place. Radius and length are compared
    // after unit factor and scale, in the numbers the program will contain.
    const double smallest = 2 * std::pow(10.0, -(places + 1));
    if (smallest > source->radius * unitFactor * scale || smallest > source->Length() * unitFactor * scale)
        return 0;
    ArcDef arc(*source);
    // Length of a transition line, in the unit of the database.
    const double e = imperial ? 0.05 : 1.0;
    double length = 0;
    bool startLine = false, endLine = false;
    Point2D startLineEnd, endLineStart;
    if (machine && !machine->noTransitionLines) {
        const int32_t side = moveSection ? moveSection->kerf : 0;
        // Both contacts are tested before the arc is shortened, because its start and end points
        // move below.
        const bool meetsBefore = moveBefore && moveBefore->EndPoint().DistanceTo(arc.StartPoint()) < 1e-6;
        const bool meetsAfter = moveAfter && moveAfter->StartPoint().DistanceTo(arc.EndPoint()) < 1e-6;
        const double sweep = arc.Sweep() * 3.14159265358979323846 / 180;
        const double dir = arc.clockwise ? -1 : 1;
        // A line is needed unless the side stays the same and the elements touch; without a kerf
        // side they need not touch. With radius 10 and e = 1 the arc loses about 5.73 degrees at
        // its start.
        if (!(side == moveBeforeKerf && (meetsBefore || side == 0)) && arc.Length() > e) {
            const double a = arc.startAngle + dir * (e / arc.radius) * 180 / 3.14159265358979323846;
            startLine = true;
            startLineEnd = arc.PointAtAngle(a);
            arc.startAngle = a;
        }
        // Tests the length left after the start line: of an arc of 1.5 that line takes 1, and the
        // remaining 0.5 gets no second one.
        if (!(side == moveAfterKerf && (meetsAfter || side == 0)) && arc.Length() > e) {
            const double a = arc.endAngle - dir * (e / arc.radius) * 180 / 3.14159265358979323846;
            endLine = true;
            endLineStart = arc.PointAtAngle(a);
            arc.endAngle = a;
        }
        (void)sweep;
    }
    if (startLine)
        length += LineTo(startLineEnd.X(), startLineEnd.Y());
    // The lines may have used up the arc; a remainder below one output unit is not sent.
    const bool remains = arc.Length() >= std::pow(10.0, -(places + 1));
    if (remains) {
        const bool chordsWanted = moveSection && moveSection->type == Section::TypeLeadIn && moveIsland &&
                                  moveIsland->leads.leadInArcsAsLines;
        // Besides lead-ins wanted as lines, radii above 1200 inches or 30000 mm are written as
        // chords.
        if (chordsWanted || arc.radius > (imperial ? 1200 : 30000)) {
            length += ArcAsChords(arc, std::pow(10.0, -(places + 1)));
        } else {
            const Point2D end = arc.EndPoint();
            if (subroutineNumber == -1) {
                if (arc.clockwise)
                    plugin->PPLClockwiseArcTo(end.X(), end.Y(), arc.centreX, arc.centreY);
                else
                    plugin->PPLAnticlockwiseArcTo(end.X(), end.Y(), arc.centreX, arc.centreY);
            }
            const double l = arc.Length();
            CountCut(l);
            length += l;
            currentPosition = MapPosition(end);
        }
    }
    // The end comes from source, because the copy was shortened.
    if (endLine)
        length += LineTo(source->EndPoint().X(), source->EndPoint().Y());
    return length;
}

// Writes a closed circle, which starts and ends at the same point. One below the output resolution
// returns 0 and leaves the position alone.
double NCWriter::CircleTo(Def* element)
{
    CircleDef* circle = dynamic_cast<CircleDef*>(element);
    if (!circle)
        return 0;
    const int32_t places = machine && machine->decimalPlaces >= 0 ? machine->decimalPlaces : 1;
    const double length = circle->Length();
    if (std::pow(10.0, -(places + 1)) > circle->radius * (machine ? machine->outputScale : 1) ||
        std::pow(10.0, -(places + 1)) > length)
        return 0;
    const Point2D start = circle->StartPoint();
    const Point2D centre(circle->centreX, circle->centreY);
    // Transition lines where the kerf side changes, as for an arc: what is
    // left of the circle is then an arc.
    if (machine && !machine->noTransitionLines) {
        const double e = NciImperial() ? 0.05 : 1.0;
        const int32_t side = moveSection ? moveSection->kerf : 0;
        const bool meetsBefore = moveBefore && moveBefore->EndPoint().DistanceTo(start) < 1e-6;
        const bool meetsAfter = moveAfter && moveAfter->StartPoint().DistanceTo(start) < 1e-6;
        const bool atStart = !(side == moveBeforeKerf && (meetsBefore || side == 0));
        const bool atEnd = !(side == moveAfterKerf && (meetsAfter || side == 0));
        // Both lines and some arc between them must fit, hence twice e.
        if ((atStart || atEnd) && length > 2 * e) {
            const double dir = circle->clockwise ? -1 : 1;
            const double step = (e / circle->radius) * 180 / 3.14159265358979323846;
            // With radius 10 and e = 1 a step is about 5.73 degrees: lines at both ends leave an
            // arc of about 348.54. dir turns the signs for a clockwise circle.
            const double from = circle->startAngle + (atStart ? dir * step : 0);
            const double to = circle->startAngle + dir * (360 - (atEnd ? step : 0));
            ArcDef rest(centre.X(), centre.Y(), circle->radius, from, to, circle->clockwise);
            double written = 0;
            if (atStart)
                written += LineTo(rest.StartPoint().X(), rest.StartPoint().Y());
            const Point2D end = rest.EndPoint();
            if (subroutineNumber == -1) {
                if (circle->clockwise)
                    plugin->PPLClockwiseArcTo(end.X(), end.Y(), centre.X(), centre.Y());
                else
                    plugin->PPLAnticlockwiseArcTo(end.X(), end.Y(), centre.X(), centre.Y());
            }
            // Computed from the radius and the steps taken off, so the arc and the lines are
            // booked separately.
            const double arcLength = circle->radius * (360 - (atStart ? step : 0) - (atEnd ? step : 0)) *
                                     3.14159265358979323846 / 180;
            CountCut(arcLength);
            written += arcLength;
            currentPosition = MapPosition(end);
            if (atEnd)
                written += LineTo(start.X(), start.Y());
            return written;
        }
    }
    if (subroutineNumber == -1) {
        if (machine && machine->fullCircles) {
            if (circle->clockwise)
                plugin->PPLClockwiseCircle(centre.X(), centre.Y());
            else
                plugin->PPLAnticlockwiseCircle(centre.X(), centre.Y());
        } else {
            // An arc that ends where it starts does not tell a full circle from no move, so the
            // circle goes out as two halves. With centre (10, 5) and start (15, 5) they meet at
            // (5, 5).
            const Point2D opposite(2 * centre.X() - start.X(), 2 * centre.Y() - start.Y());
            if (circle->clockwise) {
                plugin->PPLClockwiseArcTo(opposite.X(), opposite.Y(), centre.X(), centre.Y());
                plugin->PPLClockwiseArcTo(start.X(), start.Y(), centre.X(), centre.Y());
            } else {
                plugin->PPLAnticlockwiseArcTo(opposite.X(), opposite.Y(), centre.X(), centre.Y());
                plugin->PPLAnticlockwiseArcTo(start.X(), start.Y(), centre.X(), centre.Y());
            }
        }
    }
    // Booked once, whichever form was sent.
    CountCut(length);
    currentPosition = MapPosition(start);
    return length;
}

// Lowers the tool, counts a hit and returns the time from the tool's items. An NT0 tool does not
// cut: no call is sent and nothing is counted.
double NCWriter::ToolLowerTime()
{
    ToolInfo* tool = machine && currentToolIndex >= 0 ? machine->ToolAt(currentToolIndex) : nullptr;
    if (!tool || tool->code.EqualsNoCase(u"NT0"))
        return 0;
    if (toolWork) {
        toolWork->SelectOrAddTool(currentToolName.CStr());
        toolWork->AddHits(1);
    }
    double sum = 0, v = 0;
    if (!tool->name.EqualsNoCase(lastSelectedToolName.CStr()) && tool->GetItem(u"TI24", v))
        sum += v;
    // The call stands first in the condition, so the tool is lowered whether or not TI32 is
    // present; its answer decides if that time counts.
    if (plugin->PPLToolLower() != 0 && tool->GetItem(u"TI32", v))
        sum += v;
    if (tool->GetItem(u"TI27", v))
        sum += v;
    if (tool->GetItem(u"TI25", v))
        sum += v;
    if (toolWork)
        toolWork->AddTime(sum);
    return sum;
}

// Books time alone; the pierce itself is sent by the callers. A tool without TI07 costs nothing.
double NCWriter::PierceTime()
{
    ToolInfo* tool = machine && currentToolIndex >= 0 ? machine->ToolAt(currentToolIndex) : nullptr;
    double t = 0;
    if (!tool || tool->code.EqualsNoCase(u"NT0") || !tool->GetItem(u"TI07", t))
        return 0;
    if (toolWork) {
        toolWork->SelectOrAddTool(currentToolName.CStr());
        toolWork->AddTime(t);
    }
    return t;
}

// The counterpart of ToolLowerTime. It must run while the old tool is still current, because it
// reads and books by currentToolIndex and currentToolName.
double NCWriter::ToolRaiseTime()
{
    ToolInfo* tool = machine && currentToolIndex >= 0 ? machine->ToolAt(currentToolIndex) : nullptr;
    if (!tool || tool->code.EqualsNoCase(u"NT0"))
        return 0;
    double sum = 0, v = 0;
    if (tool->GetItem(u"TI28", v))
        sum += v;
    // As with lowering, the call comes first so that it is made in each case.
    if (plugin->PPLToolRaise() != 0 && tool->GetItem(u"TI33", v))
        sum += v;
    if (toolWork) {
        toolWork->SelectOrAddTool(currentToolName.CStr());
        toolWork->AddTime(sum);
    }
    return sum;
}

// Handles an island that is a single point for the tool, from the way there to raising it again.
// The way is booked as a traverse at the machine's feed.
double NCWriter::PierceAt(const Point2D& point)
{
    const double d = currentPosition.DistanceTo(point);
    if (subroutineNumber == -1)
        plugin->PPLPierce(point.X(), point.Y());
    if (toolWork) {
        toolWork->SelectIndex(-1);
        toolWork->AddDistance(d);
        toolWork->AddHits(1);
        if (machine && machine->feedRate != 0)
            toolWork->AddTime(d * 60 / machine->feedRate);
    }
    ToolLowerTime();
    double counted = d;
    // A positive TI23 takes the place of the pierce time and lengthens the cut instead: a way of
    // 100 and a TI23 of 2 give 114.
    const double extra = NciToolValue(machine, currentToolIndex, u"TI23");
    if (extra > 0)
        counted += 7 * extra;
    else
        PierceTime();
    ToolRaiseTime();
    CountCut(counted);
    currentPosition = MapPosition(point);
    return counted;
}

// With feature19 texts go in pairs: the first is sent and remembered in pendingText, the second
// causes the traverse and the count. Without it each text stands alone, and an empty one is
// skipped.
double NCWriter::WriteText(TextDef* text)
{
    if (!text || (!feature19 && text->text.IsEmpty()))
        return 0;
    // A size set in the tool has priority over the height of the text.
    double size = NciToolValue(machine, currentToolIndex, u"TI22");
    if (size == 0)
        size = text->height;
    Point2D p = text->StartPoint();
    Point2D q = text->EndPoint();
    const int32_t capability = plugin->PPLTextCapability(currentToolName.CStr());
    // A negative capability exchanges start and end of a turned text; a text at angle 0 keeps
    // them.
    if (capability < 0 && text->angle != 0) {
        Point2D t = p;
        p = q;
        q = t;
    }
    const double length = p.DistanceTo(q);
    if (feature19 && pendingText.IsEmpty() && capability != 0) {
        // The first of a pair waits for its partner; the head marks both.
        pendingText = text->text;
        pendingPosition = p;
        if (subroutineNumber == -1)
            plugin->PPLText(text->text.CStr(), p.X(), p.Y(), size, text->angle, length);
        return 0;
    }
    if (feature19) {
        // The target lies midway between the two texts across the writing direction, and along it
        // at the start of the longer one. At angle 0, two characters at (20, 0) and five at (10,
        // 8) give (10, 4). Above 45 degrees of slope x and y change places.
        const bool fewer = pendingText.Length() < text->text.Length();
        Point2D target;
        if (std::fabs(std::sin(text->angle * 3.14159265358979323846 / 180)) > std::sin(3.14159265358979323846 / 4))
            target = Point2D((pendingPosition.X() + p.X()) / 2, fewer ? p.Y() : pendingPosition.Y());
        else
            target = Point2D(fewer ? p.X() : pendingPosition.X(), (pendingPosition.Y() + p.Y()) / 2);
        TraverseTo(target.X(), target.Y());
        pendingPosition = target;
    } else {
        TraverseTo(p.X(), p.Y());
    }
    if (subroutineNumber == -1)
        plugin->PPLText(text->text.CStr(), p.X(), p.Y(), size, text->angle, length);
    const double marked = text->Length();
    CountCut(marked);
    currentPosition = MapPosition(currentPosition);
    // Emptied so that the next text opens a new pair.
    pendingText = VokText(u"");
    return marked;
}

// Shifts the home point so that it lies to the first cut as the home corner of the nest's box
// does. With home (0, 0), a box from (20, 30) and a first start at (50, 30), home becomes (30, 0).
// Returns 0 and leaves point alone in a batch, for a fixed home or without elements to cut.
int32_t NCWriter::StartFromCutOrder(Point2D& point)
{
    if (batch || !machine || machine->homeAtSheetCorner || !nest)
        return 0;
    Box2D all;
    bool any = false;
    Point2D start;
    for (int32_t p = 0; p < nest->GetCount(); ++p) {
        Part* part = nest->PartAt(p);
        for (int32_t i = 0; part && i < part->Count(); ++i) {
            Island* island = part->IslandAt(i);
            int32_t fs = 0, fe = 0;
            // Islands without a passing element are left out, so that they neither give the start
            // nor widen the box.
            if (!island || !NciFirstElement(island, fs, fe))
                continue;
            Box2D b;
            island->GetBounds(b, kWalkFilter);
            // The first box is taken as it is; joining it to the default box could draw in a point
            // that no part covers.
            if (!any) {
                all = b;
                start = island->SectionAt(fs)->ElementAt(fe)->StartPoint();
                any = true;
            } else {
                all = Box2D(std::fmin(all.MinX(), b.MinX()), std::fmin(all.MinY(), b.MinY()),
                            std::fmax(all.MaxX(), b.MaxX()), std::fmax(all.MaxY(), b.MaxY()));
            }
        }
    }
    if (!any)
        return 0;
    Point2D corner = all.Min();
    if (machine->homeCorner == 1)
        corner = Point2D(all.MinX(), all.MaxY());
    else if (machine->homeCorner == 2)
        corner = Point2D(all.MaxX(), all.MinY());
    else if (machine->homeCorner == 3)
        corner = all.Max();
    point = Point2D(point.X() + start.X() - corner.X(), point.Y() + start.Y() - corner.Y());
    return 1;
}

// The turn between two elements, from 0 for straight on to 180 for a reversal. From 10 to 350
// degrees the difference is 340, which gives 20. A missing neighbour gives 2147483647, well
// outside that range.
double NCWriter::CornerAngle(Def* before, Def* after)
{
    if (!before || !after)
        return 2147483647.0;
    double d = std::fmod(std::fmod(after->StartDirection() - before->EndDirection(), 360.0) + 360.0, 360.0);
    return d > 180 ? 360 - d : d;
}

// Walks once along the contour and sends its elements. WriteIsland has selected and lowered the
// tool and moved to the start before, and raises it afterwards. The index lists are built at the
// start, so nothing inside the loop may split or remove elements.
int32_t NCWriter::WriteIslandPass(int32_t* stop, Island* island)
{
    // The elements of the walk, in cutting order.
    DynArray<int32_t> sectionOf;
    DynArray<int32_t> indexOf;
    for (int32_t s = 0; s < island->Count(); ++s)
        for (int32_t e = 0; island->SectionAt(s) && e < island->SectionAt(s)->Count(); ++e)
            if (island->SectionAt(s)->ElementAt(e) && island->Passes(s, e, kWalkFilter)) {
                sectionOf.InsertAt(s, -1);
                indexOf.InsertAt(e, -1);
            }
    const int32_t elements = sectionOf.Count();
    if (elements == 0)
        return 1;
    // The island neither starts nor ends with a stitch.
    for (int32_t s : {sectionOf.At(0), sectionOf.At(elements - 1)})
        if (Section* section = island->SectionAt(s))
            if (NciSectionTool(section).EqualsNoCase(u"NT3"))
                section->ToolName(0) = VokText(u"NT0");
    Box2D box;
    // The contour may have been reshaped since the last measurement, so the cached box is dropped.
    island->ClearBoxCache(0);
    island->GetBounds(box, kWalkFilter);
    Point2D start = island->SectionAt(sectionOf.At(0))->ElementAt(indexOf.At(0))->StartPoint();
    // The reported start is the first element that is really cut; if there is none, the first of
    // the walk remains.
    for (int32_t i = 0; i < elements; ++i) {
        VokText tool = NciSectionTool(island->SectionAt(sectionOf.At(i)));
        if (!tool.EqualsNoCase(u"NT0") && !tool.EqualsNoCase(u"NT3")) {
            start = island->SectionAt(sectionOf.At(i))->ElementAt(indexOf.At(i))->StartPoint();
            break;
        }
    }
    plugin->PPLIslandStart(start.X(), start.Y(), box.Width(), box.Height());
    auto elementAt = [&](int32_t i) {
        return island->SectionAt(sectionOf.At(i))->ElementAt(indexOf.At(i));
    };
    // State carried from section to section: the last bevel sent, whether the current section is
    // left out, and the last section written with its tool code.
    int32_t bevel = 0;
    bool skipping = false;
    int32_t writtenSection = -1;
    VokText previousCode;
    for (int32_t i = 0; i < elements && !*stop; ++i) {
        Section* section = island->SectionAt(sectionOf.At(i));
        const bool firstInSection = i == 0 || sectionOf.At(i - 1) != sectionOf.At(i);
        const bool lastInSection = i == elements - 1 || sectionOf.At(i + 1) != sectionOf.At(i);
        const VokText code = NciSectionTool(section);
        if (firstInSection) {
            // Decided at the first element and kept for the whole section. previousCode belongs to
            // the last written section, so skipped ones do not count as a tool change.
            skipping = ToolDisabled(code) || IsNoToolCode(code) || code.EqualsNoCase(u"NT0") ||
                       StitchUnsupported(previousCode, code);
            if (!skipping) {
                if (writtenSection >= 0 && sectionOf.At(i) != sectionOf.At(0) &&
                    ToolChangeNeeded(previousCode, code, section)) {
                    // The order matters: the old tool is raised and booked while it is still
                    // current, the way is made without a tool, and SelectSectionTool sets the new
                    // name before PPLToolSelect sends it.
                    ToolRaiseTime();
                    plugin->PPLToolDeselect();
                    const Point2D at = elementAt(i)->StartPoint();
                    TraverseTo(at.X(), at.Y());
                    SelectSectionTool(section);
                    plugin->PPLToolSelect(currentToolName.CStr());
                    lastSelectedToolName = currentToolName;
                    ToolLowerTime();
                }
                writtenSection = sectionOf.At(i);
                previousCode = code;
                // A central cut or a machine that has allowed for the kerf already gets side 0;
                // the section's own side goes along as the third value.
                const int32_t kerf =
                    island->cutSide == Island::Central || (machine && machine->preKerfed) ? 0 : section->kerf;
                plugin->PPLSetKerf(kerf, island->cutSide, section->kerf);
                double sectionLength = 0;
                for (int32_t e = 0; e < section->Count(); ++e)
                    if (section->ElementAt(e))
                        sectionLength += section->ElementAt(e)->Length();
                if (section->type == Section::TypeLeadIn)
                    plugin->PPLLeadInStart(island->leads.leadInKind, sectionLength);
                else if (section->type == Section::TypeLeadOut)
                    plugin->PPLLeadOutStart(island->leads.leadOutKind, sectionLength);
                // Sent on a change alone. bevel starts at 0, so an island without bevels sends
                // none.
                if (section->GetBevel() != bevel) {
                    bevel = section->GetBevel();
                    plugin->PPLSetBevel(bevel);
                }
            }
        }
        if (skipping)
            continue;
        Def* element = elementAt(i);
        // The turns at the element's ends, round the closed contour.
        double turns[2] = {CornerAngle(elements > 1 ? elementAt((i + elements - 1) % elements) : nullptr, element),
                           CornerAngle(element, elements > 1 ? elementAt((i + 1) % elements) : nullptr)};
        // Comes before the move, because the height points lie at element starts.
        HeightCallsAt(island, sectionOf.At(i), indexOf.At(i));
        plugin->CallTwoDoubles("PPLSlowCorner", turns[0], turns[1]);
        // Unlike the turns above, these neighbours do not wrap round: the first element has none
        // before it and the last none after it, with kerf side 0. ArcTo, CircleTo and ArcAsChords
        // read them, so they must be set before the switch.
        moveBefore = i > 0 ? elementAt(i - 1) : nullptr;
        moveAfter = i + 1 < elements ? elementAt(i + 1) : nullptr;
        moveBeforeKerf = i > 0 ? island->SectionAt(sectionOf.At(i - 1))->kerf : 0;
        moveAfterKerf = i + 1 < elements ? island->SectionAt(sectionOf.At(i + 1))->kerf : 0;
        moveSection = section;
        moveIsland = island;
        switch (element->kind) {
        case Def::KindLine: {
            const Point2D end = element->EndPoint();
            LineTo(end.X(), end.Y());
            break;
        }
        case Def::KindArc: ArcTo(element); break;
        case Def::KindCircle: CircleTo(element); break;
        case Def::KindText: WriteText(dynamic_cast<TextDef*>(element)); break;
        case Def::KindPierce:
            // A pierce point counts when it is the whole contour; among other elements it is
            // passed over.
            if (elements == 1)
                PierceAt(element->StartPoint());
            break;
        default: break;
        }
        if (lastInSection) {
            if (section->type == Section::TypeLeadIn)
                plugin->PPLLeadInEnd();
            else if (section->IsLeadOut())
                plugin->PPLLeadOutEnd();
        }
    }
    return 1;
}

// Takes one island from its preparation to the last pass. Returns 0 when its tool is not found,
// and 1 otherwise, even if nothing was cut. The island is moved into table coordinates meanwhile,
// so each exit after the move has to call moveBack.
int32_t NCWriter::WriteIsland(int32_t* stop, Island* island, const VokText& partName, int32_t clearPlan)
{
    int32_t fs = 0, fe = 0;
    if (!island || !plugin)
        return 1;
    DropStitches(island);
    if (!NciFirstElement(island, fs, fe))
        return 1;
    const Point2D offset = OriginOffset();
    island->Move(offset);
    auto moveBack = [&]() { island->Move(Point2D(-offset.X(), -offset.Y())); };
    PlanHeightControl(island, clearPlan);
    RoundCorners(island);
    Vaporise(stop, island, partName);
    SmallHoleToMark(island);
    // Looked up again, because the preparation may have split or changed the elements and the
    // earlier indices no longer hold.
    if (!NciFirstElement(island, fs, fe)) {
        moveBack();
        return 1;
    }

    currentToolName = NciSectionTool(island->SectionAt(fs));
    // The tool is put away between islands when the next one needs another. At the start of a
    // program lastSelectedToolName is empty and nothing is deselected.
    if (!ToolDisabled(currentToolName) && !lastSelectedToolName.IsEmpty() &&
        ToolChangeNeeded(lastSelectedToolName, currentToolName, island->SectionAt(fs)))
        plugin->PPLToolDeselect();
    ToolInfo* tool = SelectSectionTool(island->SectionAt(fs));
    if (!tool) {
        moveBack();
        return 0;
    }
    if (toolWork && !currentToolName.IsEmpty())
        toolWork->SelectOrAddTool(currentToolName.CStr());
    // Needs the tool, and changes the leads, so the box is measured after it.
    ApplyToolLeads(island, tool);
    double minimum = 0;
    tool->GetItem(u"TI21", minimum);
    Box2D box;
    island->ClearBoxCache(0);
    island->GetBounds(box, kWalkFilter);
    // A pre-kerfed inner contour is smaller than its hole by the kerf, so half of it is added on
    // each side for the size tests: 20 x 20 with a kerf of 4 counts as 24 x 24.
    if (machine->preKerfed && island->cutSide == Island::Inner) {
        double kerf = 0;
        tool->GetItem(u"TI04", kerf);
        if (box.Width() > kerf && box.Height() > kerf)
            box = Box2D(box.MinX() - kerf / 2, box.MinY() - kerf / 2, box.MaxX() + kerf / 2, box.MaxY() + kerf / 2);
    }
    // Both sides must be below the minimum: with 10, an island of 8 x 8 is left out and one of 8 x
    // 12 is cut.
    const bool skipped = box.IsPoint() || (box.Width() < minimum && box.Height() < minimum) ||
                         NciSectionTool(island->SectionAt(fs)).EqualsNoCase(u"NT0");
    if (!skipped) {
        int32_t more = 0;
        // The loop ends by its breaks. The pierce and drill branches leave more at 0, so they run
        // once.
        for (int32_t pass = 1;; ++pass) {
            const Point2D centre = box.Centre();
            double pierceSize = 0;
            plugin->CallDouble("PPLPierceSize", &pierceSize);
            const bool drill = currentToolName.Find(u"DT") == 1 || currentToolName.Find(u"TT") == 1;
            // The whole island fits inside the pierce hole, so one pierce at its centre replaces
            // the contour. A size of 0 does not get here.
            if (pierceSize > box.Width() && pierceSize > box.Height()) {
                subroutineNumber = PartStart(partBeingWritten ? *partBeingWritten : scratchPart, centre);
                partStarted = 0;
                plugin->PPLToolSelect(currentToolName.CStr());
                PierceAt(centre);
            } else if (drill) {
                // PartStart goes before the traverse, because its number decides whether the moves
                // are sent. Clearing partStarted keeps a second island from announcing the part
                // again.
                subroutineNumber = PartStart(partBeingWritten ? *partBeingWritten : scratchPart, centre);
                partStarted = 0;
                plugin->PPLToolSelect(currentToolName.CStr());
                TraverseTo(centre.X(), centre.Y());
                plugin->PPLToolOn();
                plugin->PPLToolOff();
                ToolLowerTime();
                PierceTime();
                ToolRaiseTime();
            } else {
                // The profile starts at its first element outside uncut sections.
                Point2D start = island->SectionAt(fs)->ElementAt(fe)->StartPoint();
                bool found = false;
                for (int32_t k = 0; k < island->Count() && !found; ++k) {
                    Section* section = island->SectionAt(k);
                    if (!section || NciSectionTool(section).EqualsNoCase(u"NT0"))
                        continue;
                    for (int32_t e = 0; e < section->Count() && !found; ++e)
                        if (section->ElementAt(e) && island->Passes(k, e, kWalkFilter)) {
                            start = section->ElementAt(e)->StartPoint();
                            found = true;
                        }
                }
                subroutineNumber = PartStart(partBeingWritten ? *partBeingWritten : scratchPart, start);
                partStarted = 0;
                TraverseTo(start.X(), start.Y());
                plugin->PPLToolSelect(currentToolName.CStr());
                double values[2] = {static_cast<double>(pass), 0};
                // The plug-in is asked after each selection whether another pass follows, with the
                // number of this pass; if the call fails, this one is the last.
                if (plugin->CallWithList("PPLMoreToolPasses", nullptr, 2, values))
                    more = static_cast<int32_t>(plugin->ListValue(0));
                else
                    more = 0;
                ToolLowerTime();
                WriteIslandPass(stop, island);
                ToolRaiseTime();
            }
            plugin->PPLToolOff();
            // Compared with the next island's tool to decide on a deselect.
            lastSelectedToolName = currentToolName;
            if (!more || *stop)
                break;
            // A post-processor that keeps asking for passes gets no more
            // than the cap: the program would otherwise never end.
            if (pass >= MaxToolPasses) {
                ++passesCapped;
                break;
            }
        }
    }
    // The copy is made before the island moves back, so it keeps table coordinates. Islands that
    // were too small are recorded too. writtenIslands holds the copies until WriteSheetParts
    // clears it after the part.
    Island* copy = Island::Clone(*island);
    if (copy) {
        copy->ResetLeads();
        writtenIslands.InsertAt(copy, -1);
        currentIsland = copy;
    }
    partStarted = 0;
    moveBack();
    return 1;
}
