/*
 * Holds one ancillary: its class, its values per piece and per length, its links to price and time
 * tables, and for a kit the breaks with their entries. The class drives the rest, as the class
 * table gives the mask of values a part takes and Reset derives valueMask from it, so classCode
 * has to be set first. Serialise stores links by name, not by index, and hands kit content to
 * SerialiseKit. The queries, copies and kit edits work on the fields that this leaves in memory.
 */
#include "database/ancillaries/AncillaryPart.h"

#include <new>
#include <windows.h>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

// Limits the stored counts of breaks and, for a kit without breaks, of entries.
constexpr int32_t MaxStoredBreaks = 1000000;

// What a class fixes for its parts: the text number of its name, the values it takes and whether
// its product codes may depend on size.
struct ClassRow
{
    int32_t classCode;
    int32_t nameText;
    int32_t valueMask;
    bool sizeTable;
};

// A class without a row here gets mask 0, name text 38 and no size table. In the masks, the low
// four bits are values per piece and bits 8 to 11 values per length, so 0x707 takes three of each.
const ClassRow kAncillaryClasses[] = {
    {1, 3154, 0x00F, false},      {2, 1267, 0x00F, false},      {3, 1410, 0x00F, false},
    {5, 1603, 0xF0F, false},      {0x8001, 153, 0xF0F, true},   {0x8002, 1412, 0xF00, false},
    {0x8003, 3155, 0xF0F, false}, {0x8004, 3156, 0xF0F, true},  {0x8005, 3157, 0x707, false},
    {0x8006, 3158, 0x707, false}, {0x8007, 4172, 0xF00, false}, {0x8008, 6579, 0x00F, false},
    {AncillaryPart::KitClass, 6551, 0xF0F, true},
};

const ClassRow* FindClass(int32_t classCode)
{
    for (const ClassRow& row : kAncillaryClasses)
        if (row.classCode == classCode)
            return &row;
    return nullptr;
}

// Gaps between breaks stay, so the remaining breaks keep their positions; only nulls at the end
// are removed.
void DropTrailingBreakGaps(DynPtrArray<AncillaryKitBreak>& breaks)
{
    while (breaks.Count() > 0 && !breaks.Last())
        breaks.RemoveAt(-1, false);
}

} // namespace

AncillaryPart::AncillaryPart()
{
    Reset();
}

AncillaryPart::AncillaryPart(int32_t classCode_, const char16_t* partName)
{
    // Set before Reset, which looks up the value mask by it.
    classCode = classCode_;
    if (partName && *partName)
        name = partName;
    else
        name = UiText(136);
    Reset();
}

AncillaryPart::~AncillaryPart()
{
}

Storable* AncillaryPart::Create()
{
    return new (std::nothrow) AncillaryPart();
}

// ---- class table ---------------------------------------------------------

int32_t AncillaryPart::ClassValueMask(int32_t code)
{
    const ClassRow* row = FindClass(code);
    return row ? row->valueMask : 0;
}

int32_t AncillaryPart::ClassNameText(int32_t code)
{
    const ClassRow* row = FindClass(code);
    return row ? row->nameText : 38;
}

bool AncillaryPart::ClassUsesSizeTable(int32_t code)
{
    const ClassRow* row = FindClass(code);
    return row && row->sizeTable;
}

// Clears values, links, use count and product code, and takes the mask from the current class.
// Name, class, group, size table, kit breaks and the stored reference names stay as they are, so a
// caller that reuses a part has to replace those itself.
void AncillaryPart::Reset()
{
    valueMask = ClassValueMask(classCode);
    costEach = weightEach = fabTimeEach = installTimeEach = 0;
    costPerLength = weightPerLength = fabTimePerLength = installTimePerLength = 0;
    supplierGroupIndex = priceListIndex = installTableIndex = fabTableIndex = 0;
    useCount = 0;
    productCode.Clear();
}

// ---- stream --------------------------------------------------------------

