/*
 * Maintains a section's tool names and allowances, and works out the allowance an edge gets from
 * its seam or connector. Names and allowances are two lists paired by index, so adding, replacing
 * and removing tools has to treat both together. A separate flag, allowanceOn, decides whether
 * some of the getters report a value at all. Seam and connector records are looked up in the
 * shared database by joinIndex, with static placeholders standing in when no usable record is
 * found. A search over an island's sections by join kind completes the set.
 */
#include "geometry/flat/Section.h"

#include <new>

#include "database/ConnectorInfo.h"
#include "database/SeamInfo.h"
#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"

namespace {

int32_t TextLength(const char16_t* s)
{
    int32_t n = 0;
    while (s && s[n])
        ++n;
    return n;
}

// The length test comes first so that the loop stays within the text. A null prefix counts as
// empty and matches every text.
bool StartsWith(const VokText& text, const char16_t* prefix)
{
    const int32_t n = TextLength(prefix);
    if (n > text.Length())
        return false;
    const char16_t* t = text.CStr();
    for (int32_t i = 0; i < n; ++i) {
        if (t[i] != prefix[i])
            return false;
    }
    return true;
}

// Neither pointer may be null. A text shorter than the prefix fails at its terminator, so nothing
// behind it is read.
bool StartsWith(const char16_t* text, const char16_t* prefix)
{
    for (int32_t i = 0; prefix[i]; ++i) {
        if (text[i] != prefix[i])
            return false;
    }
    return true;
}

bool HasNoToolCode(const VokText& name)
{
    return name.Find(u"NT", 1, false, false) > 0;
}

// One object, built on first use, is shared by all callers: they must not delete it, and a change
// made through one pointer shows up for the others.
SeamInfo& PlaceholderSeam()
{
    static SeamInfo placeholder;
    return placeholder;
}

ConnectorInfo& PlaceholderConnector()
{
    static ConnectorInfo placeholder;
    return placeholder;
}

} // namespace

// Out-of-range indices are clamped to the nearest entry. An empty list first gets a blank name, so
// even a plain read can lengthen toolNames. The reference is to the stored entry, and writing to
// it changes the section.
VokText& Section::ToolName(int32_t i)
{
    if (toolNames.Count() == 0)
        toolNames.InsertAt(VokText(), -1);
    if (i >= toolNames.Count())
        i = toolNames.Count() - 1;
    if (i < 0)
        i = 0;
    return toolNames.At(i);
}

// Returns the first match or -1. The exact search ignores case, while the prefix search respects
// it; an empty prefix matches the first entry.
int32_t Section::FindToolName(const char16_t* name, bool exact) const
{
    if (!name)
        return -1;
    DynArray<VokText>& names = const_cast<Section*>(this)->toolNames;
    for (int32_t i = 0; i < names.Count(); ++i) {
        const VokText& t = names.At(i);
        if (exact ? t.EqualsNoCase(name) : StartsWith(t, name))
            return i;
    }
    return -1;
}

bool Section::RemoveTool(int32_t i)
{
    if (i < 0 || i >= toolNames.Count())
        return false;
    toolNames.RemoveAt(i);
    if (i < allowances.Count())
        allowances.RemoveAt(i);
    else if (allowances.Count() > 0)
        allowances.RemoveAt(allowances.Count() - 1);
    return true;
}

// Appends heap copies to out and leaves what it already holds. The result counts only the copies
// added by this call.
int32_t Section::ListTools(DynPtrArray<VokText>& out, bool all) const
{
    DynArray<VokText>& names = const_cast<Section*>(this)->toolNames;
    int32_t added = 0;
    for (int32_t i = 0; i < names.Count(); ++i) {
        const VokText& t = names.At(i);
        if (!all && HasNoToolCode(t))
            continue;
        if (VokText* copy = new (std::nothrow) VokText(t)) {
            out.InsertAt(copy, -1);
            ++added;
        }
    }
    return added;
}

// Names under two characters, null included, are ignored, and so is a name already listed in any
// case, whose allowance then stays as it was. A position outside the list means the end.
void Section::AddTool(const char16_t* name, double allowance, int32_t at)
{
    if (TextLength(name) < 2)
        return;
    if (FindToolName(name, true) >= 0)
        return;
    if (at < 0 || at > toolNames.Count())
        at = toolNames.Count();
    toolNames.InsertAt(VokText(name), at);
    // Zeros fill the allowance list up to the new position so the pair shares one index. With
    // three names and one allowance, adding at 3 pads two zeros and puts the value at 3.
    while (allowances.Count() < at)
        allowances.InsertAt(0.0, -1);
    allowances.InsertAt(allowance, at);
    allowanceOn = 1;
}

bool Section::ReplaceTool(const char16_t* prefix, const char16_t* name, double allowance,
                          int32_t mode)
{
    const int32_t i = FindToolName(prefix, false);
    if (i < 0)
        return false;
    // The old name has to go first, or AddTool would refuse a replacement that differs from it
    // only in allowance or case.
    RemoveTool(i);
    AddTool(name, allowance, mode == -1 ? -1 : i);
    return true;
}

// Both lists are emptied before AddTool checks the name, so a name it refuses leaves the section
// without tools.
void Section::SetTool(const char16_t* name, double allowance)
{
    toolNames.RemoveAll();
    allowances.RemoveAll();
    AddTool(name, allowance, 0);
}

