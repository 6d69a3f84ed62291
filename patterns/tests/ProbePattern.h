// ProbeStraight: a small test fitting with three length dims, one option
// and two rectangular ends, for the tests of the pattern base.
#ifndef VOK_PATTERNS_TESTS_PROBEPATTERN_H
#define VOK_PATTERNS_TESTS_PROBEPATTERN_H

#include "geometry/flat/Part.h"
#include "geometry/kernel/Point3D.h"
#include "patterns/base/Pattern.h"
#include "patterns/base/PatternArgs.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/Pattern3D.h"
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
    // A closed box of width x depth along z for the length, with an end
    // marker on each end facing out.
    void Build3D(Pattern3D* model) override
    {
        const double w = GetDimValue(0) / 2, d = GetDimValue(1) / 2, l = GetDimValue(2);
        const Point3D a(-w, -d, 0), b(w, -d, 0), c(w, d, 0), e(-w, d, 0);
        const Point3D a1(-w, -d, l), b1(w, -d, l), c1(w, d, l), e1(-w, d, l);
        model->AddQuad(a, e, c, b, 15);
        model->AddQuad(a1, b1, c1, e1, 15);
        model->AddQuad(a, b, b1, a1, 15);
        model->AddQuad(b, c, c1, b1, 15);
        model->AddQuad(c, e, e1, c1, 15);
        model->AddQuad(e, a, a1, e1, 15);
        model->AddEndMarker(new CADEndInfo3D(0, Point3D(0, 0, 0), Point3D(0, 0, -1)));
        model->AddEndMarker(new CADEndInfo3D(1, Point3D(0, 0, l), Point3D(0, 0, 1)));
    }

    // One flat piece, width by length, drawn anticlockwise from the origin:
    // connector edge (end 1), seam edge, connector edge (end 2), plain edge,
    // and a round hole in the middle.
    void Develop() override
    {
        const double width = GetDim(0) ? GetDim(0)->value : 0;
        const double run = GetDim(2) ? GetDim(2)->value : 0;
        ResetParts(0, 1);
        SetPieceNameText(VokText(u"Body"));
        StartPart();
        StartIsland(2, 1);
        ConnectorEdgeArgs edge;
        edge.length = width;
        edge.end = 1;
        edge.allowance = connectorAllowance;
        DrawConnectorEdge(edge);
        UseSeam(1, 0, 1, 0);
        if (seamEntry >= 0) {
            // What UseSeam loads from an item seam record on that entry.
            seamIndex = seamEntry;
            seamNumber = 1;
            seamSide = 0;
            seamAllowanceOn = 1;
        }
        StartSeamSection(1, 0, -1);
        DrawLinePolar(run, 90);
        EndSection();
        edge.angle = 180;
        edge.end = 2;
        DrawConnectorEdge(edge);
        StartSection(1, 0);
        DrawLinePolar(run, 270);
        EndSection();
        EndIsland(1, 0, 0);
        MoveTo(width / 2, run / 2);
        AddRoundHole(holeRadius, 0, 0, 0, nullptr);
        EndPart(0, 0, 1, -1);
    }

    static Storable* Create() { return new ProbeStraight(0); }

    int32_t category = CategoryMask;
    double length = 0;
    double angle = 0;
    int32_t lengthDim = 2;
    int32_t splitterOption = -1;
    VokText calls;
    double connectorAllowance = 0;
    int32_t seamEntry = -1;
    double holeRadius = 25;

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
