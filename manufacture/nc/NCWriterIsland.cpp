// Island cutting of the NC writer: tool choice, passes, the walk over the
// island's sections and the moves with their statistics.
#include <cmath>
#include <new>

#include "database/VokDatabase.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/machines/ToolInfo.h"
#include "manufacture/nc/LibraryHandle.h"
#include "manufacture/nc/NCWriter.h"
#include "manufacture/sheets/SheetArchive.h"
#include "manufacture/sheets/ToolWork.h"

namespace {

const int32_t kWalkFilter = 0xAC;

double NciToolValue(MachineInfo* machine, int32_t index, const char16_t* item)
{
    double value = 0;
    ToolInfo* tool = machine && index >= 0 ? machine->ToolAt(index) : nullptr;
    if (tool)
        tool->GetItem(item, value);
    return value;
}

VokText NciSectionTool(Section* section)
{
    return section && section->toolNames.Count() > 0 ? VokText(section->ToolName(0)) : VokText(u"");
}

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

} // namespace

Point2D NCWriter::OriginOffset()
{
    if (!sheet || !sheet->sheetPart || !machine)
        return Point2D(0, 0);
    Box2D b;
    sheet->sheetPart->GetBounds(b, kWalkFilter);
    const double w = machine->tableX;
    const double h = machine->tableY;
    switch (machine->originCorner) {
    case 1: return Point2D(-b.MinX(), h - b.MaxY());
    case 2: return Point2D(w - b.MaxX(), -b.MinY());
    case 3: return Point2D(w - b.MaxX(), h - b.MaxY());
    default: return Point2D(-b.MinX(), -b.MinY());
    }
}

Point2D NCWriter::MapPosition(const Point2D& point)
{
    if (subroutineNumber != -1 || !plugin)
        return point;
    double x = point.X(), y = point.Y();
    plugin->PPLPos(&x, &y);
    return Point2D(x, y);
}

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

ToolInfo* NCWriter::SelectSectionTool(Section* section)
{
    if (section)
        currentToolName = NciSectionTool(section);
    currentToolIndex = machine ? machine->FindTool(currentToolName.CStr(), false) : -1;
    if (currentToolIndex < 0 && machine)
        currentToolIndex = machine->FindTool(currentToolName.CStr(), true);
    ToolInfo* tool = machine && currentToolIndex >= 0 ? machine->ToolAt(currentToolIndex) : nullptr;
    if (!tool) {
        currentToolIndex = -1;
        AddToolProblem(u"No Tool");
        return nullptr;
    }
    currentToolName = tool->code;
    return tool;
}

double NCWriter::FeedRate()
{
    double feed = NciToolValue(machine, currentToolIndex, u"TI03");
    if (feed <= 0 && machine)
        feed = machine->feedRate;
    return feed;
}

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

double NCWriter::TraverseTo(double x, double y)
{
    const Point2D to(x, y);
    const double d = currentPosition.DistanceTo(to);
    if (subroutineNumber == -1)
        plugin->PPLTraverseTo(x, y);
    if (toolWork) {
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
    const double length = currentPosition.DistanceTo(Point2D(x, y));
    CountCut(length);
    currentPosition = MapPosition(Point2D(x, y));
    return length;
}

double NCWriter::ArcTo(Def* element)
{
    ArcDef* arc = dynamic_cast<ArcDef*>(element);
    if (!arc)
        return 0;
    const int32_t places = machine && machine->decimalPlaces >= 0 ? machine->decimalPlaces : 1;
    const double smallest = 2 * std::pow(10.0, -(places + 1));
    const double scale = machine ? machine->outputScale : 1;
    const double length = arc->Length();
    if (smallest > arc->radius * scale || smallest > length * scale)
        return 0;
    const Point2D end = arc->EndPoint();
    if (subroutineNumber == -1) {
        if (arc->clockwise)
            plugin->PPLClockwiseArcTo(end.X(), end.Y(), arc->centreX, arc->centreY);
        else
            plugin->PPLAnticlockwiseArcTo(end.X(), end.Y(), arc->centreX, arc->centreY);
    }
    CountCut(length);
    currentPosition = MapPosition(end);
    return length;
}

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
    if (subroutineNumber == -1) {
        if (machine && machine->fullCircles) {
            if (circle->clockwise)
                plugin->PPLClockwiseCircle(centre.X(), centre.Y());
            else
                plugin->PPLAnticlockwiseCircle(centre.X(), centre.Y());
        } else {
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
    CountCut(length);
    currentPosition = MapPosition(start);
    return length;
}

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
        if (!currentToolName.IsEmpty()) {
            toolWork->SelectOrAddTool(currentToolName.CStr());
            toolWork->AddHits(1);
        }
    }
    currentPosition = MapPosition(point);
    return d;
}