bool Section::IsCuttingTool(const char16_t* name)
{
    if (!name)
        return false;
    if (StartsWith(name, u"NT0") || StartsWith(name, u"BT"))
        return false;
    // The first three characters (fewer for a shorter name) against the list.
    const int32_t n = TextLength(name) < 3 ? TextLength(name) : 3;
    // The start of the name is looked for anywhere in this list. "GT45" is cut to "GT4", found at
    // offset 4 and refused, while "GT1" passes. A bare "GT" or an empty name is refused as well.
    const char16_t* blocked = u"GT2,GT4,GT5";
    for (int32_t i = 0; i + n <= TextLength(blocked); ++i) {
        int32_t k = 0;
        while (k < n && blocked[i + k] == name[k])
            ++k;
        if (k == n)
            return false;
    }
    return true;
}

// The result follows this section's tool order. Names are compared without case, and the inner
// loop ends at the first match, so a tool listed twice on the other side is copied once.
bool Section::CommonCutTools(const Section* other, DynPtrArray<VokText>& out) const
{
    out.DeleteAll(true);
    if (!other || CountTools(false) < 1 || other->CountTools(false) < 1)
        return false;
    Section& self = const_cast<Section&>(*this);
    DynArray<VokText>& theirs = const_cast<Section*>(other)->toolNames;
    for (int32_t i = 0; i < CountTools(false); ++i) {
        const VokText& mine = self.ToolName(i);
        for (int32_t j = 0; j < theirs.Count(); ++j) {
            if (!theirs.At(j).EqualsNoCase(mine.CStr()))
                continue;
            if (IsCuttingTool(mine.CStr())) {
                if (VokText* copy = new (std::nothrow) VokText(mine))
                    out.InsertAt(copy, -1);
            }
            break;
        }
    }
    return out.Count() > 0;
}

// Switches allowances on whatever the index. Index -1 overwrites the existing entries; an index
// past the end pads with zeros, so index 3 on a list of one adds zeros at 1 and 2 before the
// value.
void Section::SetAllowance(double value, int32_t i)
{
    allowanceOn = 1;
    if (i == -1) {
        for (int32_t k = 0; k < allowances.Count(); ++k)
            allowances.At(k) = value;
    } else if (i >= 0 && i < allowances.Count()) {
        allowances.At(i) = value;
    } else if (i >= allowances.Count()) {
        while (allowances.Count() < i)
            allowances.InsertAt(0.0, -1);
        allowances.InsertAt(value, -1);
    }
}

double Section::GetAllowance(int32_t i, bool onlyWhenOn) const
{
    if (onlyWhenOn && allowanceOn == 0)
        return 0;
    if (i < 0 || i >= allowances.Count())
        return 0;
    return const_cast<Section*>(this)->allowances.At(i);
}

// Without a seam, entry 0 is asked for. A missing entry or one of another type fails the cast and
// yields the placeholder, so callers need no null test.
SeamInfo* Section::GetSeamInfo() const
{
    const int32_t number = HasSeam() ? joinIndex : 0;
    SeamInfo* seam = dynamic_cast<SeamInfo*>(VokDatabase::Get()->seams.GetEntry(number, true));
    return seam ? seam : &PlaceholderSeam();
}

ConnectorInfo* Section::GetConnectorInfo() const
{
    const int32_t number = HasConnector() ? joinIndex : 0;
    ConnectorInfo* connector =
        dynamic_cast<ConnectorInfo*>(VokDatabase::Get()->connectors.GetEntry(number, true));
    return connector ? connector : &PlaceholderConnector();
}

// Asks the database directly, so a missing record gives false and not whatever the placeholder
// would answer.
bool Section::HasSeamOversize() const
{
    if (!HasSeam())
        return false;
    SeamInfo* seam = dynamic_cast<SeamInfo*>(VokDatabase::Get()->seams.GetEntry(joinIndex, true));
    return seam && seam->HasOversize();
}

// A connector takes precedence over a seam, and connectorFirstOnly overrides the side. The
// section's own entry is added on top: 3 from the connector and 0.5 of its own give 3.5. The
// allowanceOn flag is not consulted here; GetActiveEdgeAllowance does that, for the join's share
// too.
double Section::GetEdgeAllowance(bool withOwn, int32_t i) const
{
    double value = 0;
    if (HasConnector()) {
        ConnectorInfo* connector = GetConnectorInfo();
        value = connectorFirstOnly ? connector->GetFirstAllowance()
                                   : connector->GetAllowance(joinSide);
    } else if (HasSeam()) {
        value = GetSeamInfo()->GetAllowance(GetJoinSide());
    }
    if (withOwn && i >= 0 && i < allowances.Count())
        value += const_cast<Section*>(this)->allowances.At(i);
    return value;
}

double Section::GetActiveEdgeAllowance(bool withOwn, int32_t i) const
{
    return allowanceOn ? GetEdgeAllowance(withOwn, i) : 0;
}

double Section::GetConnectorFirstAllowance() const
{
    return GetConnectorInfo()->GetFirstAllowance();
}

double Section::GetConnectorSecondAllowance() const
{
    return connectorFirstOnly ? 0 : GetConnectorInfo()->GetSecondAllowance();
}

// Here n counts from zero among the sections that pass the filters, so 1 asks for the second.
// Passing element narrows the search to sections with exactly one element, where elementKind 0
// accepts any kind.
Section* Island::FindSectionByJoinKind(int32_t kind, int32_t n, Def** element,
                                       int32_t elementKind)
{
    if (element)
        *element = nullptr;
    int32_t counted = 0;
    for (int32_t s = 0; s < sections.Count(); ++s) {
        Section* section = sections.Items()[s];
        if (!section || section->joinKind != kind)
            continue;
        if (element) {
            if (section->Count() != 1)
                continue;
            Def* only = section->ElementAt(0);
            if (!only || (elementKind != 0 && only->kind != elementKind))
                continue;
            *element = only;
        }
        if (counted++ == n)
            return section;
    }
    return nullptr;
}
