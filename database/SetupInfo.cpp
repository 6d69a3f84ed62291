/*
 * Keeps one record of settings: its defaults, its deep copy, the number formats derived from it
 * and its storage as SETUP.VOK. Load and Save open the archive and pass the record through, while
 * Serialise fixes the field order for both directions, starts a read from SetDefaults and
 * afterwards brings gaps, currencies and older column lists into line. Records of other subsystems
 * are held through Storable pointers that this object owns and writes back. The currency list
 * stands apart: SetDefaults and Assign leave it alone, and EnsureCurrencies fills it when empty.
 */
#include "database/SetupInfo.h"

#include <new>

#include "app/UserInfo.h"
#include "core/UiText.h"
#include "database/DatabaseIds.h"
#include "database/LegacyFile.h"
#include "database/UnitCode.h"
#include "database/VokDatabase.h"
#include "persist/KeptRecord.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "persist/VokFile.h"

namespace {

constexpr int32_t kTextFirstCurrency = 1604;
constexpr int32_t kTextCurrencySymbol = 2196;
const char16_t kDefaultFont[] = u"Courier New";

// Class ids of records that the setup stores in place but whose classes
// belong to other subsystems; what was read of them is kept and written back.
constexpr uint32_t kDimObjPropsId = 11039901;
constexpr uint32_t kR2VOptionsId = 20100501;
constexpr uint32_t kBridgeLeadId = 14059801;
constexpr uint32_t kChainLeadId = 14059802;
constexpr uint32_t kCustomDataDefId = 4060601;
constexpr uint32_t kAddressBookId = 1210501;

// A count of records with their class ids.
void TransferKeptList(StoreArchive& archive, DynPtrArray<Storable>& list)
{
    int32_t count = list.Count();
    // When even the count cannot be transferred, the list keeps what it had; once a count is read,
    // the old records go, even if that count proves bad.
    if (!archive.Transfer(count))
        return;
    if (archive.IsWriting()) {
        for (int32_t i = 0; i < list.Count(); ++i)
            archive.WriteObject(list.At(i));
        return;
    }
    list.DeleteAll();
    // Each record is taken to need at least 4 bytes, so an absurd count is refused before the loop
    // starts.
    if (count < 0 || count > SetupInfo::MaxStoredCount || !archive.CountFits(count, 4)) {
        archive.RaiseError(StoreArchive::ErrorDamaged);
        return;
    }
    for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
        Storable* made = archive.ReadNewObjectKeeping();
        // A record that yields no object is left out, so the list can end up shorter than the
        // stored count.
        if (made)
            list.InsertAt(made, -1);
    }
}

void CopyKeptList(DynPtrArray<Storable>& to, const DynPtrArray<Storable>& from)
{
    to.DeleteAll();
    for (int32_t i = 0; i < from.Count(); ++i) {
        Storable* copy = CopyStoredObject(const_cast<DynPtrArray<Storable>&>(from).At(i));
        // Null records and failed copies are dropped, so positions in the two lists need not
        // agree.
        if (copy)
            to.InsertAt(copy, -1);
    }
}

// A read count that must fit the rest of the section; else the stream is
// marked damaged and -1 returned.
int32_t CheckedCount(StoreArchive& archive, int32_t count, uint32_t bytesEach)
{
    if (count < 0 || count > SetupInfo::MaxStoredCount || !archive.CountFits(count, bytesEach)) {
        archive.RaiseError(StoreArchive::ErrorDamaged);
        // With -1 the callers' loops run zero times, so they need no test of their own.
        return -1;
    }
    return count;
}

// A length byte and up to 30 one-byte characters, trimmed of blanks and tabs.
VokText FixedField(const uint8_t* field)
{
    // The length is capped at 30 because the fields lie 31 bytes apart; a larger length byte would
    // run into the next one. With length 5 and the characters blank, blank, A, B, blank, s stops
    // at 3 and e at 5, which gives "AB". A field of blanks alone gives an empty text.
    int32_t length = field[0] > 30 ? 30 : field[0];
    int32_t s = 1, e = length + 1;
    while (s < e && (field[s] == ' ' || field[s] == '\t'))
        ++s;
    while (e > s && (field[e - 1] == ' ' || field[e - 1] == '\t'))
        --e;
    VokText text;
    for (int32_t i = s; i < e; ++i)
        text += char16_t(field[i]);
    return text;
}

} // namespace

