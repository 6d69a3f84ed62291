// CustomDataDef: the custom data fields a database defines for items or jobs
// (UniDataDef: one field with its id, name, kind and default value), and the
// rule that brings a list of values in line with them.
#ifndef VOK_ITEM_CUSTOMDATADEF_H
#define VOK_ITEM_CUSTOMDATADEF_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "item/UniData.h"
#include "persist/Storable.h"

class CustomUniData;

class UniDataDef : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 2060601;

    // A definition of that kind with empty contents.
    explicit UniDataDef(int32_t kind = UniData::KindText);
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    UniDataDef* Clone() const;

    int32_t Id() const { return defaultValue.id; }
    int32_t Kind() const { return defaultValue.kind; }

    UniData defaultValue;
    VokText name;
    int32_t optional = 0;   // 1: a value exists only where a user added one

private:
    UniDataDef(const UniDataDef&) = delete;
    UniDataDef& operator=(const UniDataDef&) = delete;
};

class CustomDataDef : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 4060601;

    CustomDataDef();
    ~CustomDataDef() override;
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    // Registers both definition classes and the value classes.
    static void RegisterStoredClasses();

    int32_t Count() const { return defs.Count(); }
    UniDataDef* FindById(int32_t id) const;
    // The definition with the id, else a new one of the kind appended; then
    // its name and optional flag are set.
    int32_t SetDef(int32_t kind, int32_t id, const char16_t* name, int32_t optional);
    // Empties the list, then appends a copy of the default of every
    // non-optional definition; true when the list is not empty.
    bool CreateValues(CustomUniData& values) const;
    // Converts values to their definition's kind, appends the default of a
    // non-optional definition without a value and deletes values of ids no
    // longer defined; an empty list is filled by CreateValues. True when
    // values remain.
    bool ConformValues(CustomUniData& values) const;

    // A value's contents carried into another kind (text, integer, real);
    // the kind stays when 0.
    static void ChangeKind(UniData& value, int32_t kind);

    DynPtrArray<UniDataDef> defs;   // owning

private:
    CustomDataDef(const CustomDataDef&) = delete;
    CustomDataDef& operator=(const CustomDataDef&) = delete;
};

#endif
