// Fixtures of the fill tests: the bench database with the design classes,
// a service whose template holds straight, bend, tee and grille buttons
// whose item files lie in a temporary folder, the lookups that name them
// for the node kinds, and the supply main with its branches and terminals,
// sized, in a job with the interface bound to it.
#ifndef VOK_DESIGN_TESTS_FILLTESTSUPPORT_H
#define VOK_DESIGN_TESTS_FILLTESTSUPPORT_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/tests/DatabaseTestSupport.h"
#include "design/JobDesignInterface.h"
#include "job/document/ManualNestJob.h"
#include "geometry/kernel/Point3D.h"
#include "testing/patternbench/PatternBench.h"

class CacheItem;
class DesignObj;
class LineSection;
class ScriptCmds;
class ServiceType;
class SystemDef;

class FillService
{
public:
    // The standard straight length of the service's straights.
    static constexpr double StraightLength = 1200.0;

    FillService();
    ~FillService();

    // A button of the code with one entry of an item file made from the
    // pattern (dims by index), of the entry kind and shape.
    ScriptCmds* AddButton(const char16_t* code, int32_t patternNumber, int32_t kind, int32_t shape,
                          std::initializer_list<std::pair<int32_t, double>> dims = {});
    CacheItem* AddEntry(ScriptCmds* button, int32_t patternNumber, int32_t kind, int32_t shape,
                        std::initializer_list<std::pair<int32_t, double>> dims = {});
    // name -> button code in the service's lookups.
    void Map(const char16_t* name, const char16_t* code);

    BenchDatabase bench;
    UiTextSource previousTexts;
    DatabaseFolder folder{u"designfill"};
    ServiceType* service = nullptr;
    SystemDef* systemDef = nullptr;
    int32_t files = 0;
};

// The supply ductwork: straights of both shapes, a bend, a tee of a
// rectangular body with round spigots, a grille box; looked up by the kind
// names Bend, RedILTee and Terminal.
struct DuctworkService : FillService
{
    DuctworkService();
};

// The supply main: source end 0, tees 1 and 3, bend 2, terminals 4 to 6;
// rectangular main 600 x 400, round branches 355, sized.
DesignObj* MakeSupplyMain(int32_t serviceId);

// Open end 0, a bend 1 turning by the angle in the horizontal plane (or
// upwards), open end 2; rectangular lines 600 wide, 400 deep.
DesignObj* MakeBendRun(int32_t serviceId, double angle, bool upwards = false);

// The line's items lead from the start node's fitting to the end node's,
// each end meeting the next: points within the position tolerance, facings
// opposed.
void ExpectLineJoined(const LineSection* line, int32_t index);

struct FillSnapshot
{
    int32_t pattern;
    Point3D start;
    Point3D finish;
};
// The pattern and main end points of every job item, in job order.
std::vector<FillSnapshot> JobItems(ManualNestJob& job);

// A job holding a design object, with the interface bound to it.
struct FillJob
{
    explicit FillJob(DesignObj* object);
    ManualNestJob job;
    JobDesignInterface di{&job};
    DesignObj* design;
};

#endif
