// The element probes: test fittings that work through the pattern elements,
// bound through the same registration as a family of the program.
#include "app/TextHolder.h"
#include "patterns/model/PatternClassTable.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/elements/ProbeElements.h"

namespace {

// A class added here also needs its own BindClass call and an entry in the surface loop below; the
// three lists cover the same four classes.
const PatternClassRow kElementRows[] = {
    {u"ProbeRoundStraight", ProbeRoundStraight::ClassIdValue, "90101", "elements"},
    {u"ProbeOvalStraight", ProbeOvalStraight::ClassIdValue, "90102", "elements"},
    {u"ProbeSegmentBend", ProbeSegmentBend::ClassIdValue, "90103", "elements"},
    {u"ProbeBranchOnRound", ProbeBranchOnRound::ClassIdValue, "90104", "elements"},
};

// The downcast holds because this function is registered just for the four class ids below, whose
// classes derive from ProbeFitting; the virtual call then picks the formula of the fitting at
// hand.
double ElementProbeSurface(Pattern& pattern)
{
    return static_cast<ProbeFitting&>(pattern).SurfaceArea();
}

} // namespace

void RegisterElementsPatterns(PatternClassTable& table)
{
    // If the table turns the rows down, registration stops here: no class is bound and no surface
    // or caption is entered.
    if (!table.AddTestRows(kElementRows, int32_t(sizeof kElementRows / sizeof kElementRows[0])))
        return;
    table.BindClass<ProbeRoundStraight>();
    table.BindClass<ProbeOvalStraight>();
    table.BindClass<ProbeSegmentBend>();
    table.BindClass<ProbeBranchOnRound>();
    for (uint32_t id : {ProbeRoundStraight::ClassIdValue, ProbeOvalStraight::ClassIdValue,
                        ProbeSegmentBend::ClassIdValue, ProbeBranchOnRound::ClassIdValue})
        RegisterKnownSurface(id, &ElementProbeSurface);
    // Probe options carry a text id instead of a string, so the captions are entered under the ids
    // from the header.
    TextHolder* texts = TextHolder::Instance();
    texts->AddText(u"Hole count", ProbeHoleCountTextId);
    texts->AddText(u"Seam count", ProbeSeamCountTextId);
    texts->AddText(u"Panels", ProbePanelsTextId);
    texts->AddText(u"Gores", ProbeGoresTextId);
    texts->AddText(u"Pieces", ProbePiecesTextId);
    texts->AddText(u"Strips", ProbeStripsTextId);
}
