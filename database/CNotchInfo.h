// CNotchInfo: one notch type cut where two developed edges meet: the angle
// of each side, the seam whose allowance sets the first leg and the step
// profile of each side. NotchDatabase: the numbered notch section with its
// own file and the four fixed entries under reserved numbers.
#ifndef VOK_DATABASE_CNOTCHINFO_H
#define VOK_DATABASE_CNOTCHINFO_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/Point2D.h"
#include "database/DbEntry.h"
#include "database/DbHolderSections.h"

class Box2D;
class Polar2D;
class SeamInfo;

struct NotchKind
{
    enum : int32_t { None = 0, BothSides = 1, Profile = 2, SideOne = 3, OversizeDefault = 4 };
};

class CNotchInfo : public DbEntry
{
public:
    static constexpr uint32_t ClassIdValue = 2031297;

    CNotchInfo(const char16_t* entryName = nullptr, int32_t kind = NotchKind::None,
               int32_t seam = 0, double angle0 = 90.0, double angle1 = 90.0);
    ~CNotchInfo() override;
    uint32_t ClassId() const override { return ClassIdValue; }
    static Storable* Create();
    void Serialise(StoreArchive& archive) override;
    DbEntry* Clone() const override;
    void CopyFrom(const CNotchInfo& other);
    // Converts the seam number through the converter.
    bool RegisterReferences(DatabaseConverter* converter) override;
    bool SameDetails(VokDatabase* database, const DbEntry* other, int32_t fields) const override;
    // Counts a use; the first use also marks the seam.
    void MarkUsed(VokDatabase* database, bool mark) override;

    // ---- profile geometry ---------------------------------------------------------
    // Side 0 or 1; another side gives a shared zero reset on every call.
    double& AngleOf(int32_t side);
    int32_t StepCount(int32_t side) const;
    const Point2D& StepAt(int32_t index, int32_t side) const;
    // The first leg of a side from the seam's allowance (zero without seam).
    void FirstLeg(Polar2D& leg, const SeamInfo* seam, int32_t side);
    // The same for a given depth (zero when negative).
    void FirstLegOfLength(Polar2D& leg, double depth, int32_t side);
    bool IsNone() const { return kind == NotchKind::None; }
    bool IsBothSides() const { return kind == NotchKind::BothSides; }
    bool IsProfile() const { return kind == NotchKind::Profile; }
    bool IsSideOne() const { return kind == NotchKind::SideOne; }
    // The side facing s is cut by a fixed notch or marked by its option.
    bool IsCutFacing(int32_t side) const;
    bool HasCutFacing(int32_t side) const;
    // 1 when a V marker belongs after this notch on an edge whose section
    // has the connector value.
    int32_t WantsMarker(double connectorValue, int32_t side) const;
    // End of the side's polyline from the corner; its box, corner included.
    void ProfileEnd(Point2D& end, const SeamInfo* seam, int32_t side);
    void ProfileBox(Box2D& box, const SeamInfo* seam, int32_t side);

    int32_t kind;
    DynArray<Point2D> stepsSide0;
    DynArray<Point2D> stepsSide1;
    int32_t optionSide0 = 0;
    int32_t optionSide1 = 0;
    int32_t useSeam = 1;
    int32_t seam;
    double angleSide0;
    double angleSide1;

private:
    const DynArray<Point2D>& Steps(int32_t side) const { return side == 0 ? stepsSide0 : stepsSide1; }
    CNotchInfo(const CNotchInfo&) = delete;
    CNotchInfo& operator=(const CNotchInfo&) = delete;
};

class NotchDatabase : public DbHolderSection
{
public:
    static constexpr uint32_t ClassIdValue = 11031297;
    static constexpr int32_t FixedBothSides = 32000;
    static constexpr int32_t FixedSideOne = 32001;
    static constexpr int32_t FixedOversize = 32002;

    NotchDatabase();
    ~NotchDatabase() override;
    static Storable* Create();
    // Keeps every place, trailing gaps included, so numbers survive.
    void Serialise(StoreArchive& archive) override;
    // Empty while the database in use is an archived copy.
    VokText FileName() const override;
    DbEntry* DefaultEntry() override { return &templateNotch; }

    // 0, 32000, 32001 and 32002 give the fixed entries; other numbers the
    // user entry, or null (allowNull) or the placeholder.
    CNotchInfo* GetNotch(int32_t number, bool allowNull = false);
    // The number of an entry; 0 for one not held.
    int32_t IndexOf(const CNotchInfo* entry) const;
    // Builds the fixed entries anew in the current language.
    void MakeFixedNotches();
    // Deletes the entry unless seams, connectors or the take-off options
    // still refer to it; the other numbers stay.
    bool DeleteNotch(VokDatabase* database, int32_t number);

private:
    void DeleteFixedNotches();

    CNotchInfo templateNotch;
    CNotchInfo* fixedNone = nullptr;
    CNotchInfo* fixedBothSides = nullptr;
    CNotchInfo* fixedSideOne = nullptr;
    CNotchInfo* fixedOversize = nullptr;
};

#endif
