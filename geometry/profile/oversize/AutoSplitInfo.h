// AutoSplitInfo: the auto-split breaks a Part carries, in the order added.
#ifndef VOK_GEOMETRY_PROFILE_OVERSIZE_AUTOSPLITINFO_H
#define VOK_GEOMETRY_PROFILE_OVERSIZE_AUTOSPLITINFO_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "persist/Storable.h"

// A forward declaration is enough here because the bodies that delete or call breaks are in the
// .cpp, where the type is complete.
class AutoSplitBreak;
class Point2D;

class AutoSplitInfo : public Storable
{
public:
    // ClassId() and the registration both use this value, so they cannot drift apart.
    static constexpr uint32_t ClassIdValue = 6100003;

    AutoSplitInfo();
    // Copying is deleted because two objects holding the same pointers would each delete the
    // breaks; Clone makes a separate copy instead.
    AutoSplitInfo(const AutoSplitInfo&) = delete;
    AutoSplitInfo& operator=(const AutoSplitInfo&) = delete;
    ~AutoSplitInfo() override;

    uint32_t ClassId() const override;
    // Reading keeps only the breaks the stream could create.
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClass();

    // Each returns the new number of breaks.
    int32_t AddSingle(const Point2D& point, double angle);
    int32_t AddTwoPoint(const Point2D& a, const Point2D& b, double overhang);
    int32_t AddRadial(const Point2D& centre, double startAngle, double endAngle);
    int32_t AddStart(const Point2D& point, double angle, int32_t snapToEdge);
    int32_t AddConnector(int32_t connectorEnd);

    void Rotate(const Point2D& centre, double angle);
    void Move(const Point2D& offset);
    void Mirror(double x);
    int32_t Equals(const AutoSplitInfo& other) const;
    int32_t Differs(const AutoSplitInfo& other) const { return Equals(other) ? 0 : 1; }
    AutoSplitInfo* Clone() const;

    int32_t Count() const { return breaks.Count(); }
    // Gives null for an index outside 0 to Count() - 1. The break stays owned by the list, so the
    // caller must not delete it.
    AutoSplitBreak* BreakAt(int32_t i) const;

    DynPtrArray<AutoSplitBreak> breaks;     // owning

private:
    int32_t Append(AutoSplitBreak* item);
};

#endif
