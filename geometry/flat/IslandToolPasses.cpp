/*
 * Sorts the Sections of an Island by the tools they name and copies them into new Islands or
 * lists. SplitByToolPasses makes one Island per tool pass, and SplitAtNoToolSections one per run
 * of Sections between NT0 entries; both leave this Island as it is and append copies to out. A
 * Section holds its tool names and allowances in parallel lists, so an index into one is valid for
 * the other and both must change together. The remaining methods answer questions about the tools:
 * how many there are, how many torches they allow and whether the Island is cut at all.
 */
#include "geometry/flat/Island.h"

#include <new>

#include "core/DynArray.h"
#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/TextDef.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/machines/ToolInfo.h"

namespace {

constexpr int32_t NoCount = 2147483647;

bool IsNoToolName(const VokText& name)
{
    return name.EqualsNoCase(u"NT0");
}

// Finds the letters anywhere in the name, whereas IsNoToolName wants the whole name to be NT0.
// Find counts from 1, so 0 or less means absent.
bool ContainsNoToolCode(const VokText& name)
{
    return name.Find(u"NT", 1, false, false) > 0;
}

VokText FirstToolOf(Section* s)
{
    return (s && s->toolNames.Count() > 0) ? VokText(s->toolNames.At(0)) : VokText();
}

// One tool pass while an Island is split by its passes.
struct PassRecord
{
    // Sort key of the pass; it stays -1 when no machine is given.
    int32_t order = -1;
    VokText name;
    double value = 0;
};

// Index of the name in the machine's tool sequence (case ignored), or -1.
int32_t SequenceIndex(const MachineInfo& machine, const VokText& name)
{
    for (int32_t i = 0; i < machine.toolOrder.Count(); ++i) {
        const VokText* entry = machine.toolOrder.Items()[i];
        if (entry && entry->EqualsNoCase(name.CStr()))
            return i;
    }
    return -1;
}

} // namespace

// Gives the smallest torch count among the tools in use, since the Island can use no more torches
// than its most limited tool: counts of 4 and 2 give 2. Only the first tool name of each Section
// is looked at. NoCount comes back when there is no machine or no tool sets a limit.
int32_t Island::GetTorchCount(MachineInfo* machine)
{
    if (!machine && !IsActive())
        return NoCount;
    DynArray<int32_t> indexes;
    for (int32_t s = 0; s < sections.Count(); ++s) {
        Section* section = sections.Items()[s];
        if (!section || section->toolNames.Count() == 0)
            continue;
        const VokText& tool = section->toolNames.At(0);
        if (IsNoToolName(tool) || !machine)
            continue;
        const int32_t index = machine->FindTool(tool.CStr(), false);
        if (index < 0)
            continue;
        bool seen = false;
        for (int32_t k = 0; k < indexes.Count() && !seen; ++k)
            seen = indexes.At(k) == index;
        if (!seen)
            indexes.InsertAt(index, -1);
    }
    int32_t r = NoCount;
    // A count of 1 cannot be undercut by a further whole count, so the search ends there.
    for (int32_t k = 0; k < indexes.Count() && r > 1; ++k) {
        ToolInfo* tool = machine->ToolAt(indexes.At(k));
        if (!tool || !tool->useState)
            continue;
        double torches = 1;
        tool->GetItem(u"TI34", torches);
        if (torches > 0 && torches < r)
            r = int32_t(torches);
    }
    return r;
}

// Gathers the names in a local copy of the first walked Section, so the Island's own lists stay
// unchanged, and lets ListTools write the result. Returns 0 if the walk finds no element.
int32_t Island::CollectToolNames(DynPtrArray<VokText>& out, bool includeNoTool)
{
    ElementCursor walk(ElementCursor::SkipNotches, this, 0);
    if (!walk.IsValid())
        return 0;
    Section* first = SectionAt(walk.sectionIndex);
    if (!first)
        return 0;
    Section gathered(*first);
    for (int32_t s = 0; s < sections.Count(); ++s) {
        Section* section = sections.Items()[s];
        if (!section || section == first)
            continue;
        const int32_t c = section->CountTools(false);
        for (int32_t i = 0; i < c && i < section->toolNames.Count(); ++i) {
            const VokText& name = section->toolNames.At(i);
            if (!includeNoTool && ContainsNoToolCode(name))
                continue;
            if (name.Length() <= 1)
                continue;
            bool known = false;
            // A name counts as known when a gathered one begins with it: after "AB12", "AB1" is
            // skipped, but after "AB1", "AB12" is still added.
            for (int32_t k = 0; k < gathered.toolNames.Count() && !known; ++k)
                known = gathered.toolNames.At(k).Find(name, 1, false, false) == 1;
            if (!known) {
                gathered.toolNames.InsertAt(name, -1);
                // Keeps the allowances in step with the name just added.
                gathered.SetAllowance(0, gathered.toolNames.Count() - 1);
            }
        }
    }
    return gathered.ListTools(out, includeNoTool);
}

