/*
 * Moves three option records to and from an archive and hands out the nesting settings in force.
 * Each Serialise serves reading and writing alike, so the order of its transfers is the stored
 * layout. The settings come from the database when it has them, otherwise from one shared set of
 * defaults.
 */
#include "manufacture/nesting/NestingOptions.h"

#include <new>

#include "database/VokDatabase.h"
#include "persist/StoreArchive.h"

MultiTorchOptions::~MultiTorchOptions() {}

uint32_t MultiTorchOptions::ClassId() const
{
    return ClassIdValue;
}

Storable* MultiTorchOptions::Create()
{
    return new (std::nothrow) MultiTorchOptions();
}

void MultiTorchOptions::Assign(const MultiTorchOptions& other)
{
    Mode = other.Mode;
    Option4258 = other.Option4258;
    TorchCount = other.TorchCount;
    SpacingChoice = other.SpacingChoice;
    TorchDistance = other.TorchDistance;
}

void MultiTorchOptions::Serialise(StoreArchive& archive)
{
    archive.Transfer(Mode);
    archive.Transfer(SpacingChoice);
    archive.Transfer(TorchCount);
    archive.TransferDouble(TorchDistance);
    archive.Transfer(Option4258);
    archive.EndObject();
    // Reading turns a stored distance of exactly 1000000 into 0, the member's own default; writing
    // leaves the value as it is.
    if (archive.IsReading() && TorchDistance == 1000000.0)
        TorchDistance = 0;
}

FlangedSheetInfo::~FlangedSheetInfo() {}

uint32_t FlangedSheetInfo::ClassId() const
{
    return ClassIdValue;
}

Storable* FlangedSheetInfo::Create()
{
    return new (std::nothrow) FlangedSheetInfo();
}

void FlangedSheetInfo::Assign(const FlangedSheetInfo& other)
{
    FlangeMode = other.FlangeMode;
    PieceAllowance = other.PieceAllowance;
    SecondaryInset = other.SecondaryInset;
    SheetAllowance = other.SheetAllowance;
    for (int32_t i = 0; i < 4; ++i) {
        PrimarySides[i] = other.PrimarySides[i];
        SecondarySides[i] = other.SecondarySides[i];
    }
}

void FlangedSheetInfo::Serialise(StoreArchive& archive)
{
    archive.Transfer(FlangeMode);
    // The sides go one by one, the primary four before the two allowances and the secondary four
    // after them; moving either loop would misread records already stored.
    for (int32_t i = 0; i < 4; ++i)
        archive.Transfer(PrimarySides[i]);
    archive.TransferDouble(PieceAllowance);
    archive.TransferDouble(SheetAllowance);
    for (int32_t i = 0; i < 4; ++i)
        archive.Transfer(SecondarySides[i]);
    archive.TransferDouble(SecondaryInset);
    archive.EndObject();
}

FlangedPartOptions::~FlangedPartOptions() {}

uint32_t FlangedPartOptions::ClassId() const
{
    return ClassIdValue;
}

Storable* FlangedPartOptions::Create()
{
    return new (std::nothrow) FlangedPartOptions();
}

void FlangedPartOptions::Serialise(StoreArchive& archive)
{
    archive.Transfer(SplitIntoFlanges);
    archive.TransferDouble(CornerAngle);
    archive.TransferDouble(MinimumPieceLength);
    archive.TransferDouble(ArcRadiusTolerance);
    archive.EndObject();
}

const NestingOptions& nestingoptions::Current()
{
    // The reference points into the database's own options or at a constant built on the first
    // call, so callers should fetch it again rather than keep it beyond the database's life.
    VokDatabase* db = VokDatabase::Get();
    if (db && db->nesting)
        return *db->nesting;
    static const NestingOptions defaults;
    return defaults;
}
