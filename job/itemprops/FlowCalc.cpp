/*
 * Works out duct and pipe flow in SI units. The setters convert a value and store it without
 * solving; a solving method then takes the stored quantities it needs, fills in the missing ones
 * and runs Gradient, which computes the friction loss from the stored roughness, fluid and method.
 * The constructor, SetUp or SetUpForItem therefore has to supply those first. DuctSection treats
 * rectangular and flat-oval ducts through their equivalent round diameter and returns results by
 * reference, leaving its own fields unchanged.
 */
#include "job/itemprops/FlowCalc.h"

#include <cmath>

#include "core/VokMath.h"
#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "database/materials/MaterialDef.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "item/CustomType.h"
#include "item/ItemStruct.h"

namespace {

constexpr int32_t kMetres = 0x20000100;
constexpr int32_t kFlowSI = 0x20080000;
constexpr int32_t kGradientSI = 0x20070000;
constexpr int32_t kVelocitySI = 0x20090000;
constexpr int32_t kDensitySI = 0x200a0000;
constexpr int32_t kViscositySI = 0x200b0000;
constexpr int32_t kPressureSI = 0x20060000;

SetupInfo& FlowSetup()
{
    return VokDatabase::Get()->setup;
}

// The unit asked for, the quantity's current one for 0xf0000.
int32_t FlowUnit(int32_t unit, int32_t metric, int32_t imperial)
{
    if (unit != FlowCalc::CurrentUnit)
        return unit;
    return FlowSetup().IsMetric() ? metric : imperial;
}

double ToSI(double value, int32_t unit, int32_t internal, int32_t metric, int32_t imperial)
{
    return FlowSetup().ConvertUnits(value, FlowUnit(unit, metric, imperial), internal);
}

double FromSI(double value, int32_t unit, int32_t internal, int32_t metric, int32_t imperial)
{
    return FlowSetup().ConvertUnits(value, internal, FlowUnit(unit, metric, imperial));
}

// A fluid of the services section: density and viscosity in SI.
bool FluidProperties(int32_t fluidTypeId, double& density, double& viscosity)
{
    ServicingInfo* services = VokDatabase::Get()->services;
    if (!services)
        return false;
    const int32_t id = fluidTypeId == 0 ? 1 : fluidTypeId;
    // An id the list lacks keeps the properties held (the list would hand
    // out an empty entry without density).
    if (services->fluids.IndexOfId(id) < 0)
        return false;
    CustomType* fluid = services->fluids.FindById(id);
    if (!fluid)
        return false;
    SetupInfo& setup = FlowSetup();
    int32_t densityUnit = services->densityUnit.Get();
    int32_t viscosityUnit = services->viscosityUnit.Get();
    if (UnitCode::QuantityOf(densityUnit) == UnitCode::NoUnit)
        densityUnit = setup.IsMetric() ? kDensitySI : 0x400a0000;
    if (UnitCode::QuantityOf(viscosityUnit) == UnitCode::NoUnit)
        viscosityUnit = setup.IsMetric() ? kViscositySI : 0x400b0000;
    // The outputs are written only here, past the failure returns, so a caller's values survive a
    // fluid that is not found.
    density = setup.ConvertUnits(fluid->density, densityUnit, kDensitySI);
    viscosity = setup.ConvertUnits(fluid->viscosity, viscosityUnit, kViscositySI);
    return true;
}

} // namespace

FlowCalc::FlowCalc(double roughnessMm, double density, double viscosity, int32_t tag)
    : m_tag(tag), m_roughness(roughnessMm / 1000.0), m_density(density), m_viscosity(viscosity)
{
}

double FlowCalc::UpdateReynolds()
{
    // Density plays no part, so the stored viscosity is the kinematic one. 5 m/s in 0.2 m at
    // 0.000015 m2/s gives about 66667.
    m_reynolds = m_viscosity != 0 ? m_velocity * m_diameter / m_viscosity : 0;
    return m_reynolds;
}

