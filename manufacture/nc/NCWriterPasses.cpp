// Special cuts of the NC writer before an island is cut: rounded corners,
// vaporise passes, small holes turned into marks, stitches, and the tests
// that decide a tool change between sections.
#include <cmath>
#include <new>

#include "core/VokMath.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/PierceDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Nest.h"
#include "geometry/flat/Section.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/machines/ToolInfo.h"
#include "manufacture/nc/LibraryHandle.h"
#include "manufacture/nc/NCWriter.h"
#include "manufacture/sheets/SheetArchive.h"

namespace {

// Used for both the bounds in SmallHoleToMark and the element test in RoundCorners, so the two
// select elements with the same filter value.
const int32_t kPassFilter = 0xAC;

// The first tool name stands for the whole section. A null section or one without tools gives an
// empty text, so callers can compare the result without checks of their own.
VokText NcpCode(Section* section)
{
    return section && section->toolNames.Count() > 0 ? VokText(section->ToolName(0)) : VokText(u"");
}

// Overwrites the first tool name in place and leaves later names alone. An entry is added only
// when the list is empty.
void NcpSetCode(Section* section, const char16_t* code)
{
    if (!section)
        return;
    if (section->toolNames.Count() > 0)
        section->ToolName(0) = VokText(code);
    else
        section->AddTool(code, 0, -1);
}

// Brings an angle into 0 up to but not including 360. The inner fmod keeps the sign, hence the
// added turn: -90 becomes 270, and 450 becomes 90.
double NcpTurn(double a) { return std::fmod(std::fmod(a, 360.0) + 360.0, 360.0); }

// A null tool gives false and a value of 0, so a failed lookup can be passed straight in.
bool NcpItem(ToolInfo* tool, const char16_t* item, double& value)
{
    value = 0;
    return tool && tool->GetItem(item, value);
}

} // namespace

// An unknown code or an absent machine counts as not disabled, and so does an entry coded NT0,
// whatever its useState.
bool NCWriter::ToolDisabled(const VokText& code)
{
    const int32_t index = machine ? machine->FindTool(code.CStr(), false) : -1;
    ToolInfo* tool = index >= 0 ? machine->ToolAt(index) : nullptr;
    return tool && tool->useState == 0 && !tool->code.EqualsNoCase(u"NT0");
}

// NT3 is ruled out before the lookup, so it is not reported here even if the machine would resolve
// it to NT0.
bool NCWriter::IsNoToolCode(const VokText& code)
{
    if (code.EqualsNoCase(u"NT3") || !machine)
        return false;
    const int32_t index = machine->FindTool(code.CStr(), true);
    ToolInfo* tool = index >= 0 ? machine->ToolAt(index) : nullptr;
    return tool && tool->code.EqualsNoCase(u"NT0");
}

// The previous tool decides whether a stitch can follow it. If that tool can't be found, the
// stitch counts as unsupported.
bool NCWriter::StitchUnsupported(const VokText& previous, const VokText& code)
{
    if (!code.EqualsNoCase(u"NT3"))
        return false;
    const int32_t index = machine ? machine->FindTool(previous.CStr(), true) : -1;
    double value = 0;
    return !NcpItem(index >= 0 ? machine->ToolAt(index) : nullptr, u"TI168", value);
}

