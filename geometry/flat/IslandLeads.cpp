// Island: replacing, removing and filtering the lead, overburn and corner
// Sections of a contour.
#include "geometry/flat/Island.h"

#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "manufacture/leads/LeadBuilder.h"

namespace {

// Deletes every Section of the type; whether one was there.
bool DeleteSectionsOfType(Island& island, int32_t type)
{
    // The loop runs from the back so that RemoveAt does not shift Sections still to be checked.
    bool found = false;
    for (int32_t s = island.sections.Count() - 1; s >= 0; --s) {
        Section* section = island.sections.Items()[s];
        if (section && section->type == type) {
            island.sections.RemoveAt(s, true);
            found = true;
        }
    }
    return found;
}

// Length of the elements of a custom lead Section.
double CutLength(const Section* section)
{
    // A null Section gives 0, and null slots add nothing.
    double sum = 0;
    for (int32_t e = 0; section && e < section->Count(); ++e) {
        if (Def* d = section->ElementAt(e))
            sum += d->Length();
    }
    return sum;
}

// Two null strings are equal, a null and a real one are not. The walk stops at the first
// difference or at the common end, so "NT" and "NT3" differ.
bool SameCase(const char16_t* p, const char16_t* q)
{
    if (!p || !q)
        return p == q;
    while (*p && *p == *q) {
        ++p;
        ++q;
    }
    return *p == *q;
}

// Tool names compared case-sensitively; the uncut gap "NT3" matches any.
bool SameTool(Section* a, Section* b)
{
    // Without a tool name on both sides there is nothing to compare; only the very same Section
    // then counts as equal.
    if (!a || !b || a->toolNames.Count() == 0 || b->toolNames.Count() == 0)
        return a == b;
    const char16_t* x = a->ToolName(0).CStr();
    const char16_t* y = b->ToolName(0).CStr();
    return SameCase(x, u"NT3") || SameCase(y, u"NT3") || SameCase(x, y);
}

} // namespace

// Old lead, overburn and corner Sections go first, so that direction and cursor see the bare
// contour. The start then gets leads; after it, each step onto a contour element gets a corner if
// the tool stays the same, or new leads if it changes. The first set built is what leads records.
// True means that leads were made or none were wanted.
bool Island::SetLeads(const LeadsInfo& source, int32_t keepLeadTypes, ToolInfo* tool)
{
    // A private copy is needed because source may be this island's own leads, whose kinds the
    // Remove calls set to zero.
    LeadsInfo info;
    info.Copy(source);
    if (info.leadInKind >= LeadsInfo::CustomKind && info.customLeadIn)
        info.leadInLength = CutLength(info.customLeadIn);
    if (info.leadOutKind >= LeadsInfo::CustomKind && info.customLeadOut)
        info.leadOutLength = CutLength(info.customLeadOut);
    RemoveLeadIns();
    RemoveLeadOuts();
    RemoveOverburns();
    RemoveCorners();

    const bool noIn = info.leadInKind == 0 || info.GetLeadInLength(0, tool, this) <= 0;
    const bool noOut = info.leadOutKind == 0 || info.GetLeadOutLength(0, tool, this) <= 0;
    // With neither lead usable the settings are still stored, but no corner is built either.
    if (noIn && noOut) {
        leads.Copy(info);
        ClearBoxCache(0);
        return true;
    }
    ElementCursor cursor(ElementCursor::SkipNotches, this, 0);
    if (!cursor.IsValid())
        return false;

    bool wrong = IsWrongDirection();
    const bool kerfWrong = IsKerfWrong();
    // The contour is turned for the builder and turned back at the end. Reversal swaps right and
    // wrong direction, so the flag is flipped. Reverse(1) would call SetLeads again.
    if (kerfWrong) {
        Reverse(0);
        wrong = !wrong;
    }
    bool made = false;
    LeadBuilder builder(tool);
    builder.BuildLeads(cursor, info, true, wrong, keepLeadTypes != 0, false);
    if (builder.Built()) {
        leads.Copy(builder.Leads());
        made = true;
    }
    for (;;) {
        // Taken before Next moves the cursor; within one Section both pointers are equal, which
        // counts as the same tool.
        Section* before = cursor.CurrentSection();
        if (cursor.Next())
            break;
        Section* here = cursor.CurrentSection();
        if (here->type != Section::TypeContour)
            continue;
        if (SameTool(here, before)) {
            if (info.cornerKind && info.cornerSize > 0)
                builder.BuildCorner(cursor, info, true, wrong);
        } else {
            builder.BuildLeads(cursor, info, true, wrong, false, false);
        }
        if (builder.Built() && !made) {
            leads.Copy(builder.Leads());
            made = true;
        }
    }
    if (kerfWrong)
        Reverse(0);
    ClearBoxCache(0);
    return made;
}

bool Island::ResetLeads()
{
    LeadsInfo none;
    return SetLeads(none, 0, nullptr);
}

// Deletes the lead Sections and builds them anew from the stored settings, with lengths resolved
// without a tool.
bool Island::ReapplyLeads()
{
    LeadsInfo copy;
    copy.Copy(leads);
    return SetLeads(copy, 0, nullptr);
}

void Island::ApplyToolLeads(ToolInfo*)
{
    // No tool carries a lead style here: empty leads, no tool.
    if (!HasElements(0x2EF))
        return;
    LeadsInfo none;
    SetLeads(none, 0, nullptr);
}

// The former kind is reported only if a Section was really there: a stored kind without one gives
// 0. The stored kind is cleared in both cases.
int32_t Island::RemoveLeadIns()
{
    const bool found = DeleteSectionsOfType(*this, Section::TypeLeadIn);
    const int32_t kind = found ? leads.leadInKind : 0;
    leads.leadInKind = 0;
    ClearBoxCache(0);
    return kind;
}

int32_t Island::RemoveLeadOuts()
{
    const bool found = DeleteSectionsOfType(*this, Section::TypeLeadOut);
    const int32_t kind = found ? leads.leadOutKind : 0;
    leads.leadOutKind = 0;
    ClearBoxCache(0);
    return kind;
}

// The length is read before it is set to zero, so the caller can restore it.
double Island::RemoveOverburns()
{
    const double length = leads.GetOverburnLength(0, nullptr, nullptr);
    DeleteSectionsOfType(*this, Section::TypeOverburn);
    ClearBoxCache(0);
    leads.SetOverburnLength(0);
    return length;
}

// Unlike the lead removals, this returns the stored kind even if no corner Section was found.
int32_t Island::RemoveCorners()
{
    DeleteSectionsOfType(*this, Section::TypeCorner);
    ClearBoxCache(0);
    const int32_t flag = leads.cornerKind;
    leads.cornerKind = 0;
    return flag;
}

// Adds a filter bit for each kind that is absent or shorter than size; a size of 0 switches the
// length test off. Corners are measured against half the size: for size 10, a cornerSize of 4 sets
// the bit and 5 does not. With no leads or corners, LeadFilter(1, 0) gives 0x2EF.
int32_t Island::LeadFilter(int32_t noIslandTest, double size)
{
    int32_t filter = noIslandTest ? 0xEC : 0x8EC;
    if (leads.leadInKind == 0 || (size != 0 && size > leads.GetLeadInLength(0, nullptr, this)))
        filter |= 0x1;
    if (leads.leadOutKind == 0 || (size != 0 && size > leads.GetLeadOutLength(0, nullptr, this)))
        filter |= 0x2;
    if (leads.cornerKind == 0 || (size != 0 && leads.cornerSize < size / 2))
        filter |= 0x200;
    return filter;
}
