// DataDictionary: the program-wide prototypes of the printable fields, one
// per field id, in the order they were added. Users take clones by id.
#ifndef VOK_REPORTS_LAYOUT_DATADICTIONARY_H
#define VOK_REPORTS_LAYOUT_DATADICTIONARY_H

#include <cstdint>

#include "core/DynPtrArray.h"

class TextObject;

class DataDictionary
{
public:
    static DataDictionary& Instance();

    DataDictionary();
    ~DataDictionary();

    // Takes the object in every case; null when refused (negative id, or an
    // object with that id is there already).
    TextObject* Add(TextObject* object);
    TextObject* AddClone(const TextObject& object);
    TextObject* Find(int32_t id) const;
    // The caller's; null when the id is unknown.
    TextObject* FindClone(int32_t id) const;
    bool Knows(int32_t id) const { return Find(id) != nullptr; }
    void Clear();

    int32_t Count() const { return m_objects.Count(); }
    TextObject* At(int32_t i) const { return m_objects.Items()[i]; }

private:
    DynPtrArray<TextObject> m_objects;
};

// Empties the dictionary and fills it with the fields the selection word
// chooses, in the dictionary's order: the job fields (0x80), the job fields
// read through an item (0x40), the item fields (0x1) with their detail
// (0x20), cost (0x4, 0x10 or 0x8), variation (0x8), manufacture (0x2),
// size (0x2000) and silencer (0x1000000) groups.
void BuildDataDictionary(uint32_t word);

#endif
