// Damper numbers carried from one database into another.
#include "database/DatabaseConverter.h"

#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "database/ancillaries/DamperDatabase.h"

// Resolves a damper number in three steps: a pair recorded earlier, an equal damper in the target,
// then a clone added there. Failure at the last step, or a damper the source lacks, leaves index
// at 0.
int32_t DatabaseConverter::ConvertDamper(int32_t& index)
{
    if (index == 0)
        return 1;
    if (FindPair(PairDampers, index))
        return 1;
    DamperDatabase* from = source ? source->dampers : nullptr;
    DamperDatabase* into = target ? target->dampers : nullptr;
    DamperInfo* damper = from ? from->GetDamper(index, true) : nullptr;
    if (!damper || !into) {
        if (!damper)
            ++missingEntries;
        index = 0;
        return 0;
    }
    // Number 0 stands for no match, so ModeAlwaysAdd skips the search and goes straight to
    // cloning.
    int32_t number = mode == ModeAlwaysAdd ? 0 : into->FindEqual(damper, mode);
    if (number == 0) {
        DamperInfo* copy = damper->Clone();
        if (copy && MarksSource())
            copy->tag = marker;
        number = copy ? into->Add(copy) : 0;
        if (number == 0) {
            index = 0;
            return 0;
        }
        LogAddition(UiText(3488), copy->DisplayName().CStr());
        NoteChanged(VokDatabase::SectionDampers);
    }
    // The pair has to be recorded while index still holds the source number.
    RecordPair(PairDampers, index, number);
    index = number;
    return 1;
}
