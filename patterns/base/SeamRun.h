// SeamRun: draws a long edge of a developed piece so that its first and
// last stretches are plain cut and the middle is a seam Section.
#ifndef VOK_PATTERNS_BASE_SEAMRUN_H
#define VOK_PATTERNS_BASE_SEAMRUN_H

#include <cstdint>

class Def;
class Pattern;

class SeamRun
{
public:
    // lengthCode 0: no unseamed lengths; 1000000: each end's connector gives
    // its own; else both lengths are lengthCode.
    SeamRun(Pattern* owner, double lengthCode, int32_t endA, int32_t endB, int32_t value,
            int32_t side, int32_t startSelector, int32_t endSelector);

    // Starts a run over an edge of length total and opens its first Section.
    void Begin(double startUnseamed, double endUnseamed, double total);
    // The next line of the run, cut where the Section kind changes.
    void DrawBy(double dx, double dy);
    // A whole edge with tails; keepOrder 0 draws it from the end B side.
    // Uses only the lengths and tail flags, not the run.
    void DrawEdge(double dx, double dy, double startTail, double endTail, double tailAngle,
                  Def* notch, int32_t endSectionArgument, int32_t keepOrder);

    Pattern* owner;
    double startLength;
    double endLength;
    int32_t startTailPlain;
    int32_t endTailPlain;
    int32_t endA;
    int32_t endB;
    int32_t value;
    int32_t side;
    int32_t startSelector;
    int32_t endSelector;
    double remaining;
    int32_t phase;
    int32_t inSeam;
    int32_t split;
    double startLeft;
    double endLeft;

private:
    void SwapEnds();
    void OpenKind(bool seam);
    void SwitchKind(bool seam);
};

#endif
