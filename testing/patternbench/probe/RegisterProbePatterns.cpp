// The probe family: test fittings outside the class table that exercise the
// pattern base through the same registration as a family of the program.
#include "app/TextHolder.h"
#include "patterns/model/PatternClassTable.h"
#include "testing/patternbench/DevelopmentChecks.h"
#include "testing/patternbench/probe/ProbeBend.h"
#include "testing/patternbench/probe/ProbeDuct.h"
#include "testing/patternbench/probe/ProbeTee.h"

namespace {

const PatternClassRow kProbeRows[] = {
    {u"ProbeDuct", ProbeDuct::ClassIdValue, "90001", "probe"},
    {u"ProbeBend", ProbeBend::ClassIdValue, "90002", "probe"},
    {u"ProbeTee", ProbeTee::ClassIdValue, "90003", "probe"},
};

double ProbeSurface(Pattern& pattern)
{
    return static_cast<ProbeFitting&>(pattern).SurfaceArea();
}

} // namespace

void RegisterProbePatterns(PatternClassTable& table)
{
    if (!table.AddTestRows(kProbeRows, int32_t(sizeof kProbeRows / sizeof kProbeRows[0])))
        return;
    table.BindClass<ProbeDuct>();
    table.BindClass<ProbeBend>();
    table.BindClass<ProbeTee>();
    for (uint32_t id : {ProbeDuct::ClassIdValue, ProbeBend::ClassIdValue, ProbeTee::ClassIdValue})
        RegisterKnownSurface(id, &ProbeSurface);
    TextHolder::Instance()->AddText(u"Holes", ProbeHolesTextId);
    TextHolder::Instance()->AddText(u"Segments", ProbeSegmentsTextId);
}
