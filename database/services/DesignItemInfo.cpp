/*
 * Holds the properties of a design line and the rules for passing them on to another.
 * DesignItemInfo carries the values themselves, while DesignLineCarryOver wraps one with thirteen
 * fixed flags and two parallel lists for the custom fields, in which the flag at index i belongs
 * to the id at index i. DesignCarryFlags puts the fixed flags in one order so that copying,
 * setting, intersecting and comparing can loop over them. TakeFrom is where the flags take effect,
 * mixing the values of two records. SyncCustomFields should run when the custom field definitions
 * change, so that ids, flags and values follow them.
 */
#include "database/services/DesignItemInfo.h"

#include <cmath>
#include <new>

#include "database/DatabaseConverter.h"
#include "item/CustomDataDef.h"
#include "item/UniData.h"
#include "persist/StoreArchive.h"

namespace {

// Two custom values differ when their kinds differ (a value without a kind
// takes the other's) or their contents do; texts compare with case folded.
bool DesignValuesDiffer(const UniData& a, const UniData& b)
{
    // A first value without a kind counts as empty text, 0 or 0.0, whichever the second one needs:
    // against an integer 0 there is no difference, against 5 there is.
    const int32_t kind = a.kind != UniData::KindNone ? a.kind : b.kind;
    if (kind != b.kind)
        return true;
    switch (kind) {
    case UniData::KindText:
        return !(a.kind == UniData::KindNone ? VokText() : a.text).Equals(b.text);
    case UniData::KindInteger:
        return (a.kind == UniData::KindNone ? 0 : a.intValue) != b.intValue;
    case UniData::KindReal:
        return (a.kind == UniData::KindNone ? 0.0 : a.realValue) != b.realValue;
    // Reached when neither value has a kind, or for a kind not listed above; contents are then not
    // compared.
    default:
        return false;
    }
}

// Returns the first value with the id, or null. The pointer still belongs to data, so a caller
// that wants to keep the value has to clone it, as TakeFrom does.
UniData* DesignFindValue(const CustomUniData& data, int32_t id)
{
    DynPtrArray<UniData>& values = const_cast<DynPtrArray<UniData>&>(data.values);
    for (int32_t i = 0; i < values.Count(); ++i) {
        if (values.At(i) && values.At(i)->id == id)
            return values.At(i);
    }
    return nullptr;
}

// The thirteen flags of a record, in one order.
void DesignCarryFlags(DesignLineCarryOver& r, int32_t* (&slots)[13])
{
    // The slots point into the record, so writing through them changes its flags, and they must
    // not outlive it. A new flag has to be added here, or CopyFlags, SetAll, Intersect and Equals
    // will pass it over; the array sizes of 13 must grow with it.
    int32_t* all[13] = {&r.sectionFlag, &r.specificationFlag, &r.insulationSpecificationFlag,
                        &r.materialFlag, &r.insulationFlag, &r.insulationFacingFlag,
                        &r.facingFlag, &r.structureTypeFlag, &r.spoolFlag, &r.drawingFlag,
                        &r.zoneFlag, &r.eTagFlag, &r.alternateFlag};
    for (int i = 0; i < 13; ++i)
        slots[i] = all[i];
}

// Reads or writes an int32 count and that many int32 values.
void DesignTransferIntList(StoreArchive& archive, DynArray<int32_t>& list)
{
    if (archive.IsWriting()) {
        int32_t n = list.Count();
        archive.Transfer(n);
        for (int32_t i = 0; i < n; ++i)
            archive.Transfer(list.At(i));
        return;
    }
    list.RemoveAll();
    int32_t n = 0;
    if (!archive.Transfer(n))
        return;
    // A count that is negative or does not fit is refused before the loop, leaving the list empty.
    // An error raised earlier is not replaced.
    if (n < 0 || !archive.CountFits(n, 4)) {
        if (!archive.ErrorBits())
            archive.RaiseError(StoreArchive::ErrorDamaged);
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        int32_t v = 0;
        // A failed read ends the loop and keeps the values read so far, so two lists stored
        // together can come back with different lengths.
        if (!archive.Transfer(v))
            break;
        list.InsertAt(v, -1);
    }
}

} // namespace

