// The defaults of the pattern's virtual operations: a fitting replaces those
// it supports; the rest decline (false, 0, 0.0, -1, null).
#include "patterns/base/Pattern.h"

#include "core/VokText.h"
#include "item/ConnDef.h"
#include "patterns/base/PatternArgs.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "persist/DebugLog.h"

// Answers for fittings that do not take part in an operation, and builds a few working defaults
// out of other replaceable calls. Replacing one method can therefore change several: GetCategory
// feeds GetCategory2 and the geometry tests, GetLength reaches the centre line and through it the
// stiffener run, and GetLengthDim switches on SetLength. Some defaults permit rather than decline,
// so a fitting that must forbid such an action has to replace them. Methods with output pointers
// mostly accept null and write neutral values before they return false.
bool Pattern::UsesElement() { return false; }
Pattern* Pattern::GetMainElement() { return UsesElement() ? this : nullptr; }
Pattern* Pattern::GetElementOrSelf() { return UsesElement() ? this : nullptr; }
int32_t Pattern::GetSurfaceSegmentFlags(int32_t) { return 0; }
// PrepareSurfaceSegments: elements/SurfaceTags.cpp.
Shell3D* Pattern::GetModelShell() { return nullptr; }
DynPtrArray<ConnectionRecord>* Pattern::GetConnectorRecords() { return nullptr; }
int32_t Pattern::AddConnectorDims(const ConnectorDimsArgs&) { return 0; }
bool Pattern::AddConnectorAt(const ConnectorPlacement&) { return false; }
// Answers true although nothing is removed, unlike the add operations, so the result alone does
// not show that a connector existed.
bool Pattern::RemoveConnector(int32_t) { return true; }
bool Pattern::RebuildConnectors() { return false; }
int32_t Pattern::GetDimsPerConnector() { return 0; }
void Pattern::ReapplyConnectors() {}
bool Pattern::CanAddConnectors() { return false; }
bool Pattern::WrapsModel() { return false; }
bool Pattern::HasPressureLoss() { return false; }

double Pattern::GetPressureLoss(VokText& code, double)
{
    // Emptied so that the caller does not go on showing a code left from an earlier fitting.
    code.Clear();
    return 0.0;
}

bool Pattern::IsKD() { return false; }
void Pattern::SetUpDuctBoardWork() {}
void Pattern::SetUpDuctBoardWork2() {}
void Pattern::SetUpDuctBoardWork3() {}
void Pattern::SetUpDuctBoardWork4() {}
bool Pattern::SetStraightLength(double) { return false; }
bool Pattern::SetFromValueList(const double*) { return false; }
// Returns the mask itself, not one category. A fitting has to replace this before equality tests
// such as IsRoundOrOvalCategory can tell its shape.
int32_t Pattern::GetCategory() { return CategoryMask; }
// Both bounds are inclusive: 2998 gives 10, while 2999 gives 1.
int32_t Pattern::GetItemKind() { return number >= 2000 && number <= 2998 ? 10 : 1; }
int32_t Pattern::GetCategory2() { return GetCategory(); }
void Pattern::ApplyDimSettings() {}
bool Pattern::CalculateOnAttach() { return false; }
void Pattern::SetUpDimNames() {}
double Pattern::GetArea() { return 0.0; }
bool Pattern::ExceedsLengthLimit() { return false; }
double Pattern::GetSize(int32_t) { return 0.0; }
const char16_t* Pattern::GetShortName() { return u""; }
double Pattern::GetArea2() { return 0.0; }
double Pattern::GetSize2(int32_t) { return 0.0; }
double Pattern::GetAngleStep() { return 0.0; }
void Pattern::Calculate(int32_t) {}
// Unlike Calculate, the default does some work. An override replaces this reset too, so a fitting
// that needs it has to call it itself.
void Pattern::Develop() { ResetParts(1, 0); }
bool Pattern::UpdateSubAssembly(VokText*) { return true; }
int32_t Pattern::CheckDims(int32_t) { return -1; }
void Pattern::AdjustSizesForThickness() {}
void Pattern::AddConnectorAllowances() {}
bool Pattern::CalculateBeforeAdjust() { return false; }
void Pattern::ClearRunState() {}
void Pattern::Build3D(Pattern3D*) {}
void Pattern::Add3DDimensions(Pattern3D*) {}

