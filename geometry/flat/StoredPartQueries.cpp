// StoredPart: kinds, tests, comparisons and the cut and path figures.
#include "geometry/flat/StoredPart.h"

#include "core/Point2D.h"
#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "manufacture/leads/LeadsInfo.h"
#include "manufacture/machines/MachineInfo.h"

#include <cmath>

namespace {

constexpr int32_t LatheKindPlain = 1;
constexpr int32_t LatheKindCounted = 5;

// Gives 0 when there is no part, no lathe record or no item access, so 0 also stands for a kind
// that could not be read.
int32_t LatheKindOf(const Part* part)
{
    StoredPartItemAccess* access = StoredPart::GetItemAccess();
    if (!part || !part->latheCut || !access)
        return 0;
    return access->GetLatheKind(part);
}

// A lathe record of another kind than the plain one.
bool HasOtherLathe(const Part* part)
{
    // A lathe record whose kind cannot be read gives 0 above and so counts as another kind here.
    return part && part->latheCut && LatheKindOf(part) != LatheKindPlain;
}

bool IsBoughtOut(ItemStruct* item)
{
    StoredPartItemAccess* access = StoredPart::GetItemAccess();
    return item && access && access->IsBoughtOut(item);
}

bool IsCutTool(const VokText& toolName)
{
    // Tools are compared by cut type, not by name, so a differently named tool of the same type
    // also counts.
    const int32_t type = MachineInfo::CutTypeOf(toolName);
    return type == MachineInfo::CutTypeOf(VokText(u"CT"))
           || type == MachineInfo::CutTypeOf(VokText(u"BT"))
           || type == MachineInfo::CutTypeOf(VokText(u"UT"));
}

} // namespace

// Nested pieces plus those still to make: 3 nested and 2 remaining give 5. An unlimited part
// counts one more than is nested, so 3 nested give 4. While pieces are still to make, parts of the
// counted lathe kind and rotary pipes give 0 here; GetLatheRemaining and GetRotaryRemaining report
// those.
int32_t StoredPart::GetCutTotal() const
{
    const bool stillToMake = unlimited != 0 || remaining != 0;
    if (stillToMake && (LatheKindOf(part) == LatheKindCounted || (part && part->rotaryPipe)))
        return 0;
    return unlimited ? nestedCount + 1 : nestedCount + remaining;
}

int32_t StoredPart::GetLatheRemaining() const
{
    if (LatheKindOf(part) != LatheKindCounted)
        return 0;
    return unlimited ? 1 : remaining;
}

int32_t StoredPart::GetRotaryRemaining() const
{
    if (!part || !part->rotaryPipe)
        return 0;
    return unlimited ? 1 : remaining;
}

// Starts from one cut per piece and adds one for each island with cutSide 0 whose starting section
// has a cut tool as its first tool. Two such islands at quantity 4 give (1 + 2) * 4 = 12.
int32_t StoredPart::CountCuts() const
{
    if (!part || !IsNestable())
        return 0;
    int32_t cuts = 1;
    for (int32_t i = 0; i < part->islands.Count(); ++i) {
        Island* island = part->islands.Items()[i];
        if (!island || island->cutSide != 0)
            continue;
        ElementCursor cursor(ElementCursor::CutProfile, island);
        if (!cursor.IsValid())
            continue;
        Section* section = cursor.CurrentSection();
        if (section && section->toolNames.Count() > 0 && IsCutTool(section->ToolName(0)))
            ++cuts;
    }
    return cuts * quantity;
}

// The early tests hold for every kind: islands, a quantity, no lathe or rotary kind, and a
// material that nests on sheets. After them the kind, the material mode or the item decides.
bool StoredPart::IsNestable() const
{
    if (!part || part->islands.Count() == 0)
        return false;
    if (partKind == KindLathe || partKind == KindRotary || quantity == 0)
        return false;
    StoredPartItemAccess* access = GetItemAccess();
    if (!access || !access->NestsOnSheets(material))
        return false;
    // A forced sheet part skips the item and lathe tests below, but not the material test above.
    if (partKind == KindForceSheet)
        return true;
    bool sheetMaterial = altMaterialMode != 0;
    // Without the alternative material mode an item that is not bought out is needed. Type 1
    // qualifies at once; a developed fitting also needs a gauge record and must not be kept off
    // sheets.
    if (!sheetMaterial && item && !access->IsBoughtOut(item)) {
        if (access->GetItemType(item) == 1)
            sheetMaterial = true;
        else if (access->IsDevelopedFitting(item))
            sheetMaterial = VokDatabase::Get()->materials.GetGauge(material, gauge) != nullptr
                            && !access->KeptOffSheets(material, gauge);
    }
    return sheetMaterial && !HasOtherLathe(part);
}