// ---- DesignItemInfo ------------------------------------------------------------

DesignItemInfo::DesignItemInfo(const DesignItemInfo& other) : Storable()
{
    CopyFrom(other);
}

DesignItemInfo::~DesignItemInfo() = default;

Storable* DesignItemInfo::Create()
{
    return new (std::nothrow) DesignItemInfo();
}

// Copies member by member, so a new property has to be added here and also in Equals and
// Serialise.
void DesignItemInfo::CopyFrom(const DesignItemInfo& other)
{
    if (&other == this)
        return;
    section = other.section;
    specification = other.specification;
    insulationSpecification = other.insulationSpecification;
    material = other.material;
    gauge = other.gauge;
    doubleWall = other.doubleWall;
    skinMaterial = other.skinMaterial;
    skinGauge = other.skinGauge;
    dimensionSide = other.dimensionSide;
    skinSide = other.skinSide;
    insulationMaterial = other.insulationMaterial;
    insulationGauge = other.insulationGauge;
    insulation = other.insulation;
    insulationFacing = other.insulationFacing;
    structureType = other.structureType;
    facing = other.facing;
    spool = other.spool;
    drawing = other.drawing;
    zone = other.zone;
    eTag = other.eTag;
    alternate = other.alternate;
    spoolColour = other.spoolColour;
    customData.Assign(other.customData);
}

bool DesignItemInfo::Equals(const DesignItemInfo& other) const
{
    if (section != other.section || specification != other.specification ||
        insulationSpecification != other.insulationSpecification ||
        material != other.material || gauge != other.gauge || doubleWall != other.doubleWall ||
        skinMaterial != other.skinMaterial || skinGauge != other.skinGauge ||
        dimensionSide != other.dimensionSide || skinSide != other.skinSide ||
        insulationMaterial != other.insulationMaterial ||
        insulationGauge != other.insulationGauge || insulation != other.insulation ||
        insulationFacing != other.insulationFacing || structureType != other.structureType ||
        facing != other.facing || spoolColour != other.spoolColour)
        return false;
    // These texts must match in case as well, unlike custom text values, which DesignValuesDiffer
    // compares with case folded.
    if (!spool.EqualsExact(other.spool) || !drawing.EqualsExact(other.drawing) ||
        !zone.EqualsExact(other.zone) || !eTag.EqualsExact(other.eTag))
        return false;
    // A real number, so tiny rounding differences are let through: 1.0 and 1.00000001 are equal,
    // 1.0 and 1.000001 are not.
    if (std::fabs(alternate - other.alternate) > 1e-7)
        return false;
    DynPtrArray<UniData>& own = const_cast<DynPtrArray<UniData>&>(customData.values);
    DynPtrArray<UniData>& theirs = const_cast<DynPtrArray<UniData>&>(other.customData.values);
    if (own.Count() != theirs.Count())
        return false;
    // Custom values are paired by position and not by id, so equal records need them in the same
    // order. A pair with a null on either side is passed over.
    for (int32_t i = 0; i < own.Count(); ++i) {
        if (own.At(i) && theirs.At(i) && DesignValuesDiffer(*own.At(i), *theirs.At(i)))
            return false;
    }
    return true;
}

void DesignItemInfo::ConvertDatabaseRefs(DatabaseConverter& converter)
{
    // Every reference, carried over or not: a value kept in the record must
    // name the same entry after the move.
    converter.ConvertMaterial(material, gauge);
    // The skin and insulation materials take the same route as the main one, each together with
    // its own gauge, since a gauge has a meaning only within its material.
    converter.ConvertMaterial(skinMaterial, skinGauge);
    converter.ConvertMaterial(insulationMaterial, insulationGauge);
    converter.ConvertFacing(insulationFacing);
    converter.ConvertFacing(facing);
    converter.ConvertSpec(specification);
    converter.ConvertInsulationSpec(insulationSpecification);
    converter.ConvertCustomType(4, structureType);
}

void DesignItemInfo::SyncCustomData(const CustomDataDef& definitions)
{
    definitions.ConformValues(customData);
}

