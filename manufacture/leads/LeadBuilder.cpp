/*
 * Builds the lead-in, lead-out and overcut at a start point of an island, or a corner treatment,
 * and can insert them as sections of their own. BuildLeads and BuildCorner both stand on the
 * cursor's element, copy the settings and derive the directions before they make geometry. The
 * three pieces belong to the builder until an insert hands them to sections. ApplyGaps works apart
 * from this state, on sections already inserted, and turns negative overcuts into shortened
 * contours.
 */
#include "manufacture/leads/LeadBuilder.h"

#include <cmath>
#include <new>

#include "core/DynArray.h"
#include "core/VokMath.h"
#include "database/VokDatabase.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/machines/ToolInfo.h"

namespace {

const double kLeadDegrees = MathPi / 180;

double Normal(double a)
{
    return NormaliseAngle(a);
}

Point2D Unit(double a)
{
    return Point2D(std::cos(a * kLeadDegrees), std::sin(a * kLeadDegrees));
}

LineDef* LeadLine(const Point2D& a, const Point2D& b)
{
    return new (std::nothrow) LineDef(a, b);
}

// The ends are angles seen from the centre, not directions of travel; sums such as t + 270 are
// normalised here.
Def* LeadArc(const Point2D& centre, double r, double from, double to, bool clockwise)
{
    return new (std::nothrow) ArcDef(centre.X(), centre.Y(), r, Normal(from), Normal(to),
                                     clockwise ? 1 : 0);
}

// The piece from the start to distance d (toPoint) or from d to the end.
Def* PieceOf(Def* element, double d, bool toPoint)
{
    if (!element)
        return nullptr;
    return element->PieceAtDistance(d, toPoint);
}

void MoveAndTurn(Def* element, const Point2D& offset, const Point2D& pivot, double angle)
{
    if (!element)
        return;
    element->Move(offset);
    if (angle != 0)
        element->Rotate(pivot, angle);
    element->boundsValid = 0;
}

// The points where the element meets the island's contour elements; arc
// leads are tested as their two chords.
void CrossingsOf(Def* lead, Island& island, DynArray<Point2D>& out)
{
    if (!lead)
        return;
    DynPtrArray<Def> probes(true);
    if (lead->kind == Def::KindArc) {
        const Point2D a = lead->StartPoint(), m = lead->MidPoint(), b = lead->EndPoint();
        probes.InsertAt(LeadLine(a, m), -1);
        probes.InsertAt(LeadLine(m, b), -1);
    } else {
        probes.InsertAt(lead->Clone(), -1);
    }
    ElementCursor walk(ElementCursor::CutProfile, &island, 0);
    if (!walk.IsValid())
        return;
    do {
        Def* element = walk.Current();
        for (int32_t i = 0; i < probes.Count(); ++i) {
            Def* probe = probes.Items()[i];
            if (!probe)
                continue;
            Point2D first, second;
            const int32_t hits = probe->Intersect(*element, &first, &second, true);
            if (hits >= 1)
                out.InsertAt(first, -1);
            if (hits >= 2)
                out.InsertAt(second, -1);
        }
    } while (!walk.Next());
}

// The shortest of length and half the distance from at to every crossing
// that does not lie on at.
double ShortenedLength(double length, const Point2D& at, DynArray<Point2D>& crossings, double tol)
{
    double result = length;
    for (int32_t i = 0; i < crossings.Count(); ++i) {
        const double d = crossings.At(i).DistanceTo(at);
        // The lead touches the contour at its own contact point; counting that hit would shrink
        // the lead to nothing.
        if (d <= tol)
            continue;
        // Half the distance keeps the far end off the contour: length 10 with a crossing 6 away
        // gives 3.
        if (d / 2 < result)
            result = d / 2;
    }
    return result;
}

} // namespace

LeadBuilder::LeadBuilder(ToolInfo* tool)
    : inCursor(0, nullptr, 0), outCursor(0, nullptr, 0), outElement(nullptr), inElement(nullptr),
      turnAngle(0), backAngle(0), outAngle(0), inAngle(0), tool(tool), leadIn(nullptr),
      leadOut(nullptr), overcutPiece(nullptr), built(0), reversed(0)
{
}

