// Part queries and operations that walk every Island of the Part.
#include "geometry/flat/Part.h"

#include <new>

#include "database/ColourInfo.h"
#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/DrawAttrib.h"
#include "geometry/elements/ElementCursor.h"

namespace {

// Larger than a real distance is expected to be. NearestStart returns it when no Island qualifies,
// and Crosses takes it as a gap that must not widen the boxes.
const double PartIslandsNotFound = 2147483647.0;

// The cursor is valid only if it found an element that passes the CutProfile filter.
bool HasCutElement(Island* island)
{
    ElementCursor walk(ElementCursor::CutProfile, island, 0);
    return walk.IsValid();
}

} // namespace

void Part::ResetLeads()
{
    LeadsInfo none;
    for (int32_t i = 0; i < islands.Count(); ++i) {
        if (Island* island = islands.Items()[i])
            island->SetLeads(none, 0, nullptr);
    }
}

void Part::SetDrawAttrib(const DrawAttrib& attrib)
{
    for (int32_t i = 0; i < islands.Count(); ++i) {
        if (Island* island = islands.Items()[i])
            island->SetDrawAttrib(attrib);
    }
}

void Part::CheckDirections()
{
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* island = islands.Items()[i];
        if (!island || !island->IsActive())
            continue;
        if (island->IsKerfWrong())
            island->Reverse(0);
        // Worked out after a possible Reverse, so the mark fits the direction the Island now has.
        island->reversed = island->IsWrongDirection() ? 1 : 0;
    }
}

// Moves the Islands of the list into the Part and leaves the list empty. The returned count is the
// list's former length and includes its null slots.
int32_t Part::InsertIslands(DynPtrArray<Island>& list, bool atListIndex)
{
    const int32_t count = list.Count();
    for (int32_t i = 0; i < count; ++i) {
        Island* island = list.Items()[i];
        if (!island)
            continue;
        // The list index is used as the place only while it lies within the Part's present count;
        // otherwise -1 appends. With two Islands in the Part, the entry at index 1 goes to place 1
        // and an entry at index 5 could go to the end.
        InsertIsland(island, atListIndex && i <= islands.Count() ? i : -1);
    }
    // The Part owns them now.
    while (list.Count() > 0)
        list.RemoveAt(list.Count() - 1, false);
    return count;
}

// Moves out inactive Islands and also active ones that hold nothing but notches or no elements.
// Null slots vanish. The list receives the pointers, and the caller must keep or return them, as
// the ordering methods do. The returned count includes entries the list held before.
int32_t Part::TakeInactiveIslands(DynPtrArray<Island>& list)
{
    for (int32_t i = 0; i < islands.Count();) {
        Island* island = islands.Items()[i];
        if (island && island->IsActive() && island->HasElements(ElementCursor::SkipNotches)) {
            ++i;
            continue;
        }
        islands.RemoveAt(i, false);
        if (island)
            list.InsertAt(island, -1);
    }
    Invalidate(true, true, false);
    return list.Count();
}

// Gives each Section a colour looked up by the start of its first tool name. With remove set, the
// attributes are deleted instead and nothing else is done.
void Part::ApplyCutColours(bool remove)
{
    if (remove) {
        for (int32_t i = 0; i < islands.Count(); ++i) {
            Island* island = islands.Items()[i];
            for (int32_t s = 0; island && s < island->Count(); ++s) {
                Section* section = island->SectionAt(s);
                if (section) {
                    delete section->attrib;
                    section->attrib = nullptr;
                }
            }
        }
        return;
    }
    VokText cutCode;
    VokDatabase::Get()->GetCutTypeCode(cutCode, 0, 0);
    ColourInfo* table = VokDatabase::Get()->colours;
    ColourInfo* group = table ? table->GetGroup(VokText(u"TC")) : nullptr;
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* island = islands.Items()[i];
        if (!island)
            continue;
        const char16_t* suffix = island->cutSide == Island::Central
                                     ? u"_C"
                                     : (island->cutSide == Island::Inner ? u"_I" : u"_O");
        for (int32_t s = 0; s < island->Count(); ++s) {
            Section* section = island->SectionAt(s);
            if (!section)
                continue;
            // ToolName(0) is read next, so a Section without tool names first gets an empty one.
            if (section->toolNames.Count() == 0)
                section->toolNames.InsertAt(VokText(u""), -1);
            // The key is the first two characters of the name. The general cut code also gets a
            // suffix for the Island's side: if that code were CT, a CT5 Section would look up CT_I
            // on an inner Island and CT_O on an outer one.
            VokText key(section->ToolName(0));
            if (key.Length() > 2)
                key.KeepRange(1, 2);
            if (key.Equals(cutCode))
                key.AppendStr(suffix);
            DrawAttrib attrib;
            // Without the colour group the Section gets a default colour, so it still has an
            // attribute.
            attrib.colour = group ? group->GetColour(key.CStr()) : RGBColour();
            section->SetAttrib(attrib);
        }
    }
    // The group belongs to this method, unlike the colour table, which stays with the database.
    delete group;
}

