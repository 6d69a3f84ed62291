// UniData: one custom data value: a text, an integer or a real, with the id
// of the definition it belongs to.
#ifndef VOK_ITEM_UNIDATA_H
#define VOK_ITEM_UNIDATA_H

#include <cstdint>

#include "core/VokText.h"
#include "persist/Storable.h"

class UniData : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1060601;
    enum Kind : int32_t { KindNone = 0, KindText = 1, KindInteger = 2, KindReal = 3 };
    static constexpr int32_t UnsetInteger = -100000;
    static constexpr double UnsetReal = -100000.0;

    UniData();
    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClass();
    UniData* Clone() const;
    bool Equals(const UniData& other) const;
    // Empties the contents; the kind and id stay.
    void ResetContents();

    int32_t kind;
    int32_t id;
    VokText text;
    int32_t intValue;
    double realValue;

private:
    UniData(const UniData&) = delete;
    UniData& operator=(const UniData&) = delete;
};

#endif
