// Silencer and pod numbers carried from one database into another.
#include "database/DatabaseConverter.h"

#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "database/silencers/SilencerDatabase.h"

// Carries silencers and pods across with two parallel methods, each trying a recorded pair, then a
// match in the target, then an added clone. Both work on the same silencer database and note the
// same changed section. Their pairs are kept in separate lists, since a silencer and a pod may
// carry the same number.
int32_t DatabaseConverter::ConvertSilencer(int32_t& index)
{
    if (index == 0)
        return 1;
    if (FindPair(PairSilencers, index))
        return 1;
    SilencerDatabase* from = source ? source->silencers : nullptr;
    SilencerDatabase* into = target ? target->silencers : nullptr;
    SilencerInfo* silencer = from ? from->GetSilencer(index, true) : nullptr;
    if (!silencer || !into) {
        if (!silencer)
            ++missingEntries;
        index = 0;
        return 0;
    }
    int32_t number = mode == ModeAlwaysAdd ? 0 : into->FindSilencer(silencer, mode);
    if (number == 0) {
        SilencerInfo* copy = silencer->Clone();
        if (!copy) {
            index = 0;
            return 0;
        }
        if (MarksSource())
            copy->OwnerText = marker;
        // Done before the silencer is added, so that it enters the target with pod numbers that
        // hold there.
        copy->ConvertPodRefs(*this);
        number = into->AddSilencer(copy);
        if (number == 0) {
            index = 0;
            return 0;
        }
        LogAddition(UiText(4581), copy->GetDisplayName().CStr());
        NoteChanged(VokDatabase::SectionSilencers);
    }
    RecordPair(PairSilencers, index, number);
    index = number;
    return 1;
}

// Serves a pod asked for directly as well as one named by a silencer. The pair recorded at the end
// lets a pod shared by two silencers cross only once: the second request ends at FindPair.
int32_t DatabaseConverter::ConvertSilencerPod(int32_t& index)
{
    if (index == 0)
        return 1;
    if (FindPair(PairSilencerPods, index))
        return 1;
    SilencerDatabase* from = source ? source->silencers : nullptr;
    SilencerDatabase* into = target ? target->silencers : nullptr;
    SilencerPodInfo* pod = from ? from->GetPod(index, true) : nullptr;
    if (!pod || !into) {
        if (!pod)
            ++missingEntries;
        index = 0;
        return 0;
    }
    int32_t number = mode == ModeAlwaysAdd ? 0 : into->FindPod(pod, mode);
    if (number == 0) {
        SilencerPodInfo* copy = pod->Clone();
        if (!copy) {
            index = 0;
            return 0;
        }
        if (MarksSource())
            copy->OwnerText = marker;
        number = into->AddPod(copy);
        if (number == 0) {
            index = 0;
            return 0;
        }
        LogAddition(UiText(4629), copy->GetDisplayName().CStr());
        NoteChanged(VokDatabase::SectionSilencers);
    }
    RecordPair(PairSilencerPods, index, number);
    index = number;
    return 1;
}
