/*
 * Carries numbered entries from a source database into a target and rewrites the caller's number
 * to the one the entry has there. The Convert methods for the sections end in ConvertEntry, which
 * finds a matching target entry, replaces it or adds a clone, then remembers the old and new
 * number as a pair. A clone's RegisterReferences is handed this same converter, so the pairs are
 * shared by a whole run of conversions and an entry reached twice is carried over once. Reverse
 * swaps the two databases together with the pairs, so numbers can be translated back. A database
 * copy can also be written from the target or read into the source through an archive.
 */
#include "database/DatabaseConverter.h"

#include "database/DbHolder.h"
#include "database/DbLogEntry.h"
#include "database/VokDatabase.h"
#include "database/ancillaries/AncillaryDatabase.h"
#include "database/ancillaries/AncillaryPart.h"
#include "gui/dialogs/MessageBoxCall.h"
#include "persist/StoreArchive.h"

DatabaseConverter::DatabaseConverter(VokDatabase* sourceDatabase, VokDatabase* targetDatabase,
                                     int32_t directionCode, const char16_t* markerText,
                                     int32_t modeCode, TableNameLinks* renameTable)
    : logging(targetDatabase ? targetDatabase->setup.logMergeChanges : 0),
      source(sourceDatabase),
      target(targetDatabase),
      marker(markerText ? markerText : u""),
      mode(modeCode),
      direction(directionCode),
      renames(renameTable)
{
    // Mode -1 means no mode was chosen: work towards the current database takes the mode from its
    // setup, any other direction uses ModeSameContent.
    if (mode == -1)
        mode = direction == DirectionToCurrent ? VokDatabase::Get()->setup.converterMode : ModeSameContent;
    // The lists are reached through pointers so that Reverse can exchange them without copying
    // numbers.
    for (int32_t i = 0; i < PairListCount; ++i) {
        sourceList[i] = &pairs[i][0];
        targetList[i] = &pairs[i][1];
    }
}

DatabaseConverter::~DatabaseConverter() {}

// Gives -1 for a section without a pair list, which ConvertEntry reports and refuses.
int32_t DatabaseConverter::PairListOf(int32_t sectionNumber)
{
    switch (sectionNumber) {
    case VokDatabase::SectionConnectors: return PairConnectors;
    case VokDatabase::SectionSeams: return PairSeams;
    case VokDatabase::SectionNotches: return PairNotches;
    case VokDatabase::SectionAirturns: return PairAirturns;
    case VokDatabase::SectionSplitters: return PairSplitters;
    case VokDatabase::SectionStiffeners: return PairStiffeners;
    case VokDatabase::SectionSupports: return PairSupports;
    case VokDatabase::SectionFacings: return PairFacings;
    case VokDatabase::SectionCutouts: return PairCutouts;
    // Ancillaries (kit entries name other parts by number).
    case VokDatabase::SectionAncillaries: return PairAncillaries;
    default: return -1;
    }
}

// Null means the section can't be converted. The ancillaries are held by pointer and may
// themselves be null, unlike the other sections, which are members of the database.
DbHolder* DatabaseConverter::Holder(VokDatabase* database, int32_t sectionNumber) const
{
    if (!database)
        return nullptr;
    switch (sectionNumber) {
    case VokDatabase::SectionConnectors: return &database->connectors;
    case VokDatabase::SectionSeams: return &database->seams;
    case VokDatabase::SectionNotches: return &database->notches;
    case VokDatabase::SectionAirturns: return &database->airturns;
    case VokDatabase::SectionSplitters: return &database->splitters;
    case VokDatabase::SectionStiffeners: return &database->stiffeners;
    case VokDatabase::SectionSupports: return &database->supports;
    case VokDatabase::SectionFacings: return &database->facings;
    case VokDatabase::SectionCutouts: return &database->cutouts;
    // Ancillaries (kit entries name other parts by number).
    case VokDatabase::SectionAncillaries: return database->ancillaries;
    default: return nullptr;
    }
}

int32_t DatabaseConverter::PairCount(int32_t list) const
{
    return list >= 0 && list < PairListCount ? sourceList[list]->Count() : 0;
}

// The switch is read from the current database's setup, whichever side that database is on.
// ModeAlwaysAdd leaves the source text as cloned.
bool DatabaseConverter::MarksSource() const
{
    return mode != ModeAlwaysAdd && VokDatabase::Get()->setup.markMergedSource != 0;
}

void DatabaseConverter::NoteChanged(int32_t sectionNumber)
{
    if (changedSections.Find(sectionNumber) < 0)
        changedSections.InsertAt(sectionNumber, -1);
}