void AncillaryPart::Serialise(StoreArchive& archive)
{
    // One sequence serves both directions. Class and name come first because Reset needs the class
    // before the values arrive.
    const bool reading = archive.IsReading();
    archive.Transfer(classCode);
    archive.TransferText(name);
    if (reading) {
        // Has to stand between the class and the values: earlier it would use the old class for
        // the mask, later it would wipe what was read.
        Reset();
        // Version 1 has four values in the order cost, fabrication, installation, weight, and no
        // word on whether they are per piece or per length.
        if (archive.Version() == 1) {
            double v[4] = {0, 0, 0, 0};
            for (double& value : v)
                archive.TransferDouble(value);
            // The class decides: class 5 takes the four as values per piece, class 0x8001 as
            // values per length. The other four stay 0 from Reset.
            if (classCode < 0x8000) {
                costEach = v[0];
                fabTimeEach = v[1];
                installTimeEach = v[2];
                weightEach = v[3];
            } else {
                costPerLength = v[0];
                fabTimePerLength = v[1];
                installTimePerLength = v[2];
                weightPerLength = v[3];
            }
            // Version 1 stores neither breaks nor group, so anything the part held before must go.
            // The object ends here, and reading on would run into the next one.
            kitBreaks.DeleteAll();
            group.Clear();
            archive.EndObject();
            return;
        }
    }
    archive.TransferDouble(costEach);
    archive.TransferDouble(costPerLength);
    archive.TransferDouble(weightEach);
    archive.TransferDouble(weightPerLength);
    archive.TransferDouble(fabTimeEach);
    archive.TransferDouble(fabTimePerLength);
    archive.TransferDouble(installTimeEach);
    archive.TransferDouble(installTimePerLength);
    // The indices are not stored, so the names written below are the only link to the tables. They
    // are brought up to date first, in case a table was renamed since they were set. After
    // reading, the indices are 0 until the references are resolved.
    if (!reading) {
        VokDatabase* database = VokDatabase::Get();
        RefreshReferenceNames(nullptr, database->suppliers, database->fabricationTimes,
                              database->installationTimes);
    }
    archive.TransferText(supplierGroupName);
    archive.TransferText(priceListName);
    archive.TransferText(source);
    archive.TransferObject(&sizeTable);
    archive.TransferText(productCode);
    archive.TransferText(installTableRef);
    archive.TransferText(fabTableRef);
    archive.TransferText(group);
    archive.TransferObject(&locker);
    // Read before the kit content, since it selects which of the two layouts SerialiseKit expects.
    archive.Transfer(breakMode);
    archive.NextSection();
    if (IsKit())
        SerialiseKit(archive);
    archive.EndObject();
}