// The plain values set in this list are ones that SetDefaults does not touch, so they survive the
// reset at the start of a read. A new member belongs either here or there, or it stays undefined.
SetupInfo::SetupInfo()
    : loaded(0), localSetting0(0), defaultLeadStyle(0), spareReal(0), spareInt3(0), spareText(),
      playSounds(0), customTakeOffColumns(true), currencies(true), keptLayerMappings(true),
      keptJobStatuses(true), unitTablesBuilt(0)
{
    // These must be null before the first Assign or Serialise, both of which delete or replace
    // what the slots point to.
    for (int32_t k = 0; k < KeptSlotCount; ++k)
        keptRecords[k] = nullptr;
    for (int32_t k = 0; k < 3; ++k)
        machineIndex[k] = -1;
    for (int32_t q = 0; q < QuantityCount; ++q)
        baseFactors[q] = 0;
    conversionTable.SetUnits(int32_t(UnitCode::Metric), int32_t(UnitCode::Imperial));
    SetDefaults();
}

SetupInfo::~SetupInfo()
{
    currencies.DeleteAll();
    customTakeOffColumns.DeleteAll();
    // The kept records are bare owning pointers, so nothing else frees them.
    for (int32_t k = 0; k < KeptSlotCount; ++k)
        delete keptRecords[k];
    keptLayerMappings.DeleteAll();
    keptJobStatuses.DeleteAll();
}

uint32_t SetupInfo::ClassId() const
{
    return ClassIdValue;
}

Storable* SetupInfo::Create()
{
    return new (std::nothrow) SetupInfo();
}

void SetupInfo::RegisterStoredClasses()
{
    struct Entry { uint32_t id; StorableFactory make; const char16_t* name; };
    const Entry entries[] = {
        {ClassIdValue, &SetupInfo::Create, u"SetupInfo"},
        {CurrencyInfo::ClassIdValue, &CurrencyInfo::Create, u"CurrencyInfo"},
        {ConversionTable::ClassIdValue, &ConversionTable::Create, u"ConversionTable"},
        {MaintainedInfo::ClassIdValue, &MaintainedInfo::Create, u"MaintainedInfo"},
        {CustomTakeOffInfo::ClassIdValue, &CustomTakeOffInfo::Create, u"CustomTakeOffInfo"},
        {StreamLineInfo::ClassIdValue, &StreamLineInfo::Create, u"StreamLineInfo"},
    };
    StorableRegistry* registry = StorableRegistry::Instance();
    for (const Entry& e : entries) {
        // A class id that is already registered keeps its entry, so this can be called repeatedly.
        if (!registry->HasClass(e.id))
            RegisterStorableClass(registry, e.make, e.id, e.name);
    }
}

// Serialise calls this before reading, so a stream that breaks off leaves defaults in the fields
// it did not reach. The currencies, the machine indexes and the kept records are not reset here.
void SetupInfo::SetDefaults()
{
    localSetting4 = 1;
    reservedFlag = 0;
    autoSave = 1;
    autoSaveCount = 0;
    unitSystem = UnitsMetric;
    decimalPlaces = 0;
    secondPrecision = 0;
    toolText1.Clear();
    toolText2.Clear();
    toolText3.Clear();
    toolText4.Clear();
    notchToolCode.Clear();
    importChoice1 = 1;
    importChoice2 = 0;
    importChoice3 = 0;
    useGaugeNumbers = 0;
    spareFlag = 0;
    for (int32_t k = 0; k < 3; ++k)
        machineName[k].Clear();
    joinGap = 0;
    joinGapLarge = 0;
    profileSwitch1 = 0;
    joinLoose = 0;
    profileSwitch2 = 0;
    browserOption = 0;
    spareInt1 = 0;
    spareInt2 = 0;
    joinLimit = 25.0;
    spareInt4 = 0;
    converterMode = 0;
    versionUnownedEntries = 0;
    logMergeChanges = 0;
    markMergedSource = 1;
    extraSwitch = 1;
    spareInt5 = 0;
    linkedDimOption = 10;
    orderText.Clear();
    intOption1 = 100;
    intOption2 = 1;
    intOption3 = 1;
    intOption4 = 0;
    intOption5 = 1;
    toolKind = 1;
    spareReals[0] = spareReals[1] = 0;
    for (int32_t k = 0; k < 4; ++k)
        spareInts[k] = 0;
    conversionTable.Clear();
    layerExportMode = 0;
    companyName.Clear();
    companyAddress.Clear();
    ResetPrintOptions();
    takeOffToggle = 0;
    // A freshly built object supplies the defaults, so they are defined in its own constructor and
    // not repeated here.
    StreamLineInfo freshSteps;
    roundingSteps.Assign(freshSteps);
    MaintainedInfo freshSwitches;
    maintained.Assign(freshSwitches);
    customTakeOffColumns.DeleteAll();
    currentCurrency = 0;
}

