/*
 * Searches for the duct size that best meets the limits set for one design section. Load copies
 * the section, its constraints and its flow state into parallel arrays of values in current and SI
 * units, and Propagate derives the other variables from one that changed, using the FlowCalc and
 * the duct shape. Solve varies one limited variable at a time, scores the result with Penalty and
 * keeps improvements. Store has to be called afterwards to write the result to the section. A
 * database must be present throughout, since units and tolerance come from it.
 */
#include "design/SectionSizer.h"

#include <cmath>

#include "database/SetupInfo.h"
#include "database/VokDatabase.h"
#include "design/DesignObj.h"
#include "design/LineSection.h"
#include "persist/DebugLog.h"

namespace {

constexpr int32_t kCurrent = FlowCalc::CurrentUnit;
// Score of a trial that was not made, so large that a real score wins the comparison.
constexpr double kNoTarget = 2147483647.0;

// Indexed by variable; gives the kind number under which the constraints' GetRange knows the same
// quantity.
const int32_t kVariableKinds[SectionSizer::VariableCount] = {8, 7, 6, 3, 2, 4, 5, 1};

bool SizerMetric()
{
    return VokDatabase::Get()->setup.IsMetric();
}

double SizerTolerance()
{
    return VokDatabase::Get()->setup.GetTolerance();
}

// True for a set range narrower than tol, which in effect pins the variable to one value.
bool Degenerate(const REALRange& range, double tol)
{
    return range.IsSet() && range.Span() < tol;
}

// A limit of a range can itself be Unset; being a double, it is compared with a margin.
bool NearUnset(double value)
{
    return std::fabs(value - REALRange::Unset) < 1e-5;
}

} // namespace

// The quotient is cut to whole steps, plus one when up is set: 237 by 50 gives 200, or 250 with
// up. Without up, a value below one step becomes 0. A step near zero turns rounding off.
double RoundToStep(double value, double step, int32_t up)
{
    if (std::fabs(step) < SizerTolerance())
        return value;
    double n = std::trunc(value / step);
    if (up)
        n += 1;
    if (n <= 0)
        return 0;
    return n * step;
}

SectionSizer::SectionSizer(int32_t sectionIndex, FlowCalc* flow, DesignObj* design,
                           double metricStep, double imperialStep, int32_t roundUp)
    : m_flow(flow), m_design(design), m_metricStep(metricStep), m_imperialStep(imperialStep),
      m_roundUp(roundUp), m_sectionIndex(sectionIndex)
{
    for (int32_t i = 0; i < VariableCount; ++i) {
        m_values[i] = 0;
        m_siValues[i] = 0;
        m_kinds[i] = kVariableKinds[i];
        m_lower[i] = 0;
        m_upper[i] = 0;
    }
    SetUnitFactors();
}

SectionSizer::~SectionSizer() = default;

// A scratch FlowCalc is given 1 in current units, and what its setters return serves as the factor
// to SI, so m_flow is not disturbed. Aspect ratio and flow have factor 1, which makes their SI
// values equal to the plain ones.
void SectionSizer::SetUnitFactors()
{
    FlowCalc scratch(0.15, 1.2, 1.5e-5, 0);
    m_factors[SizingVelocity] = scratch.SetVelocity(1, kCurrent);
    m_factors[SizingPressureGradient] = scratch.SetPressureGradient(1, kCurrent);
    const double length = scratch.SetDiameter(1, kCurrent);
    m_factors[SizingPressureDrop] = length != 0 ? m_factors[SizingPressureGradient] / length : 0;
    m_factors[SizingDepth] = length;
    m_factors[SizingWidth] = length;
    m_factors[SizingAspectRatio] = 1;
    m_factors[SizingFlow] = 1;
    m_factors[SizingDiameter] = length;
}

