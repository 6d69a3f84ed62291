// The shipped duct services size their design lines: a line drawn for the
// service without a size of its own and sized from its terminal's flow
// keeps within the service's velocity and pressure-gradient limits.
#include "testing/VokTest.h"
#include "config/tests/StarterTestSupport.h"

#include <cmath>
#include <memory>
#include <string>

#include "config/StarterConfig.h"
#include "config/StarterSizing.h"
#include "config/StarterTable.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "design/DesignClasses.h"
#include "design/DesignConstraints.h"
#include "design/DesignInterface.h"
#include "design/DesignObj.h"
#include "design/DesignRunBuilder.h"
#include "design/LineSection.h"
#include "job/itemprops/FlowCalc.h"

namespace {

// The design interface with a service chosen, as the design pane gives it.
struct ServiceChosen : DesignInterface
{
    // Returns whatever chosen holds, which is null until a test sets it. The service still belongs
    // to the database; this struct does not own it.
    ServiceType* GetSelectedService() override { return chosen; }
    ServiceType* chosen = nullptr;
};

// Looks the name up as an id and then the id as a service. A negative id means no such name and
// gives null, so callers assert on the result before using it. The pointer lives only as long as
// the database.
ServiceType* StarterService(VokDatabase& database, const char16_t* name)
{
    ServiceList& list = database.services->services;
    const int32_t id = list.FindByName(name, nullptr);
    return id >= 0 ? list.FindService(id) : nullptr;
}

} // namespace

// Draws one line for each service, sizing set and flow, lets the calculation size it, then works
// out velocity and friction again from the resulting size. The limits are read from the loaded
// configuration, so changed figures in the tables need no change here.
TEST(StarterSizing, ALineSizedFromItsTerminalKeepsTheServiceLimits)
{
    // Has to stand before LoadAll, because its constructor points the database folder at the
    // shipped configuration. Its destructor puts the former paths and database back.
    StarterInstall install(StarterWide(VOK_STARTER_CONFIG));
    VokDatabase& database = install.database;
    ASSERT_TRUE(database.LoadAll(nullptr));
    RegisterDesignClasses();

    for (const char16_t* name : {u"Supply Air", u"Extract Air"}) {
        ServiceType* service = StarterService(database, name);
        ASSERT_NE(nullptr, service) << StarterNarrow(VokText(name));
        // The round set new lines take, and the rectangular one to choose.
        ASSERT_GE(service->constraints.Count(), 2) << StarterNarrow(VokText(name));
        for (int32_t set = 0; set < 2; ++set) {
            const DesignConstraints& limits = *service->constraints.At(set);
            // Both ranges must be set, since both maxima are compared below.
            ASSERT_TRUE(limits.velocityRange.IsSet());
            ASSERT_TRUE(limits.pressureGradientRange.IsSet());
            const double maxVelocity = limits.velocityRange.GetMax();
            const double maxGradient = limits.pressureGradientRange.GetMax();
            const bool round = set == 0;
            // Shape 1 goes with the round set at index 0 and shape 3 with the rectangular one at
            // index 1. The area formula below is picked by that index, so swapping the sets would
            // measure the wrong section.
            ASSERT_EQ(round ? 1 : 3, limits.shape);

            ServiceChosen di;
            di.chosen = service;
            // Starts again at 0 for each set, so a rectangular duct is never compared with the
            // round one before it.
            double previous = 0;
            // m3/s: a branch, a small main, a large main.
            for (double flow : {0.15, 0.5, 1.5}) {
                const std::string what = StarterNarrow(limits.name) + " at " + std::to_string(flow);
                // A new design for each flow, so no size is carried over from the smaller flow
                // before it.
                std::unique_ptr<DesignObj> design(di.CreateDesignObjectFor(0));
                ASSERT_TRUE(design);
                // The same index that limits was read from, so the line is held to the limits it
                // was sized by.
                design->SetCurrentConstraint(set);
                DynArray<Point3D> run;
                run.InsertAt(Point3D(0, 0, 2700), -1);
                run.InsertAt(Point3D(8000, 0, 2700), -1);
                // No working size: the line is left to the sizing.
                ASSERT_EQ(1, AddDesignRun(*design, run, DesignWorkingSize()));
                // The order matters: the flow is put on the terminal, summed over the design, and
                // only then does the calculation have a flow to size from.
                ASSERT_NE(nullptr, SetTerminalFlow(*design, 1, flow));
                ASSERT_TRUE(SumTerminalFlows(*design));
                design->RunCalculation(nullptr);

                const LineSection& line = *design->sections.Items()[0];
                const double diameter = line.GetDiameter(0xF0000);
                // Width and depth become metres here, while the diameter stays in millimetres for
                // the friction calculation.
                const double width = line.GetWidth(0xF0000) / 1000;
                const double depth = line.GetDepth(0xF0000) / 1000;
                // Needed for the rectangular set too, because the friction check below uses the
                // diameter for both shapes.
                ASSERT_GT(diameter, 0) << what;
                // Area in square metres; 4e6 combines the 4 of the circle formula with the square
                // millimetres in a square metre. A 250 mm round duct has about 0.049, so 0.15 m3/s
                // moves at about 3.1 m/s. A 400 by 250 mm duct has 0.1, so 0.5 m3/s moves at 5
                // m/s.
                const double area =
                    round ? M_PI * diameter * diameter / 4e6 : width * depth;
                ASSERT_GT(area, 0) << what;
                // The small margin absorbs floating-point rounding when a size lands on the limit.
                EXPECT_LE(flow / area, maxVelocity + 1e-6) << what;
                // The friction of the size the line got, as the sizing works it out.
                FlowCalc friction(0.15, 1.204, 1.51e-5, 1);
                friction.SetUp(design->GetServiceFluidType(), -1, 0);
                friction.SetDiameter(diameter, FlowCalc::CurrentUnit);
                friction.SetFlow(flow, FlowCalc::CurrentUnit);
                // Fluid, diameter and flow must all be set before this call; the gradient is read
                // from its result.
                friction.SolveFromFlowAndDiameter();
                EXPECT_LE(friction.GetPressureGradient(FlowCalc::CurrentUnit), maxGradient + 1e-6)
                    << what << " in " << diameter;
                // Not one size for every flow: more air, a larger duct.
                EXPECT_GT(area, previous) << what;
                previous = area;
            }
        }
    }
}

