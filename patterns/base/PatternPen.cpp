// The pattern's drawing state: Parts, Islands and Sections opened and closed
// turtle fashion, the pen, piece names and the current-object look-backs.
#include "patterns/base/Pattern.h"

#include <cmath>
#include <new>

#include "app/TextHolder.h"
#include "core/Point2D.h"
#include "core/VokMath.h"
#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"

namespace {

Part* PenLastPartOf(DynPtrArray<Part>* list)
{
    if (!list)
        return nullptr;
    for (int32_t i = list->Count() - 1; i >= 0; --i)
        if (list->Items()[i])
            return list->Items()[i];
    return nullptr;
}

// Searches from the end for the newest Island, stepping over null slots; a null Part gives null.
Island* PenLastIslandOf(Part* part)
{
    if (!part)
        return nullptr;
    for (int32_t i = part->Count() - 1; i >= 0; --i)
        if (part->IslandAt(i))
            return part->IslandAt(i);
    return nullptr;
}

VokText PenDictionaryText(int32_t textId)
{
    // An id without a text yields an empty name, so a null pointer never reaches VokText.
    const char16_t* text = TextHolder::GetText(textId);
    return VokText(text ? text : u"");
}

// Allocation failure comes back as null, so currentSection can be null even right after a start
// method.
Section* PenMakeSection(const VokText& name, int32_t kerf)
{
    return new (std::nothrow) Section(name.CStr(), kerf);
}

} // namespace

// ---- item reads of the development (the item record is not reachable yet) -------------

int32_t Pattern::GetItemSectionTag() const
{
    return 0;
}

int32_t Pattern::GetDefaultNSC() const
{
    VokDatabase* db = VokDatabase::Get();
    return db ? db->diameters.defaultNsc : DiameterInfo::DefaultNscValue;
}

// A diameter of -1 means that none is known and selects the default, as does a missing database.
int32_t Pattern::GetNSCForDiameter(double diameter) const
{
    VokDatabase* db = VokDatabase::Get();
    if (diameter == -1 || !db)
        return GetDefaultNSC();
    return db->diameters.GetNscForDiameter(diameter);
}

// ---- Parts ---------------------------------------------------------------------------------

void Pattern::StartPart()
{
    penX = penY = penExtra = 0;
    currentPart = new (std::nothrow) Part();
    if (currentPart) {
        // The id is stamped at the start, so a Part that gets no piece name before EndPart still
        // carries the id current at this moment.
        currentPart->nameTextId = pieceTextId;
        currentPart->insulationPart = skinPieceMode ? 1 : 0;
        if (skinPieceMode)
            currentPart->partKind = 3;
    }
    stepCounter = 0;
}

// Closes the open Part and settles who owns it. With append zero the Part is returned and belongs
// to the caller. Otherwise the list takes it at the given position and the result is null, so null
// does not mean failure.
Part* Pattern::EndPart(int32_t streamline, int32_t arcs, int32_t append, int32_t position)
{
    (void)streamline;
    (void)arcs;
    Part* part = currentPart;
    if (!part)
        return nullptr;
    // The pending name is used up here; without the reset the next Part would inherit it.
    if (!pieceName.IsEmpty()) {
        part->name = pieceName;
        part->nameTextId = pieceTextId;
        pieceName.Clear();
        pieceTextId = -1;
    }
    // A counter of zero or less leaves the quantity the Part already has.
    if (partCounter > 0)
        part->quantity = partCounter;

    int32_t skin = 0;
    // On a double-walled item an ordinary piece gets 2 on the first pass, and SkinSecondSkin plus
    // 1 on the second. A skin piece gets SkinInsulation on the first pass and plain SkinSecondSkin
    // on the second. On a single-walled item only skin pieces are flagged.
    if (IsItemDoubleWalled()) {
        if (secondSkinPass)
            skin = Part::SkinSecondSkin;
        else if (skinPieceMode)
            skin = Part::SkinInsulation;
        if (!skinPieceMode)
            skin += secondSkinPass ? 1 : 2;
    } else if (skinPieceMode) {
        skin = Part::SkinInsulation;
    }
    part->skinFlags = skin;

    // Cleared before the append test so that neither outcome leaves a Part open that someone else
    // now owns or that has been deleted.
    currentPart = nullptr;
    if (!append)
        return part;
    EnsurePartList();
    if (!parts) {
        delete part;
        return nullptr;
    }
    parts->InsertAt(part, position);
    return nullptr;
}

