// ItemSectionInfo: one job section, the named division a job's items are
// assigned to, with its page number, group, colour, estimating factors and
// floor and soffit levels.
#ifndef VOK_DATABASE_ITEMSECTIONINFO_H
#define VOK_DATABASE_ITEMSECTIONINFO_H

#include <cstdint>

#include "core/RGBColour.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class DatabaseConverter;

class ItemSectionInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1240299;
    // Equals flags.
    static constexpr int32_t EqualLooks = 2;
    static constexpr int32_t EqualFactors = 4;

    explicit ItemSectionInfo(const char16_t* sectionName = nullptr);
    ItemSectionInfo(const ItemSectionInfo& other);
    ItemSectionInfo& operator=(const ItemSectionInfo& other) { return Assign(other); }
    ~ItemSectionInfo() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    ItemSectionInfo& Assign(const ItemSectionInfo& other);
    ItemSectionInfo* Clone() const;

    // "[n) ][group: ]name[ (source)]".
    VokText GetDescription(bool numbered, bool withGroup) const;
    // Names (case kept); mode 1 also colour, page, factors and reference.
    bool Matches(const ItemSectionInfo& other, int32_t mode) const;
    // Name, group and page; EqualLooks adds colour, reference and levels,
    // EqualFactors the factors. The source tag never counts.
    bool Equals(const ItemSectionInfo& other, int32_t flags) const;
    // A section names no other entry.
    int32_t ConvertReferences(DatabaseConverter* converter) { (void)converter; return 1; }

    VokText name;
    VokText source;
    VokText group;
    RGBColour colour{255, 255, 255};
    int32_t pageNumber = 0;
    double difficulty = 1.0;
    double allowance = 0;
    int32_t allowanceOn = 0;
    VokText reference;
    double floorLevel = 0;
    double soffitLevel = 0;
};

#endif
