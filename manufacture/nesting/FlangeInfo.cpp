/*
 * Gathers the elements of a part's outline into pieces of smoothly continuing elements and keeps
 * the total length of each. AddElement compares each element with LastElement to choose between
 * lengthening the last piece and starting another; EndRun closes the run and drops a piece that
 * came out too short. Elements must come in outline order, and EndRun is needed after the last
 * one, because a piece's length is tested only there.
 */
#include "manufacture/nesting/FlangeInfo.h"

#include <cmath>
#include <new>

#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/Def.h"
#include "manufacture/nesting/NestingOptions.h"
#include "persist/StoreArchive.h"
#include "persist/StoredObjectList.h"

FlangeInfoPiece::~FlangeInfoPiece() {}

uint32_t FlangeInfoPiece::ClassId() const
{
    return ClassIdValue;
}

Storable* FlangeInfoPiece::Create()
{
    return new (std::nothrow) FlangeInfoPiece(KindOther);
}

void FlangeInfoPiece::Serialise(StoreArchive& archive)
{
    archive.Transfer(Kind);
    archive.TransferDouble(Length);
    archive.TransferDouble(Radius);
    archive.EndObject();
}

FlangeInfoData::FlangeInfoData() : LastElement(nullptr), Pieces(true) {}

FlangeInfoData::~FlangeInfoData()
{
    Pieces.DeleteAll();
}

uint32_t FlangeInfoData::ClassId() const
{
    return ClassIdValue;
}

Storable* FlangeInfoData::Create()
{
    return new (std::nothrow) FlangeInfoData();
}

void FlangeInfoData::Serialise(StoreArchive& archive)
{
    // The open run is not part of the stored data, so an object that has just been read starts
    // with none.
    if (archive.IsReading())
        LastElement = nullptr;
    TransferStoredObjectList(archive, Pieces);
    archive.EndObject();
}

void FlangeInfoData::AddElement(const Def* element, const FlangedPartOptions& settings,
                                double allowance)
{
    if (!element)
        return;
    const Def* previous = LastElement;
    // Only lines, arcs and circles have directions to compare; after any
    // other element the joint counts as a corner.
    auto profile = [](const Def* d) {
        return d->kind == Def::KindLine || d->kind == Def::KindArc || d->kind == Def::KindCircle;
    };
    // Without a comparable neighbour this stays 180. Otherwise the smaller turn angle counts: 170
    // and 190 give 180 - 170 = 10, which continues the run if CornerAngle is 15.
    double deflection = 180;
    if (previous && profile(previous) && profile(element)) {
        const double a = previous->TurnAngleTo(element, false);
        const double b = previous->TurnAngleTo(element, true);
        deflection = 180 - (a < b ? a : b);
    }
    int32_t kind = FlangeInfoPiece::KindOther;
    double radius = 0;
    bool begins = false;
    switch (element->kind) {
    case Def::KindCircle:
        kind = FlangeInfoPiece::KindCurved;
        radius = static_cast<const CircleDef*>(element)->radius;
        begins = true;
        break;
    case Def::KindArc: {
        const ArcDef* arc = static_cast<const ArcDef*>(element);
        kind = FlangeInfoPiece::KindCurved;
        radius = arc->radius;
        if (!previous) {
            begins = true;
        } else if (previous->kind == Def::KindArc) {
            // Between two arcs the angle is not consulted: the same direction and a radius within
            // the tolerance continue the run.
            const ArcDef* before = static_cast<const ArcDef*>(previous);
            begins = before->clockwise != arc->clockwise ||
                     std::fabs(before->radius - arc->radius) > settings.ArcRadiusTolerance;
        } else {
            begins = deflection > settings.CornerAngle;
        }
        break;
    }
    case Def::KindLine:
        kind = FlangeInfoPiece::KindStraight;
        begins = !previous || deflection > settings.CornerAngle;
        break;
    default:
        break;
    }
    const double length = element->Length();
    if (!begins && Pieces.Count() > 0) {
        // The piece keeps the kind and radius of its first element, and the allowance is not added
        // again.
        Pieces.Last()->Length += length;
        LastElement = element;
        return;
    }
    // Must come before the insertion, because EndRun tests whichever piece is last.
    EndRun(settings);
    FlangeInfoPiece* piece = new (std::nothrow) FlangeInfoPiece(kind);
    if (!piece)
        return;
    piece->Radius = radius;
    piece->Length = length + allowance;
    Pieces.InsertAt(piece, -1);
    LastElement = element;
}

void FlangeInfoData::EndRun(const FlangedPartOptions& settings)
{
    // With no open run the last piece has already been tested, so a repeated call drops nothing
    // more.
    if (!LastElement)
        return;
    if (Pieces.Count() > 0 && Pieces.Last()->Length < settings.MinimumPieceLength)
        Pieces.RemoveAt(Pieces.Count() - 1, true);
    LastElement = nullptr;
}