// Covers the same nine fields as CopyPrintOptions; a print option added to one belongs in the
// other too.
void SetupInfo::ResetPrintOptions()
{
    printSwitch1 = 0;
    printSwitch2 = 0;
    printChoice = 0;
    printSwitch3 = 0;
    printSwitch4 = 1;
    printSwitch5 = 1;
    printSwitch6 = 0;
    printSwitch7 = 0;
    printFont = kDefaultFont;
}

void SetupInfo::CopyPrintOptions(const SetupInfo& other)
{
    printSwitch1 = other.printSwitch1;
    printSwitch2 = other.printSwitch2;
    printChoice = other.printChoice;
    printSwitch3 = other.printSwitch3;
    printSwitch4 = other.printSwitch4;
    printSwitch5 = other.printSwitch5;
    printSwitch6 = other.printSwitch6;
    printSwitch7 = other.printSwitch7;
    printFont = other.printFont;
}

void SetupInfo::Assign(const SetupInfo& other)
{
    // Without this test the loop below would delete each kept record and then copy from the
    // deleted one.
    if (&other == this)
        return;
    for (int32_t k = 0; k < KeptSlotCount; ++k) {
        delete keptRecords[k];
        // Each record is copied as an object of its own, since both setups delete theirs. The
        // currency list is not copied and neither is currentCurrency, so the index here still
        // refers to its own list.
        keptRecords[k] = CopyStoredObject(other.keptRecords[k]);
    }
    CopyKeptList(keptLayerMappings, other.keptLayerMappings);
    CopyKeptList(keptJobStatuses, other.keptJobStatuses);
    loaded = other.loaded;
    localSetting0 = other.localSetting0;
    localSetting4 = other.localSetting4;
    reservedFlag = other.reservedFlag;
    autoSave = other.autoSave;
    autoSaveCount = other.autoSaveCount;
    unitSystem = other.unitSystem;
    decimalPlaces = other.decimalPlaces;
    secondPrecision = other.secondPrecision;
    toolText1 = other.toolText1;
    toolText2 = other.toolText2;
    toolText3 = other.toolText3;
    toolText4 = other.toolText4;
    notchToolCode = other.notchToolCode;
    importChoice1 = other.importChoice1;
    importChoice2 = other.importChoice2;
    importChoice3 = other.importChoice3;
    defaultLeadStyle = other.defaultLeadStyle;
    useGaugeNumbers = other.useGaugeNumbers;
    spareFlag = other.spareFlag;
    for (int32_t k = 0; k < 3; ++k) {
        machineName[k] = other.machineName[k];
        machineIndex[k] = other.machineIndex[k];
    }
    joinGap = other.joinGap;
    joinGapLarge = other.joinGapLarge;
    profileSwitch1 = other.profileSwitch1;
    joinLoose = other.joinLoose;
    profileSwitch2 = other.profileSwitch2;
    browserOption = other.browserOption;
    spareInt1 = other.spareInt1;
    spareInt2 = other.spareInt2;
    joinLimit = other.joinLimit;
    spareInt3 = other.spareInt3;
    spareInt4 = other.spareInt4;
    converterMode = other.converterMode;
    versionUnownedEntries = other.versionUnownedEntries;
    logMergeChanges = other.logMergeChanges;
    markMergedSource = other.markMergedSource;
    extraSwitch = other.extraSwitch;
    spareInt5 = other.spareInt5;
    linkedDimOption = other.linkedDimOption;
    orderText = other.orderText;
    intOption1 = other.intOption1;
    intOption2 = other.intOption2;
    intOption3 = other.intOption3;
    intOption4 = other.intOption4;
    intOption5 = other.intOption5;
    toolKind = other.toolKind;
    spareReals[0] = other.spareReals[0];
    spareReals[1] = other.spareReals[1];
    for (int32_t k = 0; k < 4; ++k)
        spareInts[k] = other.spareInts[k];
    conversionTable.Assign(other.conversionTable);
    layerExportMode = other.layerExportMode;
    companyName = other.companyName;
    companyAddress = other.companyAddress;
    CopyPrintOptions(other);
    playSounds = other.playSounds;
    takeOffToggle = other.takeOffToggle;
    roundingSteps.Assign(other.roundingSteps);
    maintained.Assign(other.maintained);
    customTakeOffColumns.DeleteAll();
    for (int32_t i = 0; i < other.customTakeOffColumns.Count(); ++i) {
        CustomTakeOffInfo* column = new (std::nothrow) CustomTakeOffInfo();
        // Out of memory ends the copy with the columns made so far; a null is never put in the
        // list.
        if (!column)
            break;
        column->Assign(*other.customTakeOffColumns.Items()[i]);
        customTakeOffColumns.InsertAt(column, -1);
    }
}