// The sequence is the stored layout for both directions and differs from the order in CopyFrom.
// Moving a line would make existing records load values into the wrong members.
void DesignItemInfo::Serialise(StoreArchive& archive)
{
    archive.Transfer(section);
    archive.Transfer(material);
    archive.Transfer(gauge);
    archive.Transfer(doubleWall);
    archive.Transfer(skinMaterial);
    archive.Transfer(skinGauge);
    archive.Transfer(dimensionSide);
    archive.Transfer(skinSide);
    archive.Transfer(insulationMaterial);
    archive.Transfer(insulationGauge);
    archive.Transfer(structureType);
    archive.Transfer(insulation);
    archive.TransferText(spool);
    archive.TransferText(drawing);
    archive.TransferText(zone);
    archive.TransferDouble(alternate);
    archive.Transfer(insulationFacing);
    archive.Transfer(facing);
    archive.Transfer(specification);
    archive.Transfer(insulationSpecification);
    archive.TransferText(eTag);
    archive.TransferObject(&customData);
    archive.Transfer(spoolColour);
    archive.EndObject();
}

// ---- DesignLineCarryOver ----------------------------------------------------------

DesignLineCarryOver::DesignLineCarryOver(const DesignLineCarryOver& other) : Storable()
{
    values.CopyFrom(other.values);
    CopyFlags(other);
}

DesignLineCarryOver::~DesignLineCarryOver() = default;

Storable* DesignLineCarryOver::Create()
{
    return new (std::nothrow) DesignLineCarryOver();
}

// Copies all but the values, which CopyFrom and the copy constructor handle separately.
void DesignLineCarryOver::CopyFlags(const DesignLineCarryOver& other)
{
    if (&other == this)
        return;
    active = other.active;
    int32_t* own[13];
    int32_t* theirs[13];
    // Both calls use the same order, so index i means the same flag in own and theirs.
    DesignCarryFlags(*this, own);
    DesignCarryFlags(const_cast<DesignLineCarryOver&>(other), theirs);
    for (int i = 0; i < 13; ++i)
        *own[i] = *theirs[i];
    customFieldIds.Assign(other.customFieldIds);
    customFieldFlags.Assign(other.customFieldFlags);
}

void DesignLineCarryOver::CopyFrom(const DesignLineCarryOver& other)
{
    values.CopyFrom(other.values);
    CopyFlags(other);
}

// Sets the fixed flags and those of the custom fields; active, the field ids and the values stay
// as they are.
void DesignLineCarryOver::SetAll(int32_t state)
{
    int32_t* own[13];
    DesignCarryFlags(*this, own);
    for (int i = 0; i < 13; ++i)
        *own[i] = state;
    for (int32_t i = 0; i < customFieldFlags.Count(); ++i)
        customFieldFlags.At(i) = state;
}

// Only active and the flags are reset. The values and the list of custom field ids remain, so the
// record still knows its fields.
void DesignLineCarryOver::Clear()
{
    active = 0;
    SetAll(NotCarried);
}

namespace {

// A 0 on either side wins, then a 2, and otherwise the first flag stays: 1 and 2 give 2, 2 and 0
// give 0, 1 and 1 give 1.
int32_t DesignIntersectFlag(int32_t a, int32_t b)
{
    if (a == 0 || b == 0)
        return 0;
    if (a == 2 || b == 2)
        return 2;
    return a;
}

} // namespace

// Narrows this record's flags by the other's, for instance to find what several records have in
// common; active and the values are not touched.
void DesignLineCarryOver::Intersect(const DesignLineCarryOver& other)
{
    DesignLineCarryOver& them = const_cast<DesignLineCarryOver&>(other);
    int32_t* own[13];
    int32_t* theirs[13];
    DesignCarryFlags(*this, own);
    DesignCarryFlags(them, theirs);
    for (int i = 0; i < 13; ++i)
        *own[i] = DesignIntersectFlag(*own[i], *theirs[i]);
    // Custom flags are paired by position up to the shorter list, so both records must list the
    // same fields in the same order. Flags beyond that length keep their state.
    const int32_t n = customFieldFlags.Count() < them.customFieldFlags.Count()
                          ? customFieldFlags.Count()
                          : them.customFieldFlags.Count();
    for (int32_t i = 0; i < n; ++i)
        customFieldFlags.At(i) = DesignIntersectFlag(customFieldFlags.At(i),
                                                     them.customFieldFlags.At(i));
}

