/*
 * Keeps layers in an array of pointers where a layer's number is its index plus one and null marks
 * an empty slot. Adding takes two steps: FreeSlot gives a number, then SetLayer hands over the
 * object for it. Loading fills a second LayerDatabase first and moves its layers across
 * afterwards, and loadFailed carries the outcome on to SaveToFile.
 */
#include "database/LayerDatabase.h"

#include <new>

#include "core/UiText.h"
#include "database/SectionFile.h"
#include "database/VokDatabase.h"
#include "persist/StoreArchive.h"

namespace {

constexpr int32_t kMaxSlots = 1000000;

} // namespace

const char16_t* const LayerDatabase::FileName = u"layers.VOK";

LayerDatabase::LayerDatabase() = default;

LayerDatabase::~LayerDatabase()
{
    slots.DeleteAll();
}

uint32_t LayerDatabase::ClassId() const
{
    return ClassIdValue;
}

Storable* LayerDatabase::Create()
{
    return new (std::nothrow) LayerDatabase();
}

void LayerDatabase::Serialise(StoreArchive& archive)
{
    if (archive.IsReading()) {
        DeleteAll();
        int32_t count = 0;
        // The count is checked before the loop, so a damaged one cannot set off a long run of
        // appended slots. After an error it is set to 0 and only EndObject is left to run.
        archive.TransferInt32(count);
        // Each slot takes at least its empty flag.
        if (count < 0 || count > kMaxSlots || !archive.CountFits(count, 4)) {
            archive.RaiseError(StoreArchive::ErrorDamaged);
            count = 0;
        }
        for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
            // Preset to 1 so that the slot stays empty unless a stored 0 announces an object.
            int32_t empty = 1;
            LayerInfo* layer = nullptr;
            if (archive.TransferInt32(empty) && empty == 0) {
                Storable* made = archive.ReadNewObject();
                // An object of another class is deleted and its slot kept as null, so the layers
                // after it keep their numbers.
                layer = dynamic_cast<LayerInfo*>(made);
                if (!layer)
                    delete made;
            }
            slots.InsertAt(layer, -1);
        }
    } else {
        int32_t count = slots.Count();
        // Slots A, null, B, null, null are stored as three entries with the flags 0, 1, 0. Holes
        // in the middle must be written, since B's number 3 comes from its position.
        while (count > 0 && !slots.Items()[count - 1])
            --count;
        archive.TransferInt32(count);
        for (int32_t i = 0; i < count; ++i) {
            LayerInfo* layer = slots.Items()[i];
            int32_t empty = layer ? 0 : 1;
            archive.TransferInt32(empty);
            if (layer)
                archive.WriteObject(layer);
        }
    }
    archive.EndObject();
}

LayerInfo* LayerDatabase::GetLayer(int32_t number, bool raw)
{
    LayerInfo* layer = (number >= 1 && number <= slots.Count()) ? slots.Items()[number - 1] : nullptr;
    if (layer || raw)
        return layer;
    // The one placeholder is renamed at each miss, so a pointer from an earlier miss shows the
    // latest name. It is a member of this object: callers must not delete it or put it into a
    // slot.
    placeholder.Name.AssignStr(UiText(38));
    if (number != 0)
        placeholder.Name.AppendChar(u'*');
    return &placeholder;
}

int32_t LayerDatabase::Count(bool withHoles) const
{
    if (withHoles)
        return slots.Count();
    int32_t n = 0;
    for (int32_t i = 0; i < slots.Count(); ++i)
        n += slots.Items()[i] ? 1 : 0;
    return n;
}

LayerInfo* LayerDatabase::FindByName(const char16_t* name) const
{
    if (!name || !*name)
        return nullptr;
    for (int32_t i = 0; i < slots.Count(); ++i) {
        LayerInfo* layer = slots.Items()[i];
        if (layer && layer->Name.EqualsNoCase(name))
            return layer;
    }
    return nullptr;
}

