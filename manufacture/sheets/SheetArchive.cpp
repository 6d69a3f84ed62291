/*
 * Keeps one sheet with its part, its nests, its cut order and the facts stored with it, and owns
 * the part and both nests. The built nest is working data: it is not stored, it is dropped when a
 * sheet is read, and ReleaseBuiltNest frees it with the last use. The cut order in nestGroup
 * points into that nest, so DetachIslands has to come before its deletion. A second, derived nest
 * group takes the place of the stored one in CurrentNestGroup for as long as it has positions.
 */
#include "manufacture/sheets/SheetArchive.h"

#include <new>

#include "core/UiText.h"
#include "database/DatabaseConverter.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Nest.h"
#include "geometry/flat/Part.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/nesting/OptionalObject.h"
#include "manufacture/sheets/SheetCuts.h"
#include "manufacture/sheets/SheetSection.h"
#include "persist/StoreArchive.h"
#include "persist/StoredObjectList.h"

namespace {

// Copies made in this run, so every copy of a sheet gets a name of its own.
int32_t g_sheetCopies = 0;

} // namespace

// -1 stands for an index or number not yet assigned, and the owned pointers start null so that the
// destructor can run on an empty sheet.
SheetArchive::SheetArchive()
    : useCount(0), materialIndex(-1), gaugeIndex(-1), sheetPart(nullptr), builtNest(nullptr),
      occupiedNest(nullptr), kind(KindFlat), shearCuts(true), stateFlags(0), buildMode(0),
      partNumberOffset(0), jobInfoIndex(-1), sheetNumber(-1), remnantStockUpdated(0),
      referenceShifted(0), remnantWithoutFile(0), machineNames(true), derivedIslands(nullptr)
{
}

// Takes over the part and both nests, which the destructor deletes, so the caller must not free
// them or give them to another sheet. The use count stays 0.
SheetArchive::SheetArchive(int32_t material, int32_t gauge, Part* sheet, Nest* built,
                           Nest* occupied)
    : SheetArchive()
{
    materialIndex = material;
    gaugeIndex = gauge;
    sheetPart = sheet;
    builtNest = built;
    occupiedNest = occupied;
}

SheetArchive::~SheetArchive()
{
    ClearDerived();
    // The cut order's steps point into the built nest.
    nestGroup.DetachIslands();
    // nestGroup is destroyed only after this body ends, later than the nests, which is why its
    // links had to be cut first.
    delete sheetPart;
    sheetPart = nullptr;
    delete builtNest;
    builtNest = nullptr;
    delete occupiedNest;
    occupiedNest = nullptr;
    shearCuts.DeleteAll();
    machineNames.DeleteAll();
}

uint32_t SheetArchive::ClassId() const
{
    return ClassIdValue;
}

Storable* SheetArchive::Create()
{
    return new (std::nothrow) SheetArchive();
}

void SheetArchive::Serialise(StoreArchive& archive)
{
    // The order of the transfers is the file format and serves both directions, so a member added
    // or moved here changes what existing files mean.
    int32_t version = 1;
    archive.Transfer(version);
    archive.Transfer(materialIndex);
    archive.Transfer(gaugeIndex);
    archive.Transfer(jobInfoIndex);
    archive.TransferText(sourceRemnant);
    archive.TransferText(offcutRemnant);
    archive.Transfer(remnantStockUpdated);
    archive.Transfer(sheetNumber);
    archive.TransferText(sheetText);
    archive.Transfer(kind);
    archive.TransferPoint2D(referencePoint);
    archive.Transfer(referenceShifted);
    archive.TransferPoint2D(referenceShift);
    archive.Transfer(stateFlags);
    archive.Transfer(remnantWithoutFile);
    archive.NextSection();
    archive.TransferObject(&nestGroup);
    int32_t names = machineNames.Count();
    archive.Transfer(names);
    if (archive.IsReading()) {
        machineNames.DeleteAll();
        // The count comes from the file, so a negative one, or one the archive cannot hold, is
        // treated as 0 before anything is allocated for it.
        if (names < 0 || !archive.CountFits(names, 4))
            names = 0;
        for (int32_t i = 0; i < names && !archive.ErrorBits(); ++i) {
            VokText* name = new (std::nothrow) VokText();
            if (!name)
                break;
            archive.TransferText(*name);
            machineNames.InsertAt(name, -1);
        }
    } else {
        for (int32_t i = 0; i < names; ++i) {
            // A null entry is written as an empty text, so the number of texts always matches the
            // count stored before them.
            VokText empty;
            VokText* name = machineNames.Items()[i];
            archive.TransferText(name ? *name : empty);
        }
    }
    archive.NextSection();
    TransferOptionalObject(archive, sheetPart);
    TransferOptionalObject(archive, occupiedNest);
    archive.NextSection();
    archive.TransferObject(&multiTorch);
    archive.TransferObject(&flangedSheet);
    archive.NextSection();
    TransferStoredObjectList(archive, shearCuts);
    archive.EndObject();
    // These members describe use within a run and are not in the file. A sheet that has been read
    // starts unused, without a built nest and without derived data made from its former content.
    if (archive.IsReading()) {
        useCount = 0;
        buildMode = 0;
        delete builtNest;
        builtNest = nullptr;
        ClearDerived();
    }
}

