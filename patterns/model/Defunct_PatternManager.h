// Defunct_PatternManager: an empty record kept so that streams holding the
// old pattern-manager record still read.
#ifndef VOK_PATTERNS_MODEL_DEFUNCT_PATTERNMANAGER_H
#define VOK_PATTERNS_MODEL_DEFUNCT_PATTERNMANAGER_H

#include <cstdint>

#include "persist/Storable.h"

class Defunct_PatternManager : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 105031801;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClass();
};

#endif
