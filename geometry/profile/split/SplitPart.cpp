/*
 * Runs the division of a flat Part along a cutter and keeps the resulting pieces by side. One of
 * the SetSource calls first clones Part and cutter, so the caller's objects stay as they are;
 * Split then cuts the working copy, closes and assembles the requested sides and sets done. The
 * counts and piece getters depend on done and yield -1 or null before that. The open and closed
 * lists of the two sides carry the work from step to step, and derived classes can replace
 * CutIsland and CloseSide. A Section's split role, kept in spareValue1, tells ApplySplitGauge
 * which edges to change.
 */
#include "geometry/profile/split/SplitPart.h"

#include <new>

#include "database/VokDatabase.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"

namespace {

// Islands a split leaves alone: inactive ones, ones without a path element,
// and "NT0" ones that hold nothing but texts.
void SetAsideIslands(Part& part, DynPtrArray<Island>& list)
{
    part.TakeInactiveIslands(list);
    for (int32_t i = 0; i < part.islands.Count();) {
        Island* island = part.islands.Items()[i];
        // An NT0 Island stays a candidate until its walk meets an element that is not a text, so
        // one line among its texts keeps it in the Part. If the walk finds nothing at all, the
        // Island is set aside too.
        bool onlyTexts = island->HasToolNT0();
        ElementCursor walk(SplitPart::FilterPath, island);
        while (onlyTexts && walk.IsValid()) {
            onlyTexts = walk.Current()->kind == Def::KindText;
            if (walk.Next())
                break;
        }
        if (!onlyTexts) {
            ++i;
            continue;
        }
        // Taken out without deletion because the list now carries the pointer. The index stays
        // put, since the next Island has moved into this place.
        part.islands.RemoveAt(i, false);
        list.InsertAt(island, -1);
    }
}

void RestoreIslands(Part& part, DynPtrArray<Island>& list)
{
    part.InsertIslands(list, false);
}

} // namespace

// ---- split role of a Section ---------------------------------------------------------------

void SetSplitRole(Section& section, int32_t role)
{
    section.spareValue1 = role;
}

int32_t GetSplitRole(const Section& section)
{
    return int32_t(section.spareValue1);
}

// Sections with another role are passed over. The result reports a real difference, so a second
// call with the same value returns 0.
int32_t ApplySplitGauge(Island& island, double value)
{
    int32_t changed = 0;
    for (int32_t s = 0; s < island.Count(); ++s) {
        Section* section = island.SectionAt(s);
        if (!section || GetSplitRole(*section) != 1)
            continue;
        for (int32_t i = 0; i < section->allowances.Count(); ++i) {
            if (section->allowances.At(i) != value) {
                section->allowances.At(i) = value;
                changed = 1;
            }
        }
    }
    return changed;
}

// ---- construction ----------------------------------------------------------------------------

SplitPart::SplitPart(int32_t edgeTreatmentIn)
    : firstPieces(true), secondPieces(true), source(nullptr), done(0), firstClosed(true),
      secondClosed(true), firstOpen(true), secondOpen(true), cutter(nullptr), cutterLength(0),
      cutPoints(true), edgeAttributeMode(2), edgeTreatment(edgeTreatmentIn), gaugeValue(0),
      edgeSeamIndex(0), edgeSide(2), oppositeSide(2), edgePartner(-1), edgeValue(0),
      endMarkA(0), endMarkB(0), uncutIslands(true), carryAutoSplitInfo(0)
{
}

SplitPart::~SplitPart()
{
    delete cutter;
    delete source;
    // Entries whose Part was taken by a caller are null by now, so those Parts survive this.
    firstPieces.DeleteAll(true);
    secondPieces.DeleteAll(true);
    firstClosed.DeleteAll(true);
    secondClosed.DeleteAll(true);
    firstOpen.DeleteAll(true);
    secondOpen.DeleteAll(true);
    uncutIslands.DeleteAll(true);
    cutPoints.DeleteAll(true);
}

// ---- set-up ------------------------------------------------------------------------------------

