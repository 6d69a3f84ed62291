// CatItemEntry: one product of a catalogue table: its name, the values it
// gives the pattern's dims and options, and its optional columns.
#ifndef VOK_DATABASE_CAD_CATITEMENTRY_H
#define VOK_DATABASE_CAD_CATITEMENTRY_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class ModelData;

class CatItemEntry : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 25020201;

    CatItemEntry();
    CatItemEntry(const CatItemEntry& other);
    ~CatItemEntry() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    void AddToChecksum(Checksum64& sum, uint32_t flags) override;
    static Storable* Create();

    void Assign(const CatItemEntry& other);
    CatItemEntry* Clone() const;
    // Values, names and texts emptied; the model is cleared, not deleted.
    void Clear();
    // Models compare by their points only.
    bool Equals(const CatItemEntry& other) const;
    void DeleteModel();

    DynArray<double> dimValues;
    DynArray<double> optionValues;
    DynArray<VokText> customNames;
    DynArray<VokText> customValues;
    ModelData* model;       // owned
    VokText name;
    double area;
    double weight;
    VokText alias;
    VokText orderCode;
    VokText cadBlock;
    VokText databaseId;
    int32_t boughtOut;
    double flowMin;
    double flowMax;

private:
    CatItemEntry& operator=(const CatItemEntry&) = delete;
};

#endif
