// CircStraightElement: the round straight body of a fitting, developed as
// one wrap (or several stock lengths), optionally tapered or with a flat
// side, with openings cut into it and split into panels at its seams.
#ifndef VOK_PATTERNS_ELEMENTS_CIRCSTRAIGHTELEMENT_H
#define VOK_PATTERNS_ELEMENTS_CIRCSTRAIGHTELEMENT_H

#include <cstdint>

#include "core/DynArray.h"
#include "patterns/elements/StraightElement.h"

class Part;

class CircStraightElement : public StraightElement
{
public:
    // A length of -1 asks for the stock length of the passer's connectors.
    CircStraightElement(Pattern* owner, double diameter, double length, double startExtension,
                        double endExtension, const DevelopPasser* passer);
    ~CircStraightElement() override;

    bool IsRound() override;
    void DevelopStraight(const DevelopPasser* passer, double value, int32_t a, int32_t b,
                         int32_t c, int32_t d) override;
    void BuildStraight3D() override;
    void CutHole(Island* island, double x, double lateralOffset, double angle) override;
    void SplitAtSeams() override;
    // The rotary pipe model of a developed part (null: nothing): square
    // ends carrying the passer's connectors, lengthened by their allowances.
    void BuildRotaryPipe(Part* part);

    void SetTaper(double difference) { taper = difference; }
    void SetPlainEnds(int32_t start, int32_t end);
    // A depth not above 0 stores 0.
    void SetFlatDepth(double flat);
    void SetFlatPosition(double angle) { flatPosition = angle; }
    // The angle in degrees that the flat side subtends at the centre.
    double GetFlatAngle() const;
    int32_t GetNSC();
    int32_t GetNSCForDiameter();

    DynArray<double> seamAngles;   // the first is the development's seam
    double diameter;
    double taper;
    double startEdgeAllowance;
    double flatDepth;
    double flatPosition;
    int32_t plainStart;
    int32_t plainEnd;
    int32_t wholeLength;

private:
    void DevelopWrap();
    void DevelopFlatSided();
    // The damper hole row of the item's damper on the end, if any.
    void AddEndDamperHoles(int32_t end, double edgeAngle, double edgeLength, int32_t side,
                           double offset);
};

#endif
