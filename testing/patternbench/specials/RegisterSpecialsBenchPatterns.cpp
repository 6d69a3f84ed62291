// The special patterns on the bench: the hose and the placeholder have no
// flat parts; the placeholder's model is a symbol of lines and an assembly
// without sub-items has none.
#include "patterns/model/PatternClassTable.h"
#include "patterns/specials/EmptyPattern.h"
#include "patterns/specials/HosePipe.h"
#include "patterns/specials/SubAssemblyPattern.h"
#include "testing/patternbench/DevelopmentChecks.h"

namespace {

bool SpecialDevelopsNothing(Pattern&)
{
    return true;
}

} // namespace

void RegisterSpecialsBenchPatterns(PatternClassTable&)
{
    RegisterDevelopsNothing(EmptyPattern::ClassIdValue, &SpecialDevelopsNothing);
    RegisterModelWithoutFaces(EmptyPattern::ClassIdValue, &SpecialDevelopsNothing);
    RegisterDevelopsNothing(HosePipe::ClassIdValue, &SpecialDevelopsNothing);
    RegisterDevelopsNothing(SubAssemblyPattern::ClassIdValue, &SpecialDevelopsNothing);
    RegisterModelWithoutFaces(SubAssemblyPattern::ClassIdValue, &SpecialDevelopsNothing);
}
