/*
 * Holds an item's insulation choice, lets scripts read and change it, and derives insulation parts
 * and their area from the item's stored parts. BuildParts drops earlier insulation parts, clones
 * each source part, has MakeInsulationPart grow the clone, and stores the result in the item. It
 * then runs ComputeArea, which sums the costed area and removes the parts again unless they are to
 * be cut. The area is cached along with the cut flag, and -1 means not computed.
 */
#include "item/InsulationInfo.h"

#include <new>

#include "core/Box2D.h"
#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/UiText.h"
#include "database/TakeOffInfo.h"
#include "database/VokDatabase.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "geometry/flat/ExpandedPart.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/StoredPart.h"
#include "item/ItemStruct.h"
#include "item/RecordKeys.h"
#include "persist/ScriptValue.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

// The cast is unchecked, so this getter must stay registered for InsulationInfo's class id only.
// It does not trigger a computation: -1 is reported while no area is known.
ScriptValue& InsulationAreaGet(Storable* object, ScriptValue& result)
{
    result.SetNumber(static_cast<InsulationInfo*>(object)->area);
    return result;
}

ScriptValue& InsulationIsCutGet(Storable* object, ScriptValue& result)
{
    result.SetBool(static_cast<InsulationInfo*>(object)->isCut != 0);
    return result;
}

// A nonzero altMaterialMode is the only mark by which insulation parts are recognised, both when
// dropping them and when summing their area.
bool InsulationIsInsulationPart(const StoredPart* stored)
{
    return stored && stored->altMaterialMode != 0;
}

void InsulationDropParts(ItemStruct& item)
{
    // The loop runs backwards because a removal shifts the parts behind it.
    for (int32_t i = item.storedParts.Count() - 1; i >= 0; --i)
        if (InsulationIsInsulationPart(item.storedParts.Items()[i]))
            item.storedParts.RemoveAt(i, true);
    item.ClearSeamCaches();
}

// One direction's growth: kind 1 adds the thickness, 2 takes it off.
double InsulationGrowth(int32_t kind, double thickness, double extra)
{
    // With thickness 25 and extra 3, kind 1 gives 28, kind 2 gives -22 and any other kind gives 3.
    const double base = kind == 1 ? thickness : kind == 2 ? -thickness : 0;
    return base + extra;
}

} // namespace

InsulationInfo::InsulationInfo()
    : status(StatusOff), statusLock(0), material(-1), gauge(-1), materialLock(0), facing(0),
      facingLock(0), area(-1), isCut(0)
{
}

// Copying goes through the assignment operator, and Clone comes here, so a new field has to be
// added there to survive either.
InsulationInfo::InsulationInfo(const InsulationInfo& other) : Storable()
{
    *this = other;
}

InsulationInfo& InsulationInfo::operator=(const InsulationInfo& other)
{
    status = other.status;
    statusLock = other.statusLock;
    material = other.material;
    gauge = other.gauge;
    materialLock = other.materialLock;
    facing = other.facing;
    facingLock = other.facingLock;
    area = other.area;
    isCut = other.isCut;
    return *this;
}

Storable* InsulationInfo::Create()
{
    return new (std::nothrow) InsulationInfo();
}

InsulationInfo* InsulationInfo::Clone() const
{
    return new (std::nothrow) InsulationInfo(*this);
}

void InsulationInfo::Serialise(StoreArchive& archive)
{
    archive.Transfer(status);
    archive.Transfer(material);
    archive.Transfer(gauge);
    archive.TransferDouble(area);
    archive.Transfer(isCut);
    archive.Transfer(facing);
    archive.Transfer(materialLock);
    archive.Transfer(statusLock);
    archive.Transfer(facingLock);
    archive.EndObject();
}

bool InsulationInfo::Differs(const InsulationInfo& other) const
{
    // The facing counts even when neither side has insulation set. After that, two unset records
    // are equal whatever material and gauge numbers they still carry.
    if (facing != other.facing)
        return true;
    if (!IsSet() && !other.IsSet())
        return false;
    return status != other.status || material != other.material || gauge != other.gauge;
}