LayerInfo* LayerDatabase::FindByDescription(const char16_t* description) const
{
    if (!description || !*description)
        return nullptr;
    for (int32_t i = 0; i < slots.Count(); ++i) {
        LayerInfo* layer = slots.Items()[i];
        if (layer && layer->Description.EqualsNoCase(description))
            return layer;
    }
    return nullptr;
}

int32_t LayerDatabase::FindEqual(const LayerInfo* layer, int32_t mode) const
{
    if (!layer)
        return 0;
    for (int32_t i = 0; i < slots.Count(); ++i) {
        const LayerInfo* candidate = slots.Items()[i];
        if (candidate && candidate->Equals(*layer, mode))
            return i + 1;
    }
    return 0;
}

int32_t LayerDatabase::IndexOf(const LayerInfo* layer) const
{
    if (!layer)
        return 0;
    // Searches from both ends towards the middle: five slots are tried as 0 and 4, 1 and 3, then
    // 2. With no slots high starts at -1 and the loop is skipped.
    int32_t low = 0;
    int32_t high = slots.Count() - 1;
    while (low <= high) {
        if (slots.Items()[low] == layer)
            return low + 1;
        if (slots.Items()[high] == layer)
            return high + 1;
        ++low;
        --high;
    }
    return 0;
}

int32_t LayerDatabase::FreeSlot()
{
    for (int32_t i = 0; i < slots.Count(); ++i) {
        if (!slots.Items()[i])
            return i + 1;
    }
    // The slot is not reserved. Until SetLayer fills it, another call returns the same number.
    slots.InsertAt(nullptr, -1);
    return slots.Count();
}

bool LayerDatabase::SetLayer(int32_t number, LayerInfo* layer)
{
    // The array is not grown here, so the number must already exist, for example from FreeSlot. On
    // false the layer still belongs to the caller.
    if (number < 1 || number > slots.Count() || slots.Items()[number - 1] || !layer)
        return false;
    slots.Items()[number - 1] = layer;
    return true;
}

bool LayerDatabase::Delete(int32_t number)
{
    if (number < 1 || number > slots.Count() || !slots.Items()[number - 1])
        return false;
    delete slots.Items()[number - 1];
    // The slot is set to null instead of being removed, because removal would renumber the layers
    // behind it.
    slots.Items()[number - 1] = nullptr;
    return true;
}

void LayerDatabase::DeleteAll()
{
    slots.DeleteAll();
}

void LayerDatabase::Assign(const LayerDatabase& other)
{
    if (&other == this)
        return;
    DeleteAll();
    for (int32_t i = 0; i < other.slots.Count(); ++i) {
        const LayerInfo* layer = other.slots.Items()[i];
        // Holes are copied as holes to keep the numbers equal. A clone that could not be allocated
        // also leaves one.
        slots.InsertAt(layer ? layer->Clone() : nullptr, -1);
    }
}

bool LayerDatabase::LoadFromFile(bool report, const char16_t* folder)
{
    const SectionFile file(FileName, folder);
    LayerDatabase copy;
    const SectionFile::ReadResult read =
        file.ReadObject(FileVersion, nullptr, report, [&](StoreArchive& a) { copy.Serialise(a); });
    // A file that is there but unreadable is kept for the user to mend; no
    // file at all is no layers.
    if (read != SectionFile::Damaged) {
        // The layers pass over as pointers, not as clones. The copy's array must then be cleared,
        // or its destructor would delete layers that are now held here.
        DeleteAll();
        slots.AppendAll(copy.slots);
        copy.slots.Clear();
    }
    loadFailed = read == SectionFile::Damaged ? 1 : 0;
    return read != SectionFile::Damaged;
}

bool LayerDatabase::SaveToFile(const char16_t* folder)
{
    // After a failed load the file may still hold layers that memory does not, and writing would
    // replace them.
    if (!SectionFile::MayWrite(loadFailed != 0))
        return false;
    return SectionFile(FileName, folder).WriteObject(FileVersion, this,
                                                     [&](StoreArchive& a) { Serialise(a); });
}
