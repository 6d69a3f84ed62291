/*
 * Keeps a list of named directions and builds display labels from it. Names and directions sit in
 * two parallel arrays that share one index, so an entry must be added to both together. LabelOf
 * ties the steps together: it searches, adds the direction if nothing is near enough, and formats
 * the entry.
 */
#include "geometry/kernel/DirectionList.h"

#include <cmath>

int32_t DirectionList::Add(const Point3D& direction, const char16_t* name)
{
    m_directions.InsertAt(new Point3D(direction), -1);
    // A null name is stored as empty text, so both arrays stay the same length.
    m_names.InsertAt(new VokText(name ? name : u""), -1);
    return m_directions.Count() - 1;
}

int32_t DirectionList::Find(const Point3D& direction, double tolerance) const
{
    for (int32_t i = 0; i < m_directions.Count(); ++i) {
        const Point3D& d = *m_directions.Items()[i];
        if (std::fabs(d.x - direction.x) <= tolerance && std::fabs(d.y - direction.y) <= tolerance &&
            std::fabs(d.z - direction.z) <= tolerance)
            return i;
    }
    return -1;
}

Point3D DirectionList::DirectionAt(int32_t index) const
{
    return index >= 0 && index < m_directions.Count() ? *m_directions.Items()[index] : Point3D();
}

VokText DirectionList::NameAt(int32_t index) const
{
    return index >= 0 && index < m_names.Count() ? *m_names.Items()[index] : VokText();
}

VokText DirectionList::Label(int32_t index) const
{
    VokText label;
    if (index < 0 || index >= m_directions.Count())
        return label;
    const Point3D& d = *m_directions.Items()[index];
    label = *m_names.Items()[index];
    VokText x, y, z;
    x.Format(u"%g", d.x);
    y.Format(u"%g", d.y);
    z.Format(u"%g", d.z);
    label.AppendFormat(u" (%s,%s,%s)", x.CStr(), y.CStr(), z.CStr());
    return label;
}

VokText DirectionList::LabelOf(const Point3D& direction, const char16_t* newName)
{
    // A near match keeps its stored name and components, and newName is ignored: with (0,0,1)
    // listed, (0.005,0,1) is labelled with (0,0,1).
    int32_t index = Find(direction);
    if (index < 0)
        index = Add(direction, newName);
    return Label(index);
}