void SectionSizer::Load()
{
    if (!m_design || m_sectionIndex < 0)
        return;
    m_section = m_design->GetSection(m_sectionIndex);
    if (!m_section)
        return;
    const double tol = SizerTolerance();
    // HasNoFlow reads m_section, so this has to come after GetSection.
    const bool noFlow = HasNoFlow() != 0;
    const DesignConstraints* own = m_design->GetSectionConstraints(m_sectionIndex);
    const int32_t shape = m_section->GetShape();
    const bool round = shape == LineSection::ShapeRound;
    if (own) {
        // The edits below work on the sizer's own copy; the design's constraints stay as they are.
        m_constraints.Assign(*own);
        REALRange aspect = m_constraints.aspectRange;
        if (round) {
            // A round section drops pinned width and depth limits but keeps wider ones; other
            // shapes drop a pinned diameter instead.
            if (Degenerate(m_constraints.widthRange, tol))
                m_constraints.widthRange.SetUnset();
            if (Degenerate(m_constraints.depthRange, tol))
                m_constraints.depthRange.SetUnset();
            aspect.SetUnset();
        } else {
            if (Degenerate(m_constraints.diameterRange, tol))
                m_constraints.diameterRange.SetUnset();
            if (!aspect.IsSet())
                aspect.SetDefault(m_design->defaultAspectRatio);
            // Aspect limits are held within 0.2 to 5: a range of 0.1 to 8 becomes 0.2 to 5, and an
            // unset side takes the bound.
            if (NearUnset(aspect.GetMin()) || aspect.GetMin() < 0.2)
                aspect.SetMin(0.2);
            if (NearUnset(aspect.GetMax()) || aspect.GetMax() > 5)
                aspect.SetMax(5);
        }
        m_constraints.aspectRange = aspect;
        // Without flow these three are not worked out below, so their limits would be judged
        // against numbers that do not belong to the section.
        if (noFlow) {
            m_constraints.velocityRange.SetUnset();
            m_constraints.pressureDropRange.SetUnset();
            m_constraints.pressureGradientRange.SetUnset();
        }
    }

    double width;
    double depth;
    double diameter = 0;
    double aspectRatio = 0;
    if (round) {
        diameter = m_section->GetDiameter(0xF0000);
        width = depth = diameter;
        m_shape = DuctSection(diameter, diameter, diameter, 0);
        m_shape.oval = 0;
        aspectRatio = diameter > tol ? 1 : 0;
    } else {
        width = m_section->GetWidth(0xF0000);
        depth = m_section->GetDepth(0xF0000);
        m_shape = DuctSection(0, width, depth, 0);
        m_shape.oval = shape == LineSection::ShapeFlatOval ? 1 : 0;
        m_shape.FromSides(diameter, aspectRatio);
    }
    m_shape.diameter = diameter;
    m_shape.aspectRatio = aspectRatio;
    // Has to be set before the pressure drop below, which is the gradient times this length.
    m_length = m_section->Length() * m_factors[SizingDiameter];
    SetValue(SizingWidth, width);
    SetValue(SizingDepth, depth);
    SetValue(SizingDiameter, diameter);
    SetValue(SizingFlow, m_section->Flow);
    SetValue(SizingAspectRatio, aspectRatio);
    if (!noFlow && m_flow) {
        // The calculation gets the size of the flow only; SizingFlow keeps the sign.
        m_flow->SetFlow(std::fabs(m_section->Flow), kCurrent);
        m_flow->SetDiameter(diameter, kCurrent);
        m_flow->SolveFromFlowAndDiameter();
        const double gradient = m_flow->GetPressureGradient(kCurrent);
        SetValue(SizingPressureGradient, gradient);
        SetValue(SizingPressureDrop, gradient * m_length);
        SetValue(SizingVelocity, m_flow->GetVelocity(kCurrent));
    }
    const bool metric = SizerMetric();
    // Outer bounds, indexed by variable, that Penalty passes on to the ranges. They do not clamp
    // the values themselves.
    static const double lower[VariableCount] = {0, 0, 0, 0, 0, 0.2, 0, 0};
    static const double upperMetric[VariableCount] = {10000, 1000000, 10000, 10000,
                                                      10000, 5, 2147483647.0, 10000};
    static const double upperImperial[VariableCount] = {10000, 1000000, 10000, 400,
                                                        400, 5, 2147483647.0, 400};
    for (int32_t i = 0; i < VariableCount; ++i) {
        m_kinds[i] = kVariableKinds[i];
        m_lower[i] = lower[i];
        m_upper[i] = metric ? upperMetric[i] : upperImperial[i];
    }
}