// Returns true when a step into or out of NT3 is dealt with here, which ToolChangeNeeded takes as
// no tool change. It may also recode the section or call the plugin.
bool NCWriter::StitchTransition(const VokText& previous, const VokText& next, Section* section)
{
    const bool fromStitch = previous.EqualsNoCase(u"NT3");
    const bool toStitch = next.EqualsNoCase(u"NT3");
    if (!fromStitch && !toStitch)
        return false;
    const VokText& other = fromStitch ? next : previous;
    const int32_t index = machine ? machine->FindTool(other.CStr(), true) : -1;
    ToolInfo* tool = index >= 0 ? machine->ToolAt(index) : nullptr;
    if (!tool)
        return false;
    double value = 0;
    // Only the presence of TI168 counts, not its value. Without it, a section about to be stitched
    // is recoded to NT0, and the false result sends ToolChangeNeeded on to compare the codes.
    if (!NcpItem(tool, u"TI168", value)) {
        if (toStitch)
            NcpSetCode(section, u"NT0");
        return false;
    }
    // Equal codes here mean NT3 on both sides. The stitch simply continues, so neither start nor
    // end is sent.
    if (!previous.EqualsNoCase(next.CStr())) {
        if (toStitch) {
            double length = section ? section->stitchValue : 0;
            plugin->CallWithList("PPLStitchStart", currentToolName.CStr(), 1, &length);
        }
        if (fromStitch)
            plugin->CallWithList("PPLStitchEnd", currentToolName.CStr(), 0, nullptr);
    }
    return true;
}

// More than a test: through StitchTransition it can recode the section and send stitch calls, so
// asking twice about the same step can send them twice.
bool NCWriter::ToolChangeNeeded(const VokText& previous, const VokText& next, Section* section)
{
    if (StitchTransition(previous, next, section))
        return false;
    // Codes under three characters are resolved to the code of the machine's tool. If CT resolves
    // to CT1, going from CT to CT1 is no change. Codes that aren't found are compared as they
    // stand.
    auto resolve = [&](const VokText& code) {
        if (code.Length() >= 3 || !machine)
            return VokText(code);
        const int32_t index = machine->FindTool(code.CStr(), true);
        return index >= 0 ? VokText(machine->ToolAt(index)->code) : VokText(code);
    };
    return !resolve(previous).EqualsNoCase(resolve(next).CStr());
}

// Leaves the island alone and returns 0 if the plugin's support text contains CT4. Otherwise it
// returns 1, even when no section was a stitch. The island must not be null.
int32_t NCWriter::DropStitches(Island* island)
{
    VokText supported = plugin ? plugin->PPLToolSupport() : VokText(u"");
    if (supported.Find(u"CT4", 1, true) > 0)
        return 0;
    for (int32_t s = 0; s < island->Count(); ++s)
        if (NcpCode(island->SectionAt(s)).EqualsNoCase(u"NT3"))
            NcpSetCode(island->SectionAt(s), u"NT0");
    return 1;
}

// The first section's code alone decides for the island. On conversion, all sections give way to a
// single one holding a pierce at the centre of the bounds.
int32_t NCWriter::SmallHoleToMark(Island* island)
{
    if (!island || !machine)
        return 0;
    VokText code = island->Count() > 0 ? NcpCode(island->SectionAt(0)) : VokText(u"");
    if (code.IsEmpty())
        code = u"NT0";
    bool convert = false;
    Box2D box;
    // Cleared before measuring, so the size test works on the current geometry.
    island->ClearBoxCache(0);
    island->GetBounds(box, kPassFilter);
    if (code.Find(u"CT", 1, true) > 0) {
        const int32_t index = machine->FindTool(code.CStr(), false);
        ToolInfo* tool = index >= 0 ? machine->ToolAt(index) : nullptr;
        double on = 0, limit = 0, kerf = 0;
        NcpItem(tool, u"TI74", on);
        if (static_cast<int32_t>(on) != 0) {
            NcpItem(tool, u"TI06", limit);
            double w = box.Width(), h = box.Height();
            // For pre-kerfed geometry TI04 is added back before the test. With TI04 0.2 and a
            // limit of 5, a 4.9 by 4.9 hole counts as 5.1 and stays a hole.
            if (machine->preKerfed) {
                NcpItem(tool, u"TI04", kerf);
                w += kerf;
                h += kerf;
            }
            // Both sides must be under the limit: with a limit of 5, a 2 by 30 slot stays.
            convert = w < limit && h < limit;
        }
    } else if (code.Find(u"DT", 1, true) > 0) {
        const int32_t index = machine->FindTool(code.CStr(), false);
        double on = 0;
        // For DT codes no size is compared; a TI112 that is nonzero as an integer is enough.
        NcpItem(index >= 0 ? machine->ToolAt(index) : nullptr, u"TI112", on);
        convert = static_cast<int32_t>(on) != 0;
    }
    if (!convert)
        return 0;
    const Point2D centre = box.Centre();
    island->sections.RemoveRange(0, island->sections.Count(), true);
    Section* mark = new (std::nothrow) Section(u"", 0);
    if (!mark)
        return 0;
    mark->InsertElement(new (std::nothrow) PierceDef(centre.X(), centre.Y(), u'+'));
    island->InsertSection(mark);
    const int32_t index = machine->FindTool(u"MT", true);
    ToolInfo* marker = index >= 0 ? machine->ToolAt(index) : nullptr;
    // The machine's own marker code is used only if its cut type is 1; otherwise plain MT is
    // written.
    const VokText markCode = marker && MachineInfo::CutTypeOf(marker->code) == 1 ? marker->code : VokText(u"MT");
    for (int32_t s = 0; s < island->Count(); ++s)
        NcpSetCode(island->SectionAt(s), markCode.CStr());
    island->ClearBoxCache(1);
    return 1;
}

