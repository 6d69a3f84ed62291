/*
 * Gives bounds-checked reading and exact comparison of cut-list lines, and turns a piece kind into
 * its interface text.
 */
#include "database/silencers/SilencerCutList.h"

#include "core/UiText.h"

bool SilencerCutLine::operator==(const SilencerCutLine& other) const
{
    return Kind == other.Kind && Value1 == other.Value1 && Value2 == other.Value2 &&
           Value3 == other.Value3 && Quantity == other.Quantity && PodName.EqualsExact(other.PodName);
}

SilencerCutLine SilencerCutList::Line(int32_t i) const
{
    if (i < 0 || i >= m_lines.Count())
        return SilencerCutLine();
    return m_lines.At(i);
}

const char16_t* GetPieceKindText(int32_t kind)
{
    // Indexed by SilencerPieceKind, so the order must follow the enum: CrossStrip, 8, picks the
    // last entry, 5566.
    static const int32_t texts[] = {4630, 4631, 4632, 4633, 4626, 4627, 1217, 3273, 5566};
    if (kind < 0 || kind >= static_cast<int32_t>(sizeof texts / sizeof texts[0]))
        return u"";
    return UiText(texts[kind]);
}