int32_t Island::CountToolNames(bool includeNoTool)
{
    DynPtrArray<VokText> names(true);
    return CollectToolNames(names, includeNoTool);
}

// Each new Island repeats the Sections of this one, with each Section reduced to the single tool
// it uses in that pass. Passes follow the machine's tool sequence if that is switched on,
// otherwise the position of the names within the Sections. With fewer than two passes, out gets
// one plain clone.
int32_t Island::SplitByToolPasses(MachineInfo* machine, DynPtrArray<Island>& out,
                                  DynArray<int32_t>* positions, double markReduction,
                                  int32_t passIndex)
{
    const bool bySequence = machine && machine->sequenceOff == 0 && machine->sequenceOn != 0;
    VokText cuttingCode, markingCode;
    cuttingCode.AssignStr(MachineInfo::CutTypeCode(0));
    markingCode.AssignStr(MachineInfo::CutTypeCode(1));

    DynPtrArray<PassRecord> passes(true);
    VokText seen;
    int32_t widest = 0;
    for (int32_t s = 0; s < sections.Count(); ++s) {
        Section* section = sections.Items()[s];
        if (!section)
            continue;
        const int32_t c = section->CountTools(false);
        if (c > widest)
            widest = c;
        for (int32_t i = 0; i < c && i < section->toolNames.Count(); ++i) {
            const VokText& name = section->toolNames.At(i);
            if (name.IsEmpty())
                continue;
            // The closing comma keeps a name from being found in a longer one that begins with it:
            // "AB1," is not in "AB12,".
            VokText key(name);
            key.AppendStr(u",");
            if (seen.Find(key, 1, true, false) > 0)
                continue;
            seen.Append(key);
            PassRecord* record = new (std::nothrow) PassRecord;
            if (!record)
                continue;
            record->name = name;
            record->value = section->GetAllowance(i, false);
            passes.InsertAt(record, -1);
        }
    }

    // By sequence there is one pass per distinct name; otherwise the Section with the most tools
    // sets the number.
    const int32_t n = bySequence ? passes.Count() : widest;
    if (n < 2) {
        if (Island* copy = Island::Clone(*this))
            out.InsertAt(copy, -1);
        return 1;
    }

    if (machine) {
        const int32_t tail = machine->toolOrder.Count();
        for (int32_t i = 0; i < passes.Count(); ++i) {
            PassRecord* record = passes.Items()[i];
            record->order = SequenceIndex(*machine, record->name);
            // Unlisted names go to the edges of the sequence: with 4 listed tools, a name starting
            // with the cutting code gets 4 and comes after them all, any other gets 0 and joins
            // the first.
            if (record->order < 0)
                record->order = record->name.Find(cuttingCode, 1, false, false) == 1 ? tail : 0;
        }
        if (bySequence) {
            // Insertion sort keeps passes of one order in the order met.
            for (int32_t i = 1; i < passes.Count(); ++i) {
                for (int32_t k = i; k > 0 && passes.Items()[k - 1]->order > passes.Items()[k]->order; --k) {
                    PassRecord* a = passes.Items()[k - 1];
                    passes.Items()[k - 1] = passes.Items()[k];
                    passes.Items()[k] = a;
                }
            }
        }
    }

    for (int32_t j = 0; j < n; ++j) {
        Island* island = new (std::nothrow) Island(cutSide);
        if (!island)
            break;
        for (int32_t s = 0; s < sections.Count(); ++s) {
            Section* section = sections.Items()[s];
            if (!section)
                continue;
            const int32_t c = section->CountTools(false);
            int32_t g = -1;
            if (bySequence) {
                const VokText& wanted = passes.Items()[j]->name;
                for (int32_t k = 0; k < section->toolNames.Count() && g < 0; ++k) {
                    if (section->toolNames.At(k).EqualsNoCase(wanted.CStr()))
                        g = k;
                }
            } else {
                // Aligns the tools to the last pass. With n = 3, a Section with one tool gets g =
                // -2, -1 and 0, so it is idle twice and uses its tool in the third pass.
                g = c + j - n;
            }
            VokText tool;
            double value = 0;
            // A Section without a tool for this pass stays in the Island as NT0, so the contour
            // keeps its shape.
            if (g < 0 || g >= section->toolNames.Count()) {
                tool.AssignStr(u"NT0");
                value = section->GetAllowance(0, false);
            } else {
                tool = section->toolNames.At(g);
                value = section->GetAllowance(g, true);
            }
            // Only a marking tool that shares its Section with other tools is reduced, and not on
            // a Central Island: 1.5 less 0.2 gives 1.3.
            if (cutSide != Central && c > 1 && tool.Find(markingCode, 1, false, false) == 1)
                value -= markReduction;
            Section* copy = Section::Clone(*section);
            if (!copy)
                continue;
            copy->toolNames.RemoveAll();
            copy->allowances.RemoveAll();
            copy->AddTool(tool.CStr(), value, -1);
            island->InsertSection(copy);
        }
        out.InsertAt(island, -1);
        // The first pass is not recorded; the others get passIndex and their index in out, read
        // after the insertion.
        if (j > 0 && positions) {
            island->listIndex = passIndex;
            positions->InsertAt(out.Count() - 1, -1);
        }
    }
    return passes.Count();
}