// Two layouts exist. Without break mode, only the entries of the first break are stored, as a
// count and the objects. With a break mode, two counted lists of breaks follow each other, and the
// first is written empty.
void AncillaryPart::SerialiseKit(StoreArchive& archive)
{
    const bool reading = archive.IsReading();
    if (breakMode == BreakNone) {
        // Both directions work on the entries of break 0, so it is made when missing. An empty kit
        // is then written as a count of 0.
        if (kitBreaks.Count() == 0 || !kitBreaks.At(0)) {
            AncillaryKitBreak* first = new (std::nothrow) AncillaryKitBreak();
            if (!first) {
                archive.RaiseError(StoreArchive::ErrorDamaged);
                return;
            }
            // Slot 0 can exist as a gap; it is filled in place so that the breaks after it do not
            // move.
            if (kitBreaks.Count() == 0)
                kitBreaks.InsertAt(first, -1);
            else
                kitBreaks.At(0) = first;
        }
        // Only the entries pass through the stream in this mode; the size of the break is not
        // stored.
        DynPtrArray<AncillaryEntry>& entries = kitBreaks.At(0)->entries;
        if (reading) {
            entries.DeleteAll();
            int32_t count = 0;
            archive.Transfer(count);
            if (count < 0 || count > MaxStoredBreaks || !archive.CountFits(count, 4)) {
                if (!archive.HasError())
                    archive.RaiseError(StoreArchive::ErrorDamaged);
                return;
            }
            for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
                Storable* made = archive.ReadNewObjectSkipping();
                AncillaryEntry* entry = dynamic_cast<AncillaryEntry*>(made);
                if (!entry)
                    delete made;
                // As in a break's own list, an object of another class leaves a gap, and gaps at
                // the end are dropped.
                entries.InsertAt(entry, -1);
            }
            while (entries.Count() > 0 && !entries.Last())
                entries.RemoveAt(-1, false);
        } else {
            // Must equal the number of objects written, as the reader relies on it to find the end
            // of the list.
            int32_t count = 0;
            for (int32_t i = 0; i < entries.Count(); ++i)
                if (entries.At(i))
                    ++count;
            archive.Transfer(count);
            for (int32_t i = 0; i < entries.Count(); ++i)
                archive.WriteObject(entries.At(i));
        }
        return;
    }

    if (!reading) {
        // The count of the first list, always 0 when writing. It has to stay, or a reader would
        // take the real count for it. Three breaks are stored as 0, 3 and the three objects.
        int32_t transitional = 0;
        archive.Transfer(transitional);
        int32_t count = 0;
        for (int32_t i = 0; i < kitBreaks.Count(); ++i)
            if (kitBreaks.At(i))
                ++count;
        archive.Transfer(count);
        for (int32_t i = 0; i < kitBreaks.Count(); ++i)
            archive.WriteObject(kitBreaks.At(i));
        return;
    }

    // Older writers could leave breaks in a list ahead of the real one.
    DynPtrArray<AncillaryKitBreak> transitional(true);
    int32_t count = 0;
    archive.Transfer(count);
    if (count < 0 || count > MaxStoredBreaks || !archive.CountFits(count, 4)) {
        if (!archive.HasError())
            archive.RaiseError(StoreArchive::ErrorDamaged);
        return;
    }
    // Counts objects of any class, while the list keeps only breaks, so the notice below also
    // appears when nothing in the first list could be used.
    int32_t transitionalObjects = 0;
    for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
        Storable* made = archive.ReadNewObjectSkipping();
        if (made)
            ++transitionalObjects;
        AncillaryKitBreak* kitBreak = dynamic_cast<AncillaryKitBreak*>(made);
        if (kitBreak)
            transitional.InsertAt(kitBreak, -1);
        else
            delete made;
    }
    // The old breaks go only now, after the first list; a bad count there leaves them untouched.
    kitBreaks.DeleteAll();
    count = 0;
    archive.Transfer(count);
    if (count < 0 || count > MaxStoredBreaks || !archive.CountFits(count, 4)) {
        if (!archive.HasError())
            archive.RaiseError(StoreArchive::ErrorDamaged);
        return;
    }
    for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
        Storable* made = archive.ReadNewObjectSkipping();
        AncillaryKitBreak* kitBreak = dynamic_cast<AncillaryKitBreak*>(made);
        if (!kitBreak)
            delete made;
        // A null takes the place of an object that is not a break, which keeps the order of the
        // others.
        kitBreaks.InsertAt(kitBreak, -1);
    }
    DropTrailingBreakGaps(kitBreaks);
    // The usual case: the first list was empty and the part is complete.
    if (transitionalObjects == 0)
        return;
    // Ownership moves to kitBreaks. Without this, the temporary list would delete the same breaks
    // when it is cleared. Until this point it does own them, so an early return frees them.
    transitional.SetOwns(false);
    // The recovered breaks go behind the real ones without regard to size; NormaliseKit sorts them
    // before a lookup.
    for (int32_t i = 0; i < transitional.Count(); ++i)
        kitBreaks.InsertAt(transitional.At(i), -1);
    transitional.Clear();
    VokText shown = DisplayName(false, true);
    VokText text;
    text.Format(u"Transitional Ancillary Kit detected & recovered!\n\n%s in file %s\n\n"
                u"This file contains data that will crash older versions; please re-save "
                u"(and increment data version) ASAP to prevent this!",
                shown.CStr(), archive.FileName().CStr());
    // The recovery is in memory only. Saving makes it last, since the writer puts all breaks into
    // the second list.
    UiMessageBox(text.CStr(), u"!!! IMPORTANT  !!!", MB_ICONERROR | MB_OK, 0, nullptr);
}

// ---- queries -------------------------------------------------------------

void AncillaryPart::DisplayName(VokText& out, bool kitSuffix, bool withLocker) const
{
    out = ComposeLabel(name, source.CStr(), withLocker ? &locker : nullptr, nullptr);
    if (kitSuffix && IsKit())
        out.AppendFormat(u" (%s)", UiText(6552));
}

VokText AncillaryPart::DisplayName(bool kitSuffix, bool withLocker) const
{
    VokText out;
    DisplayName(out, kitSuffix, withLocker);
    return out;
}

VokText AncillaryPart::ProductCodeFor(double width, double height) const
{
    // The size table answers only when the class has one, it holds rows and a size is given.
    // NoSize for both width and height means no size; one of them alone still goes to the table.
    if (UsesSizeTable() && sizeTable.Count() > 0 && !(width == NoSize && height == NoSize))
        return sizeTable.Lookup(width, height);
    return productCode;
}