Part* Pattern::EndPartAt(int32_t position)
{
    return EndPart(0, 0, 1, position);
}

// Takes a finished Part out of the list and makes it the open one again. The returned index is its
// old place, which can be given to EndPartAt to put it back there. It refuses with -1 while
// another Part is open, since that one would be lost.
int32_t Pattern::ReopenPart(Part* part)
{
    if (currentPart || !part || !parts)
        return -1;
    int32_t found = -1;
    // The search closes in from both ends: for five entries it checks 0 and 4, then 1 and 3, then
    // 2.
    for (int32_t lo = 0, hi = parts->Count() - 1; lo <= hi && found < 0; ++lo, --hi) {
        if (parts->Items()[lo] == part)
            found = lo;
        else if (parts->Items()[hi] == part)
            found = hi;
    }
    if (found < 0)
        return -1;
    // Removed without deletion, because the Part lives on as currentPart.
    parts->RemoveAt(found, false);
    currentPart = part;
    penX = penY = penExtra = 0;
    return found;
}

// ---- Islands -------------------------------------------------------------------------------

void Pattern::StartIsland(int32_t kind, int32_t tag)
{
    // The pen stays where it is, so the new Island continues from the current position;
    // StartIslandAtOrigin resets it first.
    currentIsland = new (std::nothrow) Island(kind);
    if (currentIsland)
        currentIsland->cutFlag = tag;
}

void Pattern::StartIslandAtOrigin(int32_t kind)
{
    penX = penY = penExtra = 0;
    currentIsland = new (std::nothrow) Island(kind);
}

// Close the last Section before calling this: EndSection adds to currentIsland and deletes the
// Section when there is none. The Island is returned even when it went into the open Part, which
// then owns it. With keep set, or without an open Part, the caller owns it.
Island* Pattern::EndIsland(int32_t leads, double allowance, int32_t keep)
{
    (void)leads;
    Island* island = currentIsland;
    if (!island)
        return nullptr;
    currentIsland = nullptr;
    // An Island without Sections is dropped, so callers have to expect null.
    if (island->Count() == 0) {
        delete island;
        return nullptr;
    }
    // Zero means no override: the Sections keep the allowances they have.
    if (allowance != 0) {
        for (int32_t i = 0; i < island->Count(); ++i)
            if (Section* section = island->SectionAt(i))
                section->SetAllowance(allowance, -1);
    }
    if (island->cutSide == Island::Inner || island->cutSide == Island::Outer)
        island->SetClosed(1);
    if (!keep && currentPart)
        currentPart->InsertIsland(island, -1);
    return island;
}

void Pattern::FinishIslandInPlace(int32_t leads, int32_t forget)
{
    (void)leads;
    // Nothing is inserted or freed. With forget set, this class merely lets go of the Island,
    // which must already have another holder.
    if (forget)
        currentIsland = nullptr;
}

void Pattern::SuspendIsland()
{
    // There is one slot for the saved state, so suspending cannot be nested: a second call before
    // ResumeIsland would overwrite the first Island.
    savedIsland = currentIsland;
    savedSection = currentSection;
    savedPenX = penX;
    savedPenY = penY;
    currentIsland = nullptr;
}

