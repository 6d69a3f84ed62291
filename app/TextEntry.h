// TextEntry: one numbered text of the dictionary with its base phrase, its
// translations and the notes kept for maintenance.
#ifndef VOK_APP_TEXTENTRY_H
#define VOK_APP_TEXTENTRY_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "core/wFileTime.h"
#include "persist/Storable.h"

class TextHolder;

class TextEntry : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 15099801;

    // That many empty translations, each stamped now; the entry time is now.
    TextEntry(int32_t category = 0, int32_t id = -1, int32_t translationCount = 0);
    ~TextEntry() override;

    static Storable* Create();

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    // The short read of the one-language load: phrase, id and translations.
    void SerialiseEnd(StoreArchive& archive) override { ReadBrief(archive); }
    void ReadBrief(StoreArchive& archive);

    // Copies everything but the entry time.
    void Assign(const TextEntry& other);
    // A new entry assigned from this one, stamped now.
    TextEntry* Clone() const;

    // The translation when it exists and is not empty; else the phrase with
    // the flag, an empty text without.
    VokText Translation(int32_t index, bool phraseWhenMissing) const;
    // The text a one-language load keeps for the language index.
    const VokText& PickText(int32_t languageIndex) const;
    void EnsureTranslations(int32_t n);
    // "TXTPOS_" and the phrase's letters and digits; false when none are left.
    bool MakePositionName();
    VokText CategoryName(TextHolder& holder) const;
    // An index outside the translations touches the entry time.
    void Touch(int32_t index);
    bool IsNewer(const TextEntry& other, int32_t index) const;

    DynPtrArray<VokText> translations;  // owning; translation i is language i
    DynArray<wFileTime> translationTimes;
    VokText phrase;
    VokText comment;
    VokText positionName;
    int32_t id;
    int32_t category;
    int32_t flags;
    wFileTime time;

private:
    TextEntry(const TextEntry&) = delete;
    TextEntry& operator=(const TextEntry&) = delete;

    // Reads T texts over the translations, appending missing ones.
    void ReadTranslations(StoreArchive& archive);
};

#endif
