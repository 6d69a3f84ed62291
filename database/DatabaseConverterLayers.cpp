// Layer numbers carried from an item file's database into the one in use.
#include "database/DatabaseConverter.h"

#include "database/LayerDatabase.h"
#include "database/VokDatabase.h"

// Carries a layer number across by trying a recorded pair, then a target layer of the same name,
// and last a clone of the source layer in a free target slot. Failure sets index to 0.
int32_t DatabaseConverter::ConvertLayer(int32_t& index)
{
    if (index <= 0)
        return 1;
    if (FindPair(PairLayers, index))
        return 1;
    LayerDatabase* from = source ? source->layers : nullptr;
    LayerDatabase* into = target ? target->layers : nullptr;
    // The same layer database on both sides means the number already fits, so nothing is searched
    // or recorded.
    if (from == into)
        return 1;
    LayerInfo* layer = from ? from->GetLayer(index, true) : nullptr;
    if (!layer || !into) {
        if (!layer)
            ++missingEntries;
        index = 0;
        return 0;
    }
    int32_t number = 0;
    const int32_t slots = into->Count(true);
    // Slots count from 1 and the lowest one with an equal name wins; slots that give no layer are
    // passed over.
    for (int32_t n = 1; n <= slots && number == 0; ++n) {
        LayerInfo* candidate = into->GetLayer(n, true);
        if (candidate && candidate->Name.Equals(layer->Name))
            number = n;
    }
    if (number == 0) {
        LayerInfo* copy = layer->Clone();
        number = copy ? into->FreeSlot() : 0;
        // Until SetLayer succeeds the copy still belongs to this method, so it is deleted on
        // failure.
        if (number == 0 || !into->SetLayer(number, copy)) {
            delete copy;
            index = 0;
            return 0;
        }
        LogAddition(u"Layers", copy->Name.CStr());
        NoteChanged(VokDatabase::SectionLayers);
    }
    RecordPair(PairLayers, index, number);
    index = number;
    return 1;
}