LeadBuilder::LeadBuilder(const LeadsInfo& settings, ToolInfo* tool) : LeadBuilder(tool)
{
    leads.Copy(settings);
}

LeadBuilder::~LeadBuilder()
{
    ClearGeometry();
}

void LeadBuilder::ClearGeometry()
{
    delete leadIn;
    delete leadOut;
    delete overcutPiece;
    leadIn = leadOut = overcutPiece = nullptr;
}

// Puts outCursor on the element the cut starts with and inCursor on the one before it, where a
// closed contour comes back.
bool LeadBuilder::StandOn(ElementCursor& cursor)
{
    outCursor = cursor;
    if (!outCursor.island || !outCursor.IsValid())
        return false;
    outElement = outCursor.Current();
    inCursor = outCursor;
    inCursor.Prev();
    inElement = inCursor.Current();
    return outElement && inElement;
}

// turnAngle runs counterclockwise from outAngle to backAngle, the way back along the incoming
// element. Coming in at 0 and going out at 90 gives backAngle 180 and turnAngle 90; a straight
// passage gives 180. An open island has no corner here and starts from 0.
void LeadBuilder::ComputeDirections()
{
    outAngle = Normal(outElement->StartDirection());
    inAngle = Normal(inElement->EndDirection());
    backAngle = Normal(inAngle + 180);
    Island* island = outCursor.island;
    turnAngle = island && island->IsClosed(0) ? Normal(backAngle - outAngle) : 0;
    // Measures the same corner from its other side: 90 becomes -270, and half of that points the
    // opposite way, which moves the leads across the contour.
    if (reversed)
        turnAngle -= 360;
}

void LeadBuilder::AdjustKinds()
{
    Island* island = outCursor.island;
    if (island && island->IsClosed(0)) {
        // On a straight passage at direction 0, two leads of kind 1 would both lie at 90 degrees,
        // one on the other. With no overcut to part them, the lead-out becomes kind 3 and leaves
        // at 60.
        if (leads.leadInKind == 1 && leads.leadOutKind == 1 &&
            leads.EffectiveOvercut(true, nullptr, island) == 0) {
            leads.leadOutKind = 3;
            return;
        }
        // From 175 degrees up, the passage is nearly straight or opens wide on the lead side, and
        // the kinds stay. In tighter corners kinds 2, 4 and 5 become the slanted line of kind 3.
        if (std::fabs(turnAngle) >= 175)
            return;
        auto toAngled = [](int32_t& kind) {
            if (kind == 2 || kind == 4 || kind == 5)
                kind = 3;
        };
        toAngled(leads.leadInKind);
        toAngled(leads.leadOutKind);
        return;
    }
    // On an open island a lead of positive length becomes the tangent line of kind 2. Kind 0 and
    // the special length ValueHalfIsland are left as set.
    const double in = leads.EffectiveLeadIn(true, tool, nullptr);
    if (in > 0 && in != LeadsInfo::ValueHalfIsland && leads.leadInKind != 0 && leads.leadInKind != 2)
        leads.leadInKind = 2;
    const double out = leads.EffectiveLeadOut(true, nullptr, nullptr);
    if (out > 0 && out != LeadsInfo::ValueHalfIsland && leads.leadOutKind != 0 &&
        leads.leadOutKind != 2)
        leads.leadOutKind = 2;
    leads.overcut = 0;
}

