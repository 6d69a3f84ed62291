// FlowCalc: steady flow of one fluid through a round duct or pipe:
// diameter, flow, velocity and friction loss per length, solved from any two
// of them. DuctSection: a rectangular or flat-oval duct and its equivalent
// round diameter. Both hold SI values; the accessors convert units.
#ifndef VOK_JOB_ITEMPROPS_FLOWCALC_H
#define VOK_JOB_ITEMPROPS_FLOWCALC_H

#include <cstdint>

class ItemStruct;
class MaterialDef;
class ServiceType;

class FlowCalc
{
public:
    static constexpr int32_t MethodDarcyWeisbach = 0;
    static constexpr int32_t MethodHazenWilliams = 1;
    // Unit code for "the current unit of the quantity".
    static constexpr int32_t CurrentUnit = 0xf0000;

    FlowCalc(double roughnessMm, double density, double viscosity, int32_t tag);

    void SetMethod(int32_t method) { m_method = method == MethodHazenWilliams ? 1 : 0; }
    int32_t GetMethod() const { return m_method; }
    double UpdateReynolds();

    double GetDiameter(int32_t unit) const;
    double GetFlow(int32_t unit) const;
    double GetPressureGradient(int32_t unit) const;
    double GetVelocity(int32_t unit) const;
    double GetRoughness(int32_t unit) const;
    double SetDiameter(double value, int32_t unit);
    double SetFlow(double value, int32_t unit);
    double SetPressureGradient(double value, int32_t unit);
    double SetVelocity(double value, int32_t unit);
    double SetDensity(double value, int32_t unit);
    double SetViscosity(double value, int32_t unit);
    double GetDensity() const { return m_density; }
    double GetVelocitySI() const { return m_velocity; }

    void SetMaterial(const MaterialDef& material);
    // The fluid of the services' custom type (0 means 1) and the material of
    // the index (a default roughness of 0.15 mm and coefficient 120 without one).
    bool SetUp(int32_t fluidTypeId, int32_t materialIndex, int32_t method);
    bool SetUpForItem(ItemStruct* item, const ServiceType* service);

    // The Darcy friction factor of the relative roughness and Reynolds number.
    double FrictionFactor();
    void SolveFromFlowAndDiameter();
    void SolveFromVelocityAndDiameter();
    void SolveFromFlowAndVelocity();
    // The diameter that meets the stored pressure gradient at the stored flow.
    void SizeDiameterForFlow();
    // The same at the stored velocity.
    void SizeDiameterForVelocity();
    // The velocity that meets the stored pressure gradient at the stored diameter.
    void FindVelocityForDiameter();
    // The pressure a height of the fluid makes against fluid type 1.
    double GetStaticPressure(double height, int32_t heightUnit, int32_t pressureUnit) const;

private:
    double Gradient();

    double m_relativeRoughness = 0;
    double m_reynolds = 0;
    double m_frictionFactor = 0;
    double m_gravity = 9.80616;
    int32_t m_tag = 0;
    int32_t m_method = 0;
    double m_diameter = 0;
    double m_flow = 0;
    double m_pressureGradient = 0;
    double m_velocity = 0;
    double m_roughness = 0;
    double m_density = 0;
    double m_viscosity = 0;
    double m_hazenWilliams = 120.0;
};

class DuctSection
{
public:
    DuctSection(double equivalentDiameter, double width, double depth, double aspectRatio)
        : diameter(equivalentDiameter), width(width), depth(depth), aspectRatio(aspectRatio)
    {
    }

    void FromSides(double& outDiameter, double& outAspect) const;
    void FromDiameterAndAspect(double& outWidth, double& outDepth) const;
    void WidthFromDepthAndAspect(double& outDiameter, double& outWidth) const;
    void DepthFromWidthAndAspect(double& outDiameter, double& depthInOut) const;
    // The width that gives the diameter with the depth; untouched when the
    // depth is not above the tolerance or no pass meets it.
    void SolveWidth(double& outWidth, double* outAspect = nullptr) const;
    void SolveDepth(double& outDepth, double* outAspect = nullptr) const;
    double EquivalentDiameterOf(double a, double b) const;

    double diameter;
    double width;
    double depth;
    double aspectRatio;
    int32_t oval = 0;

private:
    bool SolveSide(double known, bool forWidth, double& out, double* outAspect) const;
};

double RectEquivalentDiameter(double a, double b);
double OvalEquivalentDiameter(double a, double b);

#endif