bool AncillaryPart::HasValue(int32_t bit, int32_t viewFlags) const
{
    // 0x18 joins the two labour views 0x08 and 0x10. With neither, the labour values are hidden
    // even if the part has them.
    int32_t mask = (viewFlags & 0x18) ? valueMask : (valueMask & 0x303);
    return (mask & bit) != 0;
}

// Class 0 is a part without a class. The two flags let such parts and kits pass for any wanted
// class.
bool AncillaryPart::IsOfClass(int32_t wantedClass, bool allowUnclassified, bool allowKit) const
{
    return classCode == wantedClass || (classCode == 0 && allowUnclassified) ||
           (IsKit() && allowKit);
}

// Returns a reference so that KeepLocalValues can write through it. A bit that names no single
// value, such as two joined bits, gets a shared spare set back to 0 on each call, so writing to it
// changes no part.
double& AncillaryPart::Value(int32_t bit)
{
    static double none;
    switch (bit) {
    case CostEach: return costEach;
    case WeightEach: return weightEach;
    case FabTimeEach: return fabTimeEach;
    case InstallTimeEach: return installTimeEach;
    case CostPerLength: return costPerLength;
    case WeightPerLength: return weightPerLength;
    case FabTimePerLength: return fabTimePerLength;
    case InstallTimePerLength: return installTimePerLength;
    default: none = 0; return none;
    }
}

double AncillaryPart::Value(int32_t bit) const
{
    // Shares the switch above; the cast does no harm, as the value is only read and returned as a
    // copy.
    return const_cast<AncillaryPart*>(this)->Value(bit);
}

bool AncillaryPart::MatchesValues(int32_t wantedClass, double costEach_, double costPerLength_,
                                  double weightEach_, double weightPerLength_,
                                  double fabTimeEach_, double fabTimePerLength_,
                                  double installTimeEach_, double installTimePerLength_) const
{
    if (classCode != wantedClass)
        return false;
    const struct { int32_t bit; double value; } wanted[] = {
        {CostEach, costEach_},       {CostPerLength, costPerLength_},
        {WeightEach, weightEach_},   {WeightPerLength, weightPerLength_},
        {FabTimeEach, fabTimeEach_}, {FabTimePerLength, fabTimePerLength_},
        {InstallTimeEach, installTimeEach_}, {InstallTimePerLength, installTimePerLength_},
    };
    // Only values in the part's mask are compared, and exactly, without tolerance. For a class 1
    // part (0x00F) the four values per length may be anything, while a cost of 2.5 does not match
    // 2.5001.
    for (const auto& w : wanted)
        if ((valueMask & w.bit) && Value(w.bit) != w.value)
            return false;
    return true;
}

VokText AncillaryPart::ValueLabel(int32_t bit)
{
    int32_t quantityText, unit;
    switch (bit & 0xF0F) {
    case CostEach: case CostPerLength: quantityText = 11; unit = 0x40000; break;
    case WeightEach: case WeightPerLength: quantityText = 1233; unit = 0x10100; break;
    case FabTimeEach: case FabTimePerLength: quantityText = 1250; unit = 0x20100; break;
    case InstallTimeEach: case InstallTimePerLength: quantityText = 1252; unit = 0x20100; break;
    default: return VokText();
    }
    // Any bit from 8 to 11 is a value per length. CostEach gives text 11, a space and the unit
    // text of 0x40000 per 0x50000; CostPerLength differs only in the 0x100.
    const int32_t per = (bit & 0xF00) ? 0x100 : 0x50000;
    VokText label(UiText(quantityText));
    label += u' ';
    label += VokDatabase::Get()->setup.GetUnitText(unit, per);
    return label;
}

// ---- copies --------------------------------------------------------------

