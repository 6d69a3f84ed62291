// CostVariation: one numbered variation of a job's estimate (the first is
// the base), with its texts and the running numbers of the items it holds.
#ifndef VOK_ESTIMATING_COSTVARIATION_H
#define VOK_ESTIMATING_COSTVARIATION_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class CostVariation : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 16069901;
    // Most item numbers a stream may declare.
    static constexpr int32_t MaxItems = 10000000;

    CostVariation();
    CostVariation(const CostVariation& other);
    CostVariation& operator=(const CostVariation& other);
    ~CostVariation() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    // The short form: the three texts.
    void SerialiseEnd(StoreArchive& archive) override;
    static Storable* Create();

    // A new variation: the "new" name and today's date.
    void InitNew();
    CostVariation* Clone() const;

    VokText name;
    VokText description;
    VokText date;
    DynArray<int32_t> itemNumbers;   // per job item: 0, or its running number here
    int32_t itemCount = 0;
    int32_t baseFlag = 0;
};

#endif
