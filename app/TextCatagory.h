// TextCatagory: a category that groups the entries of the text dictionary
// for maintenance.
#ifndef VOK_APP_TEXTCATAGORY_H
#define VOK_APP_TEXTCATAGORY_H

#include <cstdint>

#include "core/VokText.h"
#include "core/wFileTime.h"
#include "persist/Storable.h"

class TextCatagory : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 18099801;

    // The creation time is now.
    TextCatagory(int32_t id = 0, const char16_t* name = nullptr);
    ~TextCatagory() override;

    static Storable* Create();

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;

    TextCatagory* Clone() const;

    int32_t id;
    VokText name;
    wFileTime time;
};

#endif
