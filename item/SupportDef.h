// SupportDef: the support (hanger) record of an item: the support entry,
// spacing and number of supports, fixing drop and the supported duct sizes.
#ifndef VOK_ITEM_SUPPORTDEF_H
#define VOK_ITEM_SUPPORTDEF_H

#include <cstdint>

#include "core/VokText.h"
#include "persist/Storable.h"

class DbEntry;

class SupportDef : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 25039901;
    // legacyNumber between streams; -2 marks a record read from an older
    // layout.
    static constexpr int32_t LegacyIdle = -1;
    static constexpr int32_t LegacyRead = -2;

    SupportDef();
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    SupportDef* Clone() const;

    bool SetSupport(int32_t number);
    // Spacing, and the quantity that follows from it over length.
    bool SetSpacing(double value);
    // The entry of the number, null when missing.
    DbEntry* GetSupportInfo() const;
    VokText EntryName() const;

    // Script keys VALUE, FIXINGDROP, SPACING, QTY and LOCKED.
    ScriptValue GetProperty(const char16_t* key, const char16_t* index) override;
    bool SetProperty(const ScriptValue& value, const char16_t* key, const char16_t* index) override;

    int32_t support;        // 1-based; 0 none
    int32_t locked;
    int32_t quantity;
    int32_t legacyNumber;   // see Serialise
    double spacing;
    double fixingDrop;
    int32_t shape;          // 1 rectangular, 2 round, 3 flat oval
    double width;
    double depth;
    double length;
    double innerWidth;
    double innerDepth;

private:
    SupportDef(const SupportDef&) = delete;
    SupportDef& operator=(const SupportDef&) = delete;
};

#endif