// The lengths are parameters so that ShortenCrossingLeads can build again with smaller ones. Leads
// of kinds 1 to 5 meet the contour at p coming in and at q going out; on a closed contour these
// are the same place.
void LeadBuilder::BuildGeometry(bool withOvercut, double inLength, double outLength)
{
    ClearGeometry();
    const Point2D p = outElement->StartPoint();
    const Point2D q = inElement->EndPoint();
    const double k = turnAngle;
    const bool rev = reversed != 0;
    const double li = inLength;
    if (li > 0 && leads.leadInKind != 0) {
        const double r = li / 2;
        // The bisector of the corner on the lead side: outAngle 90 with turnAngle 90 gives 135,
        // and with -270 it gives the opposite direction.
        const double t = Normal(outAngle + k / 2);
        switch (leads.leadInKind) {
        case 1: leadIn = LeadLine(p + Unit(t).Times(li), p); break;
        case 2: leadIn = LeadLine(p + Unit(outAngle + 180).Times(li), p); break;
        case 3: leadIn = LeadLine(p + Unit(outAngle + 2 * k / 3).Times(li), p); break;
        // A half circle of radius li / 2: angle t is the far end, li away from p, and t + 180 is p
        // itself.
        case 4: leadIn = LeadArc(p + Unit(t).Times(r), r, t, t + 180, rev); break;
        case 5: leadIn = LeadArc(p + Unit(t).Times(r), r, rev ? t + 270 : t + 90, t + 180, rev); break;
        case 6: leadIn = PieceOf(inElement, inElement->Length() - li, false); break;
        default:
            // Only the first custom element is cloned, to mark that a lead exists; Insert deletes
            // it and places the whole custom section instead.
            if (leads.leadInKind >= LeadsInfo::CustomKind && leads.customLeadIn &&
                leads.customLeadIn->Count() > 0 && leads.customLeadIn->ElementAt(0))
                leadIn = leads.customLeadIn->ElementAt(0)->Clone();
            break;
        }
    }
    const double lo = outLength;
    if (lo > 0 && leads.leadOutKind != 0) {
        const double r = lo / 2;
        const double t = outAngle + k / 2;
        switch (leads.leadOutKind) {
        case 1: leadOut = LeadLine(q, q + Unit(Normal(backAngle + 180 + k / 2)).Times(lo)); break;
        case 2: leadOut = LeadLine(q, q + Unit(backAngle + 180).Times(lo)); break;
        case 3: leadOut = LeadLine(q, q + Unit(Normal(outAngle + k / 3)).Times(lo)); break;
        case 4: leadOut = LeadArc(q + Unit(t).Times(r), r, t + 180, t, rev); break;
        case 5: leadOut = LeadArc(q + Unit(t).Times(r), r, t + 180, rev ? t + 90 : t + 270, rev); break;
        case 6: leadOut = PieceOf(outElement, lo, true); break;
        default:
            if (leads.leadOutKind >= LeadsInfo::CustomKind && leads.customLeadOut &&
                leads.customLeadOut->Count() > 0 && leads.customLeadOut->ElementAt(0))
                leadOut = leads.customLeadOut->ElementAt(0)->Clone();
            break;
        }
    }
    if (!withOvercut)
        return;
    const double g = leads.EffectiveOvercut(true, tool, outCursor.island);
    if (g == 0)
        return;
    if (g > 0) {
        overcutPiece = PieceOf(outElement, g, true);
    } else {
        // A negative value is a gap. Its piece runs backwards from q, so -0.5 covers the last 0.5
        // of the incoming element. Reversing a clone leaves the contour itself untouched.
        Def* back = inElement->Clone();
        if (back) {
            back->Reverse();
            overcutPiece = PieceOf(back, -g, true);
            delete back;
        }
    }
    if (!overcutPiece || !leadOut)
        return;
    const Point2D from = overcutPiece->StartPoint();
    const Point2D to = overcutPiece->EndPoint();
    // The lead-out was built at the start point. It moves to the far end of the overcut and turns
    // by the bend along it, so it leaves a curved contour at the same angle; a straight piece
    // gives a turn of 0.
    const double turn = Normal(overcutPiece->EndDirection() - overcutPiece->StartDirection());
    MoveAndTurn(leadOut, to - from, to, turn);
}

// Measures each lead from its contact point: the end of the lead-in, the start of the lead-out.
// Custom leads keep their drawn size. If either length shrinks, the geometry is rebuilt once and
// not tested again.
void LeadBuilder::ShortenCrossingLeads()
{
    Island* island = outCursor.island;
    if (!island)
        return;
    const double tol = Def::LengthTolerance();
    double in = leads.EffectiveLeadIn(true, tool, island);
    double out = leads.EffectiveLeadOut(true, tool, island);
    bool changed = false;
    if (leadIn && leads.leadInKind < LeadsInfo::CustomKind) {
        DynArray<Point2D> points;
        CrossingsOf(leadIn, *island, points);
        const double shorter = ShortenedLength(in, leadIn->EndPoint(), points, tol);
        if (shorter < in) {
            in = shorter;
            changed = true;
        }
    }
    if (leadOut && leads.leadOutKind < LeadsInfo::CustomKind) {
        DynArray<Point2D> points;
        CrossingsOf(leadOut, *island, points);
        const double shorter = ShortenedLength(out, leadOut->StartPoint(), points, tol);
        if (shorter < out) {
            out = shorter;
            changed = true;
        }
    }
    if (changed)
        BuildGeometry(true, in, out);
}

