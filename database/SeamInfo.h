// SeamInfo: one entry of the seam database: the allowance each of the two
// joined edges receives, fixing-hole settings, costing references and, for
// the seams that join the pieces of an oversize part, its oversize record.
// SeamDatabase: the numbered seam section with its own file.
#ifndef VOK_DATABASE_SEAMINFO_H
#define VOK_DATABASE_SEAMINFO_H

#include <cstdint>

#include "database/DbEntry.h"
#include "database/DbHolderSections.h"

class AncillaryPart;
class PriceLinkList;

// The notch and edge angles of a seam that joins oversize pieces.
class OversizeStruct : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 6079801;
    // Angles closer than this count as equal.
    static constexpr double AngleTolerance = 0.001;

    OversizeStruct() = default;
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    OversizeStruct* Clone() const;
    bool Equals(const OversizeStruct& other) const;
    bool EqualValues(const OversizeStruct& other) const;

    int32_t notch = 32002;
    double angleSide1 = 90.0;
    double angleSide0 = 90.0;
};

class SeamInfo : public DbEntry
{
public:
    static constexpr uint32_t ClassIdValue = 1031297;
    // A field holding this takes its value from elsewhere (the take-off
    // options, or the allowance of the same side).
    static constexpr double Unset = -10001.0;

    explicit SeamInfo(const char16_t* entryName = nullptr);
    ~SeamInfo() override;
    uint32_t ClassId() const override { return ClassIdValue; }
    static Storable* Create();
    void Serialise(StoreArchive& archive) override;
    DbEntry* Clone() const override;
    void CopyFrom(const SeamInfo& other);
    // Converts the oversize notch through the converter.
    bool RegisterReferences(DatabaseConverter* converter) override;
    // Allowances, side lengths and oversize record; names compared as well.
    bool SameDetails(VokDatabase* database, const DbEntry* other, int32_t fields) const override;
    bool IsSame(const SeamInfo& other) const;
    // Counts a use; the first use also marks the oversize notch and, when
    // the entry has an owner, its ancillary.
    void MarkUsed(VokDatabase* database, bool mark) override;
    // The ancillary entry of `ancillary`; a missing one gives null with
    // allowNull, else the ancillary placeholder. Null without ancillaries.
    AncillaryPart* GetAncillary(bool allowNull = false) const;
    // Adds the ancillary's price and time-table references to links.
    void CollectReferences(PriceLinkList& links) const;

    // Side 0 the first allowance, side 1 the second; any other side a shared
    // zero that is reset on every call.
    double& GetAllowance(int32_t side);
    double GetAllowance(int32_t side) const;
    double GetAltAllowance(int32_t side) const;
    bool HasOversize() const { return oversize != nullptr; }
    // Takes ownership; the old record is deleted.
    void SetOversize(OversizeStruct* record);
    // The hole settings, with the take-off options for unset values.
    double GetHoleDiameter() const;
    double GetHoleSpacing(double length) const;
    double GetHoleOffset() const;
    int32_t GetHoleSideFlag() const;

    double allowance1 = 0;
    double allowance2 = 0;
    double altAllowance1 = 0;
    double altAllowance2 = 0;
    double thicknessFactor = 0;
    double sideLength1 = 0;
    double sideLength0 = 0;
    OversizeStruct* oversize = nullptr;     // owned
    int32_t reserved1 = 0;
    int32_t reserved2 = 0;
    int32_t labourRate2 = 0;
    int32_t labourRate1 = 0;
    int32_t ancillary = 0;
    double holeDiameter = Unset;
    double holePitch = Unset;
    double holeOffset = Unset;
    int32_t holeSideFlag = int32_t(Unset);

private:
    SeamInfo(const SeamInfo&) = delete;
    SeamInfo& operator=(const SeamInfo&) = delete;
};

class SeamDatabase : public DbHolderSection
{
public:
    static constexpr uint32_t ClassIdValue = 10031297;

    SeamDatabase();
    static Storable* Create();
    // Empty while the database in use is an archived copy.
    VokText FileName() const override;
    DbEntry* DefaultEntry() override { return &templateSeam; }

    // The entry of the number; a missing one gives null with allowNull,
    // else the placeholder.
    SeamInfo* GetSeam(int32_t number, bool allowNull = false);
    // Deletes the entry unless seams, notches, connectors or the take-off
    // options of the database still refer to it; the other numbers stay.
    bool DeleteSeam(VokDatabase* database, int32_t number);
    // Clears the use counts of seams and notches, then counts every
    // reference the database's shop sections hold to them.
    static void CountShopReferences(VokDatabase* database);

private:
    SeamInfo templateSeam;
};

#endif
