// The entry container's side of moving records between databases.
#include "database/DbHolder.h"

#include "database/DatabaseConverter.h"

int32_t DbHolder::FindMatch(const DatabaseConverter* converter, const DbEntry* entry,
                            int32_t* result) const
{
    // Without a converter there is no source database to search, so the answer is 0, meaning none,
    // and result stays unwritten.
    if (!converter)
        return 0;
    return FindMatchIn(converter->Source(), converter->Mode(), entry, result);
}

int32_t DbHolder::ConvertAllEntries(DatabaseConverter* converter)
{
    int32_t held = 0;
    for (int32_t i = 0; i < entries.Count(); ++i) {
        if (!entries.At(i))
            continue;
        // Counted before the converter is consulted: slots {A, gap, C} return 2 even with a null
        // converter or failed conversions.
        ++held;
        if (converter) {
            int32_t number = i + 1;
            converter->ConvertEntry(SectionId(), number);
        }
    }
    return held;
}

int32_t DbHolder::ConvertEntriesOf(DatabaseConverter* converter, const DbHolder* other)
{
    if (!converter || !other)
        return 0;
    int32_t converted = 0;
    for (int32_t i = 0; i < other->entries.Count(); ++i) {
        if (!other->entries.Items()[i])
            continue;
        // The number is the slot position in other, gaps included, while the section id is this
        // holder's.
        int32_t number = i + 1;
        converted += converter->ConvertEntry(SectionId(), number) ? 1 : 0;
    }
    return converted;
}