double FlowCalc::GetDiameter(int32_t unit) const
{
    return FromSI(m_diameter, unit, kMetres, 0x20000000, 0x40000000);
}

double FlowCalc::GetFlow(int32_t unit) const
{
    return FromSI(m_flow, unit, kFlowSI, kFlowSI, 0x40080100);
}

double FlowCalc::GetPressureGradient(int32_t unit) const
{
    return FromSI(m_pressureGradient, unit, kGradientSI, kGradientSI, 0x40070000);
}

double FlowCalc::GetVelocity(int32_t unit) const
{
    return FromSI(m_velocity, unit, kVelocitySI, kVelocitySI, 0x40090100);
}

double FlowCalc::GetRoughness(int32_t unit) const
{
    return FromSI(m_roughness, unit, kMetres, 0x20000000, 0x40000000);
}

double FlowCalc::SetDiameter(double value, int32_t unit)
{
    return m_diameter = ToSI(value, unit, kMetres, 0x20000000, 0x40000000);
}

double FlowCalc::SetFlow(double value, int32_t unit)
{
    return m_flow = ToSI(value, unit, kFlowSI, kFlowSI, 0x40080100);
}

double FlowCalc::SetPressureGradient(double value, int32_t unit)
{
    return m_pressureGradient = ToSI(value, unit, kGradientSI, kGradientSI, 0x40070000);
}

double FlowCalc::SetVelocity(double value, int32_t unit)
{
    return m_velocity = ToSI(value, unit, kVelocitySI, kVelocitySI, 0x40090100);
}

double FlowCalc::SetDensity(double value, int32_t unit)
{
    return m_density = ToSI(value, unit, kDensitySI, kDensitySI, 0x400a0000);
}

double FlowCalc::SetViscosity(double value, int32_t unit)
{
    return m_viscosity = ToSI(value, unit, kViscositySI, kViscositySI, 0x400b0000);
}

void FlowCalc::SetMaterial(const MaterialDef& material)
{
    int32_t unit = material.viewLengthUnit.Get();
    if (UnitCode::QuantityOf(unit) == UnitCode::NoUnit)
        unit = FlowSetup().IsMetric() ? 0x20000000 : 0x40000000;
    m_roughness = FlowSetup().ConvertUnits(material.viewLength, unit, kMetres);
    m_hazenWilliams = material.viewValue;
}

bool FlowCalc::SetUp(int32_t fluidTypeId, int32_t materialIndex, int32_t method)
{
    MaterialDef* material =
        materialIndex >= 0 ? VokDatabase::Get()->materials.GetMaterial(materialIndex, true) : nullptr;
    if (material) {
        SetMaterial(*material);
    } else {
        m_roughness = 0.00015;
        m_hazenWilliams = 120.0;
    }
    double density = 0;
    double viscosity = 0;
    // An unknown fluid is no error: density and viscosity keep what was stored before, and the
    // method still returns true.
    if (FluidProperties(fluidTypeId, density, viscosity)) {
        m_density = density;
        m_viscosity = viscosity;
    }
    SetMethod(method < 0 || method > 1 ? 0 : method);
    return true;
}

bool FlowCalc::SetUpForItem(ItemStruct* item, const ServiceType* service)
{
    if (!item)
        return false;
    int32_t fluid = 1;
    int32_t method = 0;
    // A service passed in takes precedence over the item's own. With neither, fluid 1 and
    // Darcy-Weisbach are used.
    if (!service) {
        ServicingInfo* services = VokDatabase::Get()->services;
        service = services ? services->GetService(item->service) : nullptr;
    }
    if (service) {
        fluid = service->fluidId;
        method = service->units.frictionMethod;
    }
    return SetUp(fluid, item->material, method);
}

