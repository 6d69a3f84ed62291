/*
 * Holds the two kinds of cut used on a sheet, and the ordering of shear cuts. A ShearCut owns one
 * line and derives its kind from the line's direction, its piece index and its primary flag. A
 * SheetCut is an offset and a direction, plus pieces that are computed elsewhere and marked as
 * done. Both can be cloned deeply and stored. The two shearsort comparisons read settings common
 * to this file, so Setup has to run before a sort that needs its own tolerance or direction.
 */
#include "manufacture/sheets/SheetCuts.h"

#include <cmath>
#include <new>

#include "geometry/elements/Def.h"
#include "geometry/elements/LineDef.h"
#include "persist/DebugLog.h"
#include "persist/StoreArchive.h"
#include "persist/StoredObjectList.h"

ShearCut::ShearCut() : pieceIndex(-1), line(nullptr), primary(0), extra(0) {}

ShearCut::ShearCut(Def* line, int32_t pieceIndex, const Point2D* position, const char16_t* name,
                   int32_t primary, int32_t extra)
    : pieceIndex(pieceIndex), line(line), name(name ? name : u""), primary(primary), extra(extra)
{
    if (position)
        this->position.Assign(*position);
}

ShearCut::~ShearCut()
{
    // The cut owns its line, so a line passed to the constructor must not be deleted or shared by
    // the caller.
    delete line;
}

uint32_t ShearCut::ClassId() const
{
    return ClassIdValue;
}

Storable* ShearCut::Create()
{
    return new (std::nothrow) ShearCut();
}

void ShearCut::Serialise(StoreArchive& archive)
{
    int32_t present = line ? 1 : 0;
    if (archive.IsReading()) {
        // Reading into a cut that already has a line must free that line first.
        delete line;
        line = nullptr;
        present = 0;
        archive.Transfer(present);
        if (present == 1) {
            Storable* made = archive.ReadNewObjectSkipping();
            line = dynamic_cast<Def*>(made);
            // An object of another class is discarded and the cut stays without a line; the fields
            // after it are still read.
            if (!line)
                delete made;
        }
    } else {
        archive.Transfer(present);
        if (present)
            archive.WriteObject(line);
    }
    // The same calls serve reading and writing, so their order is the stored layout; changing it
    // makes existing data unreadable.
    archive.Transfer(pieceIndex);
    archive.TransferPoint2D(position);
    archive.TransferText(name);
    archive.Transfer(primary);
    archive.Transfer(extra);
    archive.EndObject();
}

ShearCut* ShearCut::Clone() const
{
    Def* copy = line ? line->Clone() : nullptr;
    ShearCut* cut = new (std::nothrow) ShearCut(copy, pieceIndex, &position, nullptr, primary, extra);
    if (!cut) {
        // No cut exists to own the copied line, so it is freed here.
        delete copy;
        return nullptr;
    }
    cut->name = name;
    return cut;
}

bool ShearCut::IsHorizontal() const
{
    // Without a line the answer is false, and Kind then reports primary or secondary.
    if (!line)
        return false;
    return std::fabs(line->StartPoint().Y() - line->EndPoint().Y()) < Def::LengthTolerance();
}

int32_t ShearCut::Kind() const
{
    if (!IsHorizontal())
        return primary ? KindPrimary : KindSecondary;
    // Among horizontal cuts, piece index -1 marks scrap; the primary flag plays no part.
    return pieceIndex == -1 ? KindCropScrap : KindCrop;
}

double ShearCut::Length() const
{
    return line ? line->Length() : 0;
}

double ShearCut::PositionOffset() const
{
    return line ? line->DistanceTo(position) : 0;
}

bool ShearCut::MoveEndToY(double y, int32_t which)
{
    if (!line)
        return false;
    Point2D end = which == 0 ? line->StartPoint() : line->EndPoint();
    const double moved = std::fabs(end.Y() - y);
    // The end is moved even by less than the tolerance; the return value only tells whether the
    // shift was larger than that.
    end.Y() = y;
    if (which == 0)
        line->SetStartPoint(end);
    else
        line->SetEndPoint(end);
    // The bounds held by the line no longer fit its new end.
    line->boundsValid = 0;
    return moved > Def::LengthTolerance();
}

void ShearCut::Move(const Point2D& offset)
{
    position += offset;
    if (line)
        line->Move(offset);
}

ShearCut* ShearCut::Join(const ShearCut& other) const
{
    if (!line || !other.line || IsHorizontal() != other.IsHorizontal())
        return nullptr;
    const double tol = Def::LengthTolerance();
    const Point2D a = line->MidPoint();
    const Point2D b = other.line->MidPoint();
    // Measured across the cutting direction, so parallel cuts that lie side by side are refused.
    const double across = IsHorizontal() ? a.Y() - b.Y() : a.X() - b.X();
    if (!(std::fabs(across) < tol))
        return nullptr;
    // Cuts that just touch have midpoints half their summed lengths apart. For 0 to 400 and 400 to
    // 1000 these are 200 and 700, and 500 equals (400 + 600) / 2; a gap or an overlap fails.
    if (!(std::fabs(a.DistanceTo(b) - (Length() + other.Length()) / 2) < tol))
        return nullptr;
    const Point2D start = line->StartPoint();
    const Point2D end = line->EndPoint();
    const bool endNearer = end.DistanceTo(b) < start.DistanceTo(b);
    // The cut that comes first is cloned and stretched to the end of the second, so the result
    // keeps the first one's name, position and piece index. Both lines must run in the same
    // direction. The caller owns the result.
    if (endNearer) {
        ShearCut* joined = Clone();
        if (joined)
            joined->line->SetEndPoint(other.line->EndPoint());
        return joined;
    }
    ShearCut* joined = other.Clone();
    if (joined)
        joined->line->SetEndPoint(end);
    return joined;
}

