/*
 * Holds the state a fitting declares and develops: it builds, destroys and copies it, keeps the
 * lists of developed and attached Parts, and moves the pen that draws lines. Copying runs from
 * Clone, which makes an object of the same class, through CopyFrom, which empties the target's
 * lists before filling them with clones. Developed Parts enter the list through AddPart, which
 * creates it on demand through EnsurePartList and ResetParts. DrawLineBy feeds the open Section
 * and leaves the pen at the line's end, so each call starts where the previous one stopped.
 */
#include "patterns/base/Pattern.h"

#include <cmath>
#include <new>

#include "database/VokDatabase.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "manufacture/machines/DuctBoardWorker.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/Pattern3D.h"
#include "persist/StorableRegistry.h"

int32_t (*Pattern::releaseSharedModel)(Pattern* pattern) = nullptr;

// The three lists built with true own their entries, so two patterns must not share one; CopyFrom
// inserts clones for this reason. The two size overrides start at NotGiven because 0 would read as
// a real size.
Pattern::Pattern(ItemStruct* owner)
    : flags(0), formatVersion(2), version2(2), nextDimId(0), nextOptionNumber(0), item(owner),
      paramVersion(1), number(0), variantCode(0), setUpDone(0), developRunActive(0),
      adjustingThickness(0), trailerValue(-1), model3D(nullptr), fittingFlag(0),
      pendingElement(nullptr), tagDamperModels(0), stepCounter(0), edgeState(0), firstPass(0),
      lastPass(0), dimsOnThisSkin(0), boardWorker(nullptr), boardWorker2(nullptr), inBuild3D(0),
      making3D(0), checkingDims(0), inSkinCalculate(0), secondSkinPass(0), skinPieceMode(0),
      sizesAdjusted(0), materialThicknessMode(0), penX(0), penY(0), penExtra(0),
      currentPart(nullptr), currentIsland(nullptr), currentSection(nullptr), cursorFlag(0),
      connectorIndex(0), connectorNumber(0), connectorSide(0), connectorAllowanceOn(0),
      connectorFlag(0), seamIndex(0), seamNumber(0), seamSide(0), seamAllowanceOn(0),
      seamFourth(0), restartSeamEntry(-1), developValue(0), mirrorAboutOrigin(0),
      inSeamSection(0), pieceTextId(0), storedFlag(0), dims(true), altDims(true), options(true),
      parts(nullptr), savedParts(nullptr), attachedParts(nullptr), partCounter(0),
      savedPartCounter(0), checkMessageId(0), checkMessageNumber(0), savedIsland(nullptr),
      savedSection(nullptr), savedPenX(0), savedPenY(0), markMode(1), fittingValue(0),
      notchSizeOverride(NotGiven), sizeOverride2(NotGiven), developPass(0), skinCaseNone(0),
      skinCaseOption(0), skinCaseLagging(0), skinCaseBoth(0), skinCaseBits(0),
      forceInsulationThickness(0), letterLockedDims(0), linkedNumber(0), linkedFlag(0),
      segmentMultiplierFlag(0), volume(0)
{
}

namespace {

// Takes the pointer by reference so that the member itself becomes null; a second call then does
// nothing.
void DeletePatternPartList(DynPtrArray<Part>*& list)
{
    if (!list)
        return;
    list->DeleteAll(true);
    delete list;
    list = nullptr;
}

} // namespace

Pattern::~Pattern()
{
    if (model3D) {
        // The model is deleted here when no hook is set or the hook answers a negative number. An
        // answer of 0 or more means a cache entry still holds it, and deleting it would leave that
        // entry dangling.
        if (!releaseSharedModel || releaseSharedModel(this) < 0)
            delete model3D;
        model3D = nullptr;
    }
    DeletePatternPartList(parts);
    DeletePatternPartList(savedParts);
    ReleaseAttachedParts();
    DeleteDims();
    DeleteOptions();
    altDims.DeleteAll(true);
    DeleteEndDimPairs();
    for (int32_t i = 0; i < endSplits.Count(); ++i)
        delete endSplits.At(i);
    endSplits.RemoveAll();
    delete boardWorker2;
    delete boardWorker;
    delete pendingElement;
    scratchList.RemoveAll();
    // Whatever the cursor still points to is deleted separately from the lists above, so code that
    // hands a Section, Island or Part on must clear its cursor pointer, or it is deleted twice.
    delete currentSection;
    delete currentIsland;
    delete currentPart;
    FreeSurfaceTagTable(0);
    ClearSurfaceTags();
}

uint32_t Pattern::ClassId() const
{
    return ClassIdValue;
}

Storable* CreateEmptyPattern()
{
    return new (std::nothrow) Pattern(nullptr);
}

// ---- dims and options held ---------------------------------------------------

PatternDim* Pattern::GetDim(int32_t i) const
{
    return i >= 0 && i < dims.Count() ? dims.Items()[i] : nullptr;
}

PatternOption* Pattern::GetOption(int32_t i) const
{
    return i >= 0 && i < options.Count() ? options.Items()[i] : nullptr;
}

