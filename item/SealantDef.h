// SealantDef: the sealant of an item: which sealant ancillary seals its
// seams and over what length.
#ifndef VOK_ITEM_SEALANTDEF_H
#define VOK_ITEM_SEALANTDEF_H

#include <cstdint>

#include "core/VokText.h"
#include "persist/Storable.h"

class AncillaryPart;

class SealantDef : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 22020001;
    // Ancillary classes that count as sealant.
    static constexpr int32_t SealantClass = 32770;
    static constexpr int32_t AnyClass = 65535;

    SealantDef();
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    SealantDef* Clone() const;

    // The ancillary of the number when it is a sealant, else null.
    AncillaryPart* GetSealant() const;
    // Its name, empty without one.
    VokText EntryName() const;
    // Automatic assignment: ignored while locked.
    void Assign(int32_t number);

    // Script keys VALUE and LOCKED.
    ScriptValue GetProperty(const char16_t* key, const char16_t* index) override;
    bool SetProperty(const ScriptValue& value, const char16_t* key, const char16_t* index) override;

    int32_t sealant;   // 1-based ancillary number; 0 none
    int32_t lengthFixed;
    int32_t locked;
    double length;

private:
    SealantDef(const SealantDef&) = delete;
    SealantDef& operator=(const SealantDef&) = delete;
};

#endif
