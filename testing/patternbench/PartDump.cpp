/*
 * Turns developed parts into plain text that can be compared as strings. DumpParts walks the list
 * and hands each part to DumpPart, which goes down through islands and sections to elements, while
 * the small helpers append to one shared string. Null parts, islands and sections get a line of
 * their own, so a gap in the data shows up in a comparison.
 */
#include "testing/patternbench/PartDump.h"

#include <cmath>
#include <cstdio>

#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"

namespace {

void PartDumpNumber(std::string& out, double v)
{
    if (!std::isfinite(v)) {
        out += " nan";
        return;
    }
    // Rounding comes before printing so that -0.0004 turns into -0, which the test below catches;
    // printf alone would write -0.000.
    double r = std::round(v * 1000.0) / 1000.0;
    if (r == 0)
        r = 0;   // no "-0"
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, " %.3f", r);
    out += buffer;
}

// Each UTF-16 unit from 0x80 up becomes one '?', so names that differ just in such letters dump
// alike. Quotes inside the text are not escaped.
void PartDumpText(std::string& out, const VokText& text)
{
    const char16_t* s = text.CStr();
    out += " \"";
    for (; s && *s; ++s)
        out += *s < 0x80 ? char(*s) : '?';
    out += "\"";
}

void PartDumpElement(std::string& out, Def& element)
{
    char head[32];
    std::snprintf(head, sizeof head, "      e%d", element.kind);
    out += head;
    const Point2D start = element.StartPoint();
    const Point2D end = element.EndPoint();
    PartDumpNumber(out, start.X());
    PartDumpNumber(out, start.Y());
    PartDumpNumber(out, end.X());
    PartDumpNumber(out, end.Y());
    if (element.kind == Def::KindArc || element.kind == Def::KindCircle) {
        const Point2D centre = element.Centre();
        out += " c";
        PartDumpNumber(out, centre.X());
        PartDumpNumber(out, centre.Y());
        out += " r";
        PartDumpNumber(out, element.Radius(Def::QueryOnly));
    }
    out += "\n";
}

} // namespace

std::string DumpPart(const Part& part)
{
    std::string out = "part";
    PartDumpText(out, part.name);
    out += " islands " + std::to_string(part.Count()) + "\n";
    for (int32_t i = 0; i < part.Count(); ++i) {
        Island* island = part.IslandAt(i);
        if (!island) {
            out += "  island null\n";
            continue;
        }
        island->ClearBoxCache(1);
        out += "  island side " + std::to_string(island->cutSide) + " closed "
               + std::to_string(island->closedState) + " area";
        PartDumpNumber(out, island->GetArea());
        out += "\n";
        for (int32_t s = 0; s < island->Count(); ++s) {
            Section* section = island->SectionAt(s);
            if (!section) {
                out += "    section null\n";
                continue;
            }
            out += "    section join " + std::to_string(section->joinKind) + " allowance";
            // With the allowance switched off the section is not asked at all and 0 is written.
            PartDumpNumber(out, section->allowanceOn ? section->GetActiveEdgeAllowance(true, 0) : 0);
            out += "\n";
            for (int32_t e = 0; e < section->Count(); ++e) {
                if (Def* element = section->ElementAt(e))
                    PartDumpElement(out, *element);
            }
        }
    }
    return out;
}

// A null list gives "no parts", an empty one an empty string, so the two stay distinct.
std::string DumpParts(DynPtrArray<Part>* parts)
{
    if (!parts)
        return "no parts\n";
    std::string out;
    for (int32_t i = 0; i < parts->Count(); ++i) {
        const Part* part = parts->At(i);
        out += part ? DumpPart(*part) : std::string("part null\n");
    }
    return out;
}