void Pattern::DeleteDims()
{
    // Going from the last entry down keeps the indexes still to be visited valid while entries are
    // removed.
    for (int32_t i = dims.Count() - 1; i >= 0; --i)
        dims.RemoveAt(i, true);
    dims.Clear();
}

void Pattern::DeleteOptions()
{
    for (int32_t i = options.Count() - 1; i >= 0; --i)
        options.RemoveAt(i, true);
    options.Clear();
}

void Pattern::DeleteEndDimPairs()
{
    // The array holds plain pointers, so the records must be deleted before it is emptied.
    for (int32_t i = 0; i < endDimPairs.Count(); ++i)
        delete endDimPairs.At(i);
    endDimPairs.RemoveAll();
}

// The pair and the code go to the ends of two parallel arrays, where one index names the same end.
// A failed allocation returns before either grows, which keeps them in step.
void Pattern::AppendEnd(int32_t widthDim, int32_t depthDim, int32_t endCode)
{
    EndDimPair* pair = new (std::nothrow) EndDimPair;
    if (!pair)
        return;
    pair->widthDim = widthDim;
    pair->depthDim = depthDim;
    endDimPairs.InsertAt(pair, -1);
    endCodes.InsertAt(endCode, -1);
}

// ---- set-up and copies -----------------------------------------------------------

void Pattern::EnsureSetUp()
{
    // The flag is set only after the three calls, so they must not call EnsureSetUp themselves.
    // CopyFrom does not copy it, so a fresh copy runs its own set-up.
    if (!setUpDone) {
        SetUpParameters();
        ApplyDimSettings();
        SetUpDimNames();
        setUpDone = 1;
    }
    // Outside the one-time block, so the status follows a later change of dim side: side 1
    // (outside) puts the insulation inside (1), any other side puts it outside (2).
    if (item && IsItemDoubleWalled() && HasSplitters())
        SetItemInsulationStatus(GetItemDimSide() == 1 ? 1 : 2);
    RefreshSkinFlags();
}

bool Pattern::RefreshSkinFlags()
{
    const bool lagging = item && !IsItemDoubleWalled() && GetItemInsulationStatus() == 2;
    bool option = false;
    const int32_t index = GetSplitterOption();
    if (index != -1) {
        const PatternOption* o = GetOption(index);
        option = o && o->value == double(GetSplitterTypeB());
    }
    // Exactly one of the four flags is set. The bits carry the same answer: 0 for neither, 1 for
    // lagging, 16 for the option, 17 for both.
    skinCaseNone = !lagging && !option;
    skinCaseOption = option && !lagging;
    skinCaseLagging = lagging && !option;
    skinCaseBoth = lagging && option;
    skinCaseBits = (lagging ? 1 : 0) + (option ? 16 : 0);
    return option;
}

void Pattern::CopyFrom(const Pattern& other)
{
    // Copying onto itself would delete the very lists it is about to read.
    if (&other == this)
        return;
    formatVersion = other.formatVersion;
    number = other.number;
    paramVersion = other.paramVersion;
    flags = other.flags;
    trailerValue = other.trailerValue;

    DeleteDims();
    // The id counters come along with the dims and options, so entries added to the copy later
    // continue the numbering.
    nextDimId = other.nextDimId;
    nextOptionNumber = other.nextOptionNumber;
    DeleteOptions();
    altDims.DeleteAll(true);
    DeleteEndDimPairs();

    storedFlag = other.storedFlag;

    // A copy replaces these lists; appending to what this pattern held
    // would double them on every copy.
    keyPoints.Assign(other.keyPoints);

    for (int32_t i = 0; i < other.dims.Count(); ++i) {
        const PatternDim* dim = other.dims.Items()[i];
        // A null entry is copied as null, because dims are addressed by index and skipping one
        // would shift those after it.
        dims.InsertAt(dim ? dim->Clone() : nullptr, -1);
    }
    for (int32_t i = 0; i < other.altDims.Count(); ++i) {
        const PatternDim* dim = other.altDims.Items()[i];
        altDims.InsertAt(dim ? dim->Clone() : nullptr, -1);
    }
    for (int32_t i = 0; i < other.options.Count(); ++i) {
        const PatternOption* option = other.options.Items()[i];
        options.InsertAt(option ? option->Clone() : nullptr, -1);
    }

    DynArray<EndDimPair*>& otherPairs = const_cast<DynArray<EndDimPair*>&>(other.endDimPairs);
    for (int32_t i = 0; i < otherPairs.Count(); ++i) {
        const EndDimPair* from = otherPairs.At(i);
        EndDimPair* pair = new (std::nothrow) EndDimPair;
        if (!pair)
            continue;
        // A null source record still yields a pair, with both dims at -1, so later pairs keep
        // their index.
        if (from)
            *pair = *from;
        endDimPairs.InsertAt(pair, -1);
    }
    endCodes.Assign(other.endCodes);

    variantCode = other.variantCode;
    endGroupCounts.Assign(other.endGroupCounts);
    pathPoints.Assign(other.pathPoints);

    letterLockedDims = other.letterLockedDims;
    partFlags.Assign(other.partFlags);

    storedText1 = other.storedText1;
    storedText2 = other.storedText2;
    endLayout = other.endLayout;
    CopyAttachedParts(other);
}

