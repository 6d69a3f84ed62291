/*
 * Creates, copies and stores one coil blank with its variable-length list of fold positions.
 */
#include "item/DecoilerFolds.h"

#include <new>

#include "persist/StoreArchive.h"

// Item seams count from 1, so -1 can stand for no seam at either edge; piece stays 0 until a
// caller numbers the blank.
DecoilerFolds::DecoilerFolds()
    : length(0), firstSide(NoSide), secondSide(NoSide), firstSeam(NoSeam), secondSeam(NoSeam),
      piece(0)
{
}

Storable* DecoilerFolds::Create()
{
    return new (std::nothrow) DecoilerFolds();
}

DecoilerFolds* DecoilerFolds::Clone() const
{
    // The class forbids copy construction, so a field added later must be carried over by hand
    // here.
    DecoilerFolds* copy = new (std::nothrow) DecoilerFolds();
    if (!copy)
        return nullptr;
    copy->length = length;
    copy->foldPositions = foldPositions;
    copy->firstSide = firstSide;
    copy->secondSide = secondSide;
    copy->firstSeam = firstSeam;
    copy->secondSeam = secondSeam;
    copy->piece = piece;
    return copy;
}

void DecoilerFolds::Serialise(StoreArchive& archive)
{
    archive.TransferDouble(length);
    int32_t count = archive.IsReading() ? 0 : foldPositions.Count();
    archive.Transfer(count);
    if (archive.IsWriting()) {
        for (int32_t i = 0; i < count; ++i)
            archive.TransferDouble(foldPositions.At(i));
    } else {
        foldPositions.RemoveAll();
        // A count such as -1 or 100001 raises the error, and the list, already emptied, stays
        // empty.
        if (count < 0 || count > MaxFolds)
            archive.RaiseError(StoreArchive::ErrorDamaged);
        if (!archive.HasError() && archive.CountFits(count, 8)) {
            for (int32_t i = 0; i < count; ++i) {
                double position = 0;
                archive.TransferDouble(position);
                foldPositions.InsertAt(position, -1);
            }
        }
    }
    // Each seam is stored before its side, unlike the member order; changing the sequence would
    // misread existing files.
    archive.Transfer(firstSeam);
    archive.Transfer(firstSide);
    archive.Transfer(secondSeam);
    archive.Transfer(secondSide);
    archive.Transfer(piece);
    archive.EndObject();
}
