// The converter's job sections: a source section found in the target by
// content, else copied there.
#include "database/DatabaseConverter.h"

#include "core/UiText.h"
#include "database/SectionDatabase.h"
#include "database/VokDatabase.h"

namespace {

// MapSection resolves a job section by an earlier pair, then by a match in the target, and last by
// a clone. The clone gets its target number first and then has its own references converted by
// this same converter. On failure the id becomes 0.
constexpr int32_t kConverterSectionsCaption = 2741;

} // namespace

int32_t DatabaseConverter::MapSection(int32_t& id)
{
    if (id == 0)
        return 1;
    if (FindPair(PairItemSections, id))
        return 1;
    SectionDatabase* from = source ? source->jobSections : nullptr;
    SectionDatabase* into = target ? target->jobSections : nullptr;
    ItemSectionInfo* section = from ? from->GetSection(id, true) : nullptr;
    if (!section || !into) {
        if (!section)
            ++missingEntries;
        id = 0;
        return 0;
    }
    int32_t number = mode == ModeAlwaysAdd ? 0 : into->FindMatch(*section, mode);
    if (number == 0) {
        ItemSectionInfo* copy = section->Clone();
        if (copy && MarksSource())
            copy->source = marker;
        number = into->AddCopy(copy);
        // AddCopy gives 0 on failure, and the clone then still belongs to this method.
        if (number == 0) {
            delete copy;
            id = 0;
            return 0;
        }
        // The clone's references still count in source numbers until this call; the description
        // for the log is read only afterwards.
        copy->ConvertReferences(this);
        into->MarkChanged();
        LogAddition(UiText(kConverterSectionsCaption), copy->GetDescription(false, true).CStr());
        NoteChanged(VokDatabase::SectionJobSections);
    }
    RecordPair(PairItemSections, id, number);
    id = number;
    return 1;
}
