// TextLanguage: one language of the text dictionary, with the locale folder,
// locale id and code page that go with it.
#ifndef VOK_APP_TEXTLANGUAGE_H
#define VOK_APP_TEXTLANGUAGE_H

#include <cstdint>

#include "core/VokText.h"
#include "persist/Storable.h"

class TextLanguage : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 24011201;

    explicit TextLanguage(const char16_t* name = nullptr);
    TextLanguage(const TextLanguage& other);
    TextLanguage& operator=(const TextLanguage& other) { return Assign(other); }
    ~TextLanguage() override;

    static Storable* Create();

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;

    TextLanguage& Assign(const TextLanguage& other);
    TextLanguage* Clone() const;
    // Name and folder compared with ASCII case folded, LCID and code page exactly.
    bool Equals(const TextLanguage& other) const;
    // True when this language has a folder, LCID or code page the other lacks.
    bool AddsDetail(const TextLanguage& other) const;
    VokText DisplayText() const;

    VokText name;
    VokText folder;     // locale folder name, such as "en-US"
    int32_t lcid;       // 0 = not set
    int32_t codePage;   // 0 = not set
};

#endif
