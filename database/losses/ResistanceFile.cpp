// The pressure-loss tables' own file in the database folder.
#include "database/losses/ResistanceInfo.h"

#include "database/SectionFile.h"
#include "persist/StoreArchive.h"

namespace {

// Always in the active profile's folder, whichever folder the other sections
// came from.
constexpr const char16_t* kFileName = u"RESISTANCE.VOK";

} // namespace

bool LoadResistanceFile(ResistanceInfo& set, bool report)
{
    // Read aside: a damaged file must not leave half a set behind.
    ResistanceInfo read;
    const SectionFile::ReadResult result =
        SectionFile(kFileName).ReadObject(ResistanceInfo::FileVersion, nullptr, report,
                                          [&](StoreArchive& a) { read.Serialise(a); });
    if (result == SectionFile::Read)
        set.CopyFrom(read);
    set.SetLoadFailed(result == SectionFile::Damaged);
    return result == SectionFile::Read;
}

bool SaveResistanceFile(ResistanceInfo& set)
{
    if (!SectionFile::MayWrite(set.LoadFailed()))
        return false;
    return SectionFile(kFileName).WriteObject(ResistanceInfo::FileVersion, &set,
                                              [&](StoreArchive& a) { set.Serialise(a); });
}
