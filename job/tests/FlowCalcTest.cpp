// The flow record of a round duct and the equivalent diameters of
// rectangular and flat-oval ducts.
#include <cmath>

#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "job/itemprops/FlowCalc.h"
#include "testing/VokTest.h"

namespace {

// A database of its own in use, metric unless asked.
class InstalledDatabase
{
public:
    // The previous database is read in the initializer, before SetCurrent replaces it. The unit
    // system is set after InitDefaults, so the defaults cannot overwrite it.
    explicit InstalledDatabase(bool imperial = false) : m_previous(VokDatabase::GetCurrentOverride())
    {
        VokDatabase::RegisterStoredClasses();
        m_database.InitDefaults();
        m_database.setup.unitSystem = imperial ? SetupInfo::UnitsImperial : SetupInfo::UnitsMetric;
        VokDatabase::SetCurrent(&m_database);
    }
    // Runs before the members are destroyed, so the current database never points to a dead one.
    // Nested objects undo each other in reverse order.
    ~InstalledDatabase() { VokDatabase::SetCurrent(m_previous); }

private:
    VokDatabase m_database;
    VokDatabase* m_previous;
};

// A record with velocity x diameter / viscosity = re.
double FactorAt(double re)
{
    // In metric units 1000 mm is 1 m, so 1 m x 1 m/s / (1 / re) gives re. This needs a metric
    // database in use.
    FlowCalc flow(0.15, 1.2, 1.0 / re, 0);
    flow.SetDiameter(1000, FlowCalc::CurrentUnit);
    flow.SetVelocity(1, FlowCalc::CurrentUnit);
    flow.UpdateReynolds();
    return flow.FrictionFactor();
}

} // namespace

// At 1000 the flow is laminar and the factor is 64 / 1000 = 0.064. At 3150 the same rule would
// give about 0.020, so 0.0355 shows that another one applies.
TEST(FlowCalc, FrictionFactorByFlowRegime)
{
    InstalledDatabase installed;
    EXPECT_NEAR(0.064, FactorAt(1000), 1e-12);
    EXPECT_NEAR(0.0355, FactorAt(3150), 1e-12);
    FlowCalc still(0.15, 1.2, 1.5e-5, 0);
    // Without a speed, a diameter or a Reynolds number the factor is 0, not a division by zero.
    EXPECT_EQ(0, still.FrictionFactor());
    // Colebrook-White: a smooth 0.5 m duct at 5 m/s in air.
    FlowCalc air(0.0, 1.204, 1.51e-5, 0);
    air.SetDiameter(500, FlowCalc::CurrentUnit);
    air.SetVelocity(5, FlowCalc::CurrentUnit);
    air.UpdateReynolds();
    const double f = air.FrictionFactor();
    const double re = 5 * 0.5 / 1.51e-5;
    // The factor stands on both sides of the equation, so the result is put back into it and both
    // sides compared. Zero roughness removes the other term.
    EXPECT_NEAR(1 / std::sqrt(f), -2 * std::log10(2.51 / (re * std::sqrt(f))), 1e-3);
}

TEST(FlowCalc, SolvesAndSizes)
{
    InstalledDatabase installed;
    FlowCalc flow(0.15, 1.204, 1.51e-5, 1);
    flow.SetMethod(2);
    // An unknown method falls back to 0 and does not keep the one set before.
    EXPECT_EQ(0, flow.GetMethod());
    flow.SetFlow(0.4, FlowCalc::CurrentUnit);
    flow.SetDiameter(355, FlowCalc::CurrentUnit);
    flow.SolveFromFlowAndDiameter();
    // 355 mm is a radius of 0.1775 m, so 0.4 cubic metres per second flow at about 4.04 m/s.
    EXPECT_NEAR(0.4 / (M_PI * 0.1775 * 0.1775), flow.GetVelocity(FlowCalc::CurrentUnit), 1e-9);
    const double gradient = flow.GetPressureGradient(FlowCalc::CurrentUnit);

    // The diameter for that gradient comes back to 355 mm.
    FlowCalc sizing(0.15, 1.204, 1.51e-5, 1);
    sizing.SetFlow(0.4, FlowCalc::CurrentUnit);
    sizing.SetPressureGradient(gradient, FlowCalc::CurrentUnit);
    sizing.SizeDiameterForFlow();
    EXPECT_NEAR(355, sizing.GetDiameter(FlowCalc::CurrentUnit), 0.1);

    FlowCalc velocity(0.15, 1.204, 1.51e-5, 1);
    velocity.SetFlow(0.4, FlowCalc::CurrentUnit);
    velocity.SetVelocity(5, FlowCalc::CurrentUnit);
    velocity.SolveFromFlowAndVelocity();
    // Flow over speed is the area, which gives a diameter of about 319.2 mm.
    EXPECT_NEAR(2 * std::sqrt(0.4 / (5 * M_PI)) * 1000, velocity.GetDiameter(FlowCalc::CurrentUnit),
                1e-9);

    // Imperial: cubic feet per minute and feet per minute.
    InstalledDatabase imperial(true);
    FlowCalc feet(0.15, 1.204, 1.51e-5, 1);
    // The setters return the value in SI units, which is what is compared here.
    EXPECT_NEAR(0.028317 / 60, feet.SetFlow(1, FlowCalc::CurrentUnit), 1e-8);
    EXPECT_NEAR(0.00508, feet.SetVelocity(1, FlowCalc::CurrentUnit), 1e-6);
}

TEST(FlowCalc, AFluidOrMaterialTheDatabaseLacks)
{
    InstalledDatabase installed;
    FlowCalc flow(0.3, 999, 2e-5, 1);
    flow.SetUp(987654, -1, 1);
    EXPECT_EQ(999, flow.GetDensity()) << "an unknown fluid keeps the properties";
    // The unknown material does not keep the 0.3 given above: the roughness becomes 0.15.
    EXPECT_NEAR(0.15, flow.GetRoughness(FlowCalc::CurrentUnit), 1e-12);
    EXPECT_EQ(1, flow.GetMethod());
}

TEST(DuctSection, EquivalentDiametersAndSides)
{
    InstalledDatabase installed;
    EXPECT_NEAR(std::pow(32 / (2 * M_PI * M_PI), 0.2), RectEquivalentDiameter(1, 1), 1e-12);
    // An oval with equal sides is a circle, so its diameter comes back.
    EXPECT_NEAR(300, OvalEquivalentDiameter(300, 300), 1e-9);

    // The arguments are diameter, width, depth and aspect; 0 marks the ones not known.
    DuctSection section(0, 600, 400, 0);
    double diameter = 0;
    double aspect = 0;
    section.FromSides(diameter, aspect);
    EXPECT_NEAR(537.3989, diameter, 1e-3);
    EXPECT_NEAR(1.5, aspect, 1e-12);

    DuctSection back(diameter, 0, 0, 1.5);
    double width = 0;
    double depth = 0;
    back.FromDiameterAndAspect(width, depth);
    EXPECT_NEAR(600, width, 1e-6);
    EXPECT_NEAR(400, depth, 1e-6);

    DuctSection solve(diameter, 0, 400, 0);
    double found = 0;
    solve.SolveWidth(found);
    EXPECT_NEAR(600, found, 0.01);
    // Without a depth there is nothing to solve, and the output must keep its -1.
    DuctSection noDepth(diameter, 0, 0, 0);
    double untouched = -1;
    noDepth.SolveWidth(untouched);
    EXPECT_EQ(-1, untouched);
}