double FlowCalc::FrictionFactor()
{
    const double re = m_reynolds;
    const double r = m_relativeRoughness;
    double f;
    if (re == 0) {
        f = 0;
    } else if (re < 2000) {
        f = 64.0 / re;
    } else if (re < 4300) {
        // Blends in a straight line between laminar and turbulent flow. At 2000 it gives 0.032,
        // the same as 64 / 2000; at 3150 t is 0.5 and f is 0.0355.
        const double t = (re - 2000) / 2300;
        f = (1 - t) * 0.032 + t * 0.039;
    } else {
        // Solves the Colebrook equation by repeated correction, with q at 1 when both sides agree.
        // Multiplying f by q instead of its square takes the geometric mean of the old and the
        // substituted value, which damps the steps. At Reynolds number 100000 and no roughness the
        // first pass gives q of about 1.389 and f of about 0.0139.
        f = 0.01;
        for (int32_t pass = 0; pass < 10; ++pass) {
            const double root = std::sqrt(f);
            const double q = (1 / root) / (-2 * std::log10(2.51 / (re * root) + r / 3.7));
            f *= q;
            if (std::fabs(q - 1) <= 0.0001)
                break;
        }
    }
    m_frictionFactor = f;
    return f;
}

double FlowCalc::Gradient()
{
    // Hazen-Williams uses flow, diameter and the material's coefficient; Reynolds number and
    // friction factor keep their older values. The flow's sign is dropped, so the loss does not
    // turn negative.
    if (m_method == MethodHazenWilliams) {
        const double d = std::pow(m_diameter, 4.87) * std::pow(m_hazenWilliams, 1.85);
        m_pressureGradient = d > 0 ? 102627.0 * std::pow(std::fabs(m_flow), 1.85) / d : 0;
        return m_pressureGradient;
    }
    // Roughness ratio and Reynolds number come first because FrictionFactor reads both members.
    // With a factor of 0.02, diameter 0.2, density 1.2 and velocity 5 the loss is 0.02 / 0.2 * 0.5
    // * 1.2 * 25 = 1.5 Pa per metre.
    m_relativeRoughness = m_diameter > 0 ? m_roughness / m_diameter : 0;
    UpdateReynolds();
    FrictionFactor();
    m_pressureGradient =
        m_diameter > 0 ? m_frictionFactor / m_diameter * 0.5 * m_density * m_velocity * m_velocity
                       : 0;
    return m_pressureGradient;
}

void FlowCalc::SolveFromFlowAndDiameter()
{
    const double area = MathPi * m_diameter * m_diameter;
    m_velocity = area > 0 ? 4 * m_flow / area : 0;
    Gradient();
}

void FlowCalc::SolveFromVelocityAndDiameter()
{
    m_flow = m_velocity * MathPi * m_diameter * m_diameter / 4;
    Gradient();
}

void FlowCalc::SolveFromFlowAndVelocity()
{
    // Follows from flow = velocity * pi * d * d / 4. Zero velocity gives diameter 0 and with it a
    // loss of 0.
    const double q = m_velocity != 0 ? m_flow / (m_velocity * MathPi) : 0;
    m_diameter = q > 0 ? 2 * std::sqrt(q) : 0;
    Gradient();
}

void FlowCalc::SizeDiameterForFlow()
{
    // Saved first because Gradient overwrites the member with each trial's loss; afterwards the
    // member holds the loss reached, not the target.
    const double target = m_pressureGradient;
    double d = 0.1;
    for (int32_t pass = 0; pass < 20; ++pass) {
        m_diameter = d;
        m_velocity = 4 * m_flow / (MathPi * d * d);
        const double g = Gradient();
        const double ratio = target != 0 ? g / target : 1;
        // The negated test also stops on a NaN ratio or a zero loss, as with no flow. A target of
        // 0 counts as met at once and leaves the trial diameter of 0.1 m.
        if ((ratio >= 0.9999 && ratio <= 1.0001) || pass == 19 || !(ratio > 0))
            break;
        // At a fixed flow the loss falls with about the fourth to fifth power of the diameter, so
        // a loss 16 times too high doubles the diameter.
        d *= std::pow(ratio, 0.25);
    }
}