DbEntry* InsulationInfo::FacingEntry() const
{
    return VokDatabase::Get()->facings.GetEntry(facing, false);
}

// The result is 0 when material or gauge is negative or the gauge is not found, so callers need no
// check of their own.
double InsulationInfo::Thickness() const
{
    GaugeDef* g = material >= 0 && gauge >= 0 ? VokDatabase::Get()->materials.GetGauge(material, gauge)
                                              : nullptr;
    return g ? g->thickness : 0;
}

ScriptValue InsulationInfo::GetProperty(const char16_t* key, const char16_t* index)
{
    // The base class answers first; the keys below are tried only when it leaves the value unset.
    ScriptValue value = Storable::GetProperty(key, index);
    if (value.IsSet())
        return value;
    MaterialDef* m = material >= 0 ? VokDatabase::Get()->materials.GetMaterial(material, true) : nullptr;
    if (RecordKeys::Is(key, u"MATERIAL")) {
        value.Set(m ? m->name : VokText(UiText(38)), ScriptValue::KindText);
    } else if (RecordKeys::Is(key, u"MATERIALLOCK")) {
        value.SetBool(materialLock != 0);
    } else if (RecordKeys::Is(key, u"GAUGE")) {
        value.SetNumber(Thickness());
    } else if (RecordKeys::Is(key, u"FACING")) {
        DbEntry* entry = FacingEntry();
        value.Set(entry ? entry->name : VokText(UiText(38)), ScriptValue::KindText);
    } else if (RecordKeys::Is(key, u"FACINGLOCK")) {
        value.SetBool(facingLock != 0);
    } else if (RecordKeys::Is(key, u"STATUS")) {
        // Any status other than inside or outside reads as OFF.
        value.Set(VokText(status == StatusInside    ? u"INSIDE"
                          : status == StatusOutside ? u"OUTSIDE"
                                                    : u"OFF"),
                  ScriptValue::KindText);
    } else if (RecordKeys::Is(key, u"STATUSLOCK")) {
        value.SetBool(statusLock != 0);
    } else if (RecordKeys::Is(key, u"ABRV")) {
        // Without a material the value stays unset, whereas MATERIAL falls back to text 38.
        if (m)
            value.Set(m->code, ScriptValue::KindText);
    }
    return value;
}

bool InsulationInfo::SetProperty(const ScriptValue& value, const char16_t* key, const char16_t* index)
{
    if (Storable::SetProperty(value, key, index))
        return true;
    MaterialDatabase& materials = VokDatabase::Get()->materials;
    if (RecordKeys::Is(key, u"MATERIAL")) {
        if (RecordKeys::IsNone(value)) {
            material = -1;
            gauge = -1;
            return true;
        }
        // Parsing works on local copies, so a text that is refused leaves the stored material and
        // gauge as they were. The gauge starts at its present value and is passed along with the
        // material.
        int32_t newMaterial = material;
        int32_t newGauge = gauge;
        if (!materials.ParseMaterialText(value.Text(), newMaterial, newGauge, true))
            return false;
        material = newMaterial;
        gauge = newGauge;
        materialLock = 1;
        return true;
    }
    if (RecordKeys::Is(key, u"GAUGE")) {
        // A gauge is an index into the material's own gauges, so it cannot be set before a
        // material is.
        MaterialDef* m = material >= 0 ? materials.GetMaterial(material, true) : nullptr;
        if (!m)
            return false;
        VokText text(value.Text());
        // A number is taken as the thickness as it stands; a text is parsed as a length, with the
        // first argument depending on whether the setup is metric.
        const double wanted = value.IsNumber()
                                  ? value.GetNumber()
                                  : text.ParseLength(!VokDatabase::Get()->setup.IsMetric(), false, false);
        int32_t found = m->FindGaugeIndex(wanted, false, false);
        // The second lookup, with the last flag turned on, runs only when the first finds no
        // gauge. If both fail, the gauge and its lock stay unchanged.
        if (found < 0)
            found = m->FindGaugeIndex(wanted, false, true);
        if (found < 0)
            return false;
        gauge = found;
        materialLock = 1;
        return true;
    }
    if (RecordKeys::Is(key, u"FACING")) {
        if (RecordKeys::IsNone(value)) {
            facing = 0;
            return true;
        }
        const int32_t found = VokDatabase::Get()->facings.FindByName(value.Text(), nullptr);
        // 0 is the number for no facing, so it can double as the not found result.
        if (found == 0)
            return false;
        facing = found;
        return true;
    }
    if (RecordKeys::Is(key, u"STATUS")) {
        const VokText& text = value.Text();
        int32_t newStatus;
        if (text.EqualsNoCase(u"INSIDE"))
            newStatus = StatusInside;
        else if (text.EqualsNoCase(u"OUTSIDE"))
            newStatus = StatusOutside;
        else if (text.EqualsNoCase(u"OFF") || text.EqualsNoCase(u"NONE"))
            newStatus = StatusOff;
        else
            return false;
        // Reached only with a recognised word; an unknown one has already returned false with
        // status and lock untouched.
        status = newStatus;
        statusLock = 1;
        return true;
    }
    // The three lock keys share one write through a pointer; a key matching none of them is
    // reported as not handled.
    int32_t* lock = RecordKeys::Is(key, u"MATERIALLOCK") ? &materialLock
                    : RecordKeys::Is(key, u"FACINGLOCK") ? &facingLock
                    : RecordKeys::Is(key, u"STATUSLOCK") ? &statusLock
                                                         : nullptr;
    if (!lock)
        return false;
    *lock = value.IsTrue() ? 1 : 0;
    return true;
}