int32_t SplitPart::SetSource(const Part* part, const Island* cutterIn, int32_t markA,
                             int32_t markB)
{
    delete source;
    // Cutting changes the contours, so the run works on a clone.
    source = part ? part->Clone(0) : nullptr;
    endMarkA = markA;
    endMarkB = markB;
    delete cutter;
    cutter = nullptr;
    // A length of 0 marks a missing cutter; both the result below and Split treat it as nothing to
    // cut.
    cutterLength = 0;
    if (cutterIn) {
        cutter = Island::Clone(*cutterIn);
        if (cutter)
            cutterLength = cutter->PathLengthTo(nullptr, FilterPath);
    }
    // The new cut edges take their seam data from the first cutter Section that holds elements;
    // empty Sections ahead of it are skipped.
    if (cutter && cutter->HasElements(FilterAll)) {
        Section* first = nullptr;
        for (int32_t s = 0; s < cutter->Count() && !first; ++s) {
            Section* section = cutter->SectionAt(s);
            if (section && section->Count() > 0)
                first = section;
        }
        if (first) {
            edgeSeamIndex = first->GetSeamIndex();
            edgeSide = first->GetJoinSide();
            edgePartner = first->GetSeamNumber();
            edgeValue = first->seamLetter;
            // The two sides of a seam mirror each other: side 0 here makes the opposite side 1,
            // and the reverse.
            if (edgeSide == 0)
                oppositeSide = 1;
            else if (edgeSide == 1)
                oppositeSide = 0;
            edgeAttributeMode = edgeSeamIndex >= 0 ? 0 : 2;
        }
    }
    return source && source->HasElements(FilterAll) && cutterLength > 0 ? 1 : 0;
}

int32_t SplitPart::SetSourceSection(const Part* part, const Section* cutterSection,
                                    int32_t markA, int32_t markB)
{
    if (!cutterSection)
        return 0;
    // The Island on the stack is just a carrier: SetSource clones it, so the cutter outlives this
    // call. The early returns leave an earlier source and cutter in place.
    Island temporary(0);
    Section* copy = Section::Clone(*cutterSection);
    if (!copy)
        return 0;
    temporary.InsertSection(copy);
    return SetSource(part, &temporary, markA, markB);
}

int32_t SplitPart::SetSourceElement(const Part* part, const Def* element, int32_t seamIndex,
                                    int32_t side, int32_t partner, int32_t markA, int32_t markB)
{
    if (!element)
        return 0;
    const SetupInfo& setup = VokDatabase::Get()->setup;
    VokText tool(setup.toolText1);
    // Without a configured tool name the database's cut type code names the cutter.
    if (tool.IsEmpty())
        VokDatabase::Get()->GetCutTypeCode(tool, 0, 0);
    Section section(tool.CStr(), 0);
    if (Def* copy = element->Clone())
        section.InsertElement(copy);
    section.SetSeam(seamIndex, side, 1, partner, 0);
    return SetSourceSection(part, &section, markA, markB);
}

// Call this after a SetSource call, because each of those replaces the cutter and its name with
// it.
int32_t SplitPart::SetCutterName(const char16_t* name)
{
    if (!cutter)
        return 0;
    cutter->SetOnlyTool(name);
    return 1;
}

// ---- run ------------------------------------------------------------------------------------------

Part* SplitPart::NewResultPart() const
{
    // Null when memory runs out. Material, gauge and name are filled in later by Split.
    Part* part = new (std::nothrow) Part();
    if (part && source) {
        part->origin = source->origin;
        part->itemNumber = source->itemNumber;
    }
    return part;
}

void SplitPart::LoadGaugeValue()
{
    // Stays 0 when the database has no entry for the material and gauge of the source.
    gaugeValue = 0;
    if (!source)
        return;
    const MaterialDatabase& materials = VokDatabase::Get()->materials;
    if (const GaugeDef* gauge = materials.GetGauge(source->material, source->gauge))
        gaugeValue = gauge->thickness;
}

