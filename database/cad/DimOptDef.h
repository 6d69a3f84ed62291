// DimOptDef: one dimension or option column of a catalogue table: the
// pattern dim or option it feeds and whether the user enters it.
#ifndef VOK_DATABASE_CAD_DIMOPTDEF_H
#define VOK_DATABASE_CAD_DIMOPTDEF_H

#include <cstdint>

#include "persist/Storable.h"

class DimOptDef : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 28090901;

    DimOptDef(int32_t number = -1, int32_t entered = 1) : number(number), entered(entered) {}
    DimOptDef(const DimOptDef& other) : Storable(), number(other.number), entered(other.entered) {}
    ~DimOptDef() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    void AddToChecksum(Checksum64& sum, uint32_t flags) override;
    static Storable* Create();
    DimOptDef* Clone() const;

    // The pattern dim's unique id or the option's number; -1 until resolved.
    int32_t number;
    int32_t entered;

private:
    DimOptDef& operator=(const DimOptDef&) = delete;
};

#endif