void InsulationInfo::RegisterProperties()
{
    // The class must already be in the registry, otherwise nothing is added. The lookups before
    // each addition make repeated calls harmless.
    StorableClassEntry* entry = StorableRegistry::Instance()->FindById(ClassIdValue);
    if (!entry)
        return;
    if (!entry->FindProperty(u"AREA"))
        entry->AddProperty(u"AREA", &InsulationAreaGet, nullptr);
    if (!entry->FindProperty(u"ISCUT"))
        entry->AddProperty(u"ISCUT", &InsulationIsCutGet, nullptr);
}

bool InsulationInfo::IsPartOfSkin(const Part& part, bool secondSkin)
{
    if (part.noLining)
        return false;
    // For a double-wall item only skin parts qualify, for a single-wall item only the others. A
    // part marked noLining never qualifies.
    return (part.IsSkinPart() != 0) == secondSkin;
}

void InsulationInfo::GrowthFor(double& growth1, double& growth2) const
{
    // Both growths stay 0 while the status is off. Inside and outside each read their own pair of
    // take-off options, applied to the same thickness.
    growth1 = growth2 = 0;
    const TakeOffInfo& options = VokDatabase::Get()->takeOff;
    const double t = Thickness();
    if (status == StatusInside) {
        growth1 = InsulationGrowth(options.insulation115Kind1, t, options.insulation115Value1);
        growth2 = InsulationGrowth(options.insulation115Kind2, t, options.insulation115Value2);
    } else if (status == StatusOutside) {
        growth1 = InsulationGrowth(options.insulation114Kind1, t, options.insulation114Value1);
        growth2 = InsulationGrowth(options.insulation114Kind2, t, options.insulation114Value2);
    }
}

bool InsulationInfo::MakeInsulationPart(ItemStruct& item, Part& part, bool finish)
{
    // The take-off options keep no separate up side for insulation parts,
    // so a finished part needs no turning over.
    (void)finish;
    if (!IsSet() && facing == 0)
        return false;
    if (!IsPartOfSkin(part, item.doubleWall != 0))
        return false;
    double growth1, growth2;
    GrowthFor(growth1, growth2);
    // Grow changes the part itself, so callers must pass a copy they can throw away. The part kind
    // is set only once growing has succeeded.
    if (!part.Grow(growth1, growth2))
        return false;
    part.partKind = PartKindInsulation;
    return true;
}