// Writes a line for each dim, with 0 for missing or unused ones, so the printed numbers stay equal
// to the dim indexes. Returns the last index, which is -1 for an empty list, even when there is no
// log.
int32_t Pattern::DumpDims()
{
    DebugLog* log = DebugLog::Instance();
    for (int32_t i = 0; i < dims.Count(); ++i) {
        const PatternDim* dim = dims.Items()[i];
        double value = 0.0;
        // A value at or above ChoiceBase is a choice code only if the dim has choices; then the
        // resolved size is printed in its place.
        if (dim && dim->IsUsed())
            value = dim->hasChoices && dim->value >= PatternDim::ChoiceBase ? dim->resolvedValue
                                                                            : dim->value;
        if (log)
            log->Printf(u"\n%i %f", i, value);
    }
    return dims.Count() - 1;
}

bool Pattern::IsDimInLongUnit(int32_t) { return false; }
void Pattern::SetUpParameters() {}

// Writes the unit in one case only, a choice without a resolved size. The caller must set it to a
// known value beforehand to recognise that case.
double Pattern::GetDimValueAndUnit(int32_t i, uint32_t* unit)
{
    const PatternDim* dim = GetDim(i);
    if (!dim)
        return 0.0;
    if (dim->hasChoices && dim->value >= PatternDim::ChoiceBase) {
        // ChoiceBase in the resolved value means that the choice has no size yet; the raw code is
        // then returned along with the unit mark.
        if (dim->resolvedValue != PatternDim::ChoiceBase)
            return dim->resolvedValue;
        if (unit)
            *unit = 0xF0000;
    }
    return dim->value;
}

bool Pattern::ResetsEndsOnAttach() { return true; }
void Pattern::SetUpConnectors() {}
bool Pattern::IsStandardGeometry() { return GetCategory() != CategoryUserGeometry; }
int32_t Pattern::GetSplitterCount() { return 0; }
int32_t Pattern::GetAirturnCount() { return 0; }
int32_t Pattern::GetPathSegmentCount() { return 0; }
bool Pattern::GetPathSegment(int32_t, int32_t, double*) { return false; }
bool Pattern::IsDropVariant() { return false; }
SlopeArc3D* Pattern::BuildDropArc(const DropArcArgs&) { return nullptr; }

bool Pattern::GetDropPartIndexes(int32_t* first, int32_t* second)
{
    // Both indexes are set to -1 as well as returning false, so a caller that reads them anyway
    // finds no part.
    if (first)
        *first = -1;
    if (second)
        *second = -1;
    return false;
}

DevelopTriStrip* Pattern::DevelopDropStrip1(int32_t, int32_t, int32_t) { return nullptr; }
DevelopTriStrip* Pattern::DevelopDropStrip2(int32_t, int32_t, int32_t) { return nullptr; }

bool Pattern::IsRoundOrOvalCategory()
{
    const int32_t category = GetCategory();
    // Compares for equality, so a value with several category bits set does not count as round or
    // oval.
    return category == CategoryRound || category == CategoryFlatOval;
}

int32_t Pattern::GetSecondRunEnd() { return 1; }
// By default the run goes from end 0 to end 1. GetSizeEnd follows this method, so replacing it
// moves the size end too.
int32_t Pattern::GetFirstRunEnd() { return 0; }
bool Pattern::KeepsOwnEndSizes(int32_t) { return false; }
int32_t Pattern::GetSizeEnd() { return GetFirstRunEnd(); }