// Offsets two neighbouring elements by the radius, takes the crossing of the copies as the arc
// centre, trims both elements to their nearest points and puts the arc between them. Pairs may
// span two sections.
int32_t NCWriter::RoundCorners(Island* island)
{
    if (!island || !plugin)
        return 0;
    // The elements in cutting order, by section and index.
    DynArray<int32_t> sectionOf;
    DynArray<int32_t> indexOf;
    for (int32_t s = 0; s < island->Count(); ++s)
        for (int32_t e = 0; island->SectionAt(s) && e < island->SectionAt(s)->Count(); ++e)
            if (island->SectionAt(s)->ElementAt(e) && island->Passes(s, e, kPassFilter)) {
                // Both lists grow together, so position i in each names the same element.
                sectionOf.InsertAt(s, -1);
                indexOf.InsertAt(e, -1);
            }
    if (sectionOf.Count() == 0)
        return 0;
    double values[2] = {0, 0};
    // The plugin answers through its list: entry 0 switches rounding on, entry 1 is the radius.
    plugin->CallWithList("PPLRounding", nullptr, 2, values);
    const int32_t on = static_cast<int32_t>(plugin->ListValue(0));
    const double r = plugin->ListValue(1);
    if (!on || r <= 0)
        return 0;
    for (int32_t i = 0; i + 1 < sectionOf.Count(); ++i) {
        Section* firstSection = island->SectionAt(sectionOf.At(i));
        Section* secondSection = island->SectionAt(sectionOf.At(i + 1));
        Def* first = firstSection->ElementAt(indexOf.At(i));
        Def* second = secondSection->ElementAt(indexOf.At(i + 1));
        if (!first || !second)
            continue;
        // The turn at the corner picks the side for both offsets. Directions 0 then 90 give 90 and
        // side 1; 90 then 0 give 270 and side -1.
        const double g = NcpTurn(second->StartDirection() - first->EndDirection());
        const double side = g > 180 ? -1 : 1;
        Def* a = first->OffsetCopy(side * r);
        Def* b = second->OffsetCopy(side * r);
        if (a && b) {
            Point2D p1, p2;
            const int32_t n = a->Intersect(*b, &p1, &p2, false);
            if (n > 0) {
                const Point2D corner = first->EndPoint();
                // Curved elements can cross twice; the crossing nearer the corner is the one to
                // round.
                Point2D centre = (n > 1 && p2.DistanceTo(corner) < p1.DistanceTo(corner)) ? p2 : p1;
                const Point2D gp = first->NearestPoint(centre);
                const Point2D hp = second->NearestPoint(centre);
                // Nearly straight joins are skipped: with radius 5 the two trim points must be
                // more than 0.5 apart.
                if (gp.DistanceTo(hp) > r / 10) {
                    first->MoveEndPoint(gp);
                    second->MoveStartPoint(hp);
                    const double from = AngleOf(gp.Y() - centre.Y(), gp.X() - centre.X(), false, 0);
                    const double to = AngleOf(hp.Y() - centre.Y(), hp.X() - centre.X(), false, 0);
                    ArcDef* fillet = new (std::nothrow) ArcDef(centre.X(), centre.Y(), r, from, to, g > 180 ? 1 : 0);
                    if (fillet) {
                        int32_t at = 0;
                        while (at < firstSection->Count() && firstSection->ElementAt(at) != first)
                            ++at;
                        ++at;
                        // The arc goes into the first element's section. Without the index shift
                        // that follows, the next round would pick up the arc in place of the
                        // second element.
                        firstSection->InsertElement(fillet, at);
                        // Later elements of this section move one slot on.
                        for (int32_t k = i + 1; k < sectionOf.Count(); ++k)
                            if (sectionOf.At(k) == sectionOf.At(i))
                                indexOf.At(k) += 1;
                    }
                }
            }
        }
        // The offset copies belong to this loop and are freed even if only one was made.
        delete a;
        delete b;
    }
    island->ClearBoxCache(1);
    return 1;
}

