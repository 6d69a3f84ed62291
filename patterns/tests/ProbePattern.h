// ProbeStraight: a small test fitting with three length dims, one option
// and two rectangular ends, for the tests of the pattern base.
#ifndef VOK_PATTERNS_TESTS_PROBEPATTERN_H
#define VOK_PATTERNS_TESTS_PROBEPATTERN_H

#include "geometry/flat/Part.h"
#include "geometry/kernel/Point3D.h"
#include "patterns/base/Pattern.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "persist/StorableRegistry.h"

// A two-end straight: width, depth and length dims, one select option and
// two rectangular ends. Its class id lies outside every class table.
class ProbeStraight : public Pattern
{
public:
    static constexpr uint32_t ProbeClassId = 97000001;

    explicit ProbeStraight(int32_t n = 0)
    {
        if (n == 0)
            return;
        number = n;
        AddProbeDim(500, 301);
        AddProbeDim(300, 302);
        AddProbeDim(1200, 303);
        PatternOption* option = new PatternOption(-1, 2, 310, 0, 0);
        option->number = nextOptionNumber++;
        options.InsertAt(option, -1);
        AppendEnd(0, 1, 11);
        AppendEnd(0, 1, 12);
    }

    uint32_t ClassId() const override { return ProbeClassId; }
    int32_t GetCategory() override { return category; }
    double GetLength() override { return length; }
    double GetAngle() override { return angle; }
    int32_t GetLengthDim(double* value) override
    {
        if (value)
            *value = GetDim(2) ? GetDim(2)->value : 0;
        return lengthDim;
    }
    int32_t GetSplitterOption() override { return splitterOption; }
    void SetUpParameters() override { calls.AppendChar(u'P'); }
    void ApplyDimSettings() override { calls.AppendChar(u'A'); }
    void SetUpDimNames() override { calls.AppendChar(u'N'); }

    static Storable* Create() { return new ProbeStraight(0); }

    int32_t category = CategoryMask;
    double length = 0;
    double angle = 0;
    int32_t lengthDim = 2;
    int32_t splitterOption = -1;
    VokText calls;

private:
    void AddProbeDim(double value, int32_t caption)
    {
        PatternDim* dim = new PatternDim(-1, value, caption, PatternDim::UnitLength);
        dim->id = nextDimId++;
        dims.InsertAt(dim, -1);
    }
};

inline void RegisterProbe()
{
    Point3D::RegisterStoredClass();
    Part::RegisterStoredClass();
    RegisterPatternDimClasses();
    RegisterPatternOptionClasses();
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->FindById(ProbeStraight::ProbeClassId))
        RegisterStorableClass(registry, &ProbeStraight::Create, ProbeStraight::ProbeClassId,
                              u"ProbeStraight");
}

#endif