// Writes both arrays so that they stay in step. Variables that depend on this one follow only
// through Propagate.
void SectionSizer::SetValue(int32_t variable, double value)
{
    if (variable < 0 || variable >= VariableCount)
        return;
    m_values[variable] = value;
    m_siValues[variable] = value * m_factors[variable];
}

double SectionSizer::GetValue(int32_t variable) const
{
    return variable >= 0 && variable < VariableCount ? m_values[variable] : 0;
}

double SectionSizer::GetFactor(int32_t variable) const
{
    return variable >= 0 && variable < VariableCount ? m_factors[variable] : 0;
}

// The inverse of SetValue: with a factor of 0.001, 0.25 in SI is stored as 250. A factor near zero
// gives 0 instead of a division.
void SectionSizer::SetSIValue(int32_t variable, double value)
{
    if (variable < 0 || variable >= VariableCount)
        return;
    m_siValues[variable] = value;
    const double factor = m_factors[variable];
    m_values[variable] = std::fabs(factor) <= 1e-7 ? 0 : value / factor;
}

int32_t SectionSizer::KindOf(int32_t variable) const
{
    return variable >= 0 && variable < VariableCount ? m_kinds[variable] : 0;
}

REALRange SectionSizer::RangeOf(int32_t variable) const
{
    return m_constraints.GetRange(KindOf(variable));
}

// Solves from the flow and one more known quantity. Velocity wins over gradient, and with neither
// flag the diameter is used. The results stay in m_flow for the caller to read.
void SectionSizer::SolveFromFlowCalc(bool fromVelocity, bool fromGradient)
{
    if (!m_flow)
        return;
    m_flow->SetFlow(std::fabs(m_values[SizingFlow]), kCurrent);
    if (fromVelocity) {
        m_flow->SetVelocity(m_values[SizingVelocity], kCurrent);
        m_flow->SolveFromFlowAndVelocity();
    } else if (fromGradient) {
        m_flow->SetPressureGradient(m_values[SizingPressureGradient], kCurrent);
        m_flow->SizeDiameterForFlow();
    } else {
        m_flow->SetDiameter(m_values[SizingDiameter], kCurrent);
        m_flow->SolveFromFlowAndDiameter();
    }
}

// Fills m_shape only. Width and depth reach the value arrays through CommonTail, which has to
// follow.
void SectionSizer::ShapeFromDiameter()
{
    m_shape.aspectRatio = m_values[SizingAspectRatio];
    m_shape.diameter = m_values[SizingDiameter];
    double width = m_values[SizingWidth];
    double depth = m_values[SizingDepth];
    m_shape.FromDiameterAndAspect(width, depth);
    m_shape.width = width;
    m_shape.depth = depth;
}

// Works the aspect ratio out again from the rounded sides: with a step of 50 and rounding up, 412
// by 247 becomes 450 by 250 and the ratio 1.8. A depth near zero gives a huge ratio instead of a
// division.
void SectionSizer::CommonTail()
{
    const double width = RoundSize(m_shape.width);
    const double depth = RoundSize(m_shape.depth);
    const double aspect = std::fabs(depth) < 1e-5 ? 2147483647.0 : width / depth;
    SetValue(SizingWidth, width);
    SetValue(SizingDepth, depth);
    SetValue(SizingAspectRatio, aspect);
}