TEST(StarterSizing, SizingRowsWithFaultsNameTheirLine)
{
    StarterInstall install(StarterWide(VOK_STARTER_CONFIG));
    VokDatabase& database = install.database;
    ASSERT_TRUE(database.LoadAll(nullptr));
    StarterTable table(u"ServiceSizing.tsv");
    VokText errors;
    // Parsing succeeds because every row has its seven tab-separated fields, with empty ones kept.
    // The faults lie in the values and are left for Read to find.
    ASSERT_TRUE(table.Parse(VokText(u"service\tname\tshape\tminvelocity\tmaxvelocity\t"
                                    u"maxgradient\taspect\n"
                                    u"Chilled Water\tMains\tround\t\t2\t\t\n"
                                    u"Supply Air\tNo limits\tround\t\t\t\t\n"
                                    u"Supply Air\tUpside down\tround\t5\t3\t\t\n"
                                    u"Supply Air\tSquare\ttriangle\t\t6\t\t\n"
                                    u"Supply Air\tFlat\trectangular\t\t6\t1\t8\n"
                                    u"Supply Air\tNegative\tround\t\t\t-1\t\n"
                                    u"Supply Air\tFast\trectangular\t\t10\t\t2\n"),
                            errors));
    ServiceType* supply = StarterService(database, u"Supply Air");
    ASSERT_NE(nullptr, supply);
    // Taken before reading, this is also the index at which the one added set is found.
    const int32_t before = supply->constraints.Count();
    // Returns false although a row was added: a faulty row is reported and skipped without
    // stopping those after it.
    EXPECT_FALSE(StarterSizing::Read(table, database, errors));
    const std::string text = StarterNarrow(errors);
    for (const char* expected :
         {"ServiceSizing.tsv:2: no service of that name",
          "ServiceSizing.tsv:3: a sizing set needs a velocity or pressure-gradient limit",
          "ServiceSizing.tsv:4: maxvelocity needs a maximum above 0 and not below its minimum",
          "ServiceSizing.tsv:5: a sizing set needs a name; shape is",
          "ServiceSizing.tsv:6: an aspect ratio of 0.2 to 5",
          "ServiceSizing.tsv:7: maxgradient needs a maximum above 0"})
        EXPECT_NE(std::string::npos, text.find(expected)) << expected << " in:\n" << text;
    // Only the sound row was added, and the check passes it.
    ASSERT_EQ(before + 1, supply->constraints.Count());
    const DesignConstraints& added = *supply->constraints.At(before);
    EXPECT_EQ(VokText(u"Fast"), added.name);
    EXPECT_EQ(3, added.shape);
    EXPECT_EQ(10, added.velocityRange.GetMax());
    // An empty minimum beside a given maximum reads as 0, whereas a gradient with neither leaves
    // its range unset.
    EXPECT_EQ(0, added.velocityRange.GetMin());
    EXPECT_FALSE(added.pressureGradientRange.IsSet());
    // The aspect column becomes the default of its range.
    EXPECT_EQ(2, added.aspectRange.GetDefault());
    // A separate text, since errors still holds the messages of the six faulty rows.
    VokText checked;
    StarterSizing::Check(database, checked);
    EXPECT_TRUE(checked.IsEmpty()) << StarterNarrow(checked);
    // A set that lost its limits is named.
    supply->constraints.At(before)->velocityRange.SetUnset();
    // The set had only a velocity limit, so unsetting that leaves it with none. The text was empty
    // until now, so the message comes from this call.
    StarterSizing::Check(database, checked);
    EXPECT_NE(std::string::npos, StarterNarrow(checked).find("(\"Fast\") cannot size a line"))
        << StarterNarrow(checked);
}
