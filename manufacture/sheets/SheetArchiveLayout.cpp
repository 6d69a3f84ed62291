// SheetArchive: laying a sheet out for a machine: torch strips, the nest in
// the machine's sheet corner, cut types the machine cannot cut, the tools
// used, shear strip offsets and the used area's outline.
#include "manufacture/sheets/SheetArchive.h"

#include <cmath>
#include <new>

#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Nest.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/machines/ToolInfo.h"
#include "manufacture/nesting/NestIslands.h"
#include "manufacture/sheets/SheetCuts.h"

namespace {

// Returns a rectangular outer contour that the caller owns, or null when memory runs out. A
// half-built island is deleted before returning.
Island* BoxIsland(const Box2D& box)
{
    Island* island = new (std::nothrow) Island(Island::Outer);
    Section* section = island ? new (std::nothrow) Section(u"NT0", 0) : nullptr;
    if (!section) {
        delete island;
        return nullptr;
    }
    const double x0 = box.MinX(), y0 = box.MinY(), x1 = box.MaxX(), y1 = box.MaxY();
    // The four lines run up, right, down and back, each starting where the last ended, so the
    // contour closes on its first corner.
    section->InsertElement(new (std::nothrow) LineDef(x0, y0, x0, y1, 0));
    section->InsertElement(new (std::nothrow) LineDef(x0, y1, x1, y1, 0));
    section->InsertElement(new (std::nothrow) LineDef(x1, y1, x1, y0, 0));
    section->InsertElement(new (std::nothrow) LineDef(x1, y0, x0, y0, 0));
    island->InsertSection(section);
    return island;
}

} // namespace

// With per-part torches the answer is the largest copy count of the placed parts. Otherwise it
// comes from the sheet's own torch options, and it stays 1 while their mode is 0.
int32_t SheetArchive::TorchCount() const
{
    int32_t n = 1;
    if (nestingoptions::Current().PerPartTorches()) {
        for (int32_t i = 0; i < nestGroup.Positions.Count(); ++i)
            if (const PartPosition* p = nestGroup.Positions.Items()[i])
                if (p->Copies > n)
                    n = p->Copies;
    } else if (multiTorch.Mode != 0) {
        if (multiTorch.SpacingChoice == 0) {
            n = multiTorch.TorchCount;
        } else if (multiTorch.SpacingChoice == 1) {
            Box2D box;
            UsableBox(box, true);
            // The fraction is cut off, so only full strips count: a usable height of 2000 at a
            // distance of 600 gives 3 torches. A zero distance falls back to the stored count.
            n = multiTorch.TorchDistance != 0 ? int32_t(box.Height() / multiTorch.TorchDistance)
                                              : multiTorch.TorchCount;
        }
    }
    // The result never falls below 1, so UpdateMultiTorch can divide by it and PlaceAtSheetCorner
    // can subtract one from it.
    return n > 0 ? n : 1;
}

// Narrows the usable box to one torch's strip, with strip 0 the lowest. With per-part torches, a
// single torch or a strip number out of range, the whole usable box is returned.
Box2D& SheetArchive::TorchStripBox(Box2D& out, int32_t strip) const
{
    UsableBox(out, true);
    if (nestingoptions::Current().PerPartTorches())
        return out;
    const double w = multiTorch.Mode == 0 ? out.Height() : multiTorch.TorchDistance;
    const int32_t n = TorchCount();
    if (n <= 1 || strip < 0 || strip >= n)
        return out;
    const double d = nestingoptions::Current().PartSpacing;
    const double f = 50 * Def::LengthTolerance();
    MachineInfo* machine = SheetMachine();
    if (machine && (machine->nestCorner == 1 || machine->nestCorner == 3)) {
        // The strip hangs from its top edge here, so the top must be set before the bottom is
        // derived from it. With a usable height of 1500 from y 0, three strips of 500 and a part
        // spacing of 10, strip 2 reaches from 1500 down to 990, less the small tolerance.
        out.MaxY() = out.MaxY() - (n - strip - 1) * w;
        out.MinY() = out.MaxY() - w - d - f;
    } else {
        // Here the strip stands on its bottom edge and the extra spacing goes on top: with the
        // same numbers strip 1 runs from 500 to 1010 plus the tolerance.
        out.MinY() = out.MinY() + strip * w;
        out.MaxY() = out.MinY() + w + d + f;
    }
    return out;
}