// The caller stores the changed variable first; the others are then derived from it and the flow.
// Pressure drop, depth and width end in a second call with gradient or diameter, whose cases do
// not call again, so the recursion is one level deep.
void SectionSizer::Propagate(uint32_t variable)
{
    switch (variable) {
    case SizingVelocity:
    case SizingPressureGradient: {
        const bool fromVelocity = variable == SizingVelocity;
        SolveFromFlowCalc(fromVelocity, !fromVelocity);
        if (m_flow) {
            if (fromVelocity)
                SetValue(SizingPressureGradient, m_flow->GetPressureGradient(kCurrent));
            else
                SetValue(SizingVelocity, m_flow->GetVelocity(kCurrent));
            SetValue(SizingDiameter, m_flow->GetDiameter(kCurrent));
        }
        SetValue(SizingPressureDrop, m_length * m_values[SizingPressureGradient]);
        // The sides come from the exact diameter. Snapping follows and does not feed back into
        // velocity or gradient here.
        ShapeFromDiameter();
        SetValue(SizingDiameter, SnapDiameter(m_values[SizingDiameter]));
        CommonTail();
        break;
    }
    case SizingPressureDrop:
        // A drop of 30 over a length of 10 is a gradient of 3. A section without length has no
        // gradient to derive, so nothing changes.
        if (std::fabs(m_length) > 1e-6) {
            SetValue(SizingPressureGradient, m_values[SizingPressureDrop] / m_length);
            Propagate(SizingPressureGradient);
        }
        break;
    case SizingDepth:
    case SizingWidth: {
        SetValue(int32_t(variable), RoundSize(m_values[variable]));
        m_shape.width = m_values[SizingWidth];
        m_shape.depth = m_values[SizingDepth];
        double diameter = 0;
        double aspect = 0;
        m_shape.FromSides(diameter, aspect);
        if (!(m_shape.depth > SizerTolerance()))
            aspect = 0;
        // Aspect ratio and diameter must both be stored before the call below, which derives the
        // sides from them again.
        SetValue(SizingAspectRatio, aspect);
        SetValue(SizingDiameter, diameter);
        Propagate(SizingDiameter);
        break;
    }
    case SizingAspectRatio:
        // The diameter is held, so velocity and pressure values stay as they are.
        ShapeFromDiameter();
        CommonTail();
        break;
    // The flow is given by the section and is not sized, so nothing follows from it.
    case SizingFlow:
        break;
    case SizingDiameter:
        // Snapped before solving, so that velocity and gradient belong to the diameter that is
        // stored.
        SetValue(SizingDiameter, SnapDiameter(m_values[SizingDiameter]));
        SolveFromFlowCalc(false, false);
        if (m_flow) {
            SetValue(SizingVelocity, m_flow->GetVelocity(kCurrent));
            SetValue(SizingPressureGradient, m_flow->GetPressureGradient(kCurrent));
        }
        SetValue(SizingPressureDrop, m_values[SizingPressureGradient] * m_length);
        ShapeFromDiameter();
        CommonTail();
        break;
    default:
        break;
    }
}

// Returns the size untouched while Solve has rounding switched off for its trials.
double SectionSizer::RoundSize(double size) const
{
    if (!m_roundingOn)
        return size;
    return RoundToStep(size, SizerMetric() ? m_metricStep : m_imperialStep, m_roundUp);
}

// Only round sections snap. The design's standard diameters come first, and plain step rounding
// serves when the lookup finds none.
double SectionSizer::SnapDiameter(double diameter) const
{
    if (!m_roundingOn || !m_section || m_section->GetShape() != LineSection::ShapeRound)
        return diameter;
    double standard = 0;
    if (m_design && m_design->GetStandardDiameter(
                        m_design->StandardDiameterIndex(diameter, m_roundUp), standard))
        return standard;
    return RoundSize(diameter);
}

