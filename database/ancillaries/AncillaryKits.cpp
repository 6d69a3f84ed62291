// Kit content by size: normalising the break list, choosing the break for a
// size, and what a member makes of one kit piece.
#include "database/ancillaries/AncillaryPart.h"

#include <new>

#include "core/UiText.h"
#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "database/ancillaries/AncillaryDatabase.h"

namespace {

// Non-zero when a goes before b. Two gaps give 0 in either order, so they count as equal.
int BreakCondition(const AncillaryKitBreak* a, const AncillaryKitBreak* b)
{
    // Gaps go last.
    if (!a || !b)
        return a != nullptr && b == nullptr;
    return AncillaryKitBreak::SortBefore(*a, *b) ? 1 : 0;
}

// Stands in for a missing part when no ancillary database is loaded.
AncillaryPart& SparePlaceholder()
{
    // One object shared by all callers; Resolve renames it on each call, so a name read from it
    // holds only until the next one.
    static AncillaryPart spare;
    return spare;
}

}  // namespace

// Brings the break list into the shape FindKitBreak relies on: a single break without break mode,
// else breaks in ascending order with gaps last.
void AncillaryPart::NormaliseKit()
{
    if (classCode != KitClass)
        return;
    if (breakMode == BreakNone) {
        // A single break is kept with its entries. Any other content is deleted and replaced by
        // one empty break.
        if (kitBreaks.Count() == 1 && kitBreaks.Items()[0])
            return;
        kitBreaks.DeleteAll();
        if (AncillaryKitBreak* only = new (std::nothrow) AncillaryKitBreak())
            kitBreaks.InsertAt(only, -1);
        return;
    }
    kitBreaks.SetCondition(&BreakCondition);
    kitBreaks.SortAll();
}

AncillaryKitBreak* AncillaryPart::FindKitBreak(double width, double height)
{
    // The search below takes the first break that fits, which is the smallest only in a sorted
    // list.
    NormaliseKit();
    if (breakMode == BreakNone)
        return kitBreaks.Count() > 0 ? kitBreaks.Items()[0] : nullptr;
    double tol = VokDatabase::Get()->setup.GetTolerance();
    // With widths 100, 200 and 300, a width of 150 gets the 200 break, 200 still gets it too, and
    // 301 gets null.
    for (int32_t i = 0; i < kitBreaks.Count(); ++i) {
        AncillaryKitBreak* brk = kitBreaks.Items()[i];
        if (!brk || width > brk->breakSize.Width() + tol)
            continue;
        // Height counts in this mode only. For 150 x 250, a 200 x 100 break is passed over and the
        // search goes on to 200 x 300.
        if (breakMode == BreakByWidthHeight && height > brk->breakSize.Height() + tol)
            continue;
        return brk;
    }
    return nullptr;
}

void AncillaryEntry::Apply(double& useQuantity, double& useLength, double& width,
                           double& height) const
{
    // The quantity comes first because the length is multiplied by the new value. A member of
    // quantity 2 with inherited length, for 3 pieces of 500, gives quantity 6 and length 3000.
    useQuantity = quantity * useQuantity;
    if (length != Inherit)
        useLength = VokDatabase::Get()->setup.ConvertUnits(length, lengthUnit.Get(), 0x100);
    useLength = useQuantity * useLength;
    if (sizeOverride.Width() != Inherit)
        width = sizeOverride.Width();
    if (sizeOverride.Height() != Inherit)
        height = sizeOverride.Height();
}

AncillaryPart& AncillaryEntry::Resolve() const
{
    AncillaryDatabase* database = VokDatabase::Get()->ancillaries;
    if (!database) {
        AncillaryPart& spare = SparePlaceholder();
        spare.name = UiText(38);
        // The star tells a number without a part from an entry that has no number at all.
        if (ancillaryIndex != 0)
            spare.name += u"*";
        return spare;
    }
    AncillaryPart* part = database->GetAncillary(ancillaryIndex);
    return part ? *part : database->placeholder;
}

VokText AncillaryEntry::RowText() const
{
    VokText text = AncillaryDatabase::AncillaryClassName(entryClass);
    text += u": ";
    text += Resolve().name;
    return text;
}

bool AncillaryEntry::UsesQuantity() const
{
    // The low four bits stand for values per piece, bits 8 to 11 for values per length. Class 1
    // (0x00F) takes only a count, 0x8002 (0xF00) only a length, 0x8005 (0x707) both.
    return (AncillaryPart::ClassValueMask(entryClass) & 0x00F) != 0;
}

bool AncillaryEntry::UsesLength() const
{
    return (AncillaryPart::ClassValueMask(entryClass) & 0xF00) != 0;
}

bool AncillaryEntry::UsesSize() const
{
    return AncillaryPart::ClassUsesSizeTable(entryClass);
}
