// Pattern: the edge offset of connector edges, corner C-notches and tab
// cut-outs along the edges of splitter pieces.
#include "patterns/base/Pattern.h"

#include <cmath>
#include <new>

#include "database/CNotchInfo.h"
#include "database/SplitterInfo.h"
#include "database/VokDatabase.h"
#include "geometry/elements/CNotchDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"

namespace {

// Index of the Section in the Island's list, -1 when it is not there.
int32_t PatternTabsSectionIndex(Island* island, Section* section)
{
    // Both pointers are tested in the loop condition, so a null island or section falls through to
    // -1 without the list being read.
    for (int32_t i = 0; island && section && i < island->sections.Count(); ++i)
        if (island->sections.At(i) == section)
            return i;
    return -1;
}

} // namespace

// Hands back the previous offset, so a caller can change it for one edge and put the old value
// back afterwards.
double Pattern::SetEdgeOffset(double value)
{
    const double previous = edgeOffset;
    edgeOffset = value;
    return previous;
}

// Returns 0 when there is no database, no definition for the code, or no section after
// StartSection; the definition is looked up first, so an unknown code opens nothing.
int32_t Pattern::AddCornerNotch(int32_t code, int32_t orientation)
{
    VokDatabase* db = VokDatabase::Get();
    const CNotchInfo* definition = db ? db->notches.GetNotch(code, true) : nullptr;
    if (!definition)
        return 0;
    StartSection(1, 0);
    if (!currentSection)
        return 0;
    currentSection->joinKind = Section::JoinCNotch;
    if (CNotchDef* notch = new (std::nothrow) CNotchDef(orientation ? 1 : 0, definition, 0))
        currentSection->InsertElement(notch, -1);
    EndSection();
    return 1;
}

bool Pattern::CutTabProfile(Island* island, Section* section, const SplitterInfo* entry)
{
    int32_t index = PatternTabsSectionIndex(island, section);
    // The sizes are tested as !(x > 0) so that a NaN is refused along with zero and negative
    // values.
    if (index < 0 || !entry || !(entry->valueB > 0) || entry->valueD <= 0 ||
        !(entry->valueC > 0))
        return false;
    return section->SplitIntoTabs(entry->width1 / 2, entry->valueC, entry->valueD, entry->valueB,
                                  std::fmax(entry->endDistance, 0.0), island->sections, index,
                                  true);
}

bool Pattern::CutTabsAlongSection(Island* island, Section* section, double pitch, double length,
                                  double width, double startOffset)
{
    int32_t index = PatternTabsSectionIndex(island, section);
    if (index < 0 || !(pitch > 0) || !(length > 0) || !std::isfinite(startOffset))
        return false;
    // The room left once the first tab stands at startOffset. Cut length 100, offset 10 and tab
    // length 20 leave 70; at pitch 30 that is floor(2.33) + 1 = 3 tabs, starting at 10, 40 and 70.
    // Exactly 0 still gives one tab.
    const double room = section->GetCutLength() - startOffset - length;
    if (room < 0)
        return false;
    const double tabs = std::floor(room / pitch) + 1;
    // The limit is compared while the count is still a double, because a tiny pitch could give a
    // number too large for int32_t.
    const int32_t count = tabs > HoleCountLimit ? HoleCountLimit : int32_t(tabs);
    return section->SplitIntoTabsAtPitch(width, length, pitch, count, 90, startOffset,
                                         island->sections, index);
}