// Makes this record a copy of source, then puts back the value from current wherever the flag is
// KeepCurrent. If source has material 7 with gauge 2 under such a flag and current has material 3
// with gauge 1, the result is 3 and 1; a field with another flag keeps the value from source.
// Without a current record it is a plain copy.
void DesignLineCarryOver::TakeFrom(const DesignLineCarryOver& source,
                                   const DesignLineCarryOver* current)
{
    // The current record may be this one or the source: keep what it held.
    DesignLineCarryOver* kept = nullptr;
    if (current && (current == this || current == &source))
        kept = new DesignLineCarryOver(*current);
    const DesignLineCarryOver* from = kept ? kept : current;
    // Brings the flags of source along with its values, so the tests below go by the flags of
    // source and not by those this record had before.
    CopyFrom(source);
    if (from) {
        const DesignItemInfo& had = from->values;
        if (sectionFlag == KeepCurrent)
            values.section = had.section;
        if (specificationFlag == KeepCurrent)
            values.specification = had.specification;
        if (insulationSpecificationFlag == KeepCurrent)
            values.insulationSpecification = had.insulationSpecification;
        // One flag governs material and gauge together, because a gauge from one record with a
        // material from the other would not fit. Members without a flag, such as doubleWall and
        // the skin values, stay as source had them.
        if (materialFlag == KeepCurrent) {
            values.material = had.material;
            values.gauge = had.gauge;
        }
        // The insulation flag covers three members, while the insulation facing has a flag of its
        // own further down.
        if (insulationFlag == KeepCurrent) {
            values.insulationMaterial = had.insulationMaterial;
            values.insulationGauge = had.insulationGauge;
            values.insulation = had.insulation;
        }
        if (structureTypeFlag == KeepCurrent)
            values.structureType = had.structureType;
        if (spoolFlag == KeepCurrent)
            values.spool = had.spool;
        if (drawingFlag == KeepCurrent)
            values.drawing = had.drawing;
        if (zoneFlag == KeepCurrent)
            values.zone = had.zone;
        if (eTagFlag == KeepCurrent)
            values.eTag = had.eTag;
        if (alternateFlag == KeepCurrent)
            values.alternate = had.alternate;
        if (insulationFacingFlag == KeepCurrent)
            values.insulationFacing = had.insulationFacing;
        if (facingFlag == KeepCurrent)
            values.facing = had.facing;
        // Stops at the shorter of the two lists, since a flag is needed for every id looked at.
        for (int32_t i = 0; i < customFieldIds.Count() && i < customFieldFlags.Count(); ++i) {
            if (customFieldFlags.At(i) != KeepCurrent)
                continue;
            const int32_t id = customFieldIds.At(i);
            UniData* theirs = DesignFindValue(had.customData, id);
            // The current record has no value for this field, so the one from source stays.
            if (!theirs)
                continue;
            // The original belongs to the other record, so this one needs a copy that it can own
            // and delete.
            UniData* copy = theirs->Clone();
            if (!copy)
                continue;
            DynPtrArray<UniData>& own = values.customData.values;
            bool placed = false;
            // Replaces the value where it stands, so the order of the values is kept;
            // DesignItemInfo::Equals compares them by position. The old value is deleted here
            // because the slot is simply overwritten.
            for (int32_t j = 0; j < own.Count() && !placed; ++j) {
                if (own.At(j) && own.At(j)->id == id) {
                    delete own.At(j);
                    own.At(j) = copy;
                    placed = true;
                }
            }
            // Source had no value for this field, so the copy goes to the end.
            if (!placed)
                own.InsertAt(copy, -1);
        }
    }
    // Had to live until now, since from and had may refer to it. Null when current was a separate
    // record.
    delete kept;
}

