// AirturnDef: the turning vanes fitted in a bend of an item: the airturn
// entry and the sizes of the bend the vanes fill.
#ifndef VOK_ITEM_AIRTURNDEF_H
#define VOK_ITEM_AIRTURNDEF_H

#include <cstdint>

#include "core/VokText.h"
#include "persist/Storable.h"

class AirturnInfo;

class AirturnDef : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 2310798;

    explicit AirturnDef(int32_t airturnNumber = 0);
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    AirturnDef* Clone() const;

    // The entry of the number, null when missing.
    AirturnInfo* GetAirturnInfo() const;
    // The entry's name; text 38 ("*" added for a number other than 0)
    // without one.
    VokText EntryName() const;

    // Script keys: LOCKED through the class registry, VALUE here.
    ScriptValue GetProperty(const char16_t* key, const char16_t* index) override;
    bool SetProperty(const ScriptValue& value, const char16_t* key, const char16_t* index) override;
    static void RegisterProperties();

    int32_t airturn;   // 1-based; 0 none
    double sideA;
    double sideB;
    double span;
    double angle;      // degrees
    int32_t locked;

private:
    AirturnDef(const AirturnDef&) = delete;
    AirturnDef& operator=(const AirturnDef&) = delete;
};

#endif
