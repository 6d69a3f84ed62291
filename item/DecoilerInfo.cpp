/*
 * Keeps an item's coil feed data together with an owned list of blanks, and copies, stores and
 * shows it to scripts. AddFold fills the list, Clone copies it blank by blank, and Serialise
 * writes a count followed by one object per slot, then rebuilds the list from the same layout.
 * Script access reads plain fields and refuses writes.
 */
#include "item/DecoilerInfo.h"

#include <new>

#include "item/RecordKeys.h"
#include "persist/ScriptValue.h"
#include "persist/StoreArchive.h"

namespace {

// Smallest stored object: a class id and a length.
constexpr uint32_t kDecoilerObjectBytes = 8;

} // namespace

DecoilerInfo::DecoilerInfo()
    : coilWidth(0), foldsReset(0), standardQuantity(0), shortLength(0), standardLength(0),
      beading(0), formCode(0), widthFixed(0)
{
}

Storable* DecoilerInfo::Create()
{
    return new (std::nothrow) DecoilerInfo();
}

DecoilerInfo* DecoilerInfo::Clone() const
{
    DecoilerInfo* copy = new (std::nothrow) DecoilerInfo();
    if (!copy)
        return nullptr;
    copy->coilWidth = coilWidth;
    copy->foldsReset = foldsReset;
    copy->standardQuantity = standardQuantity;
    copy->shortLength = shortLength;
    copy->standardLength = standardLength;
    copy->beading = beading;
    copy->formCode = formCode;
    copy->widthFixed = widthFixed;
    for (int32_t i = 0; i < folds.Count(); ++i) {
        DecoilerFolds* fold = folds.Items()[i];
        // An empty slot stays an empty slot in the copy, so indexes match the source. A failed
        // blank copy gives up the whole clone, and deleting it also frees the blanks already
        // added, since its list owns them.
        DecoilerFolds* foldCopy = fold ? fold->Clone() : nullptr;
        if (fold && !foldCopy) {
            delete copy;
            return nullptr;
        }
        copy->folds.InsertAt(foldCopy, -1);
    }
    return copy;
}

void DecoilerInfo::Serialise(StoreArchive& archive)
{
    archive.TransferDouble(coilWidth);
    archive.Transfer(standardQuantity);
    archive.TransferDouble(shortLength);
    int32_t count = archive.IsReading() ? 0 : folds.Count();
    archive.Transfer(count);
    if (archive.IsWriting()) {
        for (int32_t i = 0; i < count; ++i) {
            // The count covers empty slots too, so a default blank is written in their place to
            // keep count and objects in step; reading it back yields a real record.
            DecoilerFolds empty;
            archive.WriteObject(folds.Items()[i] ? folds.Items()[i] : &empty);
        }
    } else {
        folds.DeleteAll();
        if (count < 0 || count > MaxBlanks)
            archive.RaiseError(StoreArchive::ErrorDamaged);
        if (!archive.HasError() && archive.CountFits(count, kDecoilerObjectBytes)) {
            for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
                Storable* object = archive.ReadNewObject();
                // The class id must be checked before the cast. An object of another class is
                // deleted and skipped, so the list can end up shorter than the stored count.
                if (object && object->ClassId() == DecoilerFolds::ClassIdValue)
                    folds.InsertAt(static_cast<DecoilerFolds*>(object), -1);
                else
                    delete object;
            }
        }
    }
    archive.Transfer(foldsReset);
    archive.TransferDouble(standardLength);
    archive.Transfer(beading);
    archive.Transfer(formCode);
    archive.Transfer(widthFixed);
    archive.EndObject();
}

// The seams and sides keep the constructor's none values. The list owns the new blank, so the
// returned pointer must not be deleted by the caller.
DecoilerFolds* DecoilerInfo::AddFold(double blankLength, const DynArray<double>& positions,
                                     int32_t pieceNumber)
{
    DecoilerFolds* fold = new (std::nothrow) DecoilerFolds();
    if (!fold)
        return nullptr;
    fold->length = blankLength;
    fold->foldPositions = positions;
    fold->piece = pieceNumber;
    folds.InsertAt(fold, -1);
    return fold;
}

ScriptValue DecoilerInfo::GetProperty(const char16_t* key, const char16_t* index)
{
    // A key that matches nothing returns the value as constructed, with nothing set.
    ScriptValue value;
    if (RecordKeys::Is(key, u"COILWIDTH"))
        value.SetNumber(coilWidth);
    else if (RecordKeys::Is(key, u"STDQTY"))
        value.SetNumber(standardQuantity);
    else if (RecordKeys::Is(key, u"SMALLLENGTH"))
        value.SetNumber(shortLength);
    else if (RecordKeys::Is(key, u"STDLENGTH"))
        value.SetNumber(standardLength);
    else if (RecordKeys::Is(key, u"BEADING"))
        value.SetBool(beading != 0);
    return value;
}

bool DecoilerInfo::SetProperty(const ScriptValue&, const char16_t*, const char16_t*)
{
    return false;
}
