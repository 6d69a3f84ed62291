/*
 * Mirrors and turns an Island, appends elements to it and splits one of its Sections into several.
 * Both mirror directions go through MirrorAbout, which takes the leads off, mirrors the Sections
 * and stitch cuts, and puts the leads back last. Appended elements go into the first Section, with
 * AppendElementRange handing its clones to AppendElement one by one. MirrorAbout, AppendElement
 * and the split clear the box cache after the change, since cached boxes would still describe the
 * old shape.
 */
#include "geometry/flat/Island.h"

#include <cmath>
#include <new>

#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/ReferencePointDef.h"
#include "geometry/flat/StitchCutInfo.h"
#include "geometry/flat/StitchPos.h"

namespace {

// Swaps from both ends towards the middle; an odd count leaves the middle Section in place.
void ReverseSections(DynPtrArray<Section>& sections)
{
    Section** items = sections.Items();
    for (int32_t i = 0, j = sections.Count() - 1; i < j; ++i, --j) {
        Section* t = items[i];
        items[i] = items[j];
        items[j] = t;
    }
}

} // namespace

bool Island::MirrorAbout(const Point2D& p, bool vertical)
{
    if (sections.Count() == 0)
        return true;
    LeadsInfo kept;
    // The leads are kept aside while the geometry changes and set again only when Sections have
    // their final order and direction.
    kept.Copy(leads);
    SetLeads(LeadsInfo(), 0, nullptr);
    for (int32_t s = 0; s < sections.Count(); ++s) {
        if (Section* section = sections.Items()[s]) {
            if (vertical)
                section->MirrorX(p);
            else
                section->MirrorY(p);
        }
    }
    // Done before the stitches are rebuilt and the leads set, so both meet the Sections in their
    // new order.
    ReverseSections(sections);
    if (stitchCut) {
        if (vertical)
            stitchCut->MirrorStitchesX(p);
        else
            stitchCut->MirrorStitchesY(p);
        StitchPos* first = stitchCut->positions.Count() > 0 ? stitchCut->positions.Items()[0] : nullptr;
        if (first && first->bridge.Count() == 0)
            RebuildStitches();
    }
    ClearBoxCache(1);
    if (cutSide == Central && !IsClosed(1))
        Reverse(1);
    SetLeads(kept, 0, nullptr);
    ClearBoxCache(1);
    return true;
}

// The reversePoints flag flips on each call, so mirroring twice restores it; MirrorY leaves it
// alone.
bool Island::MirrorX(const Point2D& p)
{
    MirrorAbout(p, true);
    reversePoints = reversePoints ? 0 : 1;
    return true;
}

bool Island::MirrorY(const Point2D& p)
{
    return MirrorAbout(p, false);
}

void Island::RotateAboutCentre(double angle)
{
    Box2D b;
    GetBounds(b, ElementCursor::CutProfile);
    Rotate(b.Centre(), angle);
}

// With copy false the Island owns def once true is returned; on false it still belongs to the
// caller. The settings count only while the Island has no Section yet.
bool Island::AppendElement(Def* def, Section* settings, bool copy)
{
    if (!def)
        return false;
    if (sections.Count() == 0) {
        Section* first = settings ? new (std::nothrow) Section(*settings)
                                  : new (std::nothrow) Section(u"CT1", 0);
        if (!first)
            return false;
        InsertSection(first);
    }
    Section* first = sections.Items()[0];
    if (!first)
        return false;
    Def* added = copy ? def->Clone() : def;
    if (!added)
        return false;
    first->InsertElement(added);
    ClearBoxCache(1);
    return true;
}

void Island::AppendElementRange(ElementCursor& from, ElementCursor& to)
{
    // The element that "to" stands on ends the walk and is not copied. The step limit stops a walk
    // round a closed contour that never meets it.
    Def* last = to.Current();
    ElementCursor walk(from);
    // Copies first: the walk may run over this Island's own first Section.
    DynPtrArray<Def> copies(false);
    const int32_t limit = walk.TotalElements();
    for (int32_t n = 0; n <= limit; ++n) {
        Def* d = walk.Neighbour(1, ElementCursor::CutProfile);
        if (!d || d == last)
            break;
        if (Def* c = d->Clone())
            copies.InsertAt(c, -1);
    }
    for (int32_t i = 0; i < copies.Count(); ++i) {
        if (!AppendElement(copies.Items()[i], nullptr, false))
            delete copies.Items()[i];
    }
}

int32_t Island::SplitSectionByLevelLines(Section* s, double levelAllowance, double otherAllowance)
{
    int32_t k = -1;
    for (int32_t i = 0, j = sections.Count() - 1; i <= j && k < 0; ++i, --j) {
        if (sections.Items()[i] == s)
            k = i;
        else if (sections.Items()[j] == s)
            k = j;
    }
    if (!s || k < 0)
        return 0;
    sections.RemoveAt(k, false);
    const double tolerance = VokDatabase::Get()->setup.GetTolerance();
    Section* current = nullptr;
    int32_t lastLevel = -1;
    // Each run of elements of the same level becomes a Section: level line, arc, arc, level line
    // gives three, put in order from the old index k. A mark at the run's first start point opens
    // each one.
    for (int32_t e = 0; e < s->Count(); ++e) {
        Def* d = s->ElementAt(e);
        if (!d)
            continue;
        const int32_t level = (d->kind == Def::KindLine &&
                               std::fabs(d->StartPoint().Y() - d->EndPoint().Y()) <= tolerance) ? 1 : 0;
        if (level != lastLevel || !current) {
            Section* next = new (std::nothrow) Section(*s);
            if (!next)
                break;
            const double value = level ? levelAllowance : otherAllowance;
            const int32_t n = next->toolNames.Count() > 0 ? next->toolNames.Count() : 1;
            for (int32_t i = 0; i < n; ++i)
                next->SetAllowance(value, i);
            next->allowanceOn = 1;
            if (Def* mark = new (std::nothrow) ReferencePointDef(d->StartPoint(), u"", 8, 0))
                next->InsertElement(mark);
            sections.InsertAt(next, k++);
            current = next;
            lastLevel = level;
        }
        current->InsertElement(d);
        // The slot is emptied because the element now belongs to the new Section and must not go
        // with s.
        s->elements.Items()[e] = nullptr;
    }
    s->elements.Clear();
    delete s;
    ClearBoxCache(1);
    return 0;
}