bool Part::HasElements(int32_t filter)
{
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* island = islands.Items()[i];
        ElementCursor walk(uint32_t(filter), island, 0);
        if (island && walk.IsValid())
            return true;
    }
    return false;
}

int32_t Part::CountOuterIslands(Island** first)
{
    int32_t n = 0;
    // Cleared before the walk, so the caller reads null when there is no outer Island.
    if (first)
        *first = nullptr;
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* island = islands.Items()[i];
        if (!island || island->cutSide != Island::Outer)
            continue;
        if (first && !*first)
            *first = island;
        ++n;
    }
    return n;
}

// Here n counts from 0 over matching Sections through all Islands in order, not anew in each
// Island; n = 2 gives the third match in the Part. If there are fewer, both the result and the
// Island are null.
Section* Part::FindSection(int32_t joinKind, int32_t n, Island** island)
{
    int32_t seen = 0;
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* candidate = islands.Items()[i];
        for (int32_t s = 0; candidate && s < candidate->Count(); ++s) {
            Section* section = candidate->SectionAt(s);
            if (!section || section->joinKind != joinKind)
                continue;
            if (seen++ == n) {
                if (island)
                    *island = candidate;
                return section;
            }
        }
    }
    if (island)
        *island = nullptr;
    return nullptr;
}

Def* Part::FindElement(int32_t joinKind, int32_t defKind, int32_t n, Section** section,
                       Island** island)
{
    int32_t seen = 0;
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* candidate = islands.Items()[i];
        for (int32_t s = 0; candidate && s < candidate->Count(); ++s) {
            Section* sec = candidate->SectionAt(s);
            if (!sec || sec->joinKind != joinKind)
                continue;
            for (int32_t e = 0; e < sec->Count(); ++e) {
                Def* d = sec->ElementAt(e);
                // The order of the tests matters: seen goes up only for an element of the wanted
                // kind, because the earlier conditions end the test first.
                if (!d || d->kind != defKind || seen++ != n)
                    continue;
                if (section)
                    *section = sec;
                if (island)
                    *island = candidate;
                return d;
            }
        }
    }
    if (section)
        *section = nullptr;
    if (island)
        *island = nullptr;
    return nullptr;
}

double Part::GetLength(int32_t filter)
{
    double sum = 0;
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* island = islands.Items()[i];
        if (!island || !island->IsVisible() || island->IsDisplayOnly())
            continue;
        // An Island without a tool is left out unless it has elements of this filter.
        if (!island->HasElements(0x04AC) && island->HasNoTool())
            continue;
        ElementCursor walk(uint32_t(filter), island, 0);
        // The do loop reads the current element before it tests anything, so the cursor must be
        // valid on entry. Next returns true when the walk is complete.
        if (walk.IsValid()) {
            do {
                sum += walk.Current()->PathLength();
            } while (!walk.Next());
        }
    }
    return sum;
}

