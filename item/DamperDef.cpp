/*
 * Describes a damper fitted at one end of an item: it stores a number and sizes, and looks up the
 * rest in the damper database when asked. Every lookup goes through Entry, which supplies a
 * default entry when the database has no damper section, so callers can use its fields directly in
 * that case. The size and opening tests combine the stored fitted size with data from that entry,
 * and Placement turns the record and an optional end connector into width, height and angle.
 * Scripts reach the record through GetProperty and SetProperty.
 */
#include "item/DamperDef.h"

#include <cmath>
#include <new>

#include "core/UiText.h"
#include "core/VokMath.h"
#include "database/ConnectorInfo.h"
#include "database/VokDatabase.h"
#include "database/ancillaries/DamperDatabase.h"
#include "item/ConnDef.h"
#include "persist/ScriptValue.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

// The entry, else a default damper named as the placeholder (a database
// without its damper section).
DamperInfo* Entry(int32_t number)
{
    DamperDatabase* dampers = VokDatabase::Get()->dampers;
    if (dampers)
        return dampers->GetDamper(number, false);
    static DamperInfo none;
    none = DamperInfo();
    none.name = UiText(38);
    if (number != 0)
        none.name.AppendChar(u'*');
    return &none;
}

// Case is ignored, and a null key matches nothing.
bool KeyIs(const char16_t* key, const char16_t* wanted)
{
    return key && VokText(key).EqualsNoCase(wanted);
}

ScriptValue& DamperNameGet(Storable* object, ScriptValue& result)
{
    result.Set(static_cast<DamperDef*>(object)->name, ScriptValue::KindText);
    return result;
}

void DamperNameSet(Storable* object, const ScriptValue& value)
{
    static_cast<DamperDef*>(object)->name = value.Text();
}

ScriptValue& DamperLockedGet(Storable* object, ScriptValue& result)
{
    result.SetBool(static_cast<DamperDef*>(object)->locked != 0);
    return result;
}

void DamperLockedSet(Storable* object, const ScriptValue& value)
{
    static_cast<DamperDef*>(object)->locked = value.IsTrue() ? 1 : 0;
}

} // namespace

// The lookup uses the parameter, not the member, so it doesn't depend on the order in which
// members are initialised. entryValue is a copy of the gauge taken now; later changes to the
// database entry don't reach it.
DamperDef::DamperDef(int32_t damperNumber, int32_t endIndex, const char16_t* recordName)
    : damper(damperNumber), end(endIndex), entryValue(Entry(damperNumber)->bladeGauge)
{
    if (recordName)
        name = recordName;
}

Storable* DamperDef::Create()
{
    return new (std::nothrow) DamperDef();
}

DamperDef* DamperDef::Clone() const
{
    DamperDef* copy = new (std::nothrow) DamperDef(damper, end, name.CStr());
    if (!copy)
        return nullptr;
    // The constructor has just filled entryValue from the database; this puts back the value held
    // by the source record.
    copy->entryValue = entryValue;
    copy->fittedSize = fittedSize;
    copy->size = size;
    copy->locked = locked;
    return copy;
}

// The order of these calls is the stored layout for reading and writing alike.
void DamperDef::Serialise(StoreArchive& archive)
{
    archive.TransferInt32(damper);
    archive.TransferInt32(locked);
    archive.TransferDouble(fittedSize);
    archive.TransferDouble(size);
    archive.TransferInt32(end);
    archive.TransferDouble(entryValue);
    archive.TransferText(name);
    archive.EndObject();
}

DamperInfo* DamperDef::GetDamperInfo() const
{
    return Entry(damper);
}

VokText DamperDef::EntryName() const
{
    return GetDamperInfo()->name;
}

// A fitted size of 300 with a clearance of 4 gives 296. A clearance larger than the fitted size
// gives a negative result, which IsUsable rejects.
double DamperDef::ClearSize() const
{
    if (fittedSize <= 0 || damper == 0)
        return 0;
    return fittedSize - GetDamperInfo()->bladeClearance;
}

// Needs a fitted size and a damper whose entry develops a blade; the clearance plays no part.
bool DamperDef::HasOpening() const
{
    return fittedSize > 0 && damper != 0 && GetDamperInfo()->developBlade != 0;
}

bool DamperDef::IsUsable() const
{
    return damper > 0 && ClearSize() > 0;
}

// Without a rectangular end both dimensions are the record's size and the angle is used as it
// comes. A rectangular end supplies its own dimensions and forces a quarter turn.
void DamperDef::Placement(const ConnDef* endRecord, double baseAngle, double& width,
                          double& height, double& angle) const
{
    width = size;
    height = size;
    angle = NormaliseAngle(baseAngle + GetDamperInfo()->axisAngle);
    if (!endRecord || endRecord->shape != ConnectorInfo::ShapeRectangular)
        return;
    // Base 80 plus axis 15 makes 95, which becomes 90. An end 600 wide and 300 deep then gives
    // width 300 and height 600, as the sides swap at 90 and 270 only.
    angle = RoundTo(angle / 90.0, 0, 0) * 90.0;
    width = endRecord->width;
    height = endRecord->depth;
    const int32_t quarter = int32_t(angle);
    if (quarter == 90 || quarter == 270) {
        width = endRecord->depth;
        height = endRecord->width;
    }
}

ScriptValue DamperDef::GetProperty(const char16_t* key, const char16_t* index)
{
    ScriptValue value;
    if (KeyIs(key, u"VALUE"))
        value.Set(EntryName(), ScriptValue::KindText);
    else if (KeyIs(key, u"LOCKED"))
        value.SetBool(locked != 0);
    else
        return Storable::GetProperty(key, index);
    return value;
}

bool DamperDef::SetProperty(const ScriptValue& value, const char16_t* key, const char16_t* index)
{
    if (KeyIs(key, u"LOCKED")) {
        locked = value.IsTrue() ? 1 : 0;
        return true;
    }
    if (!KeyIs(key, u"VALUE"))
        return false;
    (void)index;
    const VokText& text = value.Text();
    // Empty text and the placeholder name both mean no damper. This comes before the name search,
    // so the placeholder is never looked up.
    if (text.IsEmpty() || text.EqualsNoCase(UiText(38))) {
        damper = 0;
        return true;
    }
    if (value.IsText()) {
        DamperDatabase* dampers = VokDatabase::Get()->dampers;
        const int32_t found = dampers ? dampers->FindByName(text.CStr()) : 0;
        // FindByName gives 0 for an unknown name; the record then keeps its damper and the caller
        // gets false.
        if (found == 0)
            return false;
        damper = found;
        return true;
    }
    // Fractions are cut, so 3.9 selects damper 3. A value that is neither text nor number counts
    // as 0, which means no damper.
    const double number = value.IsNumber() ? std::trunc(value.GetNumber()) : 0;
    if (number < 0)
        return false;
    damper = int32_t(number);
    return true;
}

// Adds to the class entry already in the registry and does nothing if the class isn't registered
// yet, so registration has to come first. Properties already there are left alone.
void DamperDef::RegisterProperties()
{
    StorableClassEntry* entry = StorableRegistry::Instance()->FindById(ClassIdValue);
    if (!entry)
        return;
    if (!entry->FindProperty(u"VALUE"))
        entry->AddProperty(u"VALUE", &DamperNameGet, &DamperNameSet);
    if (!entry->FindProperty(u"LOCKED"))
        entry->AddProperty(u"LOCKED", &DamperLockedGet, &DamperLockedSet);
}