// With ids 3 and 5 and definitions 5 and 8, id 8 is appended as NotCarried, then 3 is removed,
// leaving 5 with its old flag and 8.
void DesignLineCarryOver::SyncCustomFields(const CustomDataDef& definitions)
{
    const int32_t known = customFieldIds.Count();
    DynPtrArray<UniDataDef>& defs = const_cast<DynPtrArray<UniDataDef>&>(definitions.defs);
    for (int32_t i = 0; i < defs.Count(); ++i) {
        if (!defs.At(i))
            continue;
        const int32_t id = defs.At(i)->Id();
        if (customFieldIds.Find(id) < 0) {
            customFieldIds.InsertAt(id, -1);
            customFieldFlags.InsertAt(NotCarried, -1);
        }
    }
    // Ids appended above are defined; only the earlier ones can have gone.
    for (int32_t i = known - 1; i >= 0; --i) {
        // Running from the back, a removal does not shift the entries still to be checked. The
        // flag leaves with its id so that the two lists stay in step.
        if (!definitions.FindById(customFieldIds.At(i))) {
            customFieldIds.RemoveAt(i);
            if (i < customFieldFlags.Count())
                customFieldFlags.RemoveAt(i);
        }
    }
    // The values are matched to the same definitions, or they could still hold fields whose ids
    // have just been removed.
    values.SyncCustomData(definitions);
}

int32_t DesignLineCarryOver::CustomFieldFlag(int32_t fieldId) const
{
    DesignLineCarryOver& self = const_cast<DesignLineCarryOver&>(*this);
    const int32_t at = self.customFieldIds.Find(fieldId);
    // A field that is not listed, or that has no flag, counts as 0.
    return at >= 0 && at < self.customFieldFlags.Count() ? self.customFieldFlags.At(at) : 0;
}

// Compares active and the flags only; records with different values can still be equal here.
bool DesignLineCarryOver::Equals(const DesignLineCarryOver& other) const
{
    DesignLineCarryOver& self = const_cast<DesignLineCarryOver&>(*this);
    DesignLineCarryOver& them = const_cast<DesignLineCarryOver&>(other);
    if (active != other.active)
        return false;
    int32_t* own[13];
    int32_t* theirs[13];
    DesignCarryFlags(self, own);
    DesignCarryFlags(them, theirs);
    for (int i = 0; i < 13; ++i) {
        if (*own[i] != *theirs[i])
            return false;
    }
    // Matches custom fields by id, so their order does not matter. A field that only one record
    // lists is ignored: ids 3 and 5 against 5 alone are equal when the flags for 5 agree.
    for (int32_t i = 0; i < self.customFieldIds.Count(); ++i) {
        const int32_t at = them.customFieldIds.Find(self.customFieldIds.At(i));
        if (at >= 0 && CustomFieldFlag(self.customFieldIds.At(i)) != them.CustomFieldFlag(them.customFieldIds.At(at)))
            return false;
    }
    return true;
}

void DesignLineCarryOver::Serialise(StoreArchive& archive)
{
    // The stored order of the flags is not that of DesignCarryFlags, so a loop over its slots
    // cannot replace these lines without changing the layout.
    archive.Transfer(active);
    archive.Transfer(materialFlag);
    archive.Transfer(sectionFlag);
    archive.Transfer(insulationFlag);
    archive.Transfer(structureTypeFlag);
    archive.Transfer(spoolFlag);
    archive.Transfer(drawingFlag);
    archive.Transfer(zoneFlag);
    archive.Transfer(alternateFlag);
    archive.Transfer(insulationFacingFlag);
    archive.Transfer(facingFlag);
    archive.Transfer(specificationFlag);
    archive.Transfer(insulationSpecificationFlag);
    archive.Transfer(eTagFlag);
    DesignTransferIntList(archive, customFieldIds);
    DesignTransferIntList(archive, customFieldFlags);
    if (archive.IsReading()) {
        // One flag per id: a damaged file with lists of different lengths
        // must not shift flags onto other fields.
        while (customFieldFlags.Count() < customFieldIds.Count())
            customFieldFlags.InsertAt(NotCarried, -1);
        // Surplus flags are cut from the end, so the leading pairs stay intact: 3 ids with 5 flags
        // keep the first 3 flags.
        while (customFieldFlags.Count() > customFieldIds.Count())
            customFieldFlags.RemoveAt(-1);
    }
    archive.NextSection();
    archive.TransferObject(&values);
    archive.EndObject();
}