// Takes over element even on failure, when it is deleted, so the caller must drop its own pointer
// after the call.
Section* LeadBuilder::NewSection(const Section& model, int32_t type, Def* element)
{
    Section* section = new (std::nothrow) Section(model);
    if (!section) {
        delete element;
        return nullptr;
    }
    section->type = type;
    if (element)
        section->InsertElement(element);
    return section;
}

Section* LeadBuilder::PlaceCustom(const Section* custom, int32_t type, bool atStart)
{
    if (!custom)
        return nullptr;
    Section* copy = Section::Clone(*custom);
    if (!copy || copy->Count() == 0) {
        delete copy;
        return nullptr;
    }
    Point2D s = copy->ElementAt(0)->StartPoint();
    // True for a lead-in of a normal cut and a lead-out of a reversed one.
    if (atStart != (reversed != 0))
        copy->MirrorX(s);
    if (reversed)
        copy->ReverseRange(0, copy->Count() - 1);
    // Reversing can put another element first, so the start point is read again.
    s = copy->ElementAt(0)->StartPoint();
    Point2D target = outElement->StartPoint();
    double angle = outAngle;
    if (!atStart) {
        if (overcutPiece) {
            target = overcutPiece->EndPoint();
            angle = overcutPiece->EndDirection();
        } else {
            target = inElement->EndPoint();
            angle = inAngle;
        }
        if (leads.EffectiveOvercut(true, tool, outCursor.island) < 0)
            angle += 180;
    }
    if (reversed)
        angle += 180;
    // The move brings the start onto target, which then serves as the pivot: a lead drawn along 0
    // degrees ends up along angle.
    copy->Move(target - s);
    for (int32_t i = 0; i < copy->Count(); ++i)
        if (Def* e = copy->ElementAt(i))
            e->Rotate(target, angle);
    copy->type = type;
    return copy;
}

// Starting at element 2 of section 0, the split leaves a head at 0 and a tail at 1, and the result
// is head 0, overcut 1, lead-out 2, lead-in 3, tail 4. Starting at element 0 of a lone section
// gives lead-in, contour, overcut, lead-out, with the cursor on section 1.
void LeadBuilder::Insert()
{
    Island* island = outCursor.island;
    int32_t outSection = outCursor.sectionIndex;
    int32_t inSection = inCursor.sectionIndex;
    Section* outModel = island->SectionAt(outSection);
    if (outCursor.elementIndex > 0) {
        // Out must start its Section.
        Section* tail = new (std::nothrow) Section(*outModel);
        if (!tail)
            return;
        tail->elements.MoveRange(outModel->elements, outCursor.elementIndex,
                                 outModel->Count() - outCursor.elementIndex, true);
        island->InsertSection(tail, outSection + 1);
        if (inSection > outSection)
            ++inSection;
        ++outSection;
        outModel = tail;
    }
    Section* inModel = island->SectionAt(inSection);
    Section* overcut = nullptr;
    if (overcutPiece && inModel) {
        overcut = NewSection(*inModel, Section::TypeOverburn, overcutPiece);
        // The piece has been handed over; a pointer kept here would let ClearGeometry delete it as
        // well.
        overcutPiece = nullptr;
    }
    Section* out = nullptr;
    if (leadOut && inModel) {
        if (leads.leadOutKind >= LeadsInfo::CustomKind) {
            out = PlaceCustom(leads.customLeadOut, Section::TypeLeadOut, false);
            if (out)
                Section::CopySettings(*inModel, *out, true);
            delete leadOut;
        } else {
            out = NewSection(*inModel, Section::TypeLeadOut, leadOut);
        }
        leadOut = nullptr;
        if (out)
            out->type = Section::TypeLeadOut;
    }
    Section* in = nullptr;
    if (leadIn && outModel) {
        if (leads.leadInKind >= LeadsInfo::CustomKind) {
            in = PlaceCustom(leads.customLeadIn, Section::TypeLeadIn, true);
            if (in)
                Section::CopySettings(*outModel, *in, true);
            delete leadIn;
        } else {
            in = NewSection(*outModel, Section::TypeLeadIn, leadIn);
        }
        leadIn = nullptr;
        if (in)
            in->type = Section::TypeLeadIn;
    }
    // outSection must follow its section when something is inserted ahead of it. With equal
    // indexes the overcut and lead-out land behind it, so it stays put.
    int32_t at = inSection + 1;
    if (overcut) {
        island->InsertSection(overcut, at++);
        if (inSection < outSection)
            ++outSection;
    }
    if (out) {
        island->InsertSection(out, at++);
        if (inSection < outSection)
            ++outSection;
    }
    if (in) {
        island->InsertSection(in, outSection);
        ++outSection;
    }
    outCursor.sectionIndex = outSection;
    outCursor.elementIndex = 0;
    island->ClearBoxCache(0);
}

