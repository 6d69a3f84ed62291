/*
 * Groups the per-layout placements of one annotation in an owned list that is searched by layout
 * id. Ids are not forced to be unique: SetShown and RemoveLayout act on every match, SetPlacement
 * changes the first match, and FindShown returns the first visible one. The stored form has two
 * sections, a single placement and then the full list, and reading falls back to the first when
 * the second yields no entries.
 */
#include "item/DisplayableInformation.h"

#include <new>

#include "persist/StoreArchive.h"

namespace {

// Smallest stored object: a class id and a length.
constexpr uint32_t kDisplayObjectBytes = 8;

} // namespace

DisplayableInformation::DisplayableInformation(int32_t annotationNumber, int32_t variantNumber)
    : annotation(annotationNumber), variant(variantNumber)
{
}

Storable* DisplayableInformation::Create()
{
    return new (std::nothrow) DisplayableInformation();
}

DisplayableInformation* DisplayableInformation::Clone() const
{
    DisplayableInformation* copy = new (std::nothrow) DisplayableInformation(annotation, variant);
    if (!copy)
        return nullptr;
    for (int32_t i = 0; i < layouts.Count(); ++i) {
        DisplayableInformationByLayout* entry = layouts.Items()[i];
        DisplayableInformationByLayout* entryCopy = entry ? entry->Clone() : nullptr;
        if (entry && !entryCopy) {
            // The partly built copy owns the entries added so far, so deleting it releases them as
            // well.
            delete copy;
            return nullptr;
        }
        // Empty slots are left out, so the copy can hold fewer slots than the source.
        if (entryCopy)
            copy->layouts.InsertAt(entryCopy, -1);
    }
    return copy;
}

void DisplayableInformation::Serialise(StoreArchive& archive)
{
    // First section: the one placement of older files.
    DisplayableInformationByLayout legacy;
    // When writing, only the visible flag of the single placement reflects the list; its points
    // and size go out at their defaults. Entries that are hidden, shown, hidden give 1; no shown
    // entry gives 0.
    if (archive.IsWriting()) {
        legacy.visible = 0;
        for (int32_t i = 0; i < layouts.Count(); ++i) {
            if (layouts.Items()[i] && layouts.Items()[i]->visible) {
                legacy.visible = 1;
                break;
            }
        }
    } else {
        layouts.DeleteAll();
    }
    archive.Transfer(annotation);
    archive.TransferObject(&legacy.pointA);
    archive.TransferDouble(legacy.size);
    archive.TransferObject(&legacy.pointB);
    archive.Transfer(legacy.visible);
    archive.TransferObject(&legacy.pointC);
    archive.NextSection();

    int32_t count = archive.IsReading() ? 0 : layouts.Count();
    archive.Transfer(count);
    if (archive.IsWriting()) {
        for (int32_t i = 0; i < count; ++i)
            archive.WriteObject(layouts.Items()[i]);
    } else {
        if (count < 0 || count > MaxLayouts)
            archive.RaiseError(StoreArchive::ErrorDamaged);
        if (!archive.HasError() && archive.CountFits(count, kDisplayObjectBytes)) {
            for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
                Storable* object = archive.ReadNewObject();
                // Objects of another class are deleted rather than cast, so one foreign object
                // costs one entry and not the whole list.
                if (object && object->ClassId() == DisplayableInformationByLayout::ClassIdValue)
                    layouts.InsertAt(static_cast<DisplayableInformationByLayout*>(object), -1);
                else
                    delete object;
            }
        }
    }
    archive.Transfer(variant);
    // The single placement has no stored layout id, so the entry made from it keeps id 0. An
    // object written with an empty list also comes back this way, as one hidden entry.
    if (archive.IsReading() && layouts.Count() == 0 && !archive.HasError()) {
        DisplayableInformationByLayout* only = legacy.Clone();
        if (only)
            layouts.InsertAt(only, -1);
    }
    archive.EndObject();
}

bool DisplayableInformation::HasLayout(uint64_t layout) const
{
    for (int32_t i = 0; i < layouts.Count(); ++i) {
        if (layouts.Items()[i] && layouts.Items()[i]->layoutId == layout)
            return true;
    }
    return false;
}

bool DisplayableInformation::IsShown(uint64_t layout) const
{
    return FindShown(layout) != nullptr;
}

void DisplayableInformation::SetShown(uint64_t layout, bool shown)
{
    for (int32_t i = 0; i < layouts.Count(); ++i) {
        if (layouts.Items()[i] && layouts.Items()[i]->layoutId == layout)
            layouts.Items()[i]->visible = shown ? 1 : 0;
    }
}

int32_t DisplayableInformation::RemoveLayout(uint64_t layout)
{
    int32_t removed = 0;
    // Walking backwards keeps the indexes still to be visited valid when a removal shifts the
    // later entries down.
    for (int32_t i = layouts.Count() - 1; i >= 0; --i) {
        if (layouts.Items()[i] && layouts.Items()[i]->layoutId == layout) {
            layouts.RemoveAt(i, true);
            ++removed;
        }
    }
    return removed;
}

DisplayableInformationByLayout* DisplayableInformation::FindShown(uint64_t layout) const
{
    for (int32_t i = 0; i < layouts.Count(); ++i) {
        DisplayableInformationByLayout* entry = layouts.Items()[i];
        // Hidden entries are passed over, so a hidden first match does not mask a visible
        // duplicate.
        if (entry && entry->layoutId == layout && entry->visible)
            return entry;
    }
    return nullptr;
}

void DisplayableInformation::SetPlacement(uint64_t layout, double entrySize, const Point3D& a,
                                          const Point3D& b, const Point3D& c, double entryValue,
                                          const VokText& entryText, const VokText& entryText2)
{
    for (int32_t i = 0; i < layouts.Count(); ++i) {
        DisplayableInformationByLayout* entry = layouts.Items()[i];
        if (!entry || entry->layoutId != layout)
            continue;
        // The visible flag is left alone, so moving a hidden placement does not show it.
        entry->size = entrySize;
        entry->pointA = a;
        entry->pointB = b;
        entry->pointC = c;
        entry->value = entryValue;
        entry->SetPlacedKind(DisplayableInformationByLayout::PlacedValue);
        entry->text = entryText;
        entry->text2 = entryText2;
        return;
    }
    // A new entry starts visible with all placement flags clear, unlike the updated one above.
    // When memory is short nothing is added and the caller is not told.
    DisplayableInformationByLayout* entry = new (std::nothrow)
        DisplayableInformationByLayout(layout, entrySize, a, b, c, entryValue, entryText, entryText2);
    if (entry)
        layouts.InsertAt(entry, -1);
}