bool StoredPart::IsLathePart() const
{
    // An item is required here, whereas IsRotaryPart accepts a part without one, because
    // IsBoughtOut is false for a null item.
    return item && partKind == KindLathe && !IsBoughtOut(item) && part
           && part->islands.Count() > 0 && !HasOtherLathe(part) && quantity != 0;
}

bool StoredPart::IsRotaryPart() const
{
    return part && part->rotaryPipe && partKind == KindRotary && quantity > 0
           && !IsBoughtOut(item);
}

int32_t StoredPart::GetMachineKind() const
{
    if (IsLathePart())
        return 3;
    if (IsRotaryPart())
        return 1;
    return 0;
}

double StoredPart::GetRotaryDiameter() const
{
    StoredPartItemAccess* access = GetItemAccess();
    if (!part || !part->rotaryPipe || !access)
        return 0;
    return access->GetRotaryDiameter(part);
}

int32_t StoredPart::GetInfillMark() const
{
    return part ? part->infillMark : 0;
}

int32_t StoredPart::GetWallNumber() const
{
    return part ? part->GetWallNumber() : 0;
}

bool StoredPart::IsSkinPart() const
{
    return part && part->IsSkinPart();
}

int32_t StoredPart::GetNestPriority() const
{
    StoredPartItemAccess* access = GetItemAccess();
    if (!item || !access || !access->NestPriorityOn())
        return 0;
    return access->GetNestPriority(item);
}

int32_t StoredPart::GetCheckFlags(int32_t mask) const
{
    // Until CheckedBit is set the other bits carry no result, so the answer is 0 for every mask.
    return (checkFlags & CheckedBit) ? (checkFlags & mask) : 0;
}

// Stores the result that GetCheckFlags later reads. A rotary part answers 1 and leaves checkFlags
// alone; with no part or item access the flags already held are returned.
int32_t StoredPart::RunCheck(bool whole)
{
    if (IsRotaryPart())
        return 1;
    StoredPartItemAccess* access = GetItemAccess();
    if (!part || !access)
        return checkFlags;
    checkFlags = access->RunGroupCheck(part, whole);
    return checkFlags;
}

ExpandedPart* StoredPart::GetExpandedPart(bool root) const
{
    StoredPartItemAccess* access = GetItemAccess();
    if (!root || !expanded || !access)
        return expanded;
    ExpandedPart* outer = expanded;
    // Climbs from parent to parent until there is none. The bound of 1000 steps ends the climb
    // even if the parent links form a loop.
    for (int32_t guard = 0; guard < 1000; ++guard) {
        ExpandedPart* parent = access->GetParent(outer);
        if (!parent)
            break;
        outer = parent;
    }
    return outer;
}

// A part that was never expanded is its own original. An expanded one is looked up through item
// access, so null comes back when there is no access.
Part* StoredPart::GetOriginalPart(bool root) const
{
    if (!expanded)
        return part;
    StoredPartItemAccess* access = GetItemAccess();
    if (!access)
        return nullptr;
    return access->GetExpandedPart(GetExpandedPart(root));
}