void Pattern::ResumeIsland()
{
    currentIsland = savedIsland;
    currentSection = savedSection;
    penX = savedPenX;
    penY = savedPenY;
    // The slot is emptied so that it does not keep pointers to objects that may be deleted later.
    savedIsland = nullptr;
    savedSection = nullptr;
}

// ---- Sections ------------------------------------------------------------------------------

void Pattern::StartSection(int32_t defaultKerf, int32_t cutType)
{
    (void)defaultKerf;
    EndOpenSection();  // a Section left open would be lost
    VokText name;
    // Without a database the Section is still started, with an empty name.
    if (VokDatabase* db = VokDatabase::Get())
        db->GetCutTypeCode(name, cutType, 0);
    currentSection = PenMakeSection(name, 0);
    inSeamSection = 0;
}

void Pattern::StartNamedSection(int32_t kerf, VokText name)
{
    EndOpenSection();  // a Section left open would be lost
    currentSection = PenMakeSection(name, kerf);
    inSeamSection = 0;
}

void Pattern::StartNT0Section()
{
    EndOpenSection();
    currentSection = PenMakeSection(VokText(u"NT0"), 0);
    inSeamSection = 0;
}

// The two sides are independent flags, so both marks may be set on the same Section; the tag
// becomes the connector mark.
void Pattern::StartTaggedSection(int32_t tag, int32_t firstSide, int32_t secondSide,
                                 int32_t defaultKerf, int32_t cutType)
{
    StartSection(defaultKerf, cutType);
    if (!currentSection)
        return;
    currentSection->SetConnectorMark(tag);
    if (firstSide)
        currentSection->SetSeamMarkSide0();
    if (secondSide)
        currentSection->SetSeamMarkSide1();
}

// Hands the open Section to the open Island. A Section that has no elements, or no Island to go
// to, is deleted instead. cursorFlag records which of the two happened, and GetCurrentSection
// relies on it to tell whether the newest Section was kept.
void Pattern::EndSection()
{
    Section* section = currentSection;
    if (!section)
        return;
    currentSection = nullptr;
    if (section->Count() == 0 || !currentIsland) {
        delete section;
        cursorFlag = 0;
        return;
    }
    currentIsland->InsertSection(section, -1);
    cursorFlag = 1;
}

void Pattern::EndOpenSection()
{
    if (currentSection)
        EndSection();
}

// ---- Islands into finished Parts ---------------------------------------------------------

int32_t Pattern::AddIslandCopyToPart(Part* part, Island* island, double dx, double dy,
                                     int32_t textId, int32_t check, Pattern* other)
{
    (void)check;
    // Without a Part, the first listed one with this name id is used; -1 counts as no id and
    // cannot be looked up.
    if (!part) {
        if (textId == -1 || !parts)
            return -1;
        for (int32_t i = 0; i < parts->Count() && !part; ++i)
            if (parts->Items()[i] && parts->Items()[i]->nameTextId == textId)
                part = parts->Items()[i];
        if (!part)
            return -1;
    }
    if (!island)
        return -1;
    // The Part receives its own copy, so the caller keeps the original Island, unshifted.
    Island* copy = Island::Clone(*island);
    if (!copy)
        return -1;
    if (dx != 0 || dy != 0)
        copy->Move(Point2D(dx, dy));
    part->InsertIsland(copy, -1);
    // The result is the Part's index in the other pattern's list. It is -1 also when a copy was
    // added but no other pattern was given, so -1 alone does not signal failure.
    if (other && other->parts)
        for (int32_t i = 0; i < other->parts->Count(); ++i)
            if (other->parts->Items()[i] == part)
                return i;
    return -1;
}

int32_t Pattern::AddIslandToPart(Island* island, double dx, double dy, int32_t check)
{
    Part* part = currentPart ? currentPart : PenLastPartOf(parts);
    if (part)
        AddIslandCopyToPart(part, island, dx, dy, -1, check, nullptr);
    return -1;
}