// The order matters: reversed is read by ComputeDirections, turnAngle by AdjustKinds, and the
// adjusted kinds by BuildGeometry. keepKinds leaves out both the adjustment and the shortening. If
// StandOn fails, built stays 0 and cursor is unchanged.
void LeadBuilder::BuildLeads(ElementCursor& cursor, const LeadsInfo& settings, bool insert,
                             bool reversedCut, bool keepKinds, bool skipOvercut)
{
    built = 0;
    ClearGeometry();
    if (!StandOn(cursor))
        return;
    leads.Copy(settings);
    reversed = reversedCut ? 1 : 0;
    ComputeDirections();
    if (!keepKinds)
        AdjustKinds();
    Island* island = outCursor.island;
    BuildGeometry(!skipOvercut, leads.EffectiveLeadIn(true, tool, island),
                  leads.EffectiveLeadOut(true, tool, island));
    if (!keepKinds)
        ShortenCrossingLeads();
    built = leadIn || leadOut || overcutPiece ? 1 : 0;
    if (insert && built)
        Insert();
    cursor = outCursor;
}

// Reuses the three lead fields for the corner: leadOut continues the line of the incoming element,
// leadIn approaches along the line of the outgoing one, and overcutPiece joins them for kinds 2
// and 3. A corner that does not qualify leaves built at 0 and cursor unchanged.
void LeadBuilder::BuildCorner(ElementCursor& cursor, const LeadsInfo& settings, bool insert,
                              bool reversedCut)
{
    built = 0;
    ClearGeometry();
    if (settings.cornerKind == 0 || !(settings.cornerSize > 0) || !StandOn(cursor))
        return;
    leads.Copy(settings);
    reversed = reversedCut ? 1 : 0;
    ComputeDirections();
    Island* island = outCursor.island;
    // The angle on the lead side must exceed 180 by at least cornerAngle: a turnAngle of 270
    // leaves 90, so a cornerAngle up to 90 passes.
    if (!island->IsClosed(0) || !(leads.cornerAngle <= std::fabs(turnAngle) - 180))
        return;
    const double s = leads.cornerSize;
    // With inAngle 90 and outAngle 0, d is 90, e is 135 and f is 45. For kind 3 and size 4 the
    // tangent is 1 and run is 2: a loop of radius 2 starts 2 past the corner and ends 2 short of
    // the outgoing element.
    const double d = Normal(inAngle - outAngle);
    const double e = Normal(d / 2 + outAngle + 90);
    const double f = Normal(e - inAngle);
    double run = s;
    if (leads.cornerKind == 3) {
        const double t = std::tan(f * kLeadDegrees);
        // A tangent of 0 would make the run endless: no treatment then.
        if (!(std::fabs(t) > 1e-12))
            return;
        run = s / (2 * t);
        if (!std::isfinite(run) || !(std::fabs(run) > 0))
            return;
    }
    const Point2D q = inElement->EndPoint();
    const Point2D p = outElement->StartPoint();
    leadOut = LeadLine(q, q + Unit(inAngle).Times(run));
    leadIn = LeadLine(p + Unit(outAngle + 180).Times(run), p);
    if (leads.cornerKind == 2) {
        overcutPiece = LeadLine(leadOut->EndPoint(), leadIn->StartPoint());
    } else if (leads.cornerKind == 3) {
        overcutPiece = LeadArc(leadOut->EndPoint() + Unit(inAngle + 90).Times(s / 2), s / 2,
                               inAngle - 90, outAngle - 90, false);
    } else if (leads.cornerKind != 1) {
        ClearGeometry();
        return;
    }
    if (!leadOut || !leadIn || (leads.cornerKind != 1 && !overcutPiece)) {
        ClearGeometry();
        return;
    }
    built = 1;
    if (insert) {
        // In a section of another type nothing is inserted; the pieces stay with the builder and
        // built is still 1.
        Section* contour = island->SectionAt(outCursor.sectionIndex);
        if (contour && contour->type == Section::TypeContour) {
            int32_t at = outCursor.sectionIndex;
            if (outCursor.elementIndex > 0) {
                Section* tail = new (std::nothrow) Section(*contour);
                if (tail) {
                    tail->elements.MoveRange(contour->elements, outCursor.elementIndex,
                                             contour->Count() - outCursor.elementIndex, true);
                    island->InsertSection(tail, at + 1);
                    ++at;
                }
            }
            Section* corner = NewSection(*contour, Section::TypeCorner, leadOut);
            leadOut = nullptr;
            // Kind 1 has no joining piece, so its two lines go into separate corner sections with
            // a move between them. At element 2 of section 0 the order becomes head 0, corner 1,
            // move 2, corner 3, tail 4.
            if (leads.cornerKind == 1) {
                Section* move = NewSection(*contour, Section::TypeContour,
                                           LeadLine(corner->ElementAt(0)->EndPoint(),
                                                    leadIn->StartPoint()));
                if (move)
                    move->SetTool(u"NT0", 0);
                island->InsertSection(corner, at++);
                if (move)
                    island->InsertSection(move, at++);
                corner = NewSection(*contour, Section::TypeCorner, nullptr);
            } else {
                corner->InsertElement(overcutPiece);
                overcutPiece = nullptr;
            }
            if (corner) {
                corner->InsertElement(leadIn);
                leadIn = nullptr;
                island->InsertSection(corner, at++);
            }
            // at has passed the inserted sections and now names the outgoing contour.
            outCursor.sectionIndex = at;
            outCursor.elementIndex = 0;
            island->ClearBoxCache(0);
        }
    }
    cursor = outCursor;
}