void InsulationInfo::BuildParts(ItemStruct& item, bool cut)
{
    if (!item.CanHaveSplitters()) {
        // Old insulation parts must go before the sources are gathered, or they would be taken as
        // sources themselves and insulated again.
        InsulationDropParts(item);
        // Each source once: a piece of a split stands for the part before
        // its earliest split.
        DynPtrArray<Part> sources(false);
        // This list runs parallel to sources: entry k is the quantity of source k, taken from the
        // first stored part that led to it.
        DynArray<int32_t> perItem;
        for (int32_t i = 0; i < item.storedParts.Count(); ++i) {
            const StoredPart* stored = item.storedParts.Items()[i];
            if (!stored)
                continue;
            Part* source = stored->part;
            if (ExpandedPart* split = stored->expanded) {
                // The walk ends at the split without a parent; the limit of 1000 steps keeps a
                // looping chain from hanging it.
                for (int32_t guard = 0; split->parent && guard < 1000; ++guard)
                    split = split->parent;
                source = split->part;
            }
            if (!source)
                continue;
            // Two pieces of one split, each with quantity 2, lead to the same part pointer and so
            // give one source with quantity 2, not 4.
            bool seen = false;
            for (int32_t k = 0; k < sources.Count() && !seen; ++k)
                seen = sources.Items()[k] == source;
            if (seen)
                continue;
            sources.InsertAt(source, -1);
            perItem.InsertAt(stored->quantity, -1);
        }
        // Parts are told apart by their group, the status: none while off.
        if ((IsSet() || facing != 0) && status != StatusOff) {
            for (int32_t k = 0; k < sources.Count() && k < perItem.Count(); ++k) {
                Part* copy = sources.Items()[k]->Clone(0);
                if (!copy)
                    continue;
                // Until a StoredPart is built around it, the clone belongs to this loop, which
                // must delete it on each way out.
                if (!MakeInsulationPart(item, *copy, true)) {
                    delete copy;
                    continue;
                }
                // A quantity of 2 per item in an item of quantity 3 gives a total of 6.
                const int32_t n = perItem.At(k);
                StoredPart* stored = new (std::nothrow)
                    StoredPart(&item, copy, material, gauge, status, n, n * item.quantity, 0);
                if (!stored) {
                    delete copy;
                    continue;
                }
                // Numbers follow the source position, so a skipped source leaves a gap: if the
                // second of three fails, the stored parts are numbered 1 and 3.
                stored->number = k + 1;
                int32_t kept = 0;
                item.storedParts.InsertAt(stored, -1, &kept);
                // The item holds the part only if the insertion reports it as kept; otherwise it
                // has to be deleted here.
                if (!kept)
                    delete stored;
            }
            // The drop cleared these caches before the new parts went in, so they are cleared
            // again for the changed list.
            item.ClearSeamCaches();
        }
    }
    // Without this reset, ComputeArea could return early with the area of the previous parts and,
    // when not cutting, leave the new parts in the item.
    area = -1;
    ComputeArea(item, cut);
}

void InsulationInfo::ComputeArea(ItemStruct& item, bool cut)
{
    // The cached area holds only for the cut flag it was computed with. A cached 0 is a valid
    // result and is not computed again.
    if (area != -1 && isCut == (cut ? 1 : 0))
        return;
    isCut = cut ? 1 : 0;
    area = 0;
    for (int32_t i = 0; i < item.storedParts.Count(); ++i) {
        StoredPart* stored = item.storedParts.Items()[i];
        if (!InsulationIsInsulationPart(stored) || !stored->part)
            continue;
        Box2D bounds;
        // The bounds come from the cut profile and are passed with the net area, so the item
        // decides which area is costed.
        stored->part->GetBounds(bounds, Part::CutProfile);
        area += item.CostedArea(stored->part->GetArea(), bounds.Size(), stored->quantity, 1);
    }
    // When not cutting, the parts served only for measuring. They go after the sum, and the area
    // stays cached without them.
    if (!cut)
        InsulationDropParts(item);
}