// NT0 Sections are dropped and end a run: A A NT0 B gives the Islands A A and B. Neighbouring NT0
// Sections make no empty Island. If no run is ended by an NT0 Section, out stays as it was. The
// result is 0 in each case.
int32_t Island::SplitAtNoToolSections(DynPtrArray<Island>& out)
{
    auto copyRun = [&](int32_t from, int32_t to) {
        Island* island = new (std::nothrow) Island(cutSide);
        if (!island)
            return;
        for (int32_t k = from; k <= to; ++k) {
            if (Section* s = sections.Items()[k]) {
                if (Section* c = Section::Clone(*s))
                    island->InsertSection(c);
            }
        }
        out.InsertAt(island, -1);
    };
    int32_t start = 0;
    bool split = false;
    for (int32_t j = 0; j < sections.Count(); ++j) {
        if (!IsNoToolName(FirstToolOf(sections.Items()[j])))
            continue;
        if (j - 1 >= start) {
            copyRun(start, j - 1);
            split = true;
        }
        start = j + 1;
    }
    if (split) {
        // No NT0 Section is left from start on, so this search only trims null entries off the
        // last run.
        int32_t last = -1;
        for (int32_t k = sections.Count() - 1; k >= start && last < 0; --k) {
            if (sections.Items()[k] && !IsNoToolName(FirstToolOf(sections.Items()[k])))
                last = k;
        }
        if (last >= start)
            copyRun(start, last);
    }
    return 0;
}

int32_t Island::CollectOversizeSeamSections(DynPtrArray<Section>& out)
{
    int32_t n = 0;
    for (int32_t s = 0; s < sections.Count(); ++s) {
        Section* section = sections.Items()[s];
        if (!section || !section->HasSeamOversize())
            continue;
        // Counts only the copies that were made, so the result matches what was added to out.
        if (Section* copy = Section::Clone(*section)) {
            out.InsertAt(copy, -1);
            ++n;
        }
    }
    return n;
}

// True as well for an Island with no element besides notches, and for one whose first element is
// the text AUTOTEXT, whatever its tool.
bool Island::IsNotCut()
{
    if (!IsActive() || IsNoToolName(GetCutToolName()))
        return true;
    ElementCursor walk(ElementCursor::SkipNotches, this, 0);
    if (!walk.IsValid())
        return true;
    Def* first = walk.Current();
    if (!first)
        return true;
    if (first->kind == Def::KindText) {
        const TextDef* text = dynamic_cast<const TextDef*>(first);
        if (text && text->text.EqualsNoCase(u"AUTOTEXT"))
            return true;
    }
    return false;
}