int32_t Pattern::AddIslandToPartAt(int32_t index, Island* island, double dx, double dy,
                                   int32_t check)
{
    if (parts && index >= 0 && index < parts->Count() && parts->Items()[index])
        AddIslandCopyToPart(parts->Items()[index], island, dx, dy, -1, check, nullptr);
    return -1;
}

// ---- current objects -------------------------------------------------------------------

Island* Pattern::GetCurrentIsland()
{
    if (currentIsland)
        return currentIsland;
    // The look-back stops at the open Part: if that has no Islands yet, the result is null rather
    // than an Island of the Part before it.
    return PenLastIslandOf(currentPart ? currentPart : PenLastPartOf(parts));
}

// Falls back from the open Section to the last one of the current Island. With lastKept set, it
// does so only if the most recent EndSection kept its Section.
Section* Pattern::GetCurrentSection(int32_t lastKept)
{
    if (currentSection)
        return currentSection;
    if (lastKept && !cursorFlag)
        return nullptr;
    Island* island = GetCurrentIsland();
    return island && island->Count() > 0 ? island->SectionAt(island->Count() - 1) : nullptr;
}

Def* Pattern::GetLastElement(Section* section)
{
    if (!section)
        section = GetCurrentSection(0);
    return section && section->Count() > 0 ? section->ElementAt(section->Count() - 1) : nullptr;
}

bool Pattern::EndsWithVNotch()
{
    Def* last = GetLastElement(nullptr);
    return last && last->kind == Def::KindVNotch;
}

void Pattern::RemoveTrailingVNotch()
{
    if (Section* section = GetCurrentSection(0))
        section->RemoveTrailingVNotch();
}

// Without lookBack only an open Section counts; with it, the last finished one may answer as well.
bool Pattern::IsSeamSectionOpen(int32_t lookBack)
{
    Section* section = currentSection;
    if (!section) {
        if (!lookBack)
            return false;
        section = GetCurrentSection(0);
    }
    return section && section->HasSeam();
}

Section* Pattern::SetSectionKind7()
{
    // Passing 1 keeps the change off an older Section when the latest one was dropped as empty.
    Section* section = GetCurrentSection(1);
    if (section)
        section->joinKind = Section::JoinStraighten;
    return section;
}

Section* Pattern::SetSectionFlag8()
{
    Section* section = GetCurrentSection(1);
    // The flag is added to the others, so marks set earlier survive.
    if (section)
        section->marks |= Section::MarkMerge;
    return section;
}

// Negative entries are ignored, which lets callers pass on a failed look-up unchecked. The Section
// then refers to the entry by index, so its number is cleared to -1. restartSeamEntry is updated
// even if no Section is found.
void Pattern::SetSectionEntry(int32_t index)
{
    if (index < 0)
        return;
    if (Section* section = GetCurrentSection(1)) {
        section->joinIndex = index;
        section->joinNumber = -1;
    }
    restartSeamEntry = index;
}

void Pattern::DiscardSection(Section*& section)
{
    if (!section)
        return;
    if (section == currentSection)
        currentSection = nullptr;
    bool removed = false;
    if (currentIsland) {
        for (int32_t i = 0; i < currentIsland->Count() && !removed; ++i) {
            if (currentIsland->SectionAt(i) == section) {
                currentIsland->sections.RemoveAt(i, true);
                removed = true;
            }
        }
    }
    // Removal from the Island already frees the Section, so it is deleted here only when the
    // Island did not hold it; doing both would free it twice.
    if (!removed)
        delete section;
    section = nullptr;
}

