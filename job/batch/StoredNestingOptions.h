// StoredNestingOptions: the stored form of a set of nesting options, so that
// a batch process can carry its own nesting options in a file, and the
// database's options file, "NESTING.VOK" of the database folder, which holds
// one such object.
#ifndef VOK_JOB_BATCH_STOREDNESTINGOPTIONS_H
#define VOK_JOB_BATCH_STOREDNESTINGOPTIONS_H

#include "database/SectionFile.h"
#include "manufacture/nesting/NestingOptions.h"
#include "persist/Storable.h"

class StoredNestingOptions : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = NestingOptions::ClassIdValue;

    StoredNestingOptions() = default;
    ~StoredNestingOptions() override;

    static Storable* Create();
    static void RegisterStoredClass();
    uint32_t ClassId() const override;
    // The flanged-sheet settings are stored apart, after this object.
    void Serialise(StoreArchive& archive) override;

    NestingOptions options;
};

// Copies every option; the flanged-part record has no assignment of its own.
void CopyNestingOptions(NestingOptions& to, const NestingOptions& from);

namespace nestingfile {
constexpr int32_t FileVersion = 1;
constexpr const char16_t* OwnFileName = u"NESTING.VOK";
constexpr const char16_t* LegacyFileName = u"NESTING.INF";
// Reads the options file of the folder (null: the database folder); the
// options change only when the whole file read. A missing "NESTING.VOK" is
// first taken from a "NESTING.INF" beside it.
SectionFile::ReadResult Load(NestingOptions& options, bool report,
                             const char16_t* folder = nullptr);
// Writes the options (beside the file, then replacing it); false, writing
// nothing, when the database may not be written or its file failed to load.
bool Save(const NestingOptions& options, bool loadFailed, const char16_t* folder = nullptr);
} // namespace nestingfile

#endif