// Metric gives 0.001 and any other unit system 0.00005; the join gap limits are built on these
// values.
double SetupInfo::GetTolerance() const
{
    return unitSystem == UnitsMetric ? 0.001 : 0.00005;
}

double SetupInfo::GetJoinGap() const
{
    // The floor is ten tolerances, 0.01 in metric units, so the default joinGap of 0 comes back as
    // 0.01 while 0.5 comes back unchanged. The stored value is not altered.
    double least = 10 * GetTolerance();
    return joinGap > least ? joinGap : least;
}

void SetupInfo::GetDecimalPlaces(int32_t& n, int32_t& max) const
{
    // The field holds one less than the number of places, so the default 0 means one decimal
    // place.
    n = decimalPlaces + 1;
    max = 5;
}

void SetupInfo::GetSecondDecimalPlaces(int32_t& min, int32_t& max) const
{
    min = 0;
    // Here the stored precision plus 1 is the upper end, the same number of places that
    // GetSecondValueFormat prints.
    max = secondPrecision + 1;
}

VokText SetupInfo::GetValueFormat(int32_t reduce, bool full) const
{
    // With decimalPlaces 2 and reduce 0 this is 3 and the format becomes "%1.3f"; full with reduce
    // 1 gives "%1.4f". Reducing below zero stops at "%1.0f".
    int32_t n = (full ? 5 : decimalPlaces + 1) - reduce;
    if (n < 0)
        n = 0;
    VokText format;
    // The percent sign goes in as a character argument, so that Format does not take it for the
    // start of a conversion.
    format.Format(u"%c1.%if", u'%', n);
    return format;
}

VokText SetupInfo::GetSecondValueFormat() const
{
    VokText format;
    format.Format(u"%c1.%if", u'%', secondPrecision + 1);
    return format;
}

namespace {

// Turns a machine kind into an index for the three-element arrays. The kinds have a hole: 3 uses
// slot 2, while 2 and anything else have none and give -1, which callers must test before
// indexing.
int32_t MachineSlot(int32_t kind)
{
    switch (kind) {
    case 0: return 0;
    case 1: return 1;
    case 3: return 2;
    default: return -1;
    }
}

} // namespace

int32_t SetupInfo::GetMachineIndex(int32_t kind) const
{
    int32_t slot = MachineSlot(kind);
    return slot < 0 ? -1 : machineIndex[slot];
}

int32_t SetupInfo::SetMachine(int32_t kind, int32_t index, const VokText& name)
{
    int32_t slot = MachineSlot(kind);
    // A kind without a slot changes nothing. Of the two values only the name goes through
    // Serialise, so the index has to be set again after a setup is read into a new object.
    if (slot >= 0) {
        machineIndex[slot] = index;
        machineName[slot] = name;
    }
    return -1;
}

VokText SetupInfo::GetMachineName(int32_t kind) const
{
    int32_t slot = MachineSlot(kind);
    return slot < 0 ? VokText() : machineName[slot];
}

