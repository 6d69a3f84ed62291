// The converter's specification sections.
#include "database/DatabaseConverter.h"

#include "core/UiText.h"
#include "database/SpecDatabase.h"
#include "database/SpecInfo.h"
#include "database/VokDatabase.h"

namespace {

// Three public conversions lead into ConvertSpecOf, which picks the database section, pair list
// and log title by section number. There a specification is matched in the target, replaced by the
// incoming one or added, and its references are renumbered last. Renumbering can lead back into
// the converter, so the pair is recorded first; specifications that name each other then end at
// FindPair instead of going round endlessly.
constexpr int32_t kNoInsulationSpec = -1000001;
constexpr int32_t kSpecTitleText = 1446;
constexpr int32_t kHangerSpecTitleText = 6643;
constexpr int32_t kInsulationSpecTitleText = 7671;

SpecDatabase* SpecSectionOf(VokDatabase* database, int32_t sectionNumber)
{
    if (!database)
        return nullptr;
    switch (sectionNumber) {
    case VokDatabase::SectionSpecs: return &database->specs;
    case VokDatabase::SectionHangerSpecs: return &database->hangerSpecs;
    case VokDatabase::SectionInsulationSpecs: return &database->insulationSpecs;
    default: return nullptr;
    }
}

// Every number other than the hanger and insulation sections gives PairSpecs, so a further section
// would need its own case here.
int32_t SpecPairList(int32_t sectionNumber)
{
    switch (sectionNumber) {
    case VokDatabase::SectionHangerSpecs: return DatabaseConverter::PairHangerSpecs;
    case VokDatabase::SectionInsulationSpecs: return DatabaseConverter::PairInsulationSpecs;
    default: return DatabaseConverter::PairSpecs;
    }
}

} // namespace

int32_t DatabaseConverter::ConvertSpec(int32_t& index)
{
    return ConvertSpecOf(VokDatabase::SectionSpecs, index);
}

int32_t DatabaseConverter::ConvertHangerSpec(int32_t& index)
{
    return ConvertSpecOf(VokDatabase::SectionHangerSpecs, index);
}

int32_t DatabaseConverter::ConvertInsulationSpec(int32_t& index)
{
    // Tested ahead of ConvertSpecOf, which lets only 0 pass and would look this number up as an
    // entry.
    if (index == kNoInsulationSpec)
        return 1;
    return ConvertSpecOf(VokDatabase::SectionInsulationSpecs, index);
}

int32_t DatabaseConverter::ConvertSpecOf(int32_t sectionNumber, int32_t& index)
{
    if (index == 0)
        return 1;
    SpecDatabase* from = SpecSectionOf(source, sectionNumber);
    SpecDatabase* into = SpecSectionOf(target, sectionNumber);
    const int32_t list = SpecPairList(sectionNumber);
    if (!from || !into) {
        index = 0;
        return 0;
    }
    if (FindPair(list, index))
        return 1;
    SpecInfo* entry = from->GetSpec(index, true);
    if (!entry) {
        ++missingEntries;
        index = 0;
        return 0;
    }
    const int32_t titleText = sectionNumber == VokDatabase::SectionHangerSpecs ? kHangerSpecTitleText
                              : sectionNumber == VokDatabase::SectionInsulationSpecs
                                  ? kInsulationSpecTitleText
                                  : kSpecTitleText;
    const VokText title(UiText(titleText));
    int32_t code = 0;
    // The code says what to do with a found number: 0 adds a copy all the same, 2 replaces the
    // found entry, and other values keep it.
    int32_t number = mode == ModeAlwaysAdd ? 0 : into->FindMatching(*entry, mode, code);
    SpecInfo* clone = nullptr;
    if (number == 0 || code == 0) {
        clone = SpecInfo::Clone(*entry);
        if (!clone) {
            index = 0;
            return 0;
        }
        // An added entry starts with a count of 0, while a replacement below takes over the count
        // of the entry it displaces.
        clone->useCount = 0;
        if (MarksSource())
            clone->tag = marker;
        number = into->Add(clone);
        LogAddition(title.CStr(), clone->GetDisplayName(false, false).CStr());
        NoteChanged(sectionNumber);
    } else if (code == 2) {
        clone = SpecInfo::Clone(*entry);
        if (!clone) {
            index = 0;
            return 0;
        }
        // Held as a reference to the slot itself, so that the assignment below swaps the entry
        // under its existing number.
        SpecInfo*& slot = into->GetSpec(number, true);
        clone->useCount = slot ? slot->useCount : 0;
        if (MarksSource()) {
            // An untagged target entry stays untagged after the replacement; otherwise the clone
            // gets the marker.
            if (slot && slot->tag.IsEmpty())
                clone->tag.Clear();
            else
                clone->tag = marker;
        }
        // The old display name has to be read before the slot is deleted.
        LogReplacement(title.CStr(), slot ? slot->GetDisplayName(true, true).CStr() : u"",
                       clone->locker.Describe().CStr());
        delete slot;
        slot = clone;
        NoteChanged(sectionNumber);
    }
    RecordPair(list, index, number);
    index = number;
    if (clone) {
        clone->RenumberReferences(*this);
    } else {
        // What the incoming specification names is still brought across.
        SpecInfo* copy = SpecInfo::Clone(*entry);
        if (copy) {
            copy->RenumberReferences(*this);
            delete copy;
        }
    }
    return 1;
}