// Both lists must grow together, because FindPair uses a position found in one to read the other.
void DatabaseConverter::RecordPair(int32_t list, int32_t from, int32_t to)
{
    sourceList[list]->InsertAt(from, -1);
    targetList[list]->InsertAt(to, -1);
}

// On a hit the index is overwritten with the target number; on a miss it is left alone. With the
// pair 7 to 12 recorded, an index of 7 comes back as 12.
bool DatabaseConverter::FindPair(int32_t list, int32_t& index) const
{
    const int32_t known = sourceList[list]->Find(index);
    if (known < 0)
        return false;
    index = targetList[list]->At(known);
    return true;
}

// The index goes in as a source number and comes out as a target number, so pass each stored
// number once only: a converted 9 passed again would be looked up as source entry 9. Returns 1
// when the index can be used, including 0 for no entry. A missing entry or failed clone returns 0
// and clears the index, while an unsupported section returns 0 and leaves it.
int32_t DatabaseConverter::ConvertEntry(int32_t sectionNumber, int32_t& index)
{
    if (index == 0)
        return 1;
    int32_t list = PairListOf(sectionNumber);
    DbHolder* from = Holder(source, sectionNumber);
    DbHolder* into = Holder(target, sectionNumber);
    if (list < 0 || !from || !into) {
        MessageBoxCall::Inform(u"Implement DatabaseConverter::ConvertEntry for type %i", sectionNumber);
        return 0;
    }
    // This check also ends the recursion when two entries refer to each other.
    if (FindPair(list, index))
        return 1;
    DbEntry* entry = from->GetEntry(index, true);
    if (!entry) {
        ++missingEntries;
        index = 0;
        return 0;
    }
    // Such an entry keeps its number, and no pair is recorded for it.
    if (!entry->NeedsConversion())
        return 1;

    int32_t code = 0;
    // Number 0 or code 0 leads to an addition, code 2 to a replacement under the found number, and
    // any other code reuses the target's entry as it is. ModeAlwaysAdd skips the search, so the
    // number stays 0 and a clone is added.
    int32_t number = mode == ModeAlwaysAdd ? 0 : into->FindMatch(this, entry, &code);
    const char16_t* title = into->Title();
    DbEntry* clone = nullptr;
    if (number == 0 || code == 0) {
        clone = entry->Clone();
        if (!clone) {
            index = 0;
            return 0;
        }
        // The marker is set before the label is taken, so the logged caption is built from the new
        // source text.
        if (MarksSource())
            clone->source = marker;
        number = into->AddEntry(clone);
        LogAddition(title, clone->Label(DbEntry::LabelSource).CStr());
        NoteChanged(sectionNumber);
    } else if (code == 2) {
        clone = entry->Clone();
        if (!clone) {
            index = 0;
            return 0;
        }
        // The old entry is fetched before SetEntry puts the clone under its number, since its
        // source and label are still needed.
        DbEntry* replaced = into->GetEntry(number, true);
        if (MarksSource()) {
            // Replacing an entry that had no source leaves the number without one; otherwise the
            // clone carries the marker.
            if (replaced && replaced->source.IsEmpty())
                clone->source.Clear();
            else
                clone->source = marker;
        }
        LogReplacement(title, replaced ? replaced->Label(DbEntry::LabelAll).CStr() : u"",
                       clone->locker.Describe().CStr());
        into->SetEntry(number, clone);
        NoteChanged(sectionNumber);
    }
    // The pair is known before the clone's own references are followed, so
    // that entries referring to each other are converted once.
    RecordPair(list, index, number);
    // If source entry 5 was added as 9, the pair 5 to 9 now exists and the caller's index becomes
    // 9.
    index = number;
    if (clone) {
        clone->RegisterReferences(this);
    } else {
        // The same entry is there already: what the incoming one refers to
        // is still brought across.
        DbEntry* copy = entry->Clone();
        // RegisterReferences works on a throwaway copy, so the source entry keeps its own numbers.
        if (copy) {
            copy->RegisterReferences(this);
            delete copy;
        }
    }
    return 1;
}

int32_t DatabaseConverter::ConvertSeam(int32_t& index)
{
    return ConvertEntry(VokDatabase::SectionSeams, index);
}

int32_t DatabaseConverter::ConvertNotch(int32_t& index)
{
    // The fixed notches are the same in every database and keep their numbers.
    if (index >= NotchDatabase::FixedBothSides)
        return 1;
    return ConvertEntry(VokDatabase::SectionNotches, index);
}

