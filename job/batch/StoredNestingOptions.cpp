/*
 * Streams a set of nesting options and reads and writes the options file that holds one. Load and
 * Save both work through a temporary StoredNestingOptions, filled by CopyNestingOptions and passed
 * through Serialise, which serves both directions. RegisterStoredClass enters this class and the
 * option records nested in it in the registry together with their factories.
 */
#include "job/batch/StoredNestingOptions.h"

#include <new>

#include <windows.h>

#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "persist/StoredValueList.h"

StoredNestingOptions::~StoredNestingOptions() {}

// Returns null when memory runs out instead of throwing.
Storable* StoredNestingOptions::Create()
{
    return new (std::nothrow) StoredNestingOptions();
}

// Can be called repeatedly, as classes already in the registry are left alone.
void StoredNestingOptions::RegisterStoredClass()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &StoredNestingOptions::Create, ClassIdValue,
                              u"NestingOptions");
    if (!registry->HasClass(MultiTorchOptions::ClassIdValue))
        RegisterStorableClass(registry, &MultiTorchOptions::Create, MultiTorchOptions::ClassIdValue,
                              u"MultiTorchOptions");
    if (!registry->HasClass(FlangedSheetInfo::ClassIdValue))
        RegisterStorableClass(registry, &FlangedSheetInfo::Create, FlangedSheetInfo::ClassIdValue,
                              u"FlangedSheetInfo");
    if (!registry->HasClass(FlangedPartOptions::ClassIdValue))
        RegisterStorableClass(registry, &FlangedPartOptions::Create,
                              FlangedPartOptions::ClassIdValue, u"FlangedPartOptions");
}

uint32_t StoredNestingOptions::ClassId() const
{
    return ClassIdValue;
}

// The order of the transfers is the layout of the stream, for reading as for writing, so moving or
// inserting one makes existing data read into the wrong fields. The two NextSection calls set the
// automatic nesting options apart from the plain values before them and the nested objects after
// them.
void StoredNestingOptions::Serialise(StoreArchive& archive)
{
    NestingOptions& o = options;
    archive.TransferDouble(o.PartSpacing);
    archive.TransferDouble(o.Distance1950);
    archive.TransferDouble(o.EdgeClearance);
    archive.Transfer(o.AutoStitch);
    archive.TransferDouble(o.StitchLength);
    archive.Transfer(o.StitchCount);
    archive.Transfer(o.StitchOption3446);
    archive.Transfer(o.StitchBySpacing);
    archive.TransferDouble(o.StitchSpacing);
    archive.TransferSize2D(o.InnerStitchMinSize);
    archive.TransferSize2D(o.OuterStitchMaxSize);
    archive.Transfer(o.UseFlangedSheets);
    archive.NextSection();
    AutoNestingOptions& a = o.AutoOptions;
    archive.TransferDouble(a.GridDivisor);
    archive.Transfer(a.ShearSide);
    archive.Transfer(a.ShearOption4040);
    TransferStoredRealList(archive, a.ShearLimits);
    TransferStoredRealList(archive, a.ShearFirstCut);
    TransferStoredRealList(archive, a.ShearSecondCut);
    archive.NextSection();
    archive.TransferObject(&o.MultiTorch);
    archive.TransferObject(&o.FlangedParts);
    archive.EndObject();
}

// Load and Save depend on this copy being complete: an option added to NestingOptions but not here
// would be streamed from or into the temporary object and lost on the way.
void CopyNestingOptions(NestingOptions& to, const NestingOptions& from)
{
    if (&to == &from)
        return;
    FlangedPartOptions parts(from.FlangedParts);
    to.PartSpacing = from.PartSpacing;
    to.Distance1950 = from.Distance1950;
    to.EdgeClearance = from.EdgeClearance;
    to.AutoStitch = from.AutoStitch;
    to.StitchLength = from.StitchLength;
    to.StitchCount = from.StitchCount;
    to.StitchOption3446 = from.StitchOption3446;
    to.StitchBySpacing = from.StitchBySpacing;
    to.StitchSpacing = from.StitchSpacing;
    to.InnerStitchMinSize = from.InnerStitchMinSize;
    to.OuterStitchMaxSize = from.OuterStitchMaxSize;
    to.UseFlangedSheets = from.UseFlangedSheets;
    to.AutoOptions = from.AutoOptions;
    to.MultiTorch = from.MultiTorch;
    to.FlangedSheet = from.FlangedSheet;
    to.FlangedParts.SplitIntoFlanges = parts.SplitIntoFlanges;
    to.FlangedParts.CornerAngle = parts.CornerAngle;
    to.FlangedParts.MinimumPieceLength = parts.MinimumPieceLength;
    to.FlangedParts.ArcRadiusTolerance = parts.ArcRadiusTolerance;
}

namespace nestingfile {

SectionFile::ReadResult Load(NestingOptions& options, bool report, const char16_t* folder)
{
    const SectionFile file = SectionFile::OwnOrLegacy(OwnFileName, LegacyFileName, folder);
    // Values a shorter stream does not carry stay as they are.
    StoredNestingOptions copy;
    CopyNestingOptions(copy.options, options);
    const SectionFile::ReadResult read =
        file.ReadObject(FileVersion, nullptr, report, [&](StoreArchive& a) { copy.Serialise(a); });
    // Since the temporary object began as a copy of the caller's options, FlangedSheet, which
    // Serialise does not transfer, comes back with its old value.
    if (read == SectionFile::Read)
        CopyNestingOptions(options, copy.options);
    return read;
}

bool Save(const NestingOptions& options, bool loadFailed, const char16_t* folder)
{
    if (!SectionFile::MayWrite(loadFailed))
        return false;
    // Serialise transfers through non-const references even when writing, so the const options are
    // copied first.
    StoredNestingOptions stored;
    CopyNestingOptions(stored.options, options);
    return SectionFile(OwnFileName, folder)
        .WriteObject(FileVersion, &stored, [&](StoreArchive& a) { stored.Serialise(a); });
}

} // namespace nestingfile
