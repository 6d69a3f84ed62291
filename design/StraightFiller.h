// StraightFiller: lays a run of catalogue straights of a line's profile from
// a point to a point: the service's straight buttons give the catalogue and
// its lengths, the needed length is cut into catalogue pieces (full pieces
// first, one piece cut to the rest) and the pieces are placed end to end
// into an expansion.
#ifndef VOK_DESIGN_STRAIGHTFILLER_H
#define VOK_DESIGN_STRAIGHTFILLER_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "geometry/kernel/Point3D.h"

class DesignInterface;
class ItemStruct;
class LineSection;
class NodeExpansion;
class SystemDef;

class StraightFiller
{
public:
    StraightFiller(const SystemDef* systemDef, DesignInterface* designInterface);
    ~StraightFiller() = default;
    StraightFiller(const StraightFiller&) = delete;
    StraightFiller& operator=(const StraightFiller&) = delete;

    // The catalogue for the line's profile; reloaded only when it changed.
    // The number of catalogue straights.
    int32_t LoadCatalogue(const LineSection* line);
    // The index of the catalogue length nearly equal to the length; -1.
    int32_t FindCatalogueLength(double length) const;
    // The plan for a run of length x: lengths and catalogue indexes.
    void PlanLengths(double x);
    // Lays the planned pieces from start towards end into the expansion;
    // the number placed. Nothing is laid for a run not longer than the
    // tolerance, and no piece is made of no length.
    int32_t FillRun(const Point3D& start, const Point3D& end, const LineSection* line,
                    NodeExpansion& expansion);

    // The standard straight length of the loaded catalogue (its longest); 0.
    double StandardLength() const;
    // The catalogue straight's length dim value at full length.
    double StandardDimValue() const { return m_standardDimValue; }

    DynPtrArray<ItemStruct> catalogueStraights{true};
    DynArray<double> catalogueLengths;
    DynArray<double> plannedLengths;
    DynArray<int32_t> plannedSources;

private:
    const SystemDef* m_systemDef;
    DesignInterface* m_designInterface;
    int32_t m_cachedShape = -1;
    double m_cachedSize1 = -1;
    double m_cachedSize2 = -1;
    double m_standardDimValue = -1;
};

#endif