double NCWriter::CornerAngle(Def* before, Def* after)
{
    if (!before || !after)
        return 2147483647.0;
    double d = std::fmod(std::fmod(after->StartDirection() - before->EndDirection(), 360.0) + 360.0, 360.0);
    return d > 180 ? 360 - d : d;
}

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
    island->ClearBoxCache(0);
    island->GetBounds(box, kWalkFilter);
    Point2D start = island->SectionAt(sectionOf.At(0))->ElementAt(indexOf.At(0))->StartPoint();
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
            skipping = ToolDisabled(code) || IsNoToolCode(code) || code.EqualsNoCase(u"NT0") ||
                       StitchUnsupported(previousCode, code);
            if (!skipping) {
                if (writtenSection >= 0 && sectionOf.At(i) != sectionOf.At(0) &&
                    ToolChangeNeeded(previousCode, code, section)) {
                    plugin->PPLToolRaise();
                    plugin->PPLToolDeselect();
                    const Point2D at = elementAt(i)->StartPoint();
                    TraverseTo(at.X(), at.Y());
                    SelectSectionTool(section);
                    plugin->PPLToolSelect(currentToolName.CStr());
                    lastSelectedToolName = currentToolName;
                    plugin->PPLToolLower();
                    if (toolWork)
                        toolWork->AddHits(1);
                }
                writtenSection = sectionOf.At(i);
                previousCode = code;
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
        plugin->CallWithList("PPLSlowCorner", nullptr, 2, turns);
        switch (element->kind) {
        case Def::KindLine: {
            const Point2D end = element->EndPoint();
            LineTo(end.X(), end.Y());
            break;
        }
        case Def::KindArc: ArcTo(element); break;
        case Def::KindCircle: CircleTo(element); break;
        case Def::KindPierce:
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

int32_t NCWriter::WriteIsland(int32_t* stop, Island* island, const VokText& partName, int32_t)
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
    RoundCorners(island);
    Vaporise(stop, island, partName);
    SmallHoleToMark(island);
    if (!NciFirstElement(island, fs, fe)) {
        moveBack();
        return 1;
    }

    currentToolName = NciSectionTool(island->SectionAt(fs));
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
    double minimum = 0;
    tool->GetItem(u"TI21", minimum);
    Box2D box;
    island->ClearBoxCache(0);
    island->GetBounds(box, kWalkFilter);
    if (machine->preKerfed && island->cutSide == Island::Inner) {
        double kerf = 0;
        tool->GetItem(u"TI04", kerf);
        if (box.Width() > kerf && box.Height() > kerf)
            box = Box2D(box.MinX() - kerf / 2, box.MinY() - kerf / 2, box.MaxX() + kerf / 2, box.MaxY() + kerf / 2);
    }
    const bool skipped = box.IsPoint() || (box.Width() < minimum && box.Height() < minimum) ||
                         NciSectionTool(island->SectionAt(fs)).EqualsNoCase(u"NT0");
    if (!skipped) {
        int32_t more = 0;
        for (int32_t pass = 1;; ++pass) {
            const Point2D centre = box.Centre();
            double pierceSize = 0;
            if (plugin->CallWithList("PPLPierceSize", nullptr, 1, &pierceSize))
                pierceSize = plugin->ListValue(0);
            const bool drill = currentToolName.Find(u"DT") == 1 || currentToolName.Find(u"TT") == 1;
            if (pierceSize > box.Width() && pierceSize > box.Height()) {
                subroutineNumber = PartStart(partBeingWritten ? *partBeingWritten : scratchPart, centre);
                partStarted = 0;
                plugin->PPLToolSelect(currentToolName.CStr());
                PierceAt(centre);
            } else if (drill) {
                subroutineNumber = PartStart(partBeingWritten ? *partBeingWritten : scratchPart, centre);
                partStarted = 0;
                plugin->PPLToolSelect(currentToolName.CStr());
                TraverseTo(centre.X(), centre.Y());
                plugin->PPLToolOn();
            } else {
                Point2D start = island->SectionAt(fs)->ElementAt(fe)->StartPoint();
                subroutineNumber = PartStart(partBeingWritten ? *partBeingWritten : scratchPart, start);
                partStarted = 0;
                TraverseTo(start.X(), start.Y());
                plugin->PPLToolSelect(currentToolName.CStr());
                double values[2] = {static_cast<double>(pass), 0};
                if (plugin->CallWithList("PPLMoreToolPasses", nullptr, 2, values))
                    more = static_cast<int32_t>(plugin->ListValue(0));
                else
                    more = 0;
                plugin->PPLToolLower();
                if (toolWork)
                    toolWork->AddHits(1);
                WriteIslandPass(stop, island);
                plugin->PPLToolRaise();
            }
            plugin->PPLToolOff();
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