// Brings torch distance and torch count into agreement. On a sheet with content the parts decide
// the distance, whatever the spacing choice; on an empty one the chosen value is kept and the
// other derived from it. Modes 0 and 2 are left as they are.
void SheetArchive::UpdateMultiTorch(MachineInfo*)
{
    if (multiTorch.Mode == 0 || multiTorch.Mode == 2)
        return;
    Box2D usable;
    UsableBox(usable, true);
    const double h = usable.Height();
    if (HasContent()) {
        Box2D parts;
        PartsBounds(parts, true);
        multiTorch.TorchDistance = parts.Height() + nestingoptions::Current().PartSpacing;
    } else if (multiTorch.SpacingChoice == 0) {
        // A usable height of 3000 shared by 4 torches gives a distance of 750.
        multiTorch.TorchDistance = multiTorch.TorchCount != 0 ? h / TorchCount() : h;
    } else if (multiTorch.SpacingChoice == 1) {
        multiTorch.TorchCount =
            multiTorch.TorchDistance != 0 ? int32_t(h / multiTorch.TorchDistance) : 1;
    }
    // The copies of each placed part must step by the same distance as the torches, so the new
    // value is handed to every position.
    for (int32_t i = 0; i < nestGroup.Positions.Count(); ++i)
        if (PartPosition* p = nestGroup.Positions.Items()[i])
            p->CopySpacing = multiTorch.TorchDistance;
}

// Shifts the nest into the sheet corner the machine nests from and returns 1 only when something
// moved. It applies to flat sheets without flanges, on machines that have their home at the sheet
// corner.
int32_t SheetArchive::PlaceAtSheetCorner(MachineInfo* machine)
{
    if (!machine || !machine->homeAtSheetCorner || kind != KindFlat || flangedSheet.FlangeMode)
        return 0;
    const NestingOptions& options = nestingoptions::Current();
    const bool perPart = options.PerPartTorches();
    Box2D r;
    PartsBounds(r, !perPart);
    const Box2D sheet = SheetBounds();
    // The bounds grow by spacing plus clearance so that this margin remains at the sheet edge.
    // With 5 and 10, parts starting at x 40 count from 25, move by -25 and end up starting at 15.
    const double g = options.PartSpacing + options.EdgeClearance;
    r.MinX() -= g;
    r.MinY() -= g;
    r.MaxX() += g;
    r.MaxY() += g;
    double y = sheet.Height();
    if (!perPart && TorchCount() > 1) {
        Box2D usable;
        UsableBox(usable, true);
        const double strip = multiTorch.Mode != 0 ? multiTorch.TorchDistance : usable.Height();
        // With several torches the nest fills only the lowest strip, so a top corner means the top
        // of that strip: on a sheet 1500 high with three strips of 500, y becomes 500.
        y = sheet.Height() - strip * (TorchCount() - 1);
    }
    const double w = sheet.Width();
    Point2D shift(-r.MinX(), -r.MinY());
    switch (machine->nestCorner) {
    case 1: shift.Set(-r.MinX(), y - r.MaxY()); break;
    case 2: shift.Set(w - r.MaxX(), -r.MinY()); break;
    case 3: shift.Set(w - r.MaxX(), y - r.MaxY()); break;
    default: break;
    }
    // The nest on a remnant sheet keeps its place.
    if (IsRemnantSheet())
        return 0;
    const double tol = Def::LengthTolerance();
    if (std::fabs(shift.X()) <= tol && std::fabs(shift.Y()) <= tol)
        return 0;
    if (builtNest)
        builtNest->Move(shift);
    nestGroup.MoveBy(shift);
    // A built nest has already taken the shift above, so the cut order's islands get a zero offset
    // then. Without one, as with the temporary nest of PrepareForMachine, they need the shift
    // themselves.
    nestGroup.CutOrder.MoveIslands(builtNest ? Point2D(0, 0) : shift);
    return 1;
}

