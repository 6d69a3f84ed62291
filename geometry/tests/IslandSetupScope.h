// Setup values of the island checks, set for one test and restored after it.
#ifndef VOK_GEOMETRY_TESTS_ISLANDSETUPSCOPE_H
#define VOK_GEOMETRY_TESTS_ISLANDSETUPSCOPE_H

#include <initializer_list>

#include "database/VokDatabase.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"

namespace islandtest {

// Puts five setup values of the current database in place for one test and gives them back when
// the scope ends; Path builds a small island to run under them. The constructor reads the old
// values through the setup reference before it writes the new ones, and the destructor writes them
// back. The reference is bound once, so the values go back to the same database even if another
// one has become current, and that database must outlive the scope.
class SetupScope
{
public:
    SetupScope(double gap, double closing, int32_t joinAuto, double leadLimit = 25)
        : setup(VokDatabase::Get()->setup), units0(setup.unitSystem), gap0(setup.joinGap),
          closing0(setup.joinGapLarge), loose0(setup.joinLoose), limit0(setup.joinLimit)
    {
        setup.unitSystem = SetupInfo::UnitsMetric;
        setup.joinGap = gap;
        setup.joinGapLarge = closing;
        setup.joinLoose = joinAuto;
        setup.joinLimit = leadLimit;
    }
    ~SetupScope()
    {
        setup.unitSystem = units0;
        setup.joinGap = gap0;
        setup.joinGapLarge = closing0;
        setup.joinLoose = loose0;
        setup.joinLimit = limit0;
    }

private:
    SetupInfo& setup;
    int32_t units0;
    double gap0, closing0;
    int32_t loose0;
    double limit0;
};

// An island of lines through the points on the layer, marked for repair.
inline Island* Path(Part& part, std::initializer_list<Point2D> points, const char16_t* layer = u"CT1",
                    int32_t cutSide = Island::Central)
{
    // With n points the loop makes n - 1 lines. Fewer than two points give an empty Section, as i
    // + 1 is compared instead of size() - 1, which would wrap for an empty list.
    Island* island = new Island(cutSide);
    Section* s = new Section(layer, 1);
    const Point2D* p = points.begin();
    for (size_t i = 0; i + 1 < points.size(); ++i)
        s->InsertElement(new LineDef(p[i], p[i + 1]));
    island->InsertSection(s);
    island->affectsRepair = 1;
    part.InsertIsland(island);
    return island;
}

} // namespace islandtest

#endif
