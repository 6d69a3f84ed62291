// DamperDef: one damper fitted into an item: the damper entry, the end it
// sits at and its sizes.
#ifndef VOK_ITEM_DAMPERDEF_H
#define VOK_ITEM_DAMPERDEF_H

#include <cstdint>

#include "core/VokText.h"
#include "persist/Storable.h"

class ConnDef;
class DamperInfo;

class DamperDef : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 27109800;

    // entryValue comes from the entry (the placeholder's for a missing one).
    DamperDef(int32_t damperNumber = 0, int32_t endIndex = 0, const char16_t* recordName = nullptr);
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    DamperDef* Clone() const;

    // The entry of the number in the database in use; the placeholder named
    // text 38 ("*" added for a number other than 0) when missing.
    DamperInfo* GetDamperInfo() const;
    VokText EntryName() const;
    // fittedSize less the blade clearance; 0 without a size or a number.
    double ClearSize() const;
    bool HasOpening() const;
    bool IsUsable() const;
    // The damper's blade across the end: both sizes start as size, the angle
    // is base angle plus the entry's axis angle in [0, 360). At a rectangular
    // end the angle snaps to quarter turns and the sizes are the end's,
    // swapped at 90 and 270.
    void Placement(const ConnDef* endRecord, double baseAngle, double& width, double& height,
                   double& angle) const;

    // Script keys VALUE (the entry by name) and LOCKED.
    ScriptValue GetProperty(const char16_t* key, const char16_t* index) override;
    bool SetProperty(const ScriptValue& value, const char16_t* key, const char16_t* index) override;
    // The registry's VALUE (the record's name) and LOCKED, for readers of the
    // class's property list; the record's own operations do not use them.
    static void RegisterProperties();

    int32_t damper;   // 1-based; 0 none
    int32_t end;      // 0-based end index
    double entryValue;
    double fittedSize = 0;
    double size = 0;
    VokText name;
    int32_t locked = 0;

private:
    DamperDef(const DamperDef&) = delete;
    DamperDef& operator=(const DamperDef&) = delete;
};

#endif
