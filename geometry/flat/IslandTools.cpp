/*
 * Finds, tests and sets the tool of an Island, which is kept as names in its Sections, with entry
 * 0 as the leading one. Most lookups go through the Sections in order, pass over those without an
 * element that fits a filter, and stop at the first suitable name. A pocket has its own tools: its
 * rough tool can answer for the whole Island, and its finish tool is used for the outline. The
 * lookups differ in which names they pass over and in whether letter case counts, so they cannot
 * stand in for each other.
 */
#include "geometry/flat/Island.h"

#include <new>

#include "core/DynArray.h"
#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/MultiPolylineDef.h"
#include "geometry/flat/PocketControl.h"

namespace {

const char16_t* const NoToolName = u"NT0";
const char16_t* const GapToolName = u"NT3";

// Entry 0 of the Section's tool names; empty when it has none.
VokText FirstTool(const Section* section)
{
    VokText tool;
    if (section && section->toolNames.Count() > 0)
        tool.Assign(const_cast<Section*>(section)->toolNames.At(0));
    return tool;
}

bool IsNoTool(const VokText& tool)
{
    return tool.EqualsNoCase(NoToolName) || tool.EqualsNoCase(GapToolName);
}

// The cut-type code of a tool name: its first two characters.
VokText ToolCode(const VokText& tool)
{
    VokText code;
    const char16_t* s = tool.CStr();
    for (int32_t i = 0; i < 2 && s && s[i]; ++i)
        code.AppendChar(s[i]);
    return code;
}

// The name cut before its first "(" unless that is its first character.
VokText WithoutComment(const VokText& tool)
{
    VokText out;
    const char16_t* s = tool.CStr();
    for (int32_t i = 0; s && s[i]; ++i) {
        if (s[i] == u'(' && i > 0)
            break;
        out.AppendChar(s[i]);
    }
    return out;
}

// Character by character, letter case counting.
bool SameChars(const VokText& name, const char16_t* text)
{
    const char16_t* s = name.CStr();
    int32_t i = 0;
    for (; text[i]; ++i) {
        if (!s || s[i] != text[i])
            return false;
    }
    // The length must agree too, or "NT01" would pass for "NT0".
    return name.Length() == i;
}

} // namespace

bool Island::SectionHasElement(int32_t s, int32_t filter)
{
    Section* section = SectionAt(s);
    for (int32_t e = 0; section && e < section->Count(); ++e) {
        if (Passes(s, e, filter))
            return true;
    }
    return false;
}

// Passes over NT0 and NT3 alike. If no other tool turns up, the result is the name of the last
// Section looked at, so it can be NT3; with no fitting Section it is NT0. A Section without a name
// ends the search with an empty result.
VokText Island::GetToolName()
{
    if (IsPocket())
        return VokText(pocket->roughTool);
    VokText last;
    last.AssignStr(NoToolName);
    for (int32_t s = 0; s < sections.Count(); ++s) {
        if (!SectionHasElement(s, 0xAC))
            continue;
        last = FirstTool(SectionAt(s));
        if (!IsNoTool(last))
            break;
    }
    return last;
}

// Unlike GetToolName, accepts NT3 as an answer, and uses a pocket's rough tool only if that is not
// NT0; otherwise the Sections decide.
VokText Island::GetCutToolName()
{
    VokText answer;
    answer.AssignStr(NoToolName);
    if (!HasElements(0x2EF))
        return answer;
    if (IsPocket() && !pocket->roughTool.EqualsNoCase(NoToolName))
        return VokText(pocket->roughTool);
    for (int32_t s = 0; s < sections.Count(); ++s) {
        if (!SectionHasElement(s, 0x2EF))
            continue;
        VokText tool = FirstTool(SectionAt(s));
        if (!tool.EqualsNoCase(NoToolName))
            return tool;
    }
    return answer;
}

// Compares only the two leading characters with noCode, so all names of that type are passed over
// whatever follows. The label is the name without its comment: "AB12(x)" gives "AB12". If nothing
// else is found, the label is noCode itself.
VokText Island::GetToolLabel()
{
    VokText noCode;
    VokDatabase::Get()->GetCutTypeCode(noCode, 6, 0);
    VokText answer(noCode);
    if (!HasElements(0x2EF))
        return answer;
    ElementCursor walk(ElementCursor::CutProfile, this, 0);
    if (IsPocket()) {
        VokText code = ToolCode(FirstTool(SectionAt(walk.sectionIndex)));
        if (!code.IsEmpty() && !code.Equals(noCode))
            return WithoutComment(pocket->roughTool);
    }
    if (walk.IsValid()) {
        do {
            VokText tool = FirstTool(SectionAt(walk.sectionIndex));
            VokText code = ToolCode(tool);
            if (!code.IsEmpty() && !code.Equals(noCode))
                return WithoutComment(tool);
        } while (!walk.Next());
    }
    return answer;
}

// NT0 Sections keep their name, so parts that are not cut stay that way. A null name is stored as
// an empty one.
void Island::SetToolName(const char16_t* name)
{
    for (int32_t s = 0; s < sections.Count(); ++s) {
        Section* section = SectionAt(s);
        if (!section || !SectionHasElement(s, 0x2EF))
            continue;
        if (FirstTool(section).EqualsNoCase(NoToolName))
            continue;
        // Entry 0 must exist before it can be assigned.
        if (section->toolNames.Count() == 0)
            section->toolNames.InsertAt(VokText(), -1);
        section->toolNames.At(0).AssignStr(name ? name : u"");
    }
}

// Looks at each Section, even one without elements, and heeds letter case, so "nt0" is not found.
bool Island::HasToolExactly(const char16_t* name) const
{
    for (int32_t s = 0; s < sections.Count(); ++s) {
        const Section* section = sections.Items()[s];
        if (section && SameChars(FirstTool(section), name))
            return true;
    }
    return false;
}

bool Island::HasToolNT0() const
{
    return HasToolExactly(NoToolName);
}

bool Island::HasToolNT3() const
{
    return HasToolExactly(GapToolName);
}

bool Island::HasTool(const char16_t* text, int32_t exact)
{
    if (!text)
        return false;
    for (int32_t s = 0; s < sections.Count(); ++s) {
        Section* section = SectionAt(s);
        if (!section || !SectionHasElement(s, 0xAC))
            continue;
        if (section->FindToolName(text, exact != 0) >= 0)
            return true;
    }
    return false;
}

// Joins the vertices of the whole profile into one polyline that carries the finish tool. Returns
// null if this is no pocket or there are no vertices; the caller owns the new Island.
Island* Island::MakePocketOutline()
{
    if (!IsPocket())
        return nullptr;
    DynArray<Point2D> points;
    ElementCursor walk(ElementCursor::CutProfile, this, 0);
    if (walk.IsValid()) {
        do {
            walk.Current()->AppendVertices(points, nullptr);
        } while (!walk.Next());
    }
    if (points.Count() == 0)
        return nullptr;
    Island* outline = new (std::nothrow) Island(Central);
    Section* section = new (std::nothrow) Section(pocket->finishTool.CStr(), 0);
    MultiPolylineDef* line = new (std::nothrow) MultiPolylineDef(3);
    // Nothing is linked together yet, so each part that was created has to be deleted singly.
    if (!outline || !section || !line) {
        delete outline;
        delete section;
        delete line;
        return nullptr;
    }
    for (int32_t i = 0; i < points.Count(); ++i)
        line->AddPoint(points.At(i));
    section->InsertElement(line);
    outline->InsertSection(section);
    return outline;
}