void AncillaryPart::Assign(const AncillaryPart& other)
{
    // Needed for more than speed: on itself, DeleteAll would destroy the breaks before they are
    // copied.
    if (&other == this)
        return;
    CopyBase(&other);
    classCode = other.classCode;
    valueMask = other.valueMask;
    breakMode = other.breakMode;
    kitBreaks.DeleteAll();
    for (int32_t i = 0; i < other.kitBreaks.Count(); ++i) {
        const AncillaryKitBreak* kitBreak = other.kitBreaks.Items()[i];
        // Breaks are cloned with their entries, so the two parts share none and each can delete
        // its own. Gaps stay gaps.
        kitBreaks.InsertAt(kitBreak ? kitBreak->Clone() : nullptr, -1);
    }
    costEach = other.costEach;
    weightEach = other.weightEach;
    fabTimeEach = other.fabTimeEach;
    installTimeEach = other.installTimeEach;
    costPerLength = other.costPerLength;
    weightPerLength = other.weightPerLength;
    fabTimePerLength = other.fabTimePerLength;
    installTimePerLength = other.installTimePerLength;
    // Indices are taken over unchanged and refer to the tables of the database they were resolved
    // against. The names copied with them allow resolving again in another one.
    supplierGroupIndex = other.supplierGroupIndex;
    priceListIndex = other.priceListIndex;
    installTableIndex = other.installTableIndex;
    fabTableIndex = other.fabTableIndex;
    supplierGroupName = other.supplierGroupName;
    priceListName = other.priceListName;
    installTableRef = other.installTableRef;
    fabTableRef = other.fabTableRef;
    productCode = other.productCode;
    sizeTable.Assign(other.sizeTable);
}

AncillaryPart* AncillaryPart::Clone() const
{
    AncillaryPart* copy = new (std::nothrow) AncillaryPart();
    if (copy)
        copy->Assign(*this);
    return copy;
}

// Writes this part's values over those of incoming, which is the part that changes. Zero counts as
// not set: a cost of 4.5 and weight of 0 here, against 6 and 2 there, leave incoming with 4.5 and
// 2.
void AncillaryPart::KeepLocalValues(AncillaryPart& incoming) const
{
    const int32_t order[] = {CostPerLength, CostEach, WeightPerLength, WeightEach,
                             FabTimePerLength, FabTimeEach, InstallTimePerLength,
                             InstallTimeEach};
    for (int32_t bit : order)
        if (Value(bit) != 0)
            incoming.Value(bit) = Value(bit);
}

// ---- kit content ---------------------------------------------------------

bool AncillaryPart::RemoveKitReferences(int32_t index)
{
    // A break that loses its last entry stays in the list, as its size still counts in the choice
    // of a break.
    bool removed = false;
    for (int32_t b = 0; b < kitBreaks.Count(); ++b) {
        AncillaryKitBreak* kitBreak = kitBreaks.At(b);
        if (!kitBreak)
            continue;
        // Runs backwards because a removal moves the later entries down. Going forwards over two
        // neighbouring matches, the second would slip into the freed place and be skipped.
        for (int32_t i = kitBreak->entries.Count() - 1; i >= 0; --i) {
            AncillaryEntry* entry = kitBreak->entries.At(i);
            if (entry && entry->ancillaryIndex == index) {
                kitBreak->entries.RemoveAt(i, true);
                removed = true;
            }
        }
    }
    return removed;
}

// Looks at the kit's own entries in all breaks, whatever their size, and does not follow an entry
// into the part it names.
bool AncillaryPart::KitUses(int32_t index) const
{
    if (!IsKit())
        return false;
    for (int32_t b = 0; b < kitBreaks.Count(); ++b) {
        const AncillaryKitBreak* kitBreak = kitBreaks.Items()[b];
        if (!kitBreak)
            continue;
        for (int32_t i = 0; i < kitBreak->entries.Count(); ++i) {
            const AncillaryEntry* entry = kitBreak->entries.Items()[i];
            if (entry && entry->ancillaryIndex == index)
                return true;
        }
    }
    return false;
}

void AncillaryPart::RegisterStoredClasses()
{
    struct Row { uint32_t id; const char16_t* name; StorableFactory make; };
    // Ties each class id to the function that makes an empty object of it. The part, its kit
    // content and its size table belong together here, as a stored part can contain them all.
    static const Row rows[] = {
        {AncillaryPart::ClassIdValue, u"AncillaryPart", &AncillaryPart::Create},
        {AncillaryEntry::ClassIdValue, u"AncillaryEntry", &AncillaryEntry::Create},
        {AncillaryKitBreak::ClassIdValue, u"AncillaryKitBreak", &AncillaryKitBreak::Create},
        {ProductSizeMap::ClassIdValue, u"ProductSizeMap", &ProductSizeMap::Create},
        {ProductSizeTable::ClassIdValue, u"ProductSizeTable", &ProductSizeTable::Create},
    };
    StorableRegistry* registry = StorableRegistry::Instance();
    // Ids already known are passed over, so a repeated call registers nothing twice.
    for (const Row& row : rows)
        if (!registry->HasClass(row.id))
            RegisterStorableClass(registry, row.make, row.id, row.name);
}