// Leaves currentCurrency within the list whenever the list has entries: with three currencies, a
// stored index of 7 becomes 0. The slots are made only when there are none, so currencies that
// were read are not overwritten.
void SetupInfo::EnsureCurrencies()
{
    if (currencies.Count() == 0) {
        for (int32_t i = 0; i < CurrencySlots; ++i) {
            CurrencyInfo* slot = new (std::nothrow) CurrencyInfo();
            if (!slot)
                break;
            if (i == 0) {
                slot->name = UiText(kTextFirstCurrency);
                slot->prefix = UiText(kTextCurrencySymbol);
                // The code is derived from the symbol in the interface texts, for these three
                // symbols only; with another symbol it stays as the constructor left it.
                if (slot->prefix == VokText(u"\u00a3"))
                    slot->code = u"GBP";
                else if (slot->prefix == VokText(u"$"))
                    slot->code = u"USD";
                else if (slot->prefix == VokText(u"\u20ac"))
                    slot->code = u"EUR";
            }
            currencies.InsertAt(slot, -1);
        }
        currentCurrency = 0;
    }
    if (currentCurrency < 0 || currentCurrency >= currencies.Count())
        currentCurrency = 0;
}

void SetupInfo::ResetUnits()
{
    conversionTable.SetUnits(int32_t(UnitCode::Metric), int32_t(UnitCode::Imperial));
    EnsureCurrencies();
}