// The result tells what the outputs mean. Without a list they are end numbers and the method
// returns true; with a list they are places in that list and it returns false.
bool Pattern::GetMainEnds(DynPtrArray<CADEndInfo3D>* ends, int32_t* first, int32_t* second)
{
    const int32_t a = GetFirstRunEnd();
    const int32_t b = GetOtherRunEnd();
    if (!ends) {
        if (first)
            *first = a;
        if (second)
            *second = b;
        return true;
    }
    // Places in the list of the markers carrying the two run end numbers.
    int32_t foundFirst = 0;
    int32_t foundSecond = -1;
    bool haveFirst = false;
    const int32_t count = ends->Count();
    // Stops as soon as both ends are found. The first marker that carries a number wins over later
    // duplicates.
    for (int32_t i = 0; i < count && (!haveFirst || foundSecond < 0); ++i) {
        const CADEndInfo3D* marker = ends->Items()[i];
        // Null entries are skipped but still count as places, so the results remain valid indexes
        // into the list.
        if (!marker)
            continue;
        if (!haveFirst && marker->GetEndNumber() == a) {
            foundFirst = i;
            haveFirst = true;
        }
        // Tested apart from the first end, so one marker can serve as both when the two end
        // numbers are equal.
        if (foundSecond < 0 && marker->GetEndNumber() == b)
            foundSecond = i;
    }
    // Without a marker for the second end, the place after the first is taken, wrapping round: of
    // 3 markers with the first at 2, the second becomes 0. The test for fewer than two also avoids
    // a remainder by zero. An empty list yields 0 for both, so the caller has to check the count
    // before using them.
    if (foundSecond < 0)
        foundSecond = count < 2 ? foundFirst : (foundFirst + 1) % count;
    if (first)
        *first = foundFirst;
    if (second)
        *second = foundSecond;
    return false;
}

bool Pattern::JoinsReversed(Pattern*) { return false; }
bool Pattern::HasStandardLength() { return false; }
double Pattern::GetLength() { return 0.0; }
int32_t Pattern::GetCentreLineSegments(DynPtrArray<Storable>&) { return 0; }
double Pattern::GetCentreLineLength() { return GetLength(); }
double Pattern::GetAngle() { return 0.0; }

// Returns whichever of the two is set alone: length 500 with angle 0 gives 500, and length 0 with
// angle 45 gives 45 with the flag at 0. If both or neither are set the result is 0.0 and the flag
// stays 1, so a zero result must be checked before the flag is relied on.
double Pattern::GetLengthOrAngle(int32_t* isLength)
{
    const double length = GetLength();
    const double angle = GetAngle();
    if (isLength)
        *isLength = 1;
    if (length != 0.0 && angle == 0.0)
        return length;
    if (length == 0.0 && angle != 0.0) {
        if (isLength)
            *isLength = 0;
        return angle;
    }
    return 0.0;
}

int32_t Pattern::GetEndCode(int32_t end)
{
    // An end outside the list gives -1, so callers may ask for ends the fitting does not have.
    return end >= 0 && end < endCodes.Count() ? endCodes.At(end) : -1;
}

int32_t Pattern::GetAngleDim(int32_t) { return -1; }

int32_t Pattern::GetEndWidthDim(int32_t end)
{
    // Both an end out of range and an empty pair give -1, since 0 could be a real dim index.
    // GetEndDepthDim works the same way.
    const EndDimPair* pair = end >= 0 && end < endDimPairs.Count() ? endDimPairs.At(end) : nullptr;
    return pair ? pair->widthDim : -1;
}

int32_t Pattern::GetEndDepthDim(int32_t end)
{
    const EndDimPair* pair = end >= 0 && end < endDimPairs.Count() ? endDimPairs.At(end) : nullptr;
    return pair ? pair->depthDim : -1;
}

bool Pattern::GetOffsetDims(int32_t*, int32_t*) { return false; }

// The one gate for entered values here: a missing, calculated or locked dim is refused and keeps
// its value. The new value is stored without a range check, so choice codes pass through as well.
bool Pattern::SetInputDim(int32_t i, double value)
{
    PatternDim* dim = GetDim(i);
    if (!dim || !dim->IsInput() || dim->IsLocked())
        return false;
    dim->value = value;
    return true;
}