// Writes an extra pass of the island with its cutting sections recoded to NT1. The recoding is
// done on a clone, so the island keeps its own codes for the cut.
int32_t NCWriter::Vaporise(int32_t* stop, Island* island, const VokText& partName)
{
    if (!island || *stop || island->Count() == 0)
        return 0;
    const VokText code = NcpCode(island->SectionAt(0));
    // Only the first section is checked; NT0 or NT1 there skips the pass for the whole island.
    if (code.EqualsNoCase(u"NT0") || code.EqualsNoCase(u"NT1"))
        return 0;
    double value = 0;
    if (!plugin->CallWithList("PPLVaporise", nullptr, 1, &value) || plugin->ListValue(0) == 0)
        return 0;
    Island* copy = Island::Clone(*island);
    if (!copy)
        return 0;
    for (int32_t s = 0; s < copy->Count(); ++s)
        if (!NcpCode(copy->SectionAt(s)).EqualsNoCase(u"NT0"))
            NcpSetCode(copy->SectionAt(s), u"NT1");
    WriteIsland(stop, copy, partName, 0);
    delete copy;
    return 1;
}

// Walks parts, islands and sections in order and stops at the first CT or BT code. Returns -1 if
// there is none, and 0 if that code has no digits.
int32_t NCWriter::FirstSheetToolNumber(SheetArchive* s)
{
    if (!s || !s->builtNest)
        return -1;
    for (int32_t p = 0; p < s->builtNest->GetCount(); ++p) {
        Part* part = s->builtNest->PartAt(p);
        for (int32_t i = 0; part && i < part->Count(); ++i) {
            Island* island = part->IslandAt(i);
            for (int32_t k = 0; island && k < island->Count(); ++k) {
                VokText code = NcpCode(island->SectionAt(k));
                // Find counts from 1, so the code must begin with CT or BT, not just contain it.
                if (code.Find(u"CT") != 1 && code.Find(u"BT") != 1)
                    continue;
                if (code.Length() < 3 && machine) {
                    const int32_t index = machine->FindTool(code.CStr(), true);
                    if (index >= 0)
                        code = machine->ToolAt(index)->code;
                }
                int32_t number = 0;
                // Reads from the third character up to the first non-digit: CT12 goes through 1 to
                // 12.
                for (int32_t c = 2; c < code.Length() && code.CStr()[c] >= u'0' && code.CStr()[c] <= u'9'; ++c)
                    number = number * 10 + (code.CStr()[c] - u'0');
                return number;
            }
        }
    }
    return -1;
}
