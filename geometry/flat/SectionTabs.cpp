// Cutting a Section at path lengths, and into alternating gap and tab Sections.
#include "geometry/flat/Section.h"

#include <cmath>
#include <new>

#include "core/VokMath.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ReferencePointDef.h"

namespace {

// The clones of elements [from, to) of the source appended to the target.
void SectionTabsCloneRange(const Section& source, int32_t from, int32_t to, Section& target)
{
    // An end past the list just stops early. Empty slots and failed clones are passed over, so the
    // target may gain fewer than to - from elements.
    for (int32_t i = from; i < to && i < source.Count(); ++i)
        if (Def* e = source.ElementAt(i))
            if (Def* copy = e->Clone())
                target.InsertElement(copy, -1);
}

} // namespace

// Takes each path length off the distance until the rest falls inside an element, then appends the
// index of the first element behind the cut. Elements of 10 and 20 cut at 15 become 10, 5 and 15,
// and 2 is recorded.
bool Section::SplitAtLength(double distance, DynArray<int32_t>& splits)
{
    double d = distance;
    for (int32_t i = 0; i < elements.Count(); ++i) {
        Def* e = elements.At(i);
        if (!e)
            continue;
        const double l = e->PathLength();
        if (!(l > d)) {
            d -= l;
            continue;
        }
        Def* first = d > 0 ? e->PieceAtDistance(d, true) : nullptr;
        Def* second = e->PieceAtDistance(d, false);
        if (!first) {
            delete second;
            splits.InsertAt(i, -1);
        } else if (second) {
            // Elements behind the cut move up by one, so an index recorded earlier stays right
            // only if its cut lies nearer the start.
            elements.At(i) = second;
            elements.InsertAt(first, i);
            delete e;
            splits.InsertAt(i + 1, -1);
        } else {
            delete first;
            splits.InsertAt(i + 1, -1);
        }
        return true;
    }
    // A cut at the very end is recorded although the result is false, which is why
    // SplitIntoTabsAtPitch compares counts and ignores the result.
    if (std::fabs(d) < Def::LengthTolerance())
        splits.InsertAt(elements.Count(), -1);
    return false;
}

bool Section::SplitIntoTabs(double tabAllowance, double tabLength, int32_t count, double angle,
                            double startOffset, DynPtrArray<Section>& sections, int32_t& index,
                            bool spread)
{
    if (count <= 0)
        return false;
    const double length = GetCutLength();
    double pitch = length / count;
    // Spreading keeps startOffset free at both ends, or centres a single tab. With length 100,
    // tabs of 10, offset 5 and count 3, the pitch is (100 - 10 - 10) / 2 = 40, giving starts at 5,
    // 45 and 85.
    if (spread) {
        if (count == 1)
            startOffset = (length - tabLength) / 2;
        else
            pitch = (length - tabLength - 2 * startOffset) / (count - 1);
    }
    return SplitIntoTabsAtPitch(tabAllowance, tabLength, pitch, count, angle, startOffset,
                                sections, index);
}

bool Section::SplitIntoTabsAtPitch(double tabAllowance, double tabLength, double pitch,
                                   int32_t count, double angle, double startOffset,
                                   DynPtrArray<Section>& sections, int32_t& index)
{
    if (count <= 0 || index < 0 || index >= sections.Count() || sections.At(index) != this)
        return false;
    const double length = GetCutLength();
    // The allowance lengthens the tab at both ends according to the angle: a tab of 10 with
    // allowance 2 at 45 degrees takes up 14.
    const double widened = tabLength + 2 * GetEdgeAllowance(true, 0) * TanDeg(90 - angle);

    DynArray<int32_t> starts, ends;
    // A pitch of no length would never reach the end: one tab at most.
    for (double t = startOffset;
         t + widened <= length + Def::LengthTolerance() && starts.Count() < count; t += pitch) {
        const int32_t before = starts.Count();
        SplitAtLength(t, starts);
        SplitAtLength(t + widened, ends);
        // A start without a matching end is of no use, so both lists are cut back to the same
        // count before the loop stops.
        if (starts.Count() == before || ends.Count() != starts.Count()) {
            while (ends.Count() > starts.Count())
                ends.RemoveAt(ends.Count() - 1);
            while (starts.Count() > ends.Count())
                starts.RemoveAt(starts.Count() - 1);
            break;
        }
        if (!(pitch > 0))
            break;
    }

    int32_t p = index;
    int32_t i = 0;
    auto place = [&](Section* s) {
        sections.InsertAt(s, p + 1);
        ++p;
    };
    for (int32_t j = 0; j < starts.Count(); ++j) {
        const int32_t tabStart = starts.At(j);
        const int32_t tabEnd = ends.At(j);
        // A first tab at offset 0 has nothing in front of it, so no leading gap is made.
        if (j > 0 || startOffset > 0) {
            if (Section* gap = new (std::nothrow) Section(*this)) {
                SectionTabsCloneRange(*this, i, tabStart, *gap);
                place(gap);
            }
        }
        if (Section* tab = new (std::nothrow) Section(*this)) {
            if (Def* first = ElementAt(tabStart))
                tab->InsertElement(new (std::nothrow) ReferencePointDef(
                    first->StartPoint(), u"", ReferencePointDef::TypePairA, angle), -1);
            SectionTabsCloneRange(*this, tabStart, tabEnd, *tab);
            if (Def* last = tab->Count() > 0 ? tab->ElementAt(tab->Count() - 1) : nullptr)
                tab->InsertElement(new (std::nothrow) ReferencePointDef(
                    last->EndPoint(), u"", ReferencePointDef::TypePairB, angle), -1);
            // Index -1 overwrites existing allowances but adds none, so an empty list needs index
            // 0 to get its first entry.
            tab->SetAllowance(tabAllowance, tab->allowances.Count() > 0 ? -1 : 0);
            tab->allowanceOn = 1;
            place(tab);
        }
        i = tabEnd;
    }
    if (i < elements.Count()) {
        if (Section* rest = new (std::nothrow) Section(*this)) {
            SectionTabsCloneRange(*this, i, elements.Count(), *rest);
            place(rest);
        }
    }
    // The source kept its slot while the pieces were placed behind it. Removing it moves them down
    // by one: from index 2, three pieces end up at 2 to 4 and index becomes 4. Only locals are
    // used afterwards, since an owning list may have destroyed this object.
    sections.RemoveAt(index, sections.Owns());
    index = p - 1;
    return true;
}