int32_t SheetArchive::MapDatabase(DatabaseConverter& converter)
{
    converter.ConvertMaterial(materialIndex, gaugeIndex);
    return 1;
}

int32_t SheetArchive::SetName(const char16_t* name, bool parse, MachineInfo* machine)
{
    // The name lives on the part, so without one nothing is changed, not even the list of
    // machines.
    if (!sheetPart)
        return 0;
    sheetPart->name = name ? name : u"";
    // Takes the sheet number from the digits after the last slash of either kind, skipping other
    // characters: jobs7/A12-3 gives 123, and the 7 in the folder does not count. A name without
    // digits gives 0.
    if (parse) {
        VokText last(sheetPart->name);
        const int32_t slash = last.FindCharBack(u'\\');
        const int32_t forward = last.FindCharBack(u'/');
        const int32_t cut = slash > forward ? slash : forward;
        if (cut > 0)
            last.KeepRange(cut + 1, 0);
        else if (last.Length() >= 2 && last.CStr()[1] == u':')
            last.KeepRange(3, 0);
        sheetNumber = 0;
        const char16_t* s = last.CStr();
        for (int32_t i = 0; s && s[i]; ++i)
            if (s[i] >= u'0' && s[i] <= u'9')
                sheetNumber = sheetNumber * 10 + (s[i] - u'0');
    }
    if (machine && !machine->name.IsEmpty()) {
        bool known = false;
        // Each machine is listed once, compared by exact name, so naming the sheet again for the
        // same machine adds nothing.
        for (int32_t i = 0; i < machineNames.Count() && !known; ++i)
            known = machineNames.Items()[i] && machineNames.Items()[i]->EqualsExact(machine->name);
        if (!known)
            if (VokText* copy = new (std::nothrow) VokText(machine->name))
                machineNames.InsertAt(copy, -1);
    }
    return 1;
}

// Removes the first exact match and answers true; an empty or unknown name leaves the list alone
// and answers false.
bool SheetArchive::RemoveMachineName(const char16_t* name)
{
    if (!name || !*name)
        return false;
    const VokText wanted(name);
    for (int32_t i = 0; i < machineNames.Count(); ++i)
        if (machineNames.Items()[i] && machineNames.Items()[i]->EqualsExact(wanted)) {
            machineNames.RemoveAt(i, true);
            return true;
        }
    return false;
}

VokText SheetArchive::GetName() const
{
    // A sheet without a part, or with an unnamed one, gets a text from the interface table, so
    // callers have something to show.
    if (sheetPart && !sheetPart->name.IsEmpty())
        return sheetPart->name;
    return VokText(UiText(136));
}