// Carries out negative overcuts once the leads are inserted, and returns how many overburn
// sections were removed.
int32_t LeadBuilder::ApplyGaps(Island& island, MachineInfo* machine)
{
    int32_t made = 0;
    const double tol = Def::LengthTolerance();
    for (int32_t s = 0; s < island.Count(); ++s) {
        Section* section = island.SectionAt(s);
        if (!section || section->type != Section::TypeOverburn)
            continue;
        ToolInfo* used = nullptr;
        if (machine && section->toolNames.Count() > 0) {
            const int32_t index = machine->FindToolByCode(section->ToolName(0).CStr(), 0);
            used = index >= 0 ? machine->ToolAt(index) : nullptr;
        }
        const double g = island.leads.EffectiveOvercut(true, used, &island);
        if (!(g < 0))
            continue;
        // Looks back past other section types to the nearest contour. If there is none, the
        // overburn section is still removed and counted.
        int32_t k = s - 1;
        while (k >= 0 && island.SectionAt(k) && island.SectionAt(k)->type != Section::TypeContour)
            --k;
        Section* contour = k >= 0 ? island.SectionAt(k) : nullptr;
        if (contour && contour->Count() > 0) {
            const int32_t last = contour->Count() - 1;
            Def* element = contour->ElementAt(last);
            // g is negative here: length 10 with g -0.5 keeps 9.5. If less than the tolerance
            // would remain, the whole element goes, and the one before it keeps its length.
            const double keep = element->Length() + g;
            Def* piece = keep >= tol ? element->PieceAtDistance(keep, true) : nullptr;
            contour->elements.RemoveAt(last, true);
            if (piece)
                contour->InsertElement(piece);
        }
        island.sections.RemoveAt(s, true);
        // The next section has moved into this index.
        --s;
        ++made;
    }
    // Cleared only after the loop, which asks for the overcut at each overburn section; the gaps
    // now lie in the contours themselves.
    island.leads.overcut = 0;
    island.ClearBoxCache(0);
    return made;
}
