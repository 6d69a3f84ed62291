// ButtonLookupTable: a service's rules that map a name (as a rule a fitting
// kind's name) to the ordered names (button codes or further mapped names)
// that place it; entries of one name are alternatives tried in table order.
#ifndef VOK_DESIGN_BUTTONLOOKUPTABLE_H
#define VOK_DESIGN_BUTTONLOOKUPTABLE_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class ButtonLookupEntry : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1120501;

    ButtonLookupEntry() = default;
    ButtonLookupEntry(const ButtonLookupEntry& other);
    ButtonLookupEntry& operator=(const ButtonLookupEntry&) = delete;
    ~ButtonLookupEntry() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    void Assign(const ButtonLookupEntry& other);
    // Names exact, flags equal, the same mappings in any order.
    bool Equals(const ButtonLookupEntry& other) const;
    bool Differs(const ButtonLookupEntry& other) const { return !Equals(other); }
    // The mappings joined with ", ".
    VokText MappingsText() const;
    void AddMapping(const char16_t* name) { mappings.InsertAt(new VokText(name), -1); }

    VokText name;
    DynPtrArray<VokText> mappings{true};
    int32_t enabled = 1;
};

class ButtonLookupTable : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1120502;

    ButtonLookupTable() = default;
    ButtonLookupTable(const ButtonLookupTable& other);
    ButtonLookupTable& operator=(const ButtonLookupTable&) = delete;
    ~ButtonLookupTable() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // Slot for slot; empty slots stay empty.
    void Assign(const ButtonLookupTable& other);
    int32_t Count() const { return entries.Count(); }
    ButtonLookupEntry* EntryAt(int32_t index) const;
    // The next entry after `after` (from the start when null or not in the
    // table) whose name equals the name ignoring case.
    ButtonLookupEntry* FindNext(const char16_t* name, const ButtonLookupEntry* after,
                                bool enabledOnly) const;
    // The name is the target (case ignored), or an enabled entry of exactly
    // that name lists exactly the target. One level only.
    bool Maps(const char16_t* name, const char16_t* target) const;
    bool Equals(const ButtonLookupTable& other) const;
    bool Differs(const ButtonLookupTable& other) const { return !Equals(other); }

    DynPtrArray<ButtonLookupEntry> entries{true};
};

void RegisterButtonLookupClasses();

#endif