// Rewrites the first tool name of each section in the built nest to the "none" cut type when the
// machine lacks that tool or its use state is 0. Without a machine argument it takes the sheet's
// machine, then the database's one for this kind of sheet.
void SheetArchive::ReplaceMissingCutTypes(MachineInfo* machine)
{
    if (!builtNest)
        return;
    if (!machine)
        machine = SheetMachine();
    if (!machine) {
        VokDatabase* db = VokDatabase::Get();
        machine = db ? db->GetMachine(MachineKind(), true) : nullptr;
    }
    if (!machine)
        return;
    const VokText nt(MachineInfo::CutTypeCode(MachineInfo::CutTypeNone));
    for (int32_t p = 0; p < builtNest->GetCount(); ++p) {
        Part* part = builtNest->PartAt(p);
        for (int32_t i = 0; part && i < part->Count(); ++i) {
            Island* island = part->IslandAt(i);
            for (int32_t s = 0; island && s < island->Count(); ++s) {
                Section* section = island->SectionAt(s);
                if (!section || section->toolNames.Count() == 0)
                    continue;
                // This is a reference, so the assignment below changes the section itself.
                VokText& name = section->ToolName(0);
                if (name.Find(nt) > 0)
                    continue;
                const int32_t index = machine->FindToolByCode(name.CStr(), 1);
                ToolInfo* tool = index >= 0 ? machine->ToolAt(index) : nullptr;
                if (tool && tool->useState != 0)
                    continue;
                name = nt;
            }
        }
    }
}

// Collects the first tool name of each section in the islands attached to the cut order. Steps
// without an attached island add nothing, so the islands must be attached before the call.
VokText SheetArchive::ToolNameList(MachineInfo* machine)
{
    VokText list;
    CutOrderList& order = nestGroup.CutOrder;
    for (int32_t i = 0; i < order.GetCount(); ++i) {
        Island* island = order.Positions.Items()[i] ? order.Positions.Items()[i]->AttachedIsle
                                                    : nullptr;
        for (int32_t s = 0; island && s < island->Count(); ++s) {
            Section* section = island->SectionAt(s);
            if (!section || section->toolNames.Count() == 0)
                continue;
            VokText name(section->ToolName(0));
            // Names of one or two characters are looked up and replaced by the tool's code; they
            // stay as they are when the machine is null or has no such tool.
            if (name.Length() < 3 && machine) {
                const int32_t index = machine->FindToolByCode(name.CStr(), 1);
                if (ToolInfo* tool = index >= 0 ? machine->ToolAt(index) : nullptr)
                    name = tool->code;
            }
            if (name.IsEmpty() || list.Find(name) > 0)
                continue;
            list.AppendFormat(u"%s,", name.CStr());
        }
    }
    return list;
}

// Looks up the shear table row for the given height and returns how far to shift the strip:
// negative for shear sides 1 and 3, otherwise positive, and 0 when no row's limit exceeds the
// height.
double SheetArchive::StripOffset(double x) const
{
    const AutoNestingOptions& shear = nestingoptions::Current().AutoOptions;
    const bool top = shear.ShearSide == 1 || shear.ShearSide == 3;
    DynArray<double>& limits = const_cast<DynArray<double>&>(shear.ShearLimits);
    DynArray<double>& below = const_cast<DynArray<double>&>(shear.ShearFirstCut);
    DynArray<double>& above = const_cast<DynArray<double>&>(shear.ShearSecondCut);
    int32_t row = -1;
    // The first limit above x wins, so the limits have to be in ascending order: with 100 and 300,
    // an x of 200 takes row 1.
    for (int32_t i = 0; i < limits.Count(); ++i)
        if (limits.At(i) > x) {
            row = i;
            break;
        }
    if (row < 0)
        return 0;
    // The value 1000000 marks a missing entry. When both are missing, the strip moves by half of
    // x.
    const double second = row < below.Count() ? below.At(row) : 1000000.0;
    const double third = row < above.Count() ? above.At(row) : 1000000.0;
    auto least = [](double a, double b) { return a < b ? a : b; };
    if (second == 1000000.0 && third == 1000000.0)
        return top ? -x / 2 : x / 2;
    // For x 200, a second value of 80 gives -80 here and, with no first value, 120 on the other
    // sides. Clamping to x keeps the shift from exceeding the free height.
    if (top)
        return third < 1000000.0 ? -least(x, third) : -(x - least(x, second));
    return second < 1000000.0 ? least(x, second) : x - least(x, third);
}

