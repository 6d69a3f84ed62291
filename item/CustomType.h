// CustomType: one numbered entry of a user-extendable type list (statuses,
// service types, CAD types, fluids, structure types); CustomTypeList: such a
// list, looked up by id, name or content.
#ifndef VOK_ITEM_CUSTOMTYPE_H
#define VOK_ITEM_CUSTOMTYPE_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class CustomType : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 18070201;

    explicit CustomType(int32_t id = 0, const char16_t* name = nullptr);
    CustomType(const CustomType& other);
    CustomType& operator=(const CustomType& other);
    ~CustomType() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    void Assign(const CustomType& other);
    CustomType* Clone() const { return new CustomType(*this); }
    const char16_t* GetName() const { return name.CStr(); }
    VokText GetDisplayText(bool withId, bool withSource, bool withPrefix) const;
    // Mode 1 compares content, any other mode the ids.
    bool Equals(const CustomType& other, int32_t mode) const;
    // Name and prefix; bit 2 also colour, layer, line type, toggle, line
    // weight and the reals; bit 8 also the extra text.
    bool Matches(const CustomType& other, uint32_t flags) const;
    void AddUse(int32_t flag)
    {
        if (flag)
            ++usageCount;
    }
    bool IsUsed() const { return usageCount > 0; }

    int32_t usageCount = 0;
    int32_t id = 0;
    VokText name;
    VokText layer;
    int32_t toggle = 0;
    int32_t colour = 7;
    VokText source;
    VokText lineType;
    VokText prefix;
    VokText extraText;
    double density = 0;
    double viscosity = 0;
    int32_t lineWeight = -3;
};

class CustomTypeList : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 18070202;
    // Ids below this are built-in entries of the lists that have them.
    static constexpr int32_t FirstUserId = 100;

    CustomTypeList() = default;
    ~CustomTypeList() override;
    CustomTypeList(const CustomTypeList&) = delete;
    CustomTypeList& operator=(const CustomTypeList&) = delete;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    int32_t GetCount() const { return entries.Count(); }
    // Out of range: a default entry, not in the list, rebuilt at every call.
    CustomType* At(int32_t position) const;
    int32_t IndexOfId(int32_t id) const;
    // The entry, or a default entry (see At).
    CustomType* FindById(int32_t id) const;
    // Id of the entry whose name equals the text (case ignored), -1 none.
    int32_t FindByName(const char16_t* text) const;
    int32_t FindMatch(const CustomType& entry, int32_t mode) const;
    int32_t MaxId() const;
    int32_t AddNew(const char16_t* newName, int32_t minimumId);
    int32_t AddCopy(const CustomType& entry, int32_t minimumId);
    // Renames an existing entry (unless the name is empty) and returns -1;
    // else appends (id, name) and returns its position.
    int32_t SetEntry(int32_t id, const char16_t* newName);
    void SortById();
    void Clear();
    void Assign(const CustomTypeList& other);
    void ClearUsage();
    // Mode 1 deletes the entries of that source, mode 2 clears their source;
    // the number affected.
    int32_t RemoveSource(int32_t mode, const char16_t* sourceName);

    DynPtrArray<CustomType> entries{true};
    int32_t defaultId = 0;

private:
    int32_t NextId(int32_t minimumId) const;
};

void RegisterCustomTypeClasses();

#endif
