// SectionSizer: the working model in which one section of a design is sized:
// its eight sizing variables follow each other through the flow and duct
// shape physics, with rounding to steps and standard diameters, and a small
// search moves them into the section's constraint ranges.
#ifndef VOK_DESIGN_SECTIONSIZER_H
#define VOK_DESIGN_SECTIONSIZER_H

#include <cstdint>

#include "core/DynArray.h"
#include "design/DesignConstraints.h"
#include "job/itemprops/FlowCalc.h"

class DesignObj;
class LineSection;

// The sizing variables.
enum SizingVariable : int32_t {
    SizingVelocity = 0, SizingPressureGradient = 1, SizingPressureDrop = 2, SizingDepth = 3,
    SizingWidth = 4, SizingAspectRatio = 5, SizingFlow = 6, SizingDiameter = 7
};

// Truncates value / step (plus one step when up) to a multiple of step; a
// step below the length tolerance leaves the value.
double RoundToStep(double value, double step, int32_t up);

class SectionSizer
{
public:
    static constexpr int32_t VariableCount = 8;

    SectionSizer(int32_t sectionIndex, FlowCalc* flow, DesignObj* design, double metricStep,
                 double imperialStep, int32_t roundUp);
    SectionSizer(const SectionSizer&) = delete;
    SectionSizer& operator=(const SectionSizer&) = delete;
    ~SectionSizer();

    void SetUnitFactors();
    void Load();
    void SetValue(int32_t variable, double value);
    double GetValue(int32_t variable) const;
    double GetFactor(int32_t variable) const;
    void SetSIValue(int32_t variable, double value);
    void Propagate(uint32_t variable);
    double RoundSize(double size) const;
    double SnapDiameter(double diameter) const;
    void Store();
    int32_t HasNoFlow() const;
    void PushValues();
    void PopValues();
    void ClearSavedValues();
    int32_t AllLimitsMet() const;
    void Dump() const;

    // The mean deviation of the variables whose range is set.
    double Penalty(int32_t mode) const;
    // Loads the section and searches for the variables that meet its ranges.
    void Solve();

    // The working range of a variable's kind.
    REALRange RangeOf(int32_t variable) const;
    int32_t KindOf(int32_t variable) const;
    const DesignConstraints& Constraints() const { return m_constraints; }
    LineSection* Section() const { return m_section; }
    void SetRounding(int32_t on) { m_roundingOn = on; }

private:
    void SolveFromFlowCalc(bool fromVelocity, bool fromGradient);
    void ShapeFromDiameter();
    void CommonTail();

    LineSection* m_section = nullptr;
    DuctSection m_shape{0, 0, 0, 0};
    FlowCalc* m_flow;
    double m_values[VariableCount];
    double m_siValues[VariableCount];
    double m_factors[VariableCount];
    DesignObj* m_design;
    DesignConstraints m_constraints;
    double m_length = 0;
    double m_metricStep;
    double m_imperialStep;
    int32_t m_roundUp;
    int32_t m_kinds[VariableCount];
    int32_t m_sectionIndex;
    double m_lower[VariableCount];
    double m_upper[VariableCount];
    DynArray<double> m_valueStack;
    DynArray<double> m_siStack;
    int32_t m_roundingOn = 0;
};

#endif