// Gathers one rectangle per outer contour, per torch copy of it and per occupied part on the
// sheet, each widened by the part spacing. The caller owns the returned part, which is null when
// there was nothing to enclose.
Part* SheetArchive::SteppedOutline(int32_t force, MachineInfo*)
{
    Part* part = nullptr;
    const double gap = nestingoptions::Current().PartSpacing;
    auto add = [&part](const Box2D& box) {
        if (box.IsPoint())
            return;
        // The part is created with the first real box, so an empty sheet yields null and not an
        // empty part.
        if (!part && !(part = new (std::nothrow) Part()))
            return;
        if (Island* island = BoxIsland(box))
            part->InsertIsland(island);
    };
    CutOrderList& order = nestGroup.CutOrder;
    for (int32_t i = 0; i < order.GetCount(); ++i) {
        CutOrderPos* step = order.Positions.Items()[i];
        if (!step || !step->AttachedIsle || step->AttachedIsle->cutSide != Island::Outer)
            continue;
        Box2D box;
        step->AttachedIsle->GetBounds(box, nestisland::FilterNoNotches);
        if (box.IsPoint())
            continue;
        box.Inflate(gap);
        add(box);
        const int32_t copies = step->GetCopies(&nestGroup, true);
        const double pitch = step->GetCopySpacing(&nestGroup, true);
        // Copy 0 was added above. Three copies at a pitch of 500 add boxes 500 and 1000 higher.
        for (int32_t k = 1; k < copies; ++k) {
            Box2D copy(box.Min(), box.Max());
            copy.Offset(Point2D(0, k * pitch));
            add(copy);
        }
    }
    for (int32_t i = 0; occupiedNest && i < occupiedNest->GetCount(); ++i) {
        Part* occupied = occupiedNest->PartAt(i);
        if (!occupied || !occupied->onSheet)
            continue;
        Box2D box;
        occupied->GetBounds(box, 2220);
        box.Inflate(gap);
        add(box);
    }
    if (!part || !force)
        return part;
    // The stepped construction over the rectangles is not available here:
    // the caller then makes a straight trim.
    delete part;
    return nullptr;
}

// Splits a shear cut's name into runs of digits and runs of other characters, so "A12B3" gives
// "A", "12", "B" and "3". Earlier entries of the list are deleted first; an empty name returns 0.
int32_t SheetArchive::SplitNameComponents(const ShearCut& cut, DynPtrArray<VokText>& out)
{
    out.DeleteAll();
    VokText name(cut.name);
    const char16_t* s = name.CStr();
    for (int32_t i = 0; s && s[i];) {
        const bool digit = s[i] >= u'0' && s[i] <= u'9';
        VokText* run = new (std::nothrow) VokText();
        if (!run)
            break;
        // The first character always matches its own class, so each run takes at least one and the
        // outer loop ends.
        while (s[i] && ((s[i] >= u'0' && s[i] <= u'9') == digit))
            run->AppendChar(s[i++]);
        out.InsertAt(run, -1);
    }
    return out.Count();
}

// Moves the built nest and the placed parts together and returns 1 when they moved. A remnant
// sheet moves only with force, and an offset within the length tolerance counts as none.
int32_t SheetArchive::MoveContents(const Point2D& offset, int32_t force)
{
    if (IsRemnantSheet() && !force)
        return 0;
    const double tol = Def::LengthTolerance();
    if (std::fabs(offset.X()) <= tol && std::fabs(offset.Y()) <= tol)
        return 0;
    if (builtNest)
        builtNest->Move(offset);
    nestGroup.MoveBy(offset);
    return 1;
}

// Takes over the current default torch options, but only on a sheet that is no remnant and holds
// neither parts nor occupied areas, since existing contents were laid out with the old spacing.
void SheetArchive::ResetMultiTorch()
{
    if (PartCount() > 0 || (occupiedNest && occupiedNest->GetCount() > 0) || IsRemnantSheet())
        return;
    multiTorch = nestingoptions::Current().MultiTorch;
    UpdateMultiTorch(nullptr);
}