// Matches the exact pattern number, not the one from GetBaseNumber: 881 is listed, but its base
// number 681 is not.
bool Pattern::IsOnDuctFitting()
{
    static const int32_t numbers[] = {7,   15,  16,  24,  159, 186,  345,  504,  580,  751,  871, 875,
                                      881, 886, 920, 921, 996, 1137, 1161, 1184, 2751, 2875, 2881};
    for (int32_t n : numbers)
        if (n == number)
            return true;
    return false;
}

int32_t Pattern::GetLengthDim(double*) { return -1; }

// Fails until a fitting names its length dim, because the default GetLengthDim returns -1. The
// value that call may write is discarded; only the index is used. SetInputDim can still refuse a
// locked dim.
bool Pattern::SetLength(double length)
{
    double scratch = 0.0;
    const int32_t dim = GetLengthDim(&scratch);
    if (dim < 0)
        return false;
    return SetInputDim(dim, length);
}

bool Pattern::FitToPoints(const FitPointsArgs&) { return false; }
bool Pattern::SetSizeByRole(int32_t, double, int32_t, int32_t) { return false; }
bool Pattern::OffersItemOption1() { return false; }
// The setup keeps no switch for this row yet.
bool Pattern::OffersItemOption2() { return false; }
bool Pattern::OffersItemOption3() { return false; }
void Pattern::ToAlternateDims() {}
void Pattern::FromAlternateDims() {}
// Not a fixed answer like its neighbours: it reads switch 1 of the item.
int32_t Pattern::GetItemOption1() { return GetItemOptionSwitch(1); }
bool Pattern::CheckAfterDevelop() { return false; }
bool Pattern::IsOptionOffered(int32_t) { return true; }
bool Pattern::GetCaption(VokText&) { return false; }
bool Pattern::GetSecondCaption(VokText&) { return false; }
bool Pattern::IsFirstActionEnabled() { return true; }
bool Pattern::IsSecondActionEnabled() { return true; }
bool Pattern::ConfirmFirstAction(TakeOffDialog*) { return true; }
bool Pattern::ConfirmSecondAction(TakeOffDialog*) { return true; }
void Pattern::EditOptions(Window*) {}
void Pattern::RunSecondAction(Window*) {}
bool Pattern::RemoveHoles() { return false; }
// Maps the 800 range onto the 600 range, so 845 becomes 645; other numbers are their own base.
int32_t Pattern::GetBaseNumber() { return number >= 800 && number <= 899 ? number - 200 : number; }
bool Pattern::CanDoubleWall() { return false; }
bool Pattern::CanRotary() { return false; }
bool Pattern::HasHoles() { return false; }
bool Pattern::CanHaveSupport() { return false; }
bool Pattern::IncludesRun() { return true; }
bool Pattern::UsesModelReferencePoint() { return false; }
bool Pattern::IsCabinetKind() { return false; }
const char16_t* Pattern::GetHelpPage() { return nullptr; }
bool Pattern::CanHaveSilencer() { return false; }
bool Pattern::OffersItemTextEntry() { return false; }
bool Pattern::OptionsChanged() { return false; }
bool Pattern::CountsAsStraightArea() { return false; }
bool Pattern::CountsAsFittingArea() { return false; }
bool Pattern::CountsAsTransitionArea() { return false; }
double Pattern::GetReportArea() { return 0.0; }
double Pattern::GetMeasuredArea(int32_t) { return 0.0; }
// ApplyMinimumArea and GetEndAllowanceLength: PatternConnQueries.cpp.
int32_t Pattern::GetMeasuredPartCount() { return 1; }
int32_t Pattern::GetGroupCount() { return 0; }
bool Pattern::AddGroups(int32_t) { return false; }
bool Pattern::GetCapInfo(int32_t, CapInfo*) { return false; }
void Pattern::ReleaseBuildData() {}
int32_t Pattern::GetEndGroupIndex(const EndLayout&) { return -1; }
bool Pattern::IsStandalonePiece() { return false; }
int32_t Pattern::ResolveEnd(ResolvedEnd*, int32_t) { return 0; }
bool Pattern::CanHaveSplitters() { return false; }
bool Pattern::HasSplitters() { return false; }
int32_t Pattern::GetDevelopPassCount() { return 1; }
int32_t Pattern::GetSplitterOption() { return -1; }
// BuildSplitters3D compares the option value with this number and the next, so the two must differ
// for type B to be reachable.
int32_t Pattern::GetSplitterTypeA() { return 1; }
int32_t Pattern::GetSplitterTypeB() { return 2; }