void ShearCut::DebugLine() const
{
    DebugLog* log = DebugLog::Instance();
    VokText text(name);
    log->Printf(u"%s, ", text.CStr());
    log->Printf(u"%1.2f x %1.2f,", PositionOffset(), Length());
    if (pieceIndex == -1) {
        log->Printf(u"     ");
    } else {
        log->Printf(u"%1.2f x %1.2f,", PositionOffset(), Length());
        log->Printf(u"  %i, ", pieceIndex);
    }
    // These labels follow the same cases as Kind() and should change along with it.
    if (!IsHorizontal())
        log->Printf(primary ? u"PrimaryShear" : u"SecondaryShear");
    else if (pieceIndex == -1)
        log->Printf(u"Crop Scrap");
    else
        log->Printf(u"Crop (%i)", pieceIndex);
    log->Printf(u" @ (%1.2f,%1.2f), ", position.X(), position.Y());
    log->Printf(u"\n");
}

// ---- SheetCut --------------------------------------------------------------

SheetCut::SheetCut(double offset, int32_t direction)
    : offset(offset), direction(direction), piecesDone(0), pieces(true)
{
}

SheetCut::~SheetCut()
{
    pieces.DeleteAll();
}

uint32_t SheetCut::ClassId() const
{
    return ClassIdValue;
}

Storable* SheetCut::Create()
{
    return new (std::nothrow) SheetCut(0, AlongX);
}

SheetCut* SheetCut::Clone() const
{
    SheetCut* copy = new (std::nothrow) SheetCut(offset, direction);
    if (!copy)
        return nullptr;
    // The flag goes with the pieces, so the copy is not computed again unless forced.
    copy->piecesDone = piecesDone;
    for (int32_t i = 0; i < pieces.Count(); ++i)
        if (const LineDef* piece = pieces.Items()[i])
            copy->pieces.InsertAt(new (std::nothrow) LineDef(*piece), -1);
    return copy;
}

void SheetCut::ClearPieces()
{
    // Clearing the flag along with the pieces lets ComputeSheetCut fill them again without force.
    piecesDone = 0;
    pieces.DeleteAll();
}

void SheetCut::Serialise(StoreArchive& archive)
{
    archive.TransferDouble(offset);
    archive.Transfer(direction);
    archive.Transfer(piecesDone);
    TransferStoredObjectList(archive, pieces);
    archive.EndObject();
}

// ---- shear sorts -----------------------------------------------------------

namespace {

// These three settings hold for each comparison until the next Setup, so sorts with different
// settings must not overlap.
double g_shearTolerance = 0.001;
bool g_shearYDescending = false;
bool g_shearXDescending = false;

// -1, 0 or 1 by the key, 0 within the tolerance.
int ShearKeyOrder(double a, double b, bool descending)
{
    // Nearly equal keys count as the same row or column: with 0.001, 100 and 100.0004 tie and the
    // next key decides.
    if (std::fabs(a - b) < g_shearTolerance)
        return 0;
    const bool less = a < b;
    // For 1 and 2 this gives -1 when ascending and 1 when descending.
    return (less != descending) ? -1 : 1;
}

int ShearOrder(const ShearCut* a, const ShearCut* b, bool rowsFirst)
{
    // The result is 1 if a may stand before b and 0 if not, rather than a three-way order. A null
    // on either side leaves the pair as it is.
    if (!a || !b)
        return 1;
    const int first = rowsFirst
                          ? ShearKeyOrder(a->position.Y(), b->position.Y(), g_shearYDescending)
                          : ShearKeyOrder(a->position.X(), b->position.X(), g_shearXDescending);
    if (first)
        return first < 0 ? 1 : 0;
    const int second = rowsFirst
                           ? ShearKeyOrder(a->position.X(), b->position.X(), g_shearXDescending)
                           : ShearKeyOrder(a->position.Y(), b->position.Y(), g_shearYDescending);
    if (second)
        return second < 0 ? 1 : 0;
    // At the same position the lower kind goes first, and equal kinds give 1 in both directions.
    return a->Kind() <= b->Kind() ? 1 : 0;
}

} // namespace

void shearsort::Setup(double tolerance, bool yDescending, bool xDescending)
{
    g_shearTolerance = tolerance;
    g_shearYDescending = yDescending;
    g_shearXDescending = xDescending;
}

int shearsort::RowsFirst(const ShearCut* a, const ShearCut* b)
{
    // Y decides before X here: in ascending order, a cut at (10, 0) goes before one at (5, 100),
    // while ColumnsFirst puts them the other way round.
    return ShearOrder(a, b, true);
}

int shearsort::ColumnsFirst(const ShearCut* a, const ShearCut* b)
{
    return ShearOrder(a, b, false);
}