// Aspect ratio, pressure drop and flow are not written back.
void SectionSizer::Store()
{
    if (!m_section)
        return;
    m_section->Velocity = m_values[SizingVelocity];
    m_section->LossRate = m_values[SizingPressureGradient];
    m_section->SetDepth(m_values[SizingDepth], 0xF0000);
    m_section->SetWidth(m_values[SizingWidth], 0xF0000);
    m_section->SetDiameter(m_values[SizingDiameter], 0xF0000);
}

// With a tolerance of 0.001, a flow below 0.00001 counts as none.
int32_t SectionSizer::HasNoFlow() const
{
    return m_section && std::fabs(m_section->Flow) < SizerTolerance() / 100 ? 1 : 0;
}

// Saves one complete set on two parallel stacks. m_shape and m_flow are not saved; Propagate sets
// up what it needs of them from the values.
void SectionSizer::PushValues()
{
    for (int32_t i = 0; i < VariableCount; ++i) {
        m_valueStack.InsertAt(m_values[i], -1);
        m_siStack.InsertAt(m_siValues[i], -1);
    }
}

// Takes one set back, last variable first, because PushValues stored them in ascending order.
void SectionSizer::PopValues()
{
    for (int32_t i = VariableCount - 1; i >= 0; --i) {
        if (m_valueStack.Count() == 0 || m_siStack.Count() == 0)
            return;
        m_values[i] = m_valueStack.At(m_valueStack.Count() - 1);
        m_siValues[i] = m_siStack.At(m_siStack.Count() - 1);
        m_valueStack.RemoveAt(m_valueStack.Count() - 1);
        m_siStack.RemoveAt(m_siStack.Count() - 1);
    }
}

void SectionSizer::ClearSavedValues()
{
    m_valueStack.RemoveAll();
    m_siStack.RemoveAll();
}

// Variables without a range are passed over, so a section with no limits gives 1.
int32_t SectionSizer::AllLimitsMet() const
{
    for (int32_t i = 0; i < VariableCount; ++i) {
        const REALRange range = RangeOf(i);
        if (range.IsSet() && !range.Allows(m_values[i]))
            return 0;
    }
    return 1;
}

void SectionSizer::Dump() const
{
    VokText text(u"\n");
    for (int32_t i = 0; i < VariableCount; ++i)
        text.AppendFormat(u"\n %2i %f", i, m_values[i]);
    DebugLog::Instance()->Printf(u"%s", text.CStr());
}

// The mean over the variables that have a range, so the number of limits does not change the
// scale: 1.0 and 1.4 give 1.2. With no range set it gives 1, the score Solve aims for.
double SectionSizer::Penalty(int32_t mode) const
{
    double sum = 0;
    int32_t count = 0;
    for (int32_t i = 0; i < VariableCount; ++i) {
        const REALRange range = RangeOf(i);
        if (!range.IsSet())
            continue;
        sum += range.Penalty(m_values[i], mode == 1, m_lower[i], m_upper[i]);
        ++count;
    }
    return count > 0 ? sum / count : 1;
}

