#include "item/InsulationInfo.h"

#include <new>

#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "item/RecordKeys.h"
#include "persist/ScriptValue.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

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

} // namespace

InsulationInfo::InsulationInfo()
    : status(StatusOff), statusLock(0), material(-1), gauge(-1), materialLock(0), facing(0),
      facingLock(0), area(-1), isCut(0)
{
}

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

double InsulationInfo::Thickness() const
{
    GaugeDef* g = material >= 0 && gauge >= 0 ? VokDatabase::Get()->materials.GetGauge(material, gauge)
                                              : nullptr;
    return g ? g->thickness : 0;
}

ScriptValue InsulationInfo::GetProperty(const char16_t* key, const char16_t* index)
{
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
        value.Set(VokText(status == StatusInside    ? u"INSIDE"
                          : status == StatusOutside ? u"OUTSIDE"
                                                    : u"OFF"),
                  ScriptValue::KindText);
    } else if (RecordKeys::Is(key, u"STATUSLOCK")) {
        value.SetBool(statusLock != 0);
    } else if (RecordKeys::Is(key, u"ABRV")) {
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
        MaterialDef* m = material >= 0 ? materials.GetMaterial(material, true) : nullptr;
        if (!m)
            return false;
        VokText text(value.Text());
        const double wanted = value.IsNumber()
                                  ? value.GetNumber()
                                  : text.ParseLength(!VokDatabase::Get()->setup.IsMetric(), false, false);
        int32_t found = m->FindGaugeIndex(wanted, false, false);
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
        status = newStatus;
        statusLock = 1;
        return true;
    }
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
    StorableClassEntry* entry = StorableRegistry::Instance()->FindById(ClassIdValue);
    if (!entry)
        return;
    if (!entry->FindProperty(u"AREA"))
        entry->AddProperty(u"AREA", &InsulationAreaGet, nullptr);
    if (!entry->FindProperty(u"ISCUT"))
        entry->AddProperty(u"ISCUT", &InsulationIsCutGet, nullptr);
}