// Turns the join roles of the Sections back into plain marks on standard Sections and removes
// those that exist only as joins. The loop runs backward because a removal shifts the later
// entries down.
void Pattern::ClearEdgeKinds(Island* island)
{
    if (!island)
        return;
    for (int32_t i = island->Count() - 1; i >= 0; --i) {
        Section* section = island->SectionAt(i);
        if (!section)
            continue;
        const int32_t kind = section->joinKind;
        if (kind == Section::EdgeConnector) {
            const int32_t number = section->joinNumber;
            section->joinKind = Section::Standard;
            // The connector's number survives as the number of the mark.
            section->SetConnectorMark(number);
        } else if (kind == Section::LongSeam || kind == Section::CrossSeam) {
            const int32_t side = section->joinSide;
            section->joinKind = Section::Standard;
            if (side)
                section->SetSeamMarkSide1();
            else
                section->SetSeamMarkSide0();
        } else if (kind >= Section::EdgeSplit && kind <= Section::JoinCNotch) {
            // The test depends on the order of the enumerators: a new kind placed between
            // EdgeSplit and JoinCNotch would be removed here too.
            island->sections.RemoveAt(i, true);
        }
    }
    // Removed Sections may have set the Island's extents, so the cached box can no longer be used.
    island->ClearBoxCache(1);
}

// ---- the pen -----------------------------------------------------------------------------

void Pattern::MoveTo(double x, double y)
{
    penX = x;
    penY = y;
}

void Pattern::MoveToPoint(const Point2D& p)
{
    MoveTo(p.X(), p.Y());
}

void Pattern::MoveBy(double dx, double dy)
{
    penX += dx;
    penY += dy;
}

void Pattern::MoveByPoint(const Point2D& offset)
{
    MoveBy(offset.X(), offset.Y());
}

// Only the difference counts: from (2, 3) to (5, 1) moves the pen by (3, -2), wherever it stands.
void Pattern::MoveByDifference(const Point2D& from, const Point2D& to)
{
    MoveBy(to.X() - from.X(), to.Y() - from.Y());
}

// The angle is in degrees, counted from the x axis towards the y axis: distance 5 at 90 degrees
// moves the pen by about (0, 5).
void Pattern::MovePolar(double distance, double angle)
{
    const double a = DegToRad(NormaliseAngle(angle));
    MoveBy(std::cos(a) * distance, std::sin(a) * distance);
}

void Pattern::ResetPen()
{
    // penExtra keeps its value here, whereas StartPart and StartIslandAtOrigin clear it.
    penX = penY = 0;
}

// Either pointer may be null when that coordinate is not wanted.
void Pattern::GetPen(double* x, double* y) const
{
    if (x)
        *x = penX;
    if (y)
        *y = penY;
}

// ---- piece names ---------------------------------------------------------------------------

void Pattern::SetPiecePrefix(int32_t textId)
{
    piecePrefix = PenDictionaryText(textId);
}

void Pattern::SetPiecePrefixText(const VokText& text)
{
    piecePrefix = text;
}

// The name waits in pieceName until EndPart uses it. A prefix is joined with one space, so prefix
// A and text B give "A B". Free text has no dictionary id, hence the -1.
void Pattern::SetPieceNameText(const VokText& text)
{
    if (piecePrefix.IsEmpty()) {
        pieceName = text;
    } else {
        VokText name(piecePrefix);
        name += u' ';
        name += text;
        pieceName = name;
    }
    pieceTextId = -1;
}

void Pattern::SetPieceName(int32_t textId)
{
    SetPieceNameText(PenDictionaryText(textId));
    // The id has to be set last, because SetPieceNameText resets it to -1.
    pieceTextId = textId;
}

// Names the open Part, or the last listed one, at once instead of waiting for EndPart. The prefix
// applies here too, so the Part takes pieceName and not the bare text.
void Pattern::SetPartName(const VokText& text, int32_t textId)
{
    SetPieceNameText(text);
    Part* part = currentPart ? currentPart : PenLastPartOf(parts);
    if (!part)
        return;
    part->name = pieceName;
    part->nameTextId = textId == -1 ? pieceTextId : textId;
}

void Pattern::SetPartNameById(int32_t textId)
{
    SetPartName(PenDictionaryText(textId), textId);
}