void SectionSizer::Solve()
{
    Load();
    if (!m_section)
        return;
    // Mode 1 is used when the loaded values already meet their limits; from round 50 on the mode
    // is 0 in either case.
    int32_t mode = AllLimitsMet();
    double best = Penalty(mode);
    // Entry r / 10 serves round r: the demand loosens from 1e-5 to 0.1 over rounds 0 to 49 and
    // then returns to 1e-5.
    static const double tolerances[10] = {1e-5, 1e-4, 1e-3, 0.01, 0.1,
                                          1e-5, 1e-5, 1e-5, 1e-5, 1e-5};
    bool converged = false;
    for (int32_t r = 0; r < 100 && !converged; ++r) {
        int32_t tolIndex = r / 10;
        if (r == 50) {
            mode = 0;
            tolIndex = 0;
        }
        const double tol = tolerances[tolIndex];
        for (int32_t j = VariableCount - 1; j >= 0 && !converged; --j) {
            const REALRange range = RangeOf(j);
            if (!range.IsSet())
                continue;
            const double o = m_values[j];
            PushValues();
            const bool useDefault = mode == 1;
            const double t = range.Penalty(o, useDefault, 0, 100000);
            double step;
            // The further the variable's own penalty lies above 1, the larger the step: penalty
            // 1.2 and span 200 give 0.2 * 0.5 * 200 = 20. Otherwise it is a hundredth of the
            // value, 3 for 300.
            if (t > tol + 1) {
                step = (t - 1) * 0.5 * range.Span();
                if (step < 1e-4)
                    step = 1e-4;
            } else {
                step = 0.01 * o;
            }
            // With rounding on, a small step could be rounded away and neighbouring trials would
            // score alike.
            m_roundingOn = 0;
            double objectiveUp = kNoTarget;
            const double up = o + step;
            // A value outside the range is still tried if its own penalty is below t, so a
            // variable that starts outside can work its way back in.
            if (range.Allows(up) || t > range.Penalty(up, useDefault, 0, 100000)) {
                SetValue(j, up);
                Propagate(uint32_t(j));
                objectiveUp = Penalty(mode);
            }
            double objectiveDown = kNoTarget;
            const double down = o - step;
            if (range.Allows(down) || t > range.Penalty(down, useDefault, 0, 100000)) {
                SetValue(j, down);
                Propagate(uint32_t(j));
                objectiveDown = Penalty(mode);
            }
            double q;
            double kept;
            // Neither direction beats the best score. q at kNoTarget makes the acceptance test
            // below fail, so kept is not used.
            if (!(best > objectiveDown) && !(best > objectiveUp)) {
                kept = 0;
                q = kNoTarget;
            } else {
                double direction;
                double start;
                if (objectiveUp < objectiveDown) {
                    start = up;
                    direction = 1;
                    q = objectiveUp;
                } else {
                    start = down;
                    direction = -1;
                    q = objectiveDown;
                }
                kept = start;
                double s = start;
                // Up to nine more trials go the better way. Success multiplies the step by 1 + k *
                // k, so a step of 3 is 6 after k = 1 and 30 after k = 2. Failure returns to the
                // best value and cuts the step to a tenth.
                for (int32_t k = 1; k <= 9; ++k) {
                    s += direction * step;
                    if (range.Allows(s) || t > range.Penalty(s, useDefault, 0, 100000)) {
                        SetValue(j, s);
                        Propagate(uint32_t(j));
                        const double w = Penalty(mode);
                        if (w < q) {
                            q = w;
                            kept = s;
                            step *= 1 + double(k) * double(k);
                        } else {
                            s = kept;
                            step /= 10;
                        }
                    } else {
                        // A step past the range is replaced by a trial at the limit itself.
                        s = range.Clamp(s);
                        SetValue(j, s);
                        Propagate(uint32_t(j));
                        const double w = Penalty(mode);
                        if (w < q) {
                            q = w;
                            kept = s;
                        }
                        step /= 10;
                    }
                }
            }
            // The trial values are thrown away and only kept and q survive. The pop must precede
            // the test below, which compares kept with the starting value in m_values[j].
            m_roundingOn = 1;
            PopValues();
            if (q + 1e-5 <= best && std::fabs(kept - m_values[j]) >= 1e-6) {
                // Saved again, because the pop above used up the first set.
                PushValues();
                SetValue(j, kept);
                // kept was found without rounding, so it is worked through again with rounding on.
                // It stays only if neither the total score nor this variable's own penalty got
                // worse.
                Propagate(uint32_t(j));
                const double e = range.Penalty(kept, useDefault, 0, 100000);
                const double now = Penalty(mode);
                if (now <= best && e <= t)
                    best = now;
                else
                    PopValues();
            }
            // An accepted change leaves its saved set on the stacks; clearing keeps them from
            // growing.
            ClearSavedValues();
            converged = std::fabs(best - 1) < tol;
        }
    }
}
