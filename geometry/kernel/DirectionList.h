// DirectionList: named directions. A vector is found within a tolerance in
// every component; its label is the entry's name and its components.
#ifndef VOK_GEOMETRY_KERNEL_DIRECTIONLIST_H
#define VOK_GEOMETRY_KERNEL_DIRECTIONLIST_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "geometry/kernel/Point3D.h"

class DirectionList
{
public:
    static constexpr double DefaultTolerance = 0.01;

    DirectionList() = default;
    DirectionList(const DirectionList&) = delete;
    DirectionList& operator=(const DirectionList&) = delete;

    // The new entry's index.
    int32_t Add(const Point3D& direction, const char16_t* name);
    // The first entry within the tolerance in every component; -1 for none.
    int32_t Find(const Point3D& direction, double tolerance = DefaultTolerance) const;
    int32_t Count() const { return m_directions.Count(); }
    Point3D DirectionAt(int32_t index) const;
    VokText NameAt(int32_t index) const;
    // "name (x,y,z)"; empty for an index out of range.
    VokText Label(int32_t index) const;
    // The label of the direction's entry; a direction not listed yet is
    // added first under the name.
    VokText LabelOf(const Point3D& direction, const char16_t* newName);

private:
    DynPtrArray<Point3D> m_directions{true};
    DynPtrArray<VokText> m_names{true};
};

#endif
