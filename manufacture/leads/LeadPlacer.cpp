/*
 * Builds straight lead-in, lead-out and overburn lines at a cursor and inserts each into the
 * island as a Section of its own. The settings are copied at construction, while the cursor is the
 * caller's and is moved. PlaceAtToolChange first splits the Section so that the cursor's element
 * starts one, then computes all lines from the neighbouring elements, and only then inserts them,
 * because the Section indexes it noted hold until the first insertion.
 */
#include "manufacture/leads/LeadPlacer.h"

#include <new>

#include "core/Point2D.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"

namespace {

// Takes over the element: it goes into the new Section, or is deleted when the Section can't be
// allocated.
Section* LeadSection(const Section& model, int32_t type, Def* element)
{
    Section* section = new (std::nothrow) Section(model);
    if (!section) {
        delete element;
        return nullptr;
    }
    section->type = type;
    section->InsertElement(element);
    return section;
}

LineDef* Line(const Point2D& a, const Point2D& b)
{
    return new (std::nothrow) LineDef(a.X(), a.Y(), b.X(), b.Y(), 0);
}

// The direction halfway between two normals; the first when they cancel.
double Bisector(double first, double second)
{
    // Adding unit vectors copes with the wrap at 360 degrees: 350 and 10 give 0, where a plain
    // average would give 180.
    const Point2D sum = Point2D(0, 0).PolarOffset(1, first) + Point2D(0, 0).PolarOffset(1, second);
    if (sum.Length() < 1e-9)
        return first;
    return sum.Direction();
}

} // namespace

LeadPlacer::LeadPlacer(ElementCursor& at, const LeadsInfo& info, bool wrong, ToolInfo* t,
                       bool, bool)
    : cursor(at), wrongDirection(wrong), tool(t)
{
    used.Copy(info);
}

bool LeadPlacer::PlaceAtToolChange()
{
    Island* island = cursor.island;
    if (!island || !cursor.IsValid())
        return false;
    // the element must start its Section
    int32_t s = cursor.sectionIndex;
    Section* section = island->SectionAt(s);
    // With five elements in Section 1 and the cursor on element 2, elements 2 to 4 move to a new
    // Section 2 and the cursor becomes (2, 0). The split stays even if no lead is made.
    if (cursor.elementIndex > 0) {
        Section* tail = new (std::nothrow) Section(*section);
        if (!tail)
            return false;
        tail->elements.MoveRange(section->elements, cursor.elementIndex,
                                 section->Count() - cursor.elementIndex, true);
        island->InsertSection(tail, s + 1);
        ++s;
        section = tail;
        cursor.sectionIndex = s;
        cursor.elementIndex = 0;
    }
    Def* element = cursor.Current();
    ElementCursor before(cursor);
    const bool atStart = before.Prev();
    Def* previous = before.Current();
    const int32_t ds = before.sectionIndex;
    const Section* previousSection = island->SectionAt(ds);
    const double turn = wrongDirection ? -90 : 90;

    // Kind 0 switches a side off whatever its length; other kinds count only through their length,
    // since the lead is a straight line.
    const double inLength = used.leadInKind ? used.GetLeadInLength(0, tool, island) : 0;
    const double outLength = used.leadOutKind ? used.GetLeadOutLength(0, tool, island) : 0;
    const double overLength = atStart ? used.GetOverburnLength(0, tool, island) : 0;

    // at a corner the leads leave along the bisector of the two normals
    double inDirection = element->StartDirection() + turn;
    if (previous && previous != element &&
        previous->EndPoint().DistanceTo(element->StartPoint()) <= Def::CoarseLengthTolerance())
        inDirection = Bisector(inDirection, previous->EndDirection() + turn);

    Section* leadIn = nullptr;
    if (inLength > 0) {
        const Point2D p = element->StartPoint();
        const Point2D from = p.PolarOffset(inLength, inDirection);
        leadIn = LeadSection(*section, Section::TypeLeadIn, Line(from, p));
    }
    Section* overburn = nullptr;
    Point2D outFrom = previous ? previous->EndPoint() : element->StartPoint();
    double outDirection = inDirection;
    if (overLength > 0 && previous) {
        // The lead-out moves to the end of the overburn piece, square to it; without a piece it
        // starts where the previous element ends.
        Def* piece = element->PieceAtDistance(overLength, true);
        if (piece) {
            outFrom = piece->EndPoint();
            outDirection = piece->EndDirection() + turn;
            overburn = LeadSection(*section, Section::TypeOverburn, piece);
        }
    }
    Section* leadOut = nullptr;
    if (outLength > 0 && previousSection) {
        const Point2D to = outFrom.PolarOffset(outLength, outDirection);
        leadOut = LeadSection(*previousSection, Section::TypeLeadOut, Line(outFrom, to));
    }

    int32_t at = ds + 1;
    // Insertions behind ds come first because they don't shift s. With Sections 0 to 2 and the
    // cursor in 0, overburn goes to 3, lead-out to 4, lead-in to 0, and the cursor's Section
    // becomes 1.
    if (atStart) {
        // after the contour's last element, then before its first
        if (overburn)
            island->InsertSection(overburn, at++);
        if (leadOut)
            island->InsertSection(leadOut, at++);
        if (leadIn) {
            island->InsertSection(leadIn, s);
            ++s;
        }
    } else {
        // In mid-contour the leads go between the two elements: with s at 2, lead-out takes 2,
        // lead-in 3, and the cursor's Section becomes 4.
        at = s;
        if (overburn)
            island->InsertSection(overburn, at++);
        if (leadOut)
            island->InsertSection(leadOut, at++);
        if (leadIn)
            island->InsertSection(leadIn, at++);
        s = at;
    }
    cursor.sectionIndex = s;
    cursor.elementIndex = 0;
    return leadIn || leadOut || overburn;
}

bool LeadPlacer::PlaceCorner()
{
    return false;
}
