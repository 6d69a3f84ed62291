// RotaryPipe: the model of a round part cut from tube stock on a rotary
// machine: diameter and length, the set-back profile of each end cut
// (RotaryEnd) and the holes through the wall (RotaryHole). X runs along the
// axis from end 1; angles are degrees about the axis.
#ifndef VOK_GEOMETRY_PROFILE_ROTARY_ROTARYPIPE_H
#define VOK_GEOMETRY_PROFILE_ROTARY_ROTARYPIPE_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/Point2D.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class Island;

class RotaryEnd : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 15070901;
    enum : int32_t { Complex = 0, Flat = 1, Sloped = 2 };
    enum : int32_t { TreatNone = 0, TreatConnector = 1, TreatSeam = 3 };

    RotaryEnd();
    RotaryEnd(const RotaryEnd& other);
    RotaryEnd& operator=(const RotaryEnd&) = delete;
    ~RotaryEnd() override;
    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    // Everything but the caches.
    void Assign(const RotaryEnd& other);
    // A new count empties the profile to count zeros; the same count keeps it.
    void SetDiameterAndCount(double diameter, int32_t count);
    // A sloped end starts its slope at the station of the smallest set-back.
    void SetType(int32_t type, double slope);
    // Station s becomes station 0; nothing for s outside (0, count).
    void RotateProfile(int32_t first);
    int32_t GetType() const { return Type; }
    bool IsFlat() const { return Type == Flat; }
    bool IsSloped() const { return Type == Sloped; }
    int32_t GetProfileCount() const { return Profile.Count(); }
    double GetSetBackAt(int32_t index, int32_t backwards) const;
    double GetMaxSetBack();
    // The surface the cut removes (not above 0); a flat end removes none.
    double GetArea();
    void ClearCaches();
    void SetConnector(int32_t entry, int32_t value, int32_t extra);
    void SetSeam(int32_t entry, int32_t value, int32_t extra);
    bool Equals(const RotaryEnd& other, int32_t ignoreTreatment) const;
    // The growth of the pipe when this end is lengthened by distance: the
    // distance for flat and sloped ends, 0 for other types. Offsetting a
    // complex profile is not held here: it grows by 0 too.
    double GetExtension(double distance);

    int16_t cacheFlags;
    double cachedArea;
    double cachedMaxSetBack;
    int32_t Type;
    double SlopeAngle;
    double SlopeStartAngle;
    double Diameter;
    DynArray<double> Profile;
    int32_t treatmentKind;
    int32_t treatmentValue;
    int32_t treatmentIndex;
    int32_t treatmentExtra;
    VokText Tool;
    int32_t Kerf;
};

class RotaryHole : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 15070902;

    // A copy of the island (may be null) with its tool and kerf side, at
    // inset (x along the pipe, y an angle; null: the origin).
    RotaryHole(Island* island, const Point2D* inset);
    RotaryHole(const RotaryHole&) = delete;
    RotaryHole& operator=(const RotaryHole&) = delete;
    ~RotaryHole() override;
    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    RotaryHole* Clone() const;
    double GetArea() const;
    // With any every hole is equal.
    bool Equals(const RotaryHole* other, int32_t any) const;

    Point2D Inset;
    Island* Contour;   // owned, may be null
    VokText Tool;
    int32_t Kerf;
    int32_t Tag;
};

class RotaryPipe : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 15070903;

    RotaryPipe();
    RotaryPipe(const RotaryPipe&) = delete;
    RotaryPipe& operator=(const RotaryPipe&) = delete;
    ~RotaryPipe() override;
    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    // Registers the pipe, its ends and its holes.
    static void RegisterStoredClasses();

    void SetSize(double diameter, double length, int32_t stations);
    // NSC values into end 1 or 2; 0 and nothing set for another count or end.
    int32_t SetEndProfile(int32_t end, const DynArray<double>& profile);
    void SetEndType(int32_t end, int32_t type, double slope);
    int32_t GetEndType(int32_t end) const;
    // Turns both profiles so that the first zero set-back of a sloped end
    // (end 1 first) lies at station 0.
    void AlignSlopedEnds();
    // Lengthens the pipe at end 1 or 2; nothing within the length tolerance.
    void ExtendEnd(int32_t end, double distance);
    RotaryEnd* GetEnd(int32_t end);
    // The hole is taken over.
    void AddHole(RotaryHole* hole);
    RotaryPipe* Clone() const;
    bool Equals(const RotaryPipe* other, int32_t endsOnly) const;
    // The developed surface: the tube less what the ends and holes remove.
    double GetArea();
    void ClearCaches();

    int32_t NSC;
    double Diameter;
    double Length;
    RotaryEnd End1;
    RotaryEnd End2;
    DynPtrArray<RotaryHole> Holes;   // owning; an empty slot is skipped
};

#endif