// The steps build on each other: set aside, cut, close, assemble, add uncut Islands, copy
// attributes, restore. A side that is not requested gets no Parts, and its pieces list stays
// empty.
void SplitPart::Split(int32_t first, int32_t second, int32_t alignStarts, int32_t removeOverlaps)
{
    if (!source)
        return;
    // The list does not own its Islands; they go back into the source at the end. Setting them
    // aside first also keeps them out of the test for something to cut.
    DynPtrArray<Island> aside(false);
    SetAsideIslands(*source, aside);
    LoadGaugeValue();
    // Results of an earlier run that nobody took are deleted here, so pointers obtained without
    // take end their life at this point.
    firstPieces.DeleteAll(true);
    secondPieces.DeleteAll(true);
    done = 0;

    // With nothing to cut the run still finishes, and the counts then read 0 instead of -1.
    if (source->HasElements(FilterAll) && cutterLength > 0) {
        if (removeOverlaps)
            RemoveCutterOverlaps();
        CutSource();
        if (first) {
            // Closing turns the open pieces into closed contours, and their stitches are pruned
            // before BuildSidePart gathers them.
            CloseSide(FirstSide);
            for (int32_t i = 0; i < firstClosed.Count(); ++i)
                if (Island* island = firstClosed.Items()[i])
                    island->PruneStitches();
        }
        if (second) {
            CloseSide(SecondSide);
            for (int32_t i = 0; i < secondClosed.Count(); ++i)
                if (Island* island = secondClosed.Items()[i])
                    island->PruneStitches();
        }
        const int32_t firstBuilt = first ? BuildSidePart(FirstSide) : 1;
        const int32_t secondBuilt = second ? BuildSidePart(SecondSide) : 1;
        if (edgeTreatment) {
            if (first)
                ApplyGaugeValue(FirstSide);
            if (second)
                ApplyGaugeValue(SecondSide);
        }
        // A successful build can still leave the side without a Part, so the piece count is tested
        // as well.
        if (first)
            AddUncutIslands(FirstSide, firstBuilt && firstPieces.Count() > 0, 0);
        if (second)
            AddUncutIslands(SecondSide, secondBuilt && secondPieces.Count() > 0, 0);
        if (alignStarts) {
            AlignStartPoints(FirstSide);
            AlignStartPoints(SecondSide);
        }
        // Runs from side 1 down to side 0, so both lists get the source's attributes whichever
        // sides were requested.
        for (int32_t side = FirstSide; side >= SecondSide; --side) {
            DynPtrArray<Part>& pieces = Pieces(side);
            for (int32_t i = 0; i < pieces.Count(); ++i) {
                Part* part = pieces.Items()[i];
                if (!part)
                    continue;
                part->material = source->material;
                part->gauge = source->gauge;
                part->skinFlags = source->skinFlags;
                part->developmentCode = source->developmentCode;
                part->name = source->name;
            }
        }
        // Every finished Part receives its own clones, because the originals return to the source.
        // With 2 Islands aside and 3 Parts, 6 clones are made.
        for (int32_t side = FirstSide; side >= SecondSide; --side) {
            DynPtrArray<Part>& pieces = Pieces(side);
            for (int32_t i = 0; i < pieces.Count(); ++i) {
                Part* part = pieces.Items()[i];
                for (int32_t k = 0; part && k < aside.Count(); ++k) {
                    if (Island* copy = Island::Clone(*aside.Items()[k]))
                        part->InsertIsland(copy);
                }
            }
        }
    }
    // Must happen on the path without cutting too, or the working copy would lose these Islands.
    RestoreIslands(*source, aside);
    done = 1;
}

// ---- results ------------------------------------------------------------------------------------

int32_t SplitPart::FirstCount() const
{
    return done ? firstPieces.Count() : -1;
}

int32_t SplitPart::SecondCount() const
{
    return done ? secondPieces.Count() : -1;
}

int32_t SplitPart::TotalCount() const
{
    return done ? firstPieces.Count() + secondPieces.Count() : -1;
}

namespace {

Part* PieceOf(DynPtrArray<Part>& list, int32_t done, int32_t n, int32_t take)
{
    // An index at or past the count gives null, as does a piece that was already taken.
    if (!done || n < 0 || n >= list.Count())
        return nullptr;
    Part* part = list.At(n);
    // The entry is emptied, not removed, so the other indices and the counts keep their values:
    // taking piece 0 of 2 still leaves a count of 2.
    if (take)
        list.At(n) = nullptr;
    return part;
}

} // namespace

Part* SplitPart::GetFirstPiece(int32_t n, int32_t take)
{
    return PieceOf(firstPieces, done, n, take);
}

Part* SplitPart::GetSecondPiece(int32_t n, int32_t take)
{
    return PieceOf(secondPieces, done, n, take);
}

// ---- shared measures -------------------------------------------------------------------------

double SplitPart::TestStepLimit()
{
    // The limit follows the unit system of the set-up, so it has to be read anew when that
    // changes.
    return VokDatabase::Get()->setup.IsMetric() ? 1.0 : 0.05;
}

VokText SplitPart::FirstSectionName(Island& island)
{
    // Null Sections are skipped, but the first real one decides even if its name is empty.
    for (int32_t s = 0; s < island.Count(); ++s) {
        Section* section = island.SectionAt(s);
        if (section)
            return VokText(section->ToolName(0));
    }
    return VokText();
}

VokText SplitPart::ToolPrefix(Island& island)
{
    VokText name = FirstSectionName(island);
    VokText prefix;
    // A name such as "CT05" gives "CT"; a shorter name gives what it has, and an Island without
    // Sections an empty prefix.
    for (int32_t i = 0; i < 2 && i < name.Length(); ++i)
        prefix.AppendChar(name.CStr()[i]);
    return prefix;
}
