// StoredNestingOptions: the stored form of a set of nesting options, so that
// a batch process can carry its own nesting options in a file.
#ifndef VOK_JOB_BATCH_STOREDNESTINGOPTIONS_H
#define VOK_JOB_BATCH_STOREDNESTINGOPTIONS_H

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

#endif