Pattern* Pattern::Clone(ItemStruct* owner) const
{
    Storable* made = StorableRegistry::Instance()->Create(ClassId());
    Pattern* copy = dynamic_cast<Pattern*>(made);
    if (!copy) {
        delete made;
        return nullptr;
    }
    // CopyFrom is not virtual and copies the fields of Pattern alone; fields a derived class adds,
    // such as the sizes in RectFlange, keep their constructor values. It also leaves the item
    // alone, so that is set afterwards.
    copy->CopyFrom(*this);
    copy->item = owner ? owner : item;
    return copy;
}

// ---- developed parts ------------------------------------------------------------------

DynPtrArray<Part>* Pattern::ResetParts(int32_t clearName, int32_t clearCursor)
{
    partCounter = 0;
    if (clearName)
        pieceName.Clear();
    DeletePatternPartList(parts);
    // The list stays null when the allocation fails, so callers must test the result.
    parts = new (std::nothrow) DynPtrArray<Part>(true);
    if (clearCursor) {
        currentPart = nullptr;
        currentIsland = nullptr;
        currentSection = nullptr;
        cursorFlag = 0;
    }
    return parts;
}

void Pattern::EnsurePartList()
{
    // The cursor is kept, since a Part may be open while the list is first created; the piece name
    // is cleared.
    if (!parts)
        ResetParts(1, 0);
}

// Takes ownership in every case: without a list the Part is deleted, so the caller must not rely
// on the pointer afterwards.
void Pattern::AddPart(Part* part)
{
    if (!part)
        return;
    EnsurePartList();
    if (parts)
        parts->InsertAt(part, -1);
    else
        delete part;
}

void Pattern::AddParts(DynPtrArray<Part>* more)
{
    if (!more || more->Count() == 0)
        return;
    // The count is read again on each turn while AddPart appends, so the array must not be this
    // pattern's own part list.
    for (int32_t i = 0; i < more->Count(); ++i) {
        Part* part = more->Items()[i];
        if (part)
            AddPart(part);
    }
    more->Clear();
}

// ---- attached parts ---------------------------------------------------------------------

void Pattern::AttachPart(Part* part, int32_t clearFirst, int32_t clone)
{
    // Clearing comes before the null test, so a null Part with clearFirst set just empties the
    // list. It also comes before cloning, so the Part must not be one already attached here.
    if (clearFirst)
        ReleaseAttachedParts();
    if (!part)
        return;
    Part* kept = clone ? part->Clone(0) : part;
    if (!kept)
        return;
    if (!attachedParts)
        attachedParts = new (std::nothrow) DynPtrArray<Part>(true);
    // If no list can be made, only a clone made here is deleted; an original stays with the
    // caller.
    if (attachedParts)
        attachedParts->InsertAt(kept, -1);
    else if (kept != part)
        delete kept;
}

void Pattern::CopyAttachedParts(const Pattern& other)
{
    if (&other == this)
        return;
    ReleaseAttachedParts();
    if (!other.attachedParts)
        return;
    for (int32_t i = 0; i < other.attachedParts->Count(); ++i) {
        Part* part = other.attachedParts->Items()[i];
        if (part)
            AttachPart(part, 0, 1);
    }
}

void Pattern::ReleaseAttachedParts()
{
    if (!attachedParts)
        return;
    // Ownership is switched on first so that DeleteAll frees the Parts along with their entries.
    attachedParts->SetOwns(true);
    attachedParts->DeleteAll();
    delete attachedParts;
    attachedParts = nullptr;
}

// ---- development pen -----------------------------------------------------------------------

double Pattern::GetUnitScale() const
{
    // Without a database the metric scale of 25 applies.
    const VokDatabase* db = VokDatabase::Get();
    return db && db->setup.unitSystem != 0 ? 1.0 : 25.0;
}

int32_t Pattern::DrawLineBy(double dx, double dy, int32_t force, int32_t negateDy,
                            int32_t negateDx, int32_t attribute, int32_t moveOnly)
{
    // The tolerance is 25 / 2500 = 0.01 on a metric setup and 1 / 2500 = 0.0004 on an imperial
    // one. A metric step of (0.003, 0.004) is 0.005 long, so it gives 0 and the pen stays put. The
    // negated comparison also rejects a length that is not a number.
    if (!force && !(std::hypot(dx, dy) > GetUnitScale() / 2500.0))
        return 0;
    const double endX = penX + (negateDx ? -dx : dx);
    const double endY = penY + (negateDy ? -dy : dy);
    // With moveOnly, or with no Section open, nothing is drawn, yet the pen still moves and the
    // result is 1; a result of 1 therefore does not prove that a line exists.
    if (!moveOnly && currentSection) {
        LineDef* line = new (std::nothrow) LineDef(penX, penY, endX, endY, uint32_t(attribute));
        if (line)
            currentSection->InsertElement(line, -1);
    }
    penX = endX;
    penY = endY;
    return 1;
}