void FlowCalc::SizeDiameterForVelocity()
{
    const double target = m_pressureGradient;
    double d = 0.1;
    for (int32_t pass = 0; pass < 20; ++pass) {
        m_diameter = d;
        // Velocity is the fixed quantity here, so the flow has to follow each trial diameter.
        m_flow = m_velocity * MathPi * d * d / 4;
        const double g = Gradient();
        const double ratio = target != 0 ? g / target : 1;
        if ((ratio >= 0.9999 && ratio <= 1.0001) || pass == 19 || !(ratio > 0))
            break;
        d *= std::pow(ratio, 0.25);
    }
}

void FlowCalc::FindVelocityForDiameter()
{
    const double target = m_pressureGradient;
    double v = 1;
    for (int32_t pass = 0; pass < 20; ++pass) {
        m_velocity = v;
        m_flow = v * MathPi * m_diameter * m_diameter / 4;
        const double g = Gradient();
        // The ratio is inverted against the sizing loops because loss rises with velocity. In
        // turbulent flow it rises by about the square, hence the root: a trial loss of 0.5 against
        // a target of 2 gives ratio 4 and doubles the velocity.
        const double ratio = g != 0 ? target / g : 1;
        if ((ratio >= 0.9999 && ratio <= 1.0001) || pass == 19 || !(ratio > 0))
            break;
        v *= std::sqrt(ratio);
    }
    // Puts the requested gradient back in place of the last trial's, so a second call aims at the
    // same value.
    m_pressureGradient = target;
}

double FlowCalc::GetStaticPressure(double height, int32_t heightUnit, int32_t pressureUnit) const
{
    SetupInfo& setup = FlowSetup();
    const double metres = setup.ConvertUnits(
        height, FlowUnit(heightUnit, 0x20000000, 0x40000000), kMetres);
    double reference = 0;
    double viscosity = 0;
    // Without fluid 1 the result is the full weight of the column. Otherwise the density
    // difference counts: 10 m of a fluid 0.1 kg/m3 denser gives about 9.8 Pa, and a lighter fluid
    // a negative value.
    if (!FluidProperties(1, reference, viscosity))
        reference = 0;
    const double pascals = metres * m_gravity * (m_density - reference);
    return setup.ConvertUnits(pascals, kPressureSI, FlowUnit(pressureUnit, kPressureSI, 0x40060000));
}

// ---- DuctSection --------------------------------------------------------------

namespace {

double DuctTolerance()
{
    return FlowSetup().GetTolerance();
}

} // namespace

double RectEquivalentDiameter(double a, double b)
{
    a = std::fabs(a);
    b = std::fabs(b);
    const double d = MathPi * MathPi * (a + b);
    if (d <= DuctTolerance())
        return 0;
    // This is the round duct with the same loss at the same flow and friction factor. Sides of 1
    // and 1 give about 1.10.
    return std::pow(32 * a * a * a * b * b * b / d, 0.2);
}

double OvalEquivalentDiameter(double a, double b)
{
    a = std::fabs(a);
    b = std::fabs(b);
    const double major = a > b ? a : b;
    const double minor = a > b ? b : a;
    // The section is the enclosing rectangle less its corners, the ends being half circles of the
    // minor side. Equal sides make a circle, and the result is that side again.
    const double area = major * minor - minor * minor * (1 - MathPi / 4);
    const double perimeter = 2 * (major - minor) + MathPi * minor;
    const double d = MathPi * MathPi * perimeter;
    if (d <= DuctTolerance())
        return 0;
    return std::pow(64 * area * area * area / d, 0.2);
}

double DuctSection::EquivalentDiameterOf(double a, double b) const
{
    return oval ? OvalEquivalentDiameter(a, b) : RectEquivalentDiameter(a, b);
}

void DuctSection::FromSides(double& outDiameter, double& outAspect) const
{
    outDiameter = EquivalentDiameterOf(width, depth);
    if (depth > DuctTolerance())
        outAspect = width / depth;
}

