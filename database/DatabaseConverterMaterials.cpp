// Material and gauge indexes carried from one database into another.
#include "database/DatabaseConverter.h"

#include <new>

#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "database/materials/MaterialDatabase.h"

// Maps a material and one of its gauges to the target together. The first request for a material
// matches, replaces or adds it and stores a pair of gauge lists, where the same position holds a
// source gauge and its target gauge. Later requests read that pair without a search. The source
// and target lists must therefore grow in step, by material as well as by gauge.
int32_t DatabaseConverter::ConvertMaterial(int32_t& material, int32_t& gauge)
{
    if (material < 0)
        return 1;
    for (int32_t i = 0; i < materialSource->Count(); ++i) {
        const MaterialPair* from = materialSource->Items()[i];
        const MaterialPair* to = materialTarget->At(i);
        if (!from || !to || from->material != material)
            continue;
        material = to->material;
        // The position of the source gauge leads to the target gauge: with source gauges 0, 1, 2
        // and target gauges 4, -1, 0, gauge 2 becomes 0, while gauge 1 becomes -1 because it has
        // no counterpart.
        const int32_t at = gauge >= 0 ? const_cast<DynArray<int32_t>&>(from->gauges).Find(gauge) : -1;
        gauge = at >= 0 && at < to->gauges.Count()
                    ? const_cast<DynArray<int32_t>&>(to->gauges).At(at)
                    : -1;
        return 1;
    }

    MaterialDef* incoming = source ? source->materials.GetMaterial(material, true) : nullptr;
    if (!incoming || !target) {
        if (!incoming)
            ++missingEntries;
        material = -1;
        gauge = -1;
        return 0;
    }
    MaterialDatabase& into = target->materials;
    const bool insulation = incoming->GetKind() == MaterialDef::KindInsulation;
    MaterialPair* fromPair = new (std::nothrow) MaterialPair();
    MaterialPair* toPair = new (std::nothrow) MaterialPair();
    if (!fromPair || !toPair) {
        delete fromPair;
        delete toPair;
        material = -1;
        gauge = -1;
        return 0;
    }
    fromPair->material = material;
    for (int32_t g = 0; g < incoming->gauges.Count(); ++g)
        fromPair->gauges.InsertAt(g, -1);

    int32_t code = 0;
    int32_t found = mode == ModeAlwaysAdd ? -1 : into.FindMatching(*incoming, mode, code, true);
    MaterialDef* matched = found >= 0 && code != 0 ? into.GetMaterial(found, true) : nullptr;
    if (matched) {
        for (int32_t g = 0; g < incoming->gauges.Count(); ++g) {
            const GaugeDef* own = incoming->gauges.Items()[g];
            // A null gauge still takes a place, as -1, so that positions keep agreeing with the
            // source list.
            toPair->gauges.InsertAt(own ? matched->FindEqualGauge(*own, false) : -1, -1);
        }
        // Code 2 puts a copy of the incoming material into the matched slot, so the material keeps
        // its target index.
        if (code == 2) {
            MaterialDef* copy = incoming->Clone();
            if (copy) {
                if (MarksSource()) {
                    // A target material without a note stays without one after the replacement;
                    // only one that had a note gets the marker.
                    if (matched->note.IsEmpty())
                        copy->note.Clear();
                    else
                        copy->note = marker;
                }
                // Logged before the delete below, because the old name is read from matched.
                LogReplacement(UiText(insulation ? 1217 : 1867),
                               matched->GetDisplayName(true, true).CStr(),
                               copy->locker.Describe().CStr());
                MaterialDef*& slot = into.GetMaterialSlot(found);
                delete slot;
                slot = copy;
                NoteChanged(VokDatabase::SectionMaterials);
            }
        }
    } else {
        MaterialDef* copy = incoming->Clone();
        if (copy && MarksSource())
            copy->note = marker;
        found = copy ? into.AddMaterial(copy) : -1;
        if (found < 0) {
            delete fromPair;
            delete toPair;
            material = -1;
            gauge = -1;
            return 0;
        }
        // The clone is taken to keep the incoming order of gauges, so each gauge number maps to
        // itself.
        toPair->gauges.Assign(fromPair->gauges);
        LogAddition(UiText(insulation ? 1217 : 134), copy->GetDisplayName(true, false).CStr());
        NoteChanged(VokDatabase::SectionMaterials);
    }
    toPair->material = found;
    materialSource->InsertAt(fromPair, -1);
    materialTarget->InsertAt(toPair, -1);
    material = found;
    gauge = gauge >= 0 && gauge < toPair->gauges.Count() ? toPair->gauges.At(gauge) : -1;
    return 1;
}
