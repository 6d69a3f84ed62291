// Walking an item's database references through a converter: used when an
// item file is written with its own database and when one is read back.
#include "item/ItemStruct.h"

#include "database/DatabaseConverter.h"
#include "database/VokDatabase.h"
#include "database/ancillaries/FreeAncillaryEntry.h"
#include "geometry/flat/ExpandedPart.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/StoredPart.h"
#include "item/AirturnDef.h"
#include "item/ConnDef.h"
#include "item/DamperDef.h"
#include "item/SealantDef.h"
#include "item/SeamDef.h"
#include "item/SilencerDef.h"
#include "item/SplitterDef.h"
#include "item/StiffenerDef.h"
#include "item/SupportDef.h"
#include "patterns/base/Pattern.h"
#include "patterns/model/PatternOption.h"

namespace {

// Girder fittings never carry a second skin.
constexpr int32_t RefMapGirderCid = 910;

// One record of a list: converted when everything is kept or the record is
// locked, else its entry is cleared.
template <class Convert>
void RefMapEntry(int32_t& number, bool keep, Convert convert)
{
    if (keep)
        convert(number);
    else
        number = 0;
}

} // namespace

bool ItemStruct::ConvertReferences(DatabaseConverter& converter, bool mapSpecification)
{
    const bool mapAll = catalogue != 0;
    const bool saving = converter.Direction() == DatabaseConverter::DirectionToCopy;
    const bool skinPossible =
        cid == -1 || (cid != RefMapGirderCid && (categoryFlags & 0x300) == 0 && pattern &&
                      pattern->CanDoubleWall());

    // Insulation, facings, the connectors' own materials, extra rates.
    if (insulation.IsSet() || skinPossible)
        converter.ConvertMaterial(insulation.material, insulation.gauge);
    converter.ConvertFacing(insulation.facing);
    converter.ConvertFacing(facing);
    for (int32_t i = 0; i < connectors.Count(); ++i)
        if (ConnDef* c = connectors.Items()[i])
            c->MapMaterial(converter);
    // The converter has no labour-rate lists: extraFabRate and
    // extraInstallRate stay as they are.

    // Material and gauge: kept only for catalogue items.
    if (mapAll) {
        converter.ConvertMaterial(material, gauge);
    } else {
        material = -1;
        gauge = -1;
    }
    for (int32_t i = 0; i < storedParts.Count(); ++i) {
        StoredPart* stored = storedParts.Items()[i];
        if (!stored)
            continue;
        if (mapAll) {
            converter.ConvertMaterial(stored->material, stored->gauge);
        } else {
            stored->material = -1;
            stored->gauge = -1;
        }
        if (stored->part)
            stored->part->RemapReferences(converter);
    }
    for (int32_t i = 0; i < expandedParts.Count(); ++i) {
        ExpandedPart* expanded = expandedParts.Items()[i];
        if (expanded && expanded->part)
            expanded->part->RemapReferences(converter);
    }

    // The support keeps its entry under the opposite lock rule of the lists.
    if (support && !(!saving && support->legacyNumber == SupportDef::LegacyRead)) {
        if (!mapAll && support->locked) {
            support->support = 0;
        } else {
            if (saving)
                support->legacyNumber = support->support;
            converter.ConvertSupport(support->support);
        }
    }

    auto seam = [&](int32_t& n) { converter.ConvertSeam(n); };
    auto connector = [&](int32_t& n) { converter.ConvertConnector(n); };
    for (int32_t i = 0; i < seams.Count(); ++i)
        if (SeamDef* s = seams.Items()[i])
            RefMapEntry(s->seam, mapAll || s->flags != 0, seam);
    for (int32_t i = 0; i < connectors.Count(); ++i)
        if (ConnDef* c = connectors.Items()[i])
            RefMapEntry(c->connector, mapAll || c->locked != 0, connector);
    for (int32_t i = 0; i < skinSeams.Count(); ++i)
        if (SeamDef* s = skinSeams.Items()[i])
            RefMapEntry(s->seam, skinPossible && (mapAll || s->flags != 0), seam);
    for (int32_t i = 0; i < skinConnectors.Count(); ++i)
        if (ConnDef* c = skinConnectors.Items()[i])
            RefMapEntry(c->connector, skinPossible && (mapAll || c->locked != 0), connector);
    for (int32_t i = 0; i < stiffeners.Count(); ++i)
        if (StiffenerDef* s = stiffeners.Items()[i])
            RefMapEntry(s->stiffenerEntry, mapAll || s->locked != 0,
                        [&](int32_t& n) { converter.ConvertStiffener(n); });
    for (int32_t i = 0; i < airturns.Count(); ++i)
        if (AirturnDef* a = airturns.Items()[i])
            RefMapEntry(a->airturn, mapAll || a->locked != 0,
                        [&](int32_t& n) { converter.ConvertAirturn(n); });
    for (int32_t i = 0; i < splitters.Count(); ++i)
        if (SplitterDef* s = splitters.Items()[i])
            RefMapEntry(s->splitter, mapAll || s->locked != 0,
                        [&](int32_t& n) { converter.ConvertSplitter(n); });
    for (int32_t i = 0; i < dampers.Count(); ++i)
        if (DamperDef* d = dampers.Items()[i])
            RefMapEntry(d->damper, mapAll || d->locked != 0,
                        [&](int32_t& n) { converter.ConvertDamper(n); });

    for (int32_t i = 0; i < ancillaries.Count(); ++i)
        if (FreeAncillaryEntry* a = ancillaries.Items()[i])
            converter.ConvertEntry(VokDatabase::SectionAncillaries, a->ancillaryIndex);

    // Notch and cut-out options hold an entry number as their value.
    if (pattern) {
        for (int32_t i = 0; i < pattern->GetOptionCount(); ++i) {
            PatternOption* option = pattern->GetOption(i);
            if (!option || (option->kind != PatternOption::KindNotch &&
                            option->kind != PatternOption::KindCutout))
                continue;
            int32_t n = int32_t(option->value);
            if (option->kind == PatternOption::KindNotch)
                converter.ConvertNotch(n);
            else
                converter.ConvertEntry(VokDatabase::SectionCutouts, n);
            option->value = double(n);
        }
    }

    if (sealant)
        RefMapEntry(sealant->sealant, mapAll || sealant->locked != 0,
                    [&](int32_t& n) { converter.ConvertEntry(VokDatabase::SectionAncillaries, n); });

    if (silencer)
        converter.ConvertSilencer(silencer->silencer);

    // Specifications, insulation specifications, service types,
    // services, statuses and structure types have no lists in the converter
    // yet: their numbers stay as they are.
    (void)mapSpecification;
    return true;
}