void DuctSection::FromDiameterAndAspect(double& outWidth, double& outDepth) const
{
    const double k = aspectRatio;
    const double tol = DuctTolerance();
    if (oval) {
        const double d = MathPi * MathPi * (2 * k + MathPi - 2);
        if (d <= tol)
            return;
        // Area and perimeter are those of a duct of depth 1 and width k. The equivalent diameter
        // scales with size, so the depth is the wanted diameter divided by the unit duct's. Depth
        // is taken as the minor side, so the formula holds for k of 1 or more.
        const double t = k + MathPi / 4 - 1;
        outDepth = diameter * std::pow(64 * t * t * t / d, -0.2);
    } else {
        const double d = MathPi * MathPi * (k + 1);
        if (d <= tol)
            return;
        outDepth = diameter * std::pow(32 * k * k * k / d, -0.2);
    }
    outWidth = outDepth * k;
}

void DuctSection::WidthFromDepthAndAspect(double& outDiameter, double& outWidth) const
{
    outWidth = aspectRatio * depth;
    outDiameter = EquivalentDiameterOf(outWidth, depth);
}

void DuctSection::DepthFromWidthAndAspect(double& outDiameter, double& depthInOut) const
{
    // Without a usable width or aspect the caller's depth stays, and the diameter is worked out
    // from it.
    if (width > DuctTolerance() && aspectRatio != 0)
        depthInOut = width / aspectRatio;
    outDiameter = EquivalentDiameterOf(width, depthInOut);
}

bool DuctSection::SolveSide(double known, bool forWidth, double& out, double* outAspect) const
{
    const double tol = DuctTolerance();
    if (known <= tol)
        return false;
    // Starts with the side that gives a rectangle the round duct's area. For diameter 0.5 and a
    // known side of 0.25 that is about 0.785, whose rectangular equivalent is about 0.473, an
    // error of -0.027.
    double x = diameter * diameter * MathPi / 4 / known;
    double errors[2] = {0, 0};
    double trials[2] = {0, 0};
    int32_t recorded = 0;
    for (int32_t pass = 0; pass < 100; ++pass) {
        const double e = EquivalentDiameterOf(x, known) - diameter;
        if (std::fabs(e) < tol) {
            out = x;
            if (outAspect) {
                if (forWidth)
                    *outAspect = x / known;
                else if (x > tol)
                    *outAspect = known / x;
            }
            return true;
        }
        // Keeps up to two trials with errors of opposite sign, so the solution lies between them.
        // A trial whose sign differs from the last recorded one pushes out the older; one of the
        // same sign replaces the last only when it is closer.
        if (recorded == 0 || (e < 0) != (errors[recorded - 1] < 0)) {
            if (recorded == 2) {
                errors[0] = errors[1];
                trials[0] = trials[1];
                recorded = 1;
            }
            errors[recorded] = e;
            trials[recorded] = x;
            ++recorded;
        } else if (std::fabs(e) < std::fabs(errors[recorded - 1])) {
            errors[recorded - 1] = e;
            trials[recorded - 1] = x;
        }
        if (recorded < 2) {
            // The equivalent diameter grows with the side, so the side is doubled or halved until
            // both signs have been seen.
            x = e < 0 ? x * 2 : x / 2;
        } else {
            const double span = errors[1] - errors[0];
            if (span == 0)
                return false;
            // Goes along a straight line between the two trials to where the error is zero: errors
            // of -0.027 at 0.785 and 0.141 at 1.571 give about 0.911.
            x = trials[0] - errors[0] * (trials[1] - trials[0]) / span;
        }
    }
    return false;
}

void DuctSection::SolveWidth(double& outWidth, double* outAspect) const
{
    SolveSide(depth, true, outWidth, outAspect);
}

void DuctSection::SolveDepth(double& outDepth, double* outAspect) const
{
    SolveSide(width, false, outDepth, outAspect);
}