// Finds the active Island whose start is nearest to the point. With withEnds an open Island may
// also be entered from its end, and then it is reversed, so this search can change the Part.
// Without a hit the index is -1 and the distance is the constant for not found.
double Part::NearestStart(const Point2D& point, int32_t* islandIndex, bool withEnds)
{
    double best = PartIslandsNotFound;
    int32_t bestIndex = -1;
    bool atEnd = false;
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* island = islands.Items()[i];
        if (!island || !island->IsActive())
            continue;
        ElementCursor walk(ElementCursor::CutProfile, island, 0);
        if (!walk.IsValid())
            continue;
        const double toStart = point.DistanceTo(walk.Current()->StartPoint());
        // The strict comparison lets the earlier Island win when distances are equal.
        if (toStart < best) {
            best = toStart;
            bestIndex = i;
            atEnd = false;
        }
        // A closed Island is skipped here, as its end lies at its start.
        if (withEnds && !island->IsClosed(0)) {
            walk.ToLast();
            const double toEnd = point.DistanceTo(walk.Current()->EndPoint());
            if (toEnd < best) {
                best = toEnd;
                bestIndex = i;
                atEnd = true;
            }
        }
    }
    // Reversed only after all candidates were compared, so the losers keep their direction. If the
    // start is 30 away and the end 12, the result is 12 and the Island now starts at that end.
    if (atEnd && bestIndex >= 0)
        islands.Items()[bestIndex]->Reverse(1);
    if (islandIndex)
        *islandIndex = bestIndex;
    return best;
}

bool Part::ContainsPoint(const Point2D& point, bool withCopies)
{
    Box2D b;
    GetBounds(b, 0x0AEF);
    // The box is stretched over the stacked copies first: quantity 3 with spacing 200 adds 400 at
    // the top. Otherwise points in the upper copies would fail the quick test below.
    if (withCopies && quantity > 1)
        b.MaxY() += (quantity - 1) * spacing;
    if (!b.ContainsPoint(point, 0))
        return false;
    // One result for each of the four directions, shared by all Islands, so that RayProbe can
    // weigh each new element against what earlier ones left there. The answer is read only after
    // the last element.
    RayResult rays[4];
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* island = islands.Items()[i];
        if (!island || island->cutSide == Island::Central || !island->IsVisible() ||
            island->IsDisplayOnly() || !island->IsProcessed() || !HasCutElement(island))
            continue;
        ElementCursor walk(ElementCursor::CutProfile, island, 0);
        do {
            for (int32_t dir = 0; dir < 4; ++dir)
                RayProbe(walk.Current(), point, dir, rays[dir]);
        } while (!walk.Next());
    }
    for (const RayResult& r : rays) {
        if (r.element)
            return true;
    }
    // The point is moved down instead of the Part moving up. With spacing 200 a point at y = 450
    // is tested at 50 for the copy k = 2. Passing false stops the inner call from going through
    // the copies again.
    for (int32_t k = 1; withCopies && k < quantity; ++k) {
        if (ContainsPoint(Point2D(point.X(), point.Y() - k * spacing), false))
            return true;
    }
    return false;
}

bool Part::Crosses(Part& other, const Point2D& offset, double gap, bool skipCentral,
                   bool skipInner)
{
    Box2D mine, theirs;
    GetBounds(mine, 0x0AEF);
    other.GetBounds(theirs, 0x0AEF);
    // Both boxes grow by the gap, so a gap of 5 lets boxes up to 10 apart through. This is only a
    // coarse filter, and IntersectsIsland decides.
    if (gap != PartIslandsNotFound && gap > 0) {
        mine.Inflate(gap);
        theirs.Inflate(gap);
    }
    // Only the box of the other Part is shifted here. Its Islands stay where they are, which is
    // why the offset is passed on to IntersectsIsland.
    theirs.Min() += offset;
    theirs.Max() += offset;
    if (!mine.Overlaps(theirs))
        return false;
    for (int32_t i = 0; i < islands.Count(); ++i) {
        Island* a = islands.Items()[i];
        if (!a || !a->IsActive() || (skipCentral && a->cutSide == Island::Central) ||
            (skipInner && a->cutSide == Island::Inner))
            continue;
        for (int32_t j = 0; j < other.islands.Count(); ++j) {
            Island* b = other.islands.Items()[j];
            if (!b || (skipCentral && b->cutSide == Island::Central) ||
                (skipInner && b->cutSide == Island::Inner))
                continue;
            if (a->IntersectsIsland(*b, gap, nullptr, nullptr, &offset, nullptr, 0))
                return true;
        }
    }
    return false;
}