// The source decides whether and which splitters are built, but the build methods run on this
// object, so it is this object's overrides that draw them.
void Pattern::BuildSplitters3D(Pattern* source, Pattern3D* model)
{
    if (!source || !source->CanHaveSplitters())
        return;
    // Normally builds once the sizes have been adjusted. Inside insulation without a liner skin
    // turns the rule round: adjusted sizes then build nothing, and unadjusted ones do.
    bool build = source->sizesAdjusted != 0;
    if (source->GetItemInsulationStatus() == 1 && !source->HasLinerSkin())
        build = !build;
    if (!build)
        return;
    const PatternOption* option = source->GetOption(source->GetSplitterOption());
    if (!option)
        return;
    // The option is stored as a double and compared exactly; a value matching neither type builds
    // nothing.
    if (option->value == double(source->GetSplitterTypeA()))
        BuildSplittersA3D(model);
    else if (option->value == double(source->GetSplitterTypeB()))
        BuildSplittersB3D(model);
}

void Pattern::BuildSplittersA3D(Pattern3D*) {}
void Pattern::BuildSplittersB3D(Pattern3D*) {}
bool Pattern::DevelopsOutsideLagging() { return false; }
void Pattern::DevelopAlternative(int32_t) {}
bool Pattern::CanJoinWalls() { return false; }

// The link is not symmetric. If 12 joins 30, this side holds number 30 and flag 0, while the other
// holds number 0 and flag 12, so each side can tell which role it has.
void Pattern::JoinTo(Pattern* other)
{
    if (!other)
        return;
    linkedNumber = other->number;
    linkedFlag = 0;
    other->linkedNumber = 0;
    other->linkedFlag = number;
}

int32_t Pattern::Unjoin(Pattern* other)
{
    linkedNumber = 0;
    linkedFlag = 0;
    if (other)
        other->linkedNumber = 0;
    return 0;
}

bool Pattern::ApplyJoin(ItemStruct*, int32_t) { return false; }
bool Pattern::GetJoinDims(int32_t*, int32_t*) { return false; }
void Pattern::SetSupportSize(double) {}
bool Pattern::UpdateAfterEntry(const EntryUpdateArgs&) { return false; }
bool Pattern::NeedsFullRefresh() { return false; }

// Tests bits of the item's own category flags, not GetCategory. Rectangular items always get one
// run, flat oval ones only with more than one connector, and without an item the count is 0.
int32_t Pattern::GetStiffenerCount()
{
    if (!item)
        return 0;
    const int32_t category = GetItemCategoryFlags();
    if (category & CategoryRectangular)
        return 1;
    if ((category & CategoryFlatOval) && GetItemConnectorCount(0) > 1)
        return 1;
    return 0;
}

bool Pattern::GetStiffenerRun(int32_t, StiffenerRun& run)
{
    // Reset first so that no data from an earlier call survives. The flag and the length are
    // filled in even when the method then returns false for a missing item.
    run = StiffenerRun();
    run.lastFlag = 1;
    run.length = GetCentreLineLength();
    if (!item)
        return false;
    run.fromEnd = GetFirstRunEnd();
    run.toEnd = GetSecondRunEnd();
    const ConnDef* from = GetItemConnector(run.fromEnd, 0);
    const ConnDef* to = GetItemConnector(run.toEnd, 0);
    // A missing connector leaves that end's size at its reset state; the result is true only when
    // both ends have one.
    if (from) {
        run.fromSize.width = from->width;
        run.fromSize.depth = from->depth;
    }
    if (to) {
        run.toSize.width = to->width;
        run.toSize.depth = to->depth;
    }
    return from && to;
}

int32_t Pattern::GetStiffenerMode() { return 1; }
bool Pattern::RecalculateOnAttach() { return false; }
bool Pattern::RefreshesEndDevelopment() { return false; }