int32_t DatabaseConverter::ConvertConnector(int32_t& index)
{
    return ConvertEntry(VokDatabase::SectionConnectors, index);
}

int32_t DatabaseConverter::ConvertAirturn(int32_t& index)
{
    return ConvertEntry(VokDatabase::SectionAirturns, index);
}

int32_t DatabaseConverter::ConvertSplitter(int32_t& index)
{
    return ConvertEntry(VokDatabase::SectionSplitters, index);
}

int32_t DatabaseConverter::ConvertStiffener(int32_t& index)
{
    return ConvertEntry(VokDatabase::SectionStiffeners, index);
}

int32_t DatabaseConverter::ConvertSupport(int32_t& index)
{
    return ConvertEntry(VokDatabase::SectionSupports, index);
}

int32_t DatabaseConverter::ConvertFacing(int32_t& index)
{
    return ConvertEntry(VokDatabase::SectionFacings, index);
}

// Unlike ConvertEntry, this returns 0 for index 0. Only a positive number that isn't found counts
// as missing.
int32_t DatabaseConverter::ConvertCutout(int32_t& index)
{
    // Cutouts count from 1: the cutout must exist before its pair is looked up.
    if (index <= 0 || !source || !source->cutouts.GetCutout(index, true)) {
        if (index > 0)
            ++missingEntries;
        index = 0;
        return 0;
    }
    return ConvertEntry(VokDatabase::SectionCutouts, index);
}

int32_t DatabaseConverter::ConvertAncillary(int32_t& index, int32_t kind)
{
    if (index == 0)
        return 1;
    AncillaryPart* part = source && source->ancillaries
                              ? source->ancillaries->GetAncillary(index, true)
                              : nullptr;
    // The kind is checked before any pair is looked up, so it also applies to a part already
    // converted. A part of the wrong kind clears the index but isn't counted as missing.
    if (!part || !part->IsOfClass(kind, false, true)) {
        if (!part)
            ++missingEntries;
        index = 0;
        return 0;
    }
    return ConvertEntry(VokDatabase::SectionAncillaries, index);
}

// After a pair 7 to 12, a lookup of 12 now gives 7. The mode and marker stay as they were, and a
// direction other than the two named ones is unchanged.
void DatabaseConverter::Reverse()
{
    VokDatabase* swap = source;
    source = target;
    target = swap;
    for (int32_t i = 0; i < PairListCount; ++i) {
        DynArray<int32_t>* list = sourceList[i];
        sourceList[i] = targetList[i];
        targetList[i] = list;
    }
    DynPtrArray<MaterialPair>* materials = materialSource;
    materialSource = materialTarget;
    materialTarget = materials;
    if (direction == DirectionToCopy)
        direction = DirectionToCurrent;
    else if (direction == DirectionToCurrent)
        direction = DirectionToCopy;
}

int32_t DatabaseConverter::WriteDatabaseCopy(StoreArchive& archive)
{
    if (!target || !archive.IsWriting() || archive.HasError())
        return 0;
    // The group mask is 1 only during the transfer and is put back before the error check, so a
    // failed write restores it too.
    int32_t mask = target->groupMask;
    target->groupMask = 1;
    archive.TransferObject(target);
    target->groupMask = mask;
    return archive.HasError() ? 0 : 1;
}

// Fills the existing source database from the archive, under the same temporary group mask as the
// write. Success is reported through the source's own streamLoaded value.
int32_t DatabaseConverter::ReadDatabaseCopy(StoreArchive& archive)
{
    if (!source || !archive.IsReading() || archive.HasError())
        return 0;
    int32_t mask = source->groupMask;
    source->groupMask = 1;
    archive.TransferObject(source);
    source->groupMask = mask;
    if (archive.HasError())
        return 0;
    // Renamed materials follow once the material section is held here.
    return source->streamLoaded;
}

// Changes are logged only while the target has a change open, that is, while its changeDepth isn't
// 0.
bool DatabaseConverter::IsLogging() const
{
    return logging == 1 && target && target->changeDepth != 0;
}

void DatabaseConverter::LogAddition(const char16_t* section, const char16_t* caption)
{
    if (IsLogging())
        target->changeLog.InsertAt(new DbLogAdd(section, caption), -1);
}

void DatabaseConverter::LogReplacement(const char16_t* section, const char16_t* oldCaption,
                                       const char16_t* newState)
{
    if (IsLogging())
        target->changeLog.InsertAt(new DbLogReplace(section, oldCaption, newState), -1);
}