// The order of the transfers is the file layout for reading and writing alike. Moving, adding or
// dropping one shifts everything behind it and makes existing files unreadable, which is why
// retired and spare values still pass through.
void SetupInfo::Serialise(StoreArchive& archive)
{
    // An archive that is already in error leaves the record untouched, not even reset to defaults.
    if (archive.ErrorBits() != 0)
        return;
    const bool reading = archive.IsReading();
    if (reading)
        SetDefaults();

    // Section 1.
    int32_t retired = 0;
    // Written as empty texts, since they are fresh locals. When read with content, they move to
    // companyName and companyAddress at the end.
    VokText legacyName, legacyAddress;
    archive.Transfer(unitSystem);
    archive.Transfer(decimalPlaces);
    archive.Transfer(secondPrecision);
    archive.Transfer(useGaugeNumbers);
    archive.Transfer(spareFlag);
    archive.Transfer(defaultLeadStyle);
    archive.TransferText(toolText1);
    archive.TransferText(machineName[0]);
    archive.Transfer(converterMode);
    archive.Transfer(retired);
    archive.TransferText(legacyName);
    archive.TransferText(legacyAddress);
    archive.Transfer(autoSave);
    archive.Transfer(toolKind);
    archive.Transfer(printSwitch1);
    archive.Transfer(printSwitch5);
    archive.TransferText(toolText2);
    archive.TransferText(toolText4);
    archive.Transfer(printSwitch6);
    archive.Transfer(playSounds);
    archive.Transfer(printSwitch2);
    archive.Transfer(takeOffToggle);
    archive.Transfer(printChoice);
    archive.TransferText(toolText3);
    archive.Transfer(importChoice2);
    archive.Transfer(importChoice3);
    TransferKeptList(archive, keptLayerMappings);   // layer mappings
    archive.Transfer(layerExportMode);
    archive.Transfer(printSwitch3);
    archive.Transfer(importChoice1);
    TransferKeptObject(archive, kAddressBookId, keptRecords[KeptAddressBook]);
    archive.TransferText(printFont);
    archive.Transfer(autoSaveCount);
    archive.Transfer(printSwitch7);
    archive.Transfer(printSwitch4);
    archive.Transfer(localSetting0);
    archive.TransferObject(&conversionTable);
    archive.TransferText(notchToolCode);
    archive.Transfer(localSetting4);
    archive.TransferText(machineName[1]);
    archive.Transfer(versionUnownedEntries);
    archive.Transfer(logMergeChanges);
    archive.TransferText(machineName[2]);
    archive.Transfer(markMergedSource);
    archive.Transfer(extraSwitch);
    archive.NextSection();

    // Section 2.
    archive.TransferDouble(joinGap);
    archive.TransferDouble(spareReal);
    archive.TransferDouble(joinGapLarge);
    archive.Transfer(joinLoose);
    archive.Transfer(browserOption);
    archive.Transfer(spareInt1);
    archive.TransferDouble(joinLimit);
    archive.Transfer(spareInt3);
    archive.Transfer(spareInt4);
    archive.Transfer(spareInt5);
    archive.Transfer(linkedDimOption);
    archive.TransferText(orderText);
    archive.Transfer(intOption1);
    archive.Transfer(intOption2);
    archive.Transfer(intOption3);
    archive.Transfer(intOption4);
    TransferKeptObject(archive, kDimObjPropsId, keptRecords[KeptDimObjProps]);
    archive.Transfer(spareInt2);
    archive.TransferDouble(spareReals[0]);
    archive.TransferDouble(spareReals[1]);
    for (int32_t k = 0; k < 4; ++k)
        archive.Transfer(spareInts[k]);
    archive.Transfer(intOption5);
    archive.Transfer(profileSwitch2);
    TransferKeptObject(archive, kR2VOptionsId, keptRecords[KeptR2VOptions]);
    archive.TransferText(spareText);
    archive.NextSection();

    // Section 3.
    archive.TransferObject(&roundingSteps);
    archive.NextSection();

    // Section 4.
    TransferKeptObject(archive, kBridgeLeadId, keptRecords[KeptBridgeLead]);
    TransferKeptObject(archive, kChainLeadId, keptRecords[KeptChainLead]);
    archive.TransferObject(&maintained);
    // Older column ids are only collected here, because the full column list comes later in the
    // stream and decides whether they are needed.
    DynArray<int32_t> legacyColumns;
    int32_t legacyCount = 0;
    // The count passes in both directions, but a writer always stores 0 and so has no ids to
    // follow it.
    if (archive.Transfer(legacyCount) && reading) {
        legacyCount = CheckedCount(archive, legacyCount, 4);
        for (int32_t i = 0; i < legacyCount; ++i) {
            int32_t id = 0;
            if (!archive.Transfer(id))
                break;
            legacyColumns.InsertAt(id, -1);
        }
    }
    archive.Transfer(retired);
    TransferKeptObject(archive, kCustomDataDefId, keptRecords[KeptItemCustomData]);
    TransferKeptObject(archive, kCustomDataDefId, keptRecords[KeptJobCustomData]);
    archive.Transfer(profileSwitch1);
    if (reading) {
        int32_t count = 0;
        if (archive.Transfer(count)) {
            // The old currencies go only after a count was read; if that fails, the existing list
            // stays.
            currencies.DeleteAll();
            count = CheckedCount(archive, count, 4);
            for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
                Storable* made = archive.ReadNewObjectSkipping();
                // The class is checked before the cast, as the stream names the class itself.
                // Objects of another class are deleted, and deleting null does no harm.
                if (made && made->ClassId() == CurrencyInfo::ClassIdValue)
                    currencies.InsertAt(static_cast<CurrencyInfo*>(made), -1);
                else
                    delete made;
            }
        }
    } else {
        int32_t count = currencies.Count();
        archive.Transfer(count);
        for (int32_t i = 0; i < count; ++i)
            archive.WriteObject(currencies.At(i));
    }
    // The index is taken as stored, with no check against the list; EnsureCurrencies puts it in
    // range after a read.
    archive.Transfer(currentCurrency);
    TransferKeptList(archive, keptJobStatuses);   // job statuses
    bool columnsRead = false;
    if (reading) {
        int32_t count = 0;
        if (archive.Transfer(count)) {
            columnsRead = true;
            customTakeOffColumns.DeleteAll();
            count = CheckedCount(archive, count, 4);
            for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
                CustomTakeOffInfo* column = new (std::nothrow) CustomTakeOffInfo();
                if (!column)
                    break;
                // The column exists before it is read, so here the stream only fills it, whereas
                // the currencies are created from the stream.
                archive.TransferObject(column);
                customTakeOffColumns.InsertAt(column, -1);
            }
        }
    } else {
        int32_t count = customTakeOffColumns.Count();
        archive.Transfer(count);
        for (int32_t i = 0; i < count; ++i)
            archive.TransferObject(customTakeOffColumns.At(i));
    }
    archive.NextSection();

    // Section 5: the template item, kept as read.
    Storable*& templateItem = keptRecords[KeptTemplateItem];
    // A flag goes ahead of the object so that a reader knows whether one follows; on reading, any
    // value but 1 leaves the slot null.
    int32_t hasTemplate = templateItem ? 1 : 0;
    if (archive.Transfer(hasTemplate)) {
        if (!reading && templateItem)
            archive.WriteObject(templateItem);
        else if (reading) {
            // The record may have been read into before, so the earlier item is freed first.
            delete templateItem;
            templateItem = hasTemplate == 1 ? archive.ReadNewObjectKeeping() : nullptr;
        }
    }
    archive.Transfer(reservedFlag);
    archive.EndObject();

    if (!reading)
        return;
    // A damaged record is not marked loaded; the invariants hold all the same.
    if (archive.ErrorBits() == 0)
        loaded = 1;
    // The tolerance comes from the setup of the database in use, not from this record, so a
    // database must exist whenever a setup is read.
    double tol = VokDatabase::Get()->setup.GetTolerance();
    if (joinGap < tol)
        joinGap = tol;
    // In metric units joinGap ends at 0.001 or more and joinGapLarge at 0.01 or more, and the
    // large gap is never below the small one: 0.02 and 0 become 0.02 and 0.02.
    if (joinGapLarge < 10 * tol)
        joinGapLarge = 10 * tol;
    if (joinGapLarge < joinGap)
        joinGapLarge = joinGap;
    if (!legacyName.IsEmpty()) {
        companyName = legacyName;
        companyAddress = legacyAddress;
    }
    if (printFont.IsEmpty())
        printFont = kDefaultFont;
    EnsureCurrencies();
    // Older ids become columns only when the newer list brought none, so the two lists are not
    // mixed.
    if (legacyColumns.Count() > 0 && (!columnsRead || customTakeOffColumns.Count() == 0)) {
        for (int32_t i = 0; i < legacyColumns.Count(); ++i) {
            CustomTakeOffInfo* column = new (std::nothrow) CustomTakeOffInfo(legacyColumns.At(i), -1);
            if (!column)
                break;
            customTakeOffColumns.InsertAt(column, -1);
        }
    }
}

