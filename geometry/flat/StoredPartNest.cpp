// StoredPart: the nest part and the cached size and area.
#include "geometry/flat/StoredPart.h"

#include "core/Box2D.h"
#include "core/Point2D.h"
#include "database/VokDatabase.h"
#include "database/materials/MaterialDatabase.h"
#include "geometry/flat/Part.h"
#include "manufacture/machines/MachineInfo.h"

namespace {

// Item option bits that ask for NC preparation, and the bit that refuses it.
constexpr uint32_t NcPreparationBits = 0x1B39E;
constexpr uint32_t NoNcPreparationBit = 0x80;

} // namespace

// Works on a clone, so the stored Part keeps its geometry; the caller owns the result and must
// handle null. The call can still change this record, through the cached size and area and the
// copy counts.
Part* StoredPart::MakeNestPart(int32_t flags, MachineInfo* machine, bool toolPaths,
                               DynArray<int32_t>* list)
{
    if (!part)
        return nullptr;
    if (!machine)
        machine = VokDatabase::Get()->GetMachine(GetMachineKind(), false);

    StoredPartItemAccess* access = GetItemAccess();
    bool wanted = false;
    if (item && access && access->HasPattern(item)) {
        const uint32_t options = access->GetOptionBits(item);
        // The refusing bit also lies inside the first mask, so it needs its own test: options 0x2
        // ask for preparation, while 0x80 and 0x82 do not.
        wanted = (options & NcPreparationBits) != 0 && (options & NoNcPreparationBit) == 0;
    }

    const bool keepInactive = (flags & NestKeepInactive) != 0;
    Part* clone = part->Clone(keepInactive ? 0 : 0x800);
    if (!clone)
        return nullptr;

    if (toolPaths) {
        VokText group;
        VokText name;
        double thickness = 0;
        VokDatabase::Get()->materials.GetMaterialGaugeValues(material, gauge, group, name,
                                                             thickness);
        // A returned Part replaces the clone, which is then deleted; null means the clone itself
        // goes on to the groove step.
        if (Part* passes = clone->SplitToolPasses(machine, list, thickness)) {
            delete clone;
            clone = passes;
        }
        clone->SplitGrooves(machine);
    }

    bool rotated = false;
    if (!(flags & NestNoRotation)) {
        double angle = 0;
        if (angleFreedom != FreeAngle)
            angle = fixedAngle;
        else if (nestAngle != FreeAngle)
            angle = nestAngle;
        if (angle != 0) {
            // The geometry is turned by the negative angle, and the rotation is then cleared so
            // that the turned shape counts as the starting position.
            clone->SetPosition(Point2D(0, 0), -angle, 0x100, Part::SkipNotches);
            clone->rotation = 0;
            rotated = true;
        }
    }

    const int32_t mode = flags & NestModeMask;
    // Rejected before any copy is counted, so a bad mode leaves the counts alone. Modes 0 and 1
    // pass and get no cutting preparation.
    if (mode > 5) {
        delete clone;
        return nullptr;
    }
    switch (mode) {
    case 2:
        if (wanted)
            clone->PrepareForCutting(true, false, machine, 1, false, material, gauge, nullptr,
                                     false, false, false);
        // A turned clone would give the wrong box: a plain 100 by 50 rectangle turned by 90
        // degrees measures 50 by 100. Only an unturned one may fill the cache.
        if (!rotated) {
            area = (checkFlags & CheckedBit) ? clone->GetArea() : 0;
            Box2D box;
            clone->GetBounds(box, Part::CutProfile | (keepInactive ? 0 : Part::OnlyProcessedIslands));
            size = Size2D(box.Width(), box.Height());
            sizeValid = 1;
            areaValid = 1;
        }
        break;
    case 3:
        clone->PrepareForCutting(wanted, true, machine, 1, false, material, gauge, nullptr, false,
                                 keepInactive, false);
        break;
    case 4:
        clone->PrepareForCutting(wanted, true, machine, 1, false, material, gauge, nullptr, false,
                                 false, false);
        clone->CheckDirections();
        clone->CutStitchGaps();
        break;
    case 5:
        clone->PrepareForCutting(wanted, true, machine, 1, false, material, gauge, nullptr, true,
                                 false, false);
        clone->CutStitchGaps();
        break;
    default:
        break;
    }

    // The record's material and gauge apply, whatever the Part was carrying.
    clone->material = material;
    clone->gauge = gauge;

    // Taken last, so a call that returned null uses up nothing. With 2 remaining, one moves to the
    // nested count; with none left, the part is still returned but not counted.
    if ((flags & NestTakeCopy) && (unlimited || remaining > 0)) {
        ++nestedCount;
        if (!unlimited)
            --remaining;
    }
    return clone;
}

Part* StoredPart::MakePart(int32_t flags, MachineInfo* machine)
{
    return MakeNestPart(flags, machine, false, nullptr);
}

Point2D StoredPart::GetSize()
{
    // 0x102 is mode 2 with NestNoRotation, the combination that always fills the cache when a
    // clone is made. The Part itself is thrown away.
    if (!sizeValid)
        delete MakeNestPart(0x102, nullptr, false, nullptr);
    return Point2D(size.Width(), size.Height());
}

double StoredPart::GetArea()
{
    if (!areaValid && part)
        delete MakeNestPart(0x102, nullptr, false, nullptr);
    return area;
}

void StoredPart::ResetSizes(int32_t value)
{
    // Passing 0 makes the next GetSize or GetArea measure again; another value marks the zeros set
    // below as valid.
    sizeValid = value;
    areaValid = value;
    area = 0;
    size = Size2D(0, 0);
}

double StoredPart::GetTotalArea(bool fromNest, bool perQuantity)
{
    double value = 0;
    // Rotary pipes always use the cached nest area, other parts only on request.
    if ((part && part->rotaryPipe) || fromNest)
        value = GetArea();
    else if (part)
        value = part->GetArea();
    // Multiplies by the quantity per item, not the remaining count: an area of 2.5 with quantity 4
    // gives 10.
    return perQuantity ? value * quantity : value;
}