// Runs from cheap tests to costly ones: angles, priority and gauge range within their tolerances,
// then the items, and the full geometry last.
bool StoredPart::IsSameAs(const StoredPart& other) const
{
    const double angleTol = Def::AngleTolerance();
    if (std::fabs(fixedAngle - other.fixedAngle) > angleTol
        || std::fabs(angleFreedom - other.angleFreedom) > angleTol
        || std::fabs(nestAngle - other.nestAngle) > angleTol)
        return false;
    if (GetNestPriority() != other.GetNestPriority())
        return false;
    if (std::fabs(gaugeRange - other.gaugeRange) > Def::LengthTolerance())
        return false;
    StoredPartItemAccess* access = GetItemAccess();
    bool samePattern = false;
    if (item && other.item && access) {
        const VokText a = access->GetPatternId(item);
        samePattern = a == access->GetPatternId(other.item);
    }
    // Two different items may still match if they share a pattern and a name. Without a shared
    // pattern both sides must point to the same item, or both have none.
    if (samePattern) {
        if (item != other.item && GetName() != other.GetName())
            return false;
    } else if (item != other.item) {
        return false;
    }
    // With a part missing on either side, the two are equal just when both are missing.
    if (!part || !other.part)
        return part == other.part;
    return part->Equals(*other.part, true);
}

// Builds a comma separated list such as "(Ma),(F)" from the seams of all islands, each code once,
// in the order met. Join side 0 gives M and side 1 gives F; sections with another side are left
// out.
VokText StoredPart::GetSeamCodes() const
{
    VokText codes;
    if (!item || !part)
        return codes;
    for (int32_t i = 0; i < part->islands.Count(); ++i) {
        Island* island = part->islands.Items()[i];
        if (!island)
            continue;
        ElementCursor cursor(ElementCursor::SkipSpecialSections, island);
        if (!cursor.IsValid())
            continue;
        // One visit per Section; NextSection reports the wrap to the start.
        for (int32_t visits = 0; visits <= island->Count(); ++visits) {
            Section* section = cursor.CurrentSection();
            if (section && section->HasSeam()) {
                const int32_t side = section->GetJoinSide();
                if (side == 0 || side == 1) {
                    VokText code(side == 0 ? u"(M" : u"(F");
                    // Letters count from 1, so 1 gives 'a' and 3 gives 'c'; 0 means no letter.
                    if (section->seamLetter != 0)
                        code.AppendChar(static_cast<char16_t>(u'a' + section->seamLetter - 1));
                    code.AppendChar(u')');
                    // The closing bracket is already on the code, so "(M)" is not taken as found
                    // inside "(Ma)".
                    if (codes.Find(code, 1, false, false) <= 0) {
                        if (!codes.IsEmpty())
                            codes.AppendChar(u',');
                        codes.Append(code);
                    }
                }
            }
            if (cursor.NextSection() || !cursor.IsValid())
                break;
        }
    }
    return codes;
}

// Returns the sum of both figures. Islands starting at (0,0) and (3,4) with lengths 10 and 6 give
// travel 5, cut 16 and a result of 21.
double StoredPart::GetPathLengths(double& travel, double& cut) const
{
    travel = 0;
    cut = 0;
    if (!part)
        return 0;
    bool first = true;
    Point2D last;
    for (int32_t i = 0; i < part->islands.Count(); ++i) {
        Island* island = part->islands.Items()[i];
        if (!island)
            continue;
        Point2D start;
        island->GetStartPoint(start, ElementCursor::SkipNotches);
        if (!first)
            travel += last.DistanceTo(start);
        // Each move is measured from the start point of the island before, not from where its last
        // element ends, and there is no move to the first island.
        last = start;
        first = false;
        cut += island->GetLength(ElementCursor::SkipNotches);
    }
    return travel + cut;
}

// Sets each island's leads again with its tool and reports whether that changed them: 16 if at
// least one island changed, otherwise 1, also without a part or machine. The islands keep the new
// leads, so this is more than a query.
int32_t StoredPart::CheckLeads()
{
    if (!part)
        return 1;
    MachineInfo* machine = VokDatabase::Get()->GetMachine(0, false);
    if (!machine)
        return 1;
    int32_t result = 1;
    for (int32_t i = 0; i < part->islands.Count(); ++i) {
        Island* island = part->islands.Items()[i];
        if (!island)
            continue;
        const VokText toolName = island->GetToolName();
        const int32_t index = machine->FindTool(toolName.CStr(), false);
        ToolInfo* tool = index >= 0 ? machine->ToolAt(index) : nullptr;
        // The copy must be taken before SetLeads, which changes the same island's leads; it is
        // both the input and the value compared against.
        const LeadsInfo before(island->leads);
        island->SetLeads(before, 0, tool);
        if (!island->leads.compare(before))
            result = 16;
    }
    return result;
}