bool SetupInfo::Save(const VokText& folder)
{
    if (VokDatabase::Get()->IsArchived() || !CurrentUser().HasRights(kRightEditDatabase))
        return false;
    // The file name is appended as it stands, so the folder has to end in a separator; Load
    // expects the same.
    VokText path(folder);
    path += u"SETUP.VOK";
    StoreArchive archive(path.CStr(), StoreArchive::Writing, FileVersion, 0, nullptr, false,
                         StoreArchive::TextModeDefault);
    archive.WriteObject(this);
    // The file is closed before the errors are looked at, so a failure while finishing it also
    // counts.
    bool closed = archive.CloseFile();
    return closed && !archive.HasError();
}

bool SetupInfo::Load(const VokText& folder, bool report)
{
    VokText path(folder);
    path += u"SETUP.VOK";
    // This must run before the archive opens the path, so that settings still kept under the older
    // extension can be found there.
    MigrateLegacyFile(path, u".INF");
    const int32_t accepted[] = {FileVersion, -1};
    uint32_t silent = report ? 0x202u : 0xFFFFFFFFu;
    bool ok;
    {
        // The inner block ends the archive's life before the address file is tried.
        StoreArchive archive(path.CStr(), StoreArchive::Reading, FileVersion, silent, accepted,
                             false, StoreArchive::TextModeDefault);
        archive.TransferObject(this);
        ok = archive.ErrorBits() == 0;
        if (report && archive.HasError())
            archive.ReportError(false, false);
    }
    // Tried even when the setup did not read, and its outcome does not change the result, which
    // speaks for SETUP.VOK alone.
    if (companyName.IsEmpty() && companyAddress.IsEmpty())
        LoadLegacyAddress(folder);
    return ok;
}

bool SetupInfo::LoadLegacyAddress(const VokText& folder)
{
    VokText path(folder);
    path += u"RS232.INF";
    VokFile file(path.CStr());
    if (!file.Open(VokFile::ModeRead))
        return false;
    // The size is 20 leading bytes plus four fields of 31, and 20 + 4 * 31 = 144.
    uint8_t record[144];
    // A short file is refused as a whole, before the name or the address is changed.
    if (file.Read(record, sizeof(record)) != sizeof(record))
        return false;
    VokText fields[4];
    // The fields start at bytes 20, 51, 82 and 113, the last one ending at 143, the final byte of
    // the record.
    for (int32_t f = 0; f < 4; ++f)
        fields[f] = FixedField(record + 20 + 31 * f);
    companyName = fields[0];
    companyAddress = fields[1];
    // Empty lines are left out: "Mill Lane", an empty field and "York" become "Mill Lane", a line
    // break and "York".
    for (int32_t f = 2; f < 4; ++f) {
        if (!fields[f].IsEmpty()) {
            companyAddress += u"\n";
            companyAddress += fields[f];
        }
    }
    return true;
}