// The item is checked first, so the later reads are skipped without one. Double wall is excluded
// here, which is why callers that cover both cases test it separately.
bool Pattern::HasLinerSkin()
{
    return item && !IsItemDoubleWalled() && GetItemInsulationStatus() == 1 &&
           GetItemSingleWallDimSide() != 0;
}


// Also true when the fitting has no usable offset dims. Index 0 counts as absent here, so an
// offset dim must have an index above 0.
bool Pattern::HasDefaultOffsets()
{
    int32_t first = -1;
    int32_t second = -1;
    if (!GetOffsetDims(&first, &second) || first <= 0 || second <= 0)
        return true;
    const PatternDim* a = GetDim(first);
    const PatternDim* b = GetDim(second);
    const double code = PatternDim::ChoiceBase + 2;
    // One offset holding this code is enough; the other may have an entered size.
    return (a && a->value == code) || (b && b->value == code);
}

// Models keep no end markers yet: nothing is added.
int32_t Pattern::AddConnectorPoints(DynArray<Point3D>& points) { return points.Count(); }
int32_t Pattern::BeginDesignFit() { return -1; }
int32_t Pattern::EndDesignFit(int32_t) { return -1; }
int32_t Pattern::GetShapeOption() { return 0; }
void Pattern::SetShapeOption(int32_t, double, double) {}
bool Pattern::HasSolidModel() { return true; }
CutoutInfo* Pattern::GetOpening(int32_t*, double*, double*) { return nullptr; }

// Zeroes whichever outputs are given, so a caller without an opening works with an empty size.
void Pattern::GetOpeningSize(int32_t, double* width, double* height)
{
    if (width)
        *width = 0.0;
    if (height)
        *height = 0.0;
}

double Pattern::GetMainSize() { return 0.0; }
int32_t Pattern::ConvertEndShape(int32_t) { return 0; }
bool Pattern::BuildOutlineRecord(OutlineRecord&) { return false; }
void Pattern::PrepareOutline(int32_t, OutlineRecord&) {}
bool Pattern::FitOutline(OutlineRecord*, OutlineRecord*) { return false; }
void Pattern::AdjustOutline(OutlineRecord*, OutlineRecord*) {}

// Null pointers and a zero count accompany the false result, so a loop over the mesh does nothing.
bool Pattern::GetOutlineMesh(Point3D** points, int32_t** pairs, int32_t* count)
{
    if (points)
        *points = nullptr;
    if (pairs)
        *pairs = nullptr;
    if (count)
        *count = 0;
    return false;
}

void Pattern::GetOutlineEdges(Point3D** points, int32_t** pairs)
{
    if (points)
        *points = nullptr;
    if (pairs)
        *pairs = nullptr;
}

void Pattern::GetOutlineOffsetA(Point3D& offset) { offset = Point3D(); }
void Pattern::GetOutlineOffsetB(Point3D& offset) { offset = Point3D(); }

bool Pattern::GetOutlinePoints(Point3D** points, int32_t* count)
{
    if (points)
        *points = nullptr;
    if (count)
        *count = 0;
    return false;
}

void Pattern::CopyGeometryFrom(Pattern*, int32_t) {}

// The item's main ends come with the item record; without them no axis.
bool Pattern::GetRunAxis(Point3D&, Point3D&, Point3D&) { return false; }

void Pattern::GetInnerSizes(double* width, double* depth)
{
    if (width)
        *width = 0.0;
    if (depth)
        *depth = 0.0;
}

void Pattern::SetInnerSizes(double, double) {}

int32_t Pattern::GetBendCount()
{
    return 0;
}

// Leaves the output untouched, so it must not be read after a false result. A loop bounded by
// GetBendCount never gets here by default.
bool Pattern::GetBendValue(int32_t, int32_t, double*)
{
    return false;
}

// Adds no points and leaves the caller's list as it was, so earlier points in it remain.
int32_t Pattern::RouteBetweenEnds(const Point3D&, const Point3D&, const Point3D&, const Point3D&,
                                  DynArray<Point3D>*)
{
    return 0;
}