// Gives back one use of the built nest. With a count of 2 the first call only lowers it to 1; the
// second frees the nest, brings the count to 0 and resets buildMode. With no use open it answers 0
// and changes nothing.
int32_t SheetArchive::ReleaseBuiltNest()
{
    if (useCount <= 0)
        return 0;
    if (useCount == 1) {
        // Must come before the deletion below, or the cut order would keep pointers to freed
        // islands.
        nestGroup.DetachIslands();
        ClearDerived();
        delete builtNest;
        builtNest = nullptr;
    }
    --useCount;
    if (useCount == 0)
        buildMode = 0;
    return 1;
}

// Makes an independent sheet with deep copies of the part and the occupied nest, owned by the
// caller, or null when memory runs out. The use count, build mode, shear cuts and machine names
// are not carried over and keep their constructor values.
SheetArchive* SheetArchive::Clone() const
{
    SheetArchive* copy = new (std::nothrow) SheetArchive();
    if (!copy)
        return nullptr;
    copy->nestGroup.AssignFrom(nestGroup);
    copy->nestGroup.CutOrder.SheetSplit = nestGroup.CutOrder.SheetSplit;
    copy->nestGroup.CutOrder.Options = nestGroup.CutOrder.Options;
    // The copy holds no built nest of its own, so nothing of it may point
    // into this sheet's one.
    copy->nestGroup.DetachIslands();
    copy->multiTorch = multiTorch;
    copy->flangedSheet = flangedSheet;
    copy->sheetPart = sheetPart ? sheetPart->Clone(0) : nullptr;
    copy->occupiedNest = occupiedNest ? occupiedNest->Clone() : nullptr;
    copy->partNumberOffset = partNumberOffset;
    copy->jobInfoIndex = jobInfoIndex;
    copy->sheetNumber = sheetNumber;
    copy->materialIndex = materialIndex;
    copy->gaugeIndex = gaugeIndex;
    copy->stateFlags = stateFlags;
    copy->kind = kind;
    copy->remnantStockUpdated = remnantStockUpdated;
    copy->referenceShifted = referenceShifted;
    copy->remnantWithoutFile = remnantWithoutFile;
    copy->sourceRemnant = sourceRemnant;
    copy->offcutRemnant = offcutRemnant;
    copy->sheetText = sheetText;
    copy->referencePoint.Assign(referencePoint);
    copy->referenceShift.Assign(referenceShift);
    if (copy->sheetPart) {
        // If this is the third copy in the run, S1 becomes S1-COPY3, and a copy of that becomes
        // S1-COPY3-COPY4. Only the name changes; sheetNumber keeps the value copied above.
        VokText name(GetName());
        name.AppendFormat(u"-COPY%i", ++g_sheetCopies);
        copy->sheetPart->name = name;
    }
    return copy;
}

void SheetArchive::DeleteRipShearPart()
{
    delete nestGroup.CutOrder.SheetPart;
    nestGroup.CutOrder.SheetPart = nullptr;
    nestGroup.CutOrder.SheetSplit = 0;
}

// Takes ownership of the part. The one held before is deleted first, so the same pointer must not
// be passed in again. The split returns to 0 because it belonged to the former part.
void SheetArchive::SetRipShearPart(Part* part)
{
    delete nestGroup.CutOrder.SheetPart;
    nestGroup.CutOrder.SheetPart = part;
    nestGroup.CutOrder.SheetSplit = 0;
}

// Changes only the given bits: with flags 5, switching bit 4 off leaves 1, and switching bit 2 on
// gives 7.
int32_t SheetArchive::SetStateFlag(bool on, uint32_t bits)
{
    if (on)
        stateFlags |= bits;
    else
        stateFlags &= ~bits;
    return 1;
}

// Can be called repeatedly, since deleting null does nothing and the pointer is reset. It runs
// wherever the built nest is dropped, so derived data does not outlast it.
void SheetArchive::ClearDerived()
{
    derivedNestGroup.Clear();
    delete derivedIslands;
    derivedIslands = nullptr;
}

// Returns a reference to a member, so changes made through it reach whichever group is current.
// Ask again after ClearDerived instead of keeping the reference.
NestGroup& SheetArchive::CurrentNestGroup()
{
    return derivedNestGroup.Positions.Count() > 0 ? derivedNestGroup : nestGroup;
}
