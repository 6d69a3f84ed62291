/*
 * Keeps the estimating set-up, with its allowances, overheads, methods, labour rates and gangs,
 * and moves it to and from a sectioned file. LoadFrom reads into a second object and copies it
 * over only after a successful read; a damaged file blocks later saving. Rates and gangs are
 * addressed by place, so removing one leaves a null gap, adding one fills the first gap, and empty
 * places are cut only at the end. Rate places count from 0 and gang positions from 1. Copying
 * clones the entries, while TakeListsFrom moves them.
 */
#include "estimating/EstimatingInfo.h"

#include <new>

#include "core/UiText.h"
#include "database/ItemSectionInfo.h"
#include "database/SectionFile.h"
#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "estimating/LabourRateInfo.h"
#include "estimating/rates/GangRate.h"
#include "core/UiMessage.h"
#include "persist/StoreArchive.h"

const char16_t* const EstimatingInfo::FileName = u"Cost.VOK";

namespace {

// Null stands for both a place outside the list and a gap, so callers need one test for either.
template <class T> T* PlaceOf(const DynPtrArray<T>& list, int32_t place)
{
    return place >= 0 && place < list.Count() ? list.Items()[place] : nullptr;
}

// Cuts the null places at the end only: A, null, B, null, null becomes A, null, B. The inner gap
// must stay, or B would move to another place. A list of nothing but gaps ends with size 0.
template <class T> void DropEmptyEnd(DynPtrArray<T>& list)
{
    int32_t n = list.Count();
    while (n > 0 && !list.At(n - 1))
        --n;
    if (n != list.Count())
        list.SetSize(n);
}

// With A, null, C the entry goes to place 1 and 1 is returned; with no gap it is appended and the
// last index returned. The list takes over the entry.
template <class T> int32_t PutInFirstGap(DynPtrArray<T>& list, T* entry)
{
    for (int32_t i = 0; i < list.Count(); ++i) {
        if (!list.At(i)) {
            list.At(i) = entry;
            return i;
        }
    }
    list.InsertAt(entry, -1);
    return list.Count() - 1;
}

// Gaps are copied as gaps, so each rate keeps its place. The two lists must not be the same one,
// since the target is emptied first.
void CloneRates(DynPtrArray<LabourRateInfo>& to, const DynPtrArray<LabourRateInfo>& from)
{
    to.DeleteAll(true);
    to.Clear();
    for (int32_t i = 0; i < from.Count(); ++i) {
        const LabourRateInfo* rate = from.Items()[i];
        to.InsertAt(rate ? rate->Clone() : nullptr, -1);
    }
}

// Works as CloneRates does, gaps included, so gang positions stay valid in the copy.
void CloneGangs(DynPtrArray<GangRate>& to, const DynPtrArray<GangRate>& from)
{
    to.DeleteAll(true);
    to.Clear();
    for (int32_t i = 0; i < from.Count(); ++i) {
        const GangRate* gang = from.Items()[i];
        to.InsertAt(gang ? gang->Clone() : nullptr, -1);
    }
}

// A list with too few places is rebuilt whole, and the rates it held are deleted. Places are
// counted, not entries, so a gap counts as present. Each new rate gets its place as its kind, no
// name and a rate of 0.
void FourFixedRates(DynPtrArray<LabourRateInfo>& list)
{
    if (list.Count() >= EstimatingInfo::FixedRates)
        return;
    list.DeleteAll(true);
    list.Clear();
    for (int32_t kind = 0; kind < EstimatingInfo::FixedRates; ++kind)
        list.InsertAt(new LabourRateInfo(kind, nullptr, 0), -1);
}

// The fixed rates at the front cannot be removed; they give 0, as does a gap or a place outside
// the list.
int32_t RemoveRate(DynPtrArray<LabourRateInfo>& list, int32_t place)
{
    if (place < EstimatingInfo::FixedRates || !PlaceOf(list, place))
        return 0;
    delete list.At(place);
    // The place is emptied, not taken out, so the rates after it keep their numbers.
    list.At(place) = nullptr;
    DropEmptyEnd(list);
    return 1;
}

// Returns the first match, ignoring case, or -1. The result is a place that the other rate methods
// accept.
int32_t FindRateByName(const DynPtrArray<LabourRateInfo>& list, const VokText& name)
{
    for (int32_t i = 0; i < list.Count(); ++i) {
        const LabourRateInfo* rate = list.Items()[i];
        if (rate && rate->name.EqualsNoCase(name.CStr()))
            return i;
    }
    return -1;
}

// Every entry of the other's list has an equal entry of its own here, each
// of these matched once.
template <class T, class Same>
bool ListCovers(const DynPtrArray<T>& mine, const DynPtrArray<T>& theirs, Same same)
{
    // One mark per place of mine. With X, Y here and X, X wanted, the first X takes place 0 and
    // the second finds no free partner, so the result is false. Entries left unmarked here do not
    // matter: X, Y covers a list of just X.
    DynArray<int32_t> taken;
    for (int32_t i = 0; i < mine.Count(); ++i)
        taken.InsertAt(0, -1);
    for (int32_t j = 0; j < theirs.Count(); ++j) {
        const T* wanted = theirs.Items()[j];
        if (!wanted)
            continue;
        bool found = false;
        for (int32_t i = 0; i < mine.Count() && !found; ++i) {
            const T* entry = mine.Items()[i];
            if (entry && !taken.At(i) && same(*entry, *wanted)) {
                taken.At(i) = 1;
                found = true;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

// Shared test for the counts of all stored lists. It raises the damage error unless one is already
// set, so callers only have to stop on false.
bool CountOk(StoreArchive& archive, int32_t count)
{
    if (count >= 0 && count <= EstimatingInfo::MaxStoredCount && archive.CountFits(count, 4))
        return true;
    if (!archive.HasError())
        archive.RaiseError(StoreArchive::ErrorDamaged);
    return false;
}

// Each place is stored as a flag, 1 for a gap and 0 when an object follows. The caller must have
// emptied the list, because entries are appended.
template <class T> void ReadSlotsWithFlags(StoreArchive& archive, DynPtrArray<T>& list)
{
    int32_t count = 0;
    archive.Transfer(count);
    if (!CountOk(archive, count))
        return;
    for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
        int32_t empty = 1;
        archive.Transfer(empty);
        T* entry = nullptr;
        if (empty == 0) {
            Storable* made = archive.ReadNewObject();
            entry = dynamic_cast<T*>(made);
            // An object of another class is deleted, and its place is kept as a gap so that the
            // following entries stay where they were.
            if (!entry)
                delete made;
        }
        list.InsertAt(entry, -1);
    }
}

// The writing side of ReadSlotsWithFlags; the flag and its meaning must stay the same in both.
template <class T> void WriteSlotsWithFlags(StoreArchive& archive, DynPtrArray<T>& list)
{
    int32_t count = list.Count();
    archive.Transfer(count);
    for (int32_t i = 0; i < count; ++i) {
        int32_t empty = list.At(i) ? 0 : 1;
        archive.Transfer(empty);
        if (list.At(i))
            archive.WriteObject(list.At(i));
    }
}

}  // namespace

// Gives the index into firstPercentages, secondPercentages and categoryModes. These indexes are
// also the stored order, so changing them would mix up the categories of existing files. An
// unknown category gives -1, which callers must test before indexing.
int32_t EstimatingInfo::CategorySlot(int32_t category)
{
    switch (category) {
    case Material: return 0;
    case Insulation: return 1;
    case Fabrication: return 2;
    case Installation: return 3;
    default: return -1;
    }
}

// The fixed labour rates are not made here; EnsureFixedRates does that when Reset or LoadFrom
// calls it.
EstimatingInfo::EstimatingInfo()
{
    for (UnitCode& unit : lengthUnits)
        unit.Set(UnitCode::None);
    breakpoints.kind = SpecInfo::KindEstimating;
}

EstimatingInfo::~EstimatingInfo() = default;

Storable* EstimatingInfo::Create()
{
    return new (std::nothrow) EstimatingInfo();
}

// Restores the default settings and empties the lists, but leaves breakpoints, notes and the load
// failure flag alone. LoadFrom builds on this: after a failed read those breakpoints and notes are
// still there.
void EstimatingInfo::Reset()
{
    materialMethod = 2;
    weightExtras = 1;
    allowanceMode = 1;
    allowanceSwitch = 1;
    wastePercentage = 0;
    sheetAllowancePercentage = 0;
    // NotSet keeps a second percentage that was never given apart from a real 0.
    secondWastePercentage = NotSet;
    secondSheetAllowancePercentage = NotSet;
    upperValueA = upperValueB = 0;
    roundingMinimum = roundingStep = 0;
    surchargePercentage = 0;
    surchargeForAll = 0;
    priceListsForAll = 0;
    overheadPercentage = 0;
    overheadMode = MarkUp;
    overheadForAll = 1;
    detailedOverheads = 0;
    for (int32_t i = 0; i < 4; ++i) {
        firstPercentages[i] = secondPercentages[i] = 0;
        categoryModes[i] = 0;
    }
    for (int32_t s = 0; s < ShapeCount; ++s) {
        lengthEnabled[s] = 0;
        lengths[s] = 1.0;
        lengthUnits[s].Set(256);
        shapeOptions[s] = 0;
    }
    shapeOptionsSwitch = 0;
    methodsOption = 1;
    methodsSwitch = 0;
    sectionFactorsSwitch = 0;
    ratesSwitch = 0;
    defaultLabourRate = 0;
    ratesChoice = 0;
    ratesValue1 = ratesValue2 = 0;
    tabletMode = -1;
    tabletOption = -1;
    tabletCheck = 0;
    legacySections.DeleteAll(true);
    legacySections.Clear();
    gangs.DeleteAll(true);
    gangs.Clear();
    fabricationRates.DeleteAll(true);
    fabricationRates.Clear();
    installationRates.DeleteAll(true);
    installationRates.Clear();
    // Has to come after the lists are emptied, since it fills only lists that are too short.
    EnsureFixedRates();
}

void EstimatingInfo::EnsureFixedRates()
{
    FourFixedRates(fabricationRates);
    FourFixedRates(installationRates);
}

// ---- stream -------------------------------------------------------------------------

void EstimatingInfo::SerialiseRates(StoreArchive& archive, DynPtrArray<LabourRateInfo>& list)
{
    if (!archive.IsReading()) {
        // Trimming first keeps gaps at the end out of the stored count. Writing uses the flagged
        // form whatever the version, so the file must carry version 2 or later to be read back
        // correctly.
        DropEmptyEnd(list);
        WriteSlotsWithFlags(archive, list);
        return;
    }
    list.DeleteAll(true);
    list.Clear();
    // Before version 2 the count was followed directly by the objects, with no flag for a gap.
    if (archive.Version() >= 2) {
        ReadSlotsWithFlags(archive, list);
        return;
    }
    int32_t count = 0;
    archive.Transfer(count);
    if (!CountOk(archive, count))
        return;
    for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
        Storable* made = archive.ReadNewObject();
        LabourRateInfo* rate = dynamic_cast<LabourRateInfo*>(made);
        if (!rate)
            delete made;
        // Appended even when null, so an entry of another class does not shift the rates after it.
        list.InsertAt(rate, -1);
    }
    DropEmptyEnd(list);
}

// One run of calls both reads and writes, so order, types and section ends form the file layout. A
// value moved within it would make existing files read wrongly.
void EstimatingInfo::Serialise(StoreArchive& archive)
{
    const bool reading = archive.IsReading();
    // Section 1: material.
    archive.Transfer(materialMethod);
    archive.Transfer(weightExtras);
    archive.Transfer(allowanceMode);
    archive.TransferDouble(wastePercentage);
    archive.TransferDouble(sheetAllowancePercentage);
    archive.Transfer(allowanceSwitch);
    archive.TransferDouble(roundingMinimum);
    archive.TransferDouble(roundingStep);
    archive.Transfer(priceListsForAll);
    archive.TransferDouble(secondSheetAllowancePercentage);
    archive.TransferDouble(secondWastePercentage);
    archive.NextSection();

    // Section 2: breakpoints and methods.
    archive.TransferObject(&breakpoints);
    archive.TransferDouble(upperValueA);
    archive.TransferDouble(upperValueB);
    for (int32_t s = 0; s < ShapeCount; ++s) {
        archive.Transfer(lengthEnabled[s]);
        archive.TransferDouble(lengths[s]);
        // The unit travels as a plain number and is set back only after a successful read, so a
        // failed transfer leaves the old unit.
        int32_t unit = lengthUnits[s].Get();
        if (archive.Transfer(unit) && reading)
            lengthUnits[s].Set(unit);
    }
    archive.Transfer(shapeOptionsSwitch);
    for (int32_t s = 0; s < ShapeCount; ++s)
        archive.Transfer(shapeOptions[s]);
    archive.Transfer(methodsOption);
    archive.NextSection();

    // Section 3: overheads and the cutting rates.
    archive.TransferDouble(overheadPercentage);
    archive.Transfer(overheadMode);
    // Slot 1, insulation, is not stored with these three; it follows the layout mark further down.
    archive.TransferDouble(firstPercentages[0]);
    archive.TransferDouble(firstPercentages[2]);
    archive.TransferDouble(firstPercentages[3]);
    archive.Transfer(overheadForAll);
    archive.Transfer(ratesSwitch);
    archive.Transfer(defaultLabourRate);
    archive.Transfer(ratesChoice);
    archive.TransferDouble(ratesValue1);
    archive.TransferDouble(ratesValue2);
    archive.Transfer(categoryModes[0]);
    archive.TransferDouble(surchargePercentage);
    archive.Transfer(surchargeForAll);
    // Writing stores 1. Reading starts from 0, so a stream that supplies no mark is handled like
    // an older one.
    int32_t currentLayout = reading ? 0 : 1;
    archive.Transfer(currentLayout);
    archive.TransferDouble(firstPercentages[1]);
    for (int32_t i = 0; i < 4; ++i)
        archive.TransferDouble(secondPercentages[i]);
    archive.Transfer(categoryModes[1]);
    archive.Transfer(categoryModes[2]);
    archive.Transfer(categoryModes[3]);
    archive.Transfer(detailedOverheads);
    archive.Transfer(sectionFactorsSwitch);
    // Must stay after the transfers above, which would otherwise overwrite the copied values. A
    // material markup of 15 in such a file becomes 15 for insulation too.
    if (reading && currentLayout == 0) {
        // Older files knew one markup and one mode for material and insulation.
        firstPercentages[1] = firstPercentages[0];
        categoryModes[1] = categoryModes[2] = categoryModes[3] = categoryModes[0];
    }
    archive.NextSection();

    // Section 4: the lists.
    SerialiseRates(archive, fabricationRates);
    SerialiseRates(archive, installationRates);
    if (reading) {
        legacySections.DeleteAll(true);
        legacySections.Clear();
        ReadSlotsWithFlags(archive, legacySections);
    } else {
        // Writing empties this list first, so the stream gets a count of 0 here and the values
        // after it keep their place. Saving therefore also drops the old sections from memory.
        legacySections.DeleteAll(true);
        legacySections.Clear();
        WriteSlotsWithFlags(archive, legacySections);
    }
    archive.Transfer(methodsSwitch);
    if (reading) {
        gangs.DeleteAll(true);
        gangs.Clear();
        int32_t count = 0;
        archive.Transfer(count);
        // A refused count has already raised the error and leaves gangs empty.
        if (CountOk(archive, count)) {
            for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
                Storable* made = archive.ReadNewObject();
                GangRate* gang = dynamic_cast<GangRate*>(made);
                if (!gang)
                    delete made;
                // A null is appended too, which keeps the positions of later gangs.
                gangs.InsertAt(gang, -1);
            }
        }
        DropEmptyEnd(gangs);
    } else {
        // The stream has no form for an empty place: an unnamed empty gang
        // keeps the positions of the gangs after it.
        int32_t count = gangs.Count();
        archive.Transfer(count);
        for (int32_t i = 0; i < count; ++i) {
            GangRate placeholder;
            archive.WriteObject(gangs.At(i) ? gangs.At(i) : &placeholder);
        }
    }
    archive.NextSection();

    // Section 5: notes.
    archive.TransferObject(&notes);
    archive.NextSection();

    // Section 6: tablet.
    archive.Transfer(tabletMode);
    archive.Transfer(tabletOption);
    archive.Transfer(tabletCheck);
    archive.EndObject();
}

// ---- file -------------------------------------------------------------------------------

int32_t EstimatingInfo::Load(int32_t report)
{
    return LoadFrom(SectionFile(FileName).Path(), report);
}

// Returns 1 only when the object was read. Otherwise this object holds the defaults of Reset
// together with its former breakpoints and notes.
int32_t EstimatingInfo::LoadFrom(const VokText& path, int32_t report)
{
    static const int32_t kAccepted[] = {1, -1};
    Reset();
    // Reading goes to a separate object, so a stream that breaks off halfway cannot leave this one
    // partly filled.
    EstimatingInfo fresh;
    fresh.Reset();
    // Whatever the read leaves untouched in these two comes back unchanged through CopyFrom.
    fresh.breakpoints.Assign(breakpoints);
    fresh.notes.CopyFrom(notes);
    const SectionFile::ReadResult read = SectionFile::AtPath(path.CStr()).ReadObject(
        CurrentVersion, kAccepted, report != 0, [&](StoreArchive& a) { fresh.Serialise(a); });
    // Set for a damaged file only. Any other result clears the flag, even one where nothing was
    // read.
    m_loadFailed = read == SectionFile::Damaged;
    if (read == SectionFile::Read) {
        CopyFrom(fresh);
        // CopyFrom does not cover these sections, so their pointers are moved here by hand.
        legacySections.DeleteAll(true);
        legacySections.Clear();
        for (int32_t i = 0; i < fresh.legacySections.Count(); ++i)
            legacySections.InsertAt(fresh.legacySections.At(i), -1);
        // Ownership is given up before fresh is destroyed; otherwise its destructor would delete
        // the sections this object now holds.
        fresh.legacySections.SetOwns(false);
        fresh.legacySections.Clear();
    }
    // A file may hold fewer rates than the fixed ones, so the check is repeated after reading.
    EnsureFixedRates();
    return read == SectionFile::Read ? 1 : 0;
}

int32_t EstimatingInfo::Save()
{
    // The flag from the last load is passed on, which keeps defaults from replacing a file that
    // could not be read.
    if (!SectionFile::MayWrite(m_loadFailed))
        return 0;
    return SaveTo(SectionFile(FileName).Path());
}

int32_t EstimatingInfo::SaveTo(const VokText& path)
{
    // Tested here as well, because SaveTo can be called directly with any path.
    if (m_loadFailed)
        return 0;
    const bool written = SectionFile::AtPath(path.CStr())
        .WriteObject(CurrentVersion, this, [&](StoreArchive& a) { Serialise(a); });
    if (!written) {
        UiMessageBox(path.CStr(), UiText(325), MB_ICONWARNING);
    }
    return written ? 1 : 0;
}

// ---- copies -----------------------------------------------------------------------------

void EstimatingInfo::CopyMaterial(const EstimatingInfo& other)
{
    materialMethod = other.materialMethod;
    weightExtras = other.weightExtras;
    allowanceMode = other.allowanceMode;
    allowanceSwitch = other.allowanceSwitch;
    wastePercentage = other.wastePercentage;
    sheetAllowancePercentage = other.sheetAllowancePercentage;
    secondWastePercentage = other.secondWastePercentage;
    secondSheetAllowancePercentage = other.secondSheetAllowancePercentage;
    upperValueA = other.upperValueA;
    upperValueB = other.upperValueB;
    roundingMinimum = other.roundingMinimum;
    roundingStep = other.roundingStep;
    breakpoints.Assign(other.breakpoints);
    // The surcharge is stored in the section of the overheads but copied with the material values,
    // not by CopyOverheads.
    surchargePercentage = other.surchargePercentage;
    surchargeForAll = other.surchargeForAll;
    priceListsForAll = other.priceListsForAll;
}

void EstimatingInfo::CopyOverheads(const EstimatingInfo& other)
{
    overheadPercentage = other.overheadPercentage;
    overheadMode = other.overheadMode;
    overheadForAll = other.overheadForAll;
    detailedOverheads = other.detailedOverheads;
    for (int32_t i = 0; i < 4; ++i) {
        firstPercentages[i] = other.firstPercentages[i];
        secondPercentages[i] = other.secondPercentages[i];
        categoryModes[i] = other.categoryModes[i];
    }
}

void EstimatingInfo::CopyMethods(const EstimatingInfo& other)
{
    for (int32_t s = 0; s < ShapeCount; ++s) {
        lengthEnabled[s] = other.lengthEnabled[s];
        lengths[s] = other.lengths[s];
        lengthUnits[s] = other.lengthUnits[s];
        shapeOptions[s] = other.shapeOptions[s];
    }
    shapeOptionsSwitch = other.shapeOptionsSwitch;
    methodsOption = other.methodsOption;
    methodsSwitch = other.methodsSwitch;
}

void EstimatingInfo::CopyRates(const EstimatingInfo& other)
{
    // CloneRates deletes the target's entries first, so copying from itself would lose them all.
    if (&other == this)
        return;
    CloneRates(fabricationRates, other.fabricationRates);
    CloneRates(installationRates, other.installationRates);
    CloneGangs(gangs, other.gangs);
    defaultLabourRate = other.defaultLabourRate;
    ratesChoice = other.ratesChoice;
    ratesValue1 = other.ratesValue1;
    ratesValue2 = other.ratesValue2;
    ratesSwitch = other.ratesSwitch;
    sectionFactorsSwitch = other.sectionFactorsSwitch;
}

// Takes over the settings, rates, gangs and notes, but not legacySections or the load failure
// flag. A new setting must be added to one of the part copies or here, or Clone and LoadFrom will
// lose it.
void EstimatingInfo::CopyFrom(const EstimatingInfo& other)
{
    if (&other == this)
        return;
    CopyMaterial(other);
    CopyRates(other);
    CopyOverheads(other);
    notes.CopyFrom(other.notes);
    CopyMethods(other);
    tabletMode = other.tabletMode;
    tabletOption = other.tabletOption;
    tabletCheck = other.tabletCheck;
}

// Returns null when memory runs out. The rates and gangs in the copy are its own, so changing them
// leaves this object alone.
EstimatingInfo* EstimatingInfo::Clone() const
{
    EstimatingInfo* copy = new (std::nothrow) EstimatingInfo();
    if (copy)
        copy->CopyFrom(*this);
    return copy;
}

// Without bit 4 in flags nothing is compared and the answer is 1. The plain values are tested
// first, the lists only when those agree.
int32_t EstimatingInfo::Equals(VokDatabase* database, const EstimatingInfo& other,
                               uint32_t flags) const
{
    if (!(flags & 4))
        return 1;
    bool same = methodsSwitch == other.methodsSwitch && breakpoints.Equals(&other.breakpoints) &&
                materialMethod == other.materialMethod && allowanceMode == other.allowanceMode &&
                weightExtras == other.weightExtras && allowanceSwitch == other.allowanceSwitch &&
                wastePercentage == other.wastePercentage &&
                sheetAllowancePercentage == other.sheetAllowancePercentage &&
                secondWastePercentage == other.secondWastePercentage &&
                secondSheetAllowancePercentage == other.secondSheetAllowancePercentage &&
                upperValueA == other.upperValueA && upperValueB == other.upperValueB &&
                overheadPercentage == other.overheadPercentage &&
                surchargePercentage == other.surchargePercentage &&
                overheadMode == other.overheadMode && overheadForAll == other.overheadForAll &&
                surchargeForAll == other.surchargeForAll &&
                priceListsForAll == other.priceListsForAll &&
                sectionFactorsSwitch == other.sectionFactorsSwitch &&
                methodsOption == other.methodsOption &&
                detailedOverheads == other.detailedOverheads && ratesSwitch == other.ratesSwitch &&
                defaultLabourRate == other.defaultLabourRate && ratesChoice == other.ratesChoice &&
                ratesValue1 == other.ratesValue1 && ratesValue2 == other.ratesValue2;
    for (int32_t i = 0; i < 4 && same; ++i)
        same = categoryModes[i] == other.categoryModes[i];
    for (int32_t s = 0; s < ShapeCount && same; ++s)
        same = lengthEnabled[s] == other.lengthEnabled[s] && lengths[s] == other.lengths[s] &&
               lengthUnits[s] == other.lengthUnits[s] && shapeOptions[s] == other.shapeOptions[s];
    if (!same)
        return 0;
    auto sameRate = [](const LabourRateInfo& a, const LabourRateInfo& b) { return a.Equals(b); };
    // The database is captured because Matches needs it to compare two gangs.
    auto sameGang = [database](const GangRate& a, const GangRate& b) {
        return a.Matches(database, b, 1);
    };
    // The test runs one way: each list of the other must be covered here, while additional rates
    // or gangs in this object do not make the answer 0. Swapping the two objects can therefore
    // change the result. Order within a list does not matter.
    return ListCovers(fabricationRates, other.fabricationRates, sameRate) &&
                   ListCovers(installationRates, other.installationRates, sameRate) &&
                   ListCovers(gangs, other.gangs, sameGang)
               ? 1
               : 0;
}

// ---- labour rates ---------------------------------------------------------------------------

LabourRateInfo* EstimatingInfo::GetRateA(int32_t place) const
{
    return PlaceOf(fabricationRates, place);
}

LabourRateInfo* EstimatingInfo::GetRateB(int32_t place) const
{
    return PlaceOf(installationRates, place);
}

// A missing rate gives 0, the same as a rate whose value is 0; use GetRateA to tell them apart.
double EstimatingInfo::GetRateValueA(int32_t place) const
{
    const LabourRateInfo* rate = GetRateA(place);
    return rate ? rate->rate : 0;
}

double EstimatingInfo::GetRateValueB(int32_t place) const
{
    const LabourRateInfo* rate = GetRateB(place);
    return rate ? rate->rate : 0;
}

VokText EstimatingInfo::GetRateNameA(int32_t place) const
{
    const LabourRateInfo* rate = GetRateA(place);
    return rate ? rate->name : VokText();
}

VokText EstimatingInfo::GetRateNameB(int32_t place) const
{
    const LabourRateInfo* rate = GetRateB(place);
    return rate ? rate->name : VokText();
}

int32_t EstimatingInfo::FindRateByNameA(const VokText& rateName) const
{
    return FindRateByName(fabricationRates, rateName);
}

int32_t EstimatingInfo::FindRateByNameB(const VokText& rateName) const
{
    return FindRateByName(installationRates, rateName);
}

// A nonzero listA searches the fabrication rates, 0 the installation rates. Matches decides what
// counts as equal under the given mode; the first hit wins, and -1 means none.
int32_t EstimatingInfo::FindRate(int32_t listA, VokDatabase* database, const LabourRateInfo& rate,
                                 int32_t mode) const
{
    const DynPtrArray<LabourRateInfo>& list = listA ? fabricationRates : installationRates;
    for (int32_t i = 0; i < list.Count(); ++i) {
        const LabourRateInfo* entry = list.Items()[i];
        if (entry && entry->Matches(database, rate, mode))
            return i;
    }
    return -1;
}

// Returns the place, which can lie before existing rates when a gap was filled, so callers must
// not assume it is the last.
int32_t EstimatingInfo::AddRateA(const char16_t* rateName, double rate, int32_t kind)
{
    return PutInFirstGap(fabricationRates, new LabourRateInfo(kind, rateName, rate));
}

int32_t EstimatingInfo::AddRateB(const char16_t* rateName, double rate, int32_t kind)
{
    return PutInFirstGap(installationRates, new LabourRateInfo(kind, rateName, rate));
}

int32_t EstimatingInfo::RemoveRateA(int32_t place)
{
    return RemoveRate(fabricationRates, place);
}

int32_t EstimatingInfo::RemoveRateB(int32_t place)
{
    return RemoveRate(installationRates, place);
}

// Sets the usage counts of both lists back to 0, ready for a new count.
void EstimatingInfo::ClearMarks()
{
    for (DynPtrArray<LabourRateInfo>* list : {&fabricationRates, &installationRates})
        for (int32_t i = 0; i < list->Count(); ++i)
            if (LabourRateInfo* rate = list->At(i))
                rate->usageCount = 0;
}

// ---- gangs -------------------------------------------------------------------------------------

GangRate* EstimatingInfo::GetGang(int32_t position) const
{
    // Positions start at 1, so position 0 becomes place -1 and gives null.
    return PlaceOf(gangs, position - 1);
}

// Returns a position for GetGang, not an index, which leaves 0 free to mean that none matched.
int32_t EstimatingInfo::FindGang(VokDatabase* database, const GangRate& gang, int32_t mode) const
{
    for (int32_t i = 0; i < gangs.Count(); ++i) {
        const GangRate* entry = gangs.Items()[i];
        if (entry && entry->Matches(database, gang, mode))
            return i + 1;
    }
    return 0;
}

int32_t EstimatingInfo::AddGang(const char16_t* gangName)
{
    return PutInFirstGap(gangs, new GangRate(gangName)) + 1;
}

// The gangs after the removed one keep their positions, and AddGang may later reuse this one.
int32_t EstimatingInfo::RemoveGang(int32_t position)
{
    if (!GetGang(position))
        return 0;
    delete gangs.At(position - 1);
    gangs.At(position - 1) = nullptr;
    DropEmptyEnd(gangs);
    return 1;
}

// ---- breakpoints and markups ----------------------------------------------------------------

double EstimatingInfo::BreakpointValue(double size, int32_t valueId) const
{
    // With a tolerance of 0.1, a size of 100.05 still falls under a limit of 100.
    const double tolerance = VokDatabase::Get()->setup.GetTolerance();
    // The row with the nearest limit at or above the size wins, so rows need no sorting. With
    // limits 300, 100 and 200, size 150 skips 100 and gets margins of 150 and 50, which selects
    // 200.
    const SpecCauseEffect* best = nullptr;
    double bestMargin = 0;
    for (int32_t i = 0; i < breakpoints.rules.Count(); ++i) {
        const SpecCauseEffect* row = breakpoints.rules.Items()[i];
        if (!row)
            continue;
        const double limit = row->ValueOf(LimitId);
        if (size > limit + tolerance)
            continue;
        // A size above the limit but within tolerance would give a negative margin; it counts as
        // an exact fit instead.
        double margin = limit - size;
        if (margin < 0)
            margin = 0;
        // The strict comparison keeps the earlier row when two margins are equal.
        if (!best || margin < bestMargin) {
            best = row;
            bestMargin = margin;
        }
    }
    if (best)
        return best->ValueOf(valueId);
    // Reached when the size is above every limit, or there are no rows: the two upper values then
    // stand in for the missing row. Other value ids give 0.
    if (valueId == ValueA)
        return upperValueA;
    if (valueId == ValueB)
        return upperValueB;
    return 0;
}

// Under Margin the percentage is a share of the result: 80 at 20 gives 80 * 100 / 80 = 100.
// Otherwise it is a share of the value: 80 at 20 gives 96. A margin outside 0 to 100, ends
// included, leaves the value alone, which also avoids dividing by zero at 100. A negative markup
// lowers the value: 80 at -10 gives 72.
double EstimatingInfo::ApplyMarkup(double value, double percentage, int32_t mode)
{
    if (mode == Margin)
        return percentage > 0 && percentage < 100 ? value * 100 / (100 - percentage) : value;
    return percentage != 0 ? value + value * percentage / 100 : value;
}

// An unknown category gives 0, which ApplyMarkup treats as no change.
double EstimatingInfo::FirstPercentage(int32_t category) const
{
    const int32_t slot = CategorySlot(category);
    return slot < 0 ? 0 : firstPercentages[slot];
}

double EstimatingInfo::SecondPercentage(int32_t category) const
{
    const int32_t slot = CategorySlot(category);
    return slot < 0 ? 0 : secondPercentages[slot];
}

int32_t EstimatingInfo::CategoryMode(int32_t category) const
{
    const int32_t slot = CategorySlot(category);
    return slot < 0 ? 0 : categoryModes[slot];
}

// ---- database-wide passes ------------------------------------------------------------------

int32_t EstimatingInfo::RemoveOwnerContent(int32_t mode, const VokText& ownerName)
{
    // Counts the entries deleted in mode 1 or freed of their annotation in mode 2. Another mode
    // changes no entry and returns 0.
    int32_t count = 0;
    for (DynPtrArray<LabourRateInfo>* list : {&installationRates, &fabricationRates}) {
        for (int32_t i = 0; i < list->Count(); ++i) {
            LabourRateInfo* rate = list->At(i);
            if (!rate || !rate->annotation.EqualsNoCase(ownerName.CStr()))
                continue;
            if (mode == 1) {
                delete rate;
                // Only emptied during the loop; trimming waits until the list is done, so the
                // index and count stay right.
                list->At(i) = nullptr;
                ++count;
            } else if (mode == 2) {
                rate->annotation.Clear();
                ++count;
            }
        }
        DropEmptyEnd(*list);
    }
    for (int32_t i = 0; i < gangs.Count(); ++i) {
        GangRate* gang = gangs.At(i);
        if (!gang || !gang->annotation.EqualsNoCase(ownerName.CStr()))
            continue;
        if (mode == 1) {
            delete gang;
            gangs.At(i) = nullptr;
            ++count;
        } else if (mode == 2) {
            gang->annotation.Clear();
            ++count;
        }
    }
    DropEmptyEnd(gangs);
    return count;
}

// Moves the entries instead of cloning them and leaves the other object's lists empty. The other
// must be a different object, because this one's lists are deleted first.
int32_t EstimatingInfo::TakeListsFrom(EstimatingInfo& other)
{
    const int32_t before = fabricationRates.Count() + installationRates.Count() + gangs.Count();
    fabricationRates.DeleteAll(true);
    installationRates.DeleteAll(true);
    gangs.DeleteAll(true);
    fabricationRates.Clear();
    installationRates.Clear();
    gangs.Clear();
    for (int32_t i = 0; i < other.fabricationRates.Count(); ++i)
        fabricationRates.InsertAt(other.fabricationRates.At(i), -1);
    for (int32_t i = 0; i < other.installationRates.Count(); ++i)
        installationRates.InsertAt(other.installationRates.At(i), -1);
    for (int32_t i = 0; i < other.gangs.Count(); ++i)
        gangs.InsertAt(other.gangs.At(i), -1);
    // The entries belong to this object now, so the other must no longer hold their pointers.
    other.fabricationRates.SetSize(0);
    other.installationRates.SetSize(0);
    other.gangs.SetSize(0);
    // The net loss of places, gaps included: 10 before and 7 after gives 3, and a negative number
    // means the lists grew.
    return before - (fabricationRates.Count() + installationRates.Count() + gangs.Count());
}
