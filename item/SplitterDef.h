// SplitterDef: the splitter record of an item: the splitter entry and the
// splitters placed in the duct, each with its length and position across.
#ifndef VOK_ITEM_SPLITTERDEF_H
#define VOK_ITEM_SPLITTERDEF_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/Point2D.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class SplitterInfo;

class SplitterDef : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1170798;

    explicit SplitterDef(int32_t splitterNumber = 0);
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    SplitterDef* Clone() const;

    // The entry of the number, its placeholder when missing.
    SplitterInfo* GetSplitterInfo() const;
    VokText EntryName() const;
    // Fixings of every splitter in the list by the entry's fixing pitch; 0
    // without an entry.
    int32_t FixingCount() const;

    // Script keys: LOCKED through the class registry, VALUE here.
    ScriptValue GetProperty(const char16_t* key, const char16_t* index) override;
    bool SetProperty(const ScriptValue& value, const char16_t* key, const char16_t* index) override;
    static void RegisterProperties();

    int32_t splitter;             // 1-based; 0 none
    DynArray<Point2D> positions;  // x length, y position across
    int32_t locked;

private:
    SplitterDef(const SplitterDef&) = delete;
    SplitterDef& operator=(const SplitterDef&) = delete;
};

#endif
