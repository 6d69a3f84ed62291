// The item's quantity with its sub-items and stored parts, the per-unit
// placements that follow it, the sub-item entries and turning an item into
// an empty sub-assembly.
#include "item/ItemStruct.h"

#include <windows.h>

#include <initializer_list>
#include <new>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokHeap.h"
#include "core/VokPath.h"
#include "geometry/flat/StoredPart.h"
#include "item/SubAssemblyInfo.h"
#include "patterns/base/Pattern.h"
#include "patterns/model/PatternFactory.h"


namespace {

// Changes the totals of parts [0, count) by d per item; false when a total
// would become negative or overflow (nothing is changed then).
bool QuantityChangeParts(DynPtrArray<StoredPart>& parts, int32_t d)
{
    const int32_t count = parts.Count();
    for (int32_t i = 0; i < count; ++i) {
        StoredPart* part = parts.Items()[i];
        if (!part)
            continue;
        // The sum is made in 64 bits so that it can be tested before it is stored. With 10
        // remaining, 4 per item and d = -3, the total would be -2, and the change is refused.
        const int64_t total = int64_t(d) * part->quantity + part->remaining;
        if (total < 0 || total > INT32_MAX) {
            // Part i has not been written yet, so only the parts before it are set back.
            for (int32_t k = 0; k < i; ++k)
                if (StoredPart* back = parts.Items()[k])
                    back->remaining -= d * back->quantity;
            return false;
        }
        part->remaining = int32_t(total);
    }
    return true;
}

// Reverses d on the first count sub-items. The null window keeps the reversal from showing
// messages.
void QuantityUndoSubItems(SubAssemblyInfo* subAssembly, int32_t count, int32_t d)
{
    for (int32_t i = 0; subAssembly && i < count; ++i)
        if (ItemStruct* sub = subAssembly->GetSubItem(i))
            sub->ChangeQuantity(-d, nullptr);
}

// The path when it names an existing picture, else the path with ".png" or
// ".bmp" when that exists; empty when none does.
VokText ImageTryPath(const VokText& path)
{
    if (path.IsEmpty())
        return VokText();
    const VokText extension = ExtensionOf(path.CStr());
    if ((extension.EqualsNoCase(u".png") || extension.EqualsNoCase(u".bmp")) &&
        FileExists(path.CStr()))
        return path;
    for (const char16_t* other : {u"x.png", u"x.bmp"}) {
        VokText candidate(path);
        ChangeExtension(other, candidate);
        if (FileExists(candidate.CStr()))
            return candidate;
    }
    return VokText();
}

// Keeps the order of insertion, which is the order of the search, and drops a path already listed
// in another letter case.
void ImageAddCandidate(DynArray<VokText>& list, const VokText& path)
{
    if (path.IsEmpty())
        return;
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list.At(i).EqualsNoCase(path.CStr()))
            return;
    list.InsertAt(path, -1);
}

VokText ImageFolderText(const VokText& folder)
{
    // An empty folder stays empty instead of becoming "/", so callers can still test it with
    // IsEmpty before joining a file name to it.
    VokText text(folder);
    text.ReplaceChar(u'\\', u'/');
    if (!text.IsEmpty() && text.LastChar() != u'/')
        text.AppendChar(u'/');
    return text;
}

// Unit axes and a zero offset: the starting placement of each unit that ResizePlacements adds.
const ItemPlacement kIdentityPlacement = {
    {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};

} // namespace

// Changes the quantity by a difference as one step: sub-items first, recursively, then the stored
// parts, and the item's own number last. If any of them refuses, those already changed are set
// back and the result is false. A null window suppresses the message.
bool ItemStruct::ChangeQuantity(int32_t difference, void* window)
{
    if (difference == 0)
        return true;
    const int64_t wanted = int64_t(quantity) + difference;
    bool changed = wanted >= INT32_MIN && wanted <= INT32_MAX;

    int32_t subsChanged = 0;
    if (changed && subAssembly) {
        for (int32_t i = 0; i < subAssembly->Count(); ++i) {
            ItemStruct* sub = subAssembly->GetSubItem(i);
            if (sub && !sub->ChangeQuantity(difference, window)) {
                // The sub-item that refused has already undone its own part of the change, so only
                // those before index i are reversed.
                QuantityUndoSubItems(subAssembly, i, difference);
                changed = false;
                break;
            }
            subsChanged = i + 1;
        }
    }
    bool partsFailed = false;
    if (changed && !QuantityChangeParts(storedParts, difference)) {
        changed = false;
        partsFailed = true;
    }

    if (changed) {
        quantity = int32_t(wanted);
    } else if (window) {
        // The window is also handed down to the sub-items, so a refusal deep in the tree is
        // reported there and again by each level above it.
        VokText text;
        text.Format(u"%s %s:\n\n%s", UiText(239), GetDisplayName().CStr(), UiText(908));
        UiMessageBox(text.CStr(), UiText(290), MB_ICONERROR, 0, window);
    }
    ResizePlacements();
    // When the parts refuse, all sub-items have already taken the change and must give it back.
    // QuantityChangeParts has restored the parts itself.
    if (partsFailed)
        QuantityUndoSubItems(subAssembly, subsChanged, difference);
    return changed;
}

void ItemStruct::SetQuantityFromText(const VokText& text)
{
    // Reads leading blanks, one optional sign and digits, and stops at the first other character:
    // " -12 pcs" gives -12. Text without digits gives 0, which is then set as the quantity.
    const char16_t* p = text.CStr();
    while (p && (*p == u' ' || *p == u'\t'))
        ++p;
    bool negative = false;
    if (p && (*p == u'-' || *p == u'+'))
        negative = *p++ == u'-';
    int64_t n = 0;
    // The loop ends once n passes INT32_MAX, so a long row of digits cannot overflow the 64-bit
    // value, and the range test below still sees that it is too big.
    while (p && *p >= u'0' && *p <= u'9' && n <= INT32_MAX)
        n = n * 10 + (*p++ - u'0');
    if (negative)
        n = -n;
    // A number out of range is no quantity.
    if (n > INT32_MAX || n < INT32_MIN)
        return;
    if (n != quantity)
        ChangeQuantity(int32_t(n - quantity), nullptr);
}

// Brings the placements in line with the quantity and must follow any change of quantity or
// usePlacements. A negative quantity counts as zero, and zero frees them all.
void ItemStruct::ResizePlacements()
{
    const int32_t wanted = quantity > 0 ? quantity : 0;
    if (!usePlacements || wanted == 0) {
        FreePlacements();
        return;
    }
    if (wanted > placementCount) {
        // On failure the count stays as it was, so placementCount may be smaller than the
        // quantity. Existing placements are kept when the list grows; only the new ones get the
        // identity.
        if (!ReservePlacements(wanted, 1))
            return;
        for (int32_t i = placementCount; i < wanted; ++i)
            placements[i] = kIdentityPlacement;
        placementCount = wanted;
        return;
    }
    placementCount = wanted;
    if (placementCapacity > wanted) {
        // If shrinking fails, the old block remains valid and keeps its larger capacity; the
        // lowered count alone is enough.
        void* block = VokHeap::Instance()->Realloc(placements,
                                                   uint64_t(wanted) * sizeof(ItemPlacement));
        if (block) {
            placements = static_cast<ItemPlacement*>(block);
            placementCapacity = wanted;
        }
    }
}

SubItemEntry* ItemStruct::GetSubItemEntry(int32_t index)
{
    if (subAssembly && index >= 0 && index < subAssembly->subItems.Count() &&
        subAssembly->subItems.Items()[index])
        return subAssembly->subItems.Items()[index];
    // Callers get a blank entry instead of null. It is shared and reset on each such call, so
    // nothing written to it lasts and the pointer should not be kept.
    static SubItemEntry none;
    none = SubItemEntry();
    return &none;
}

void ItemStruct::MakeSubAssembly(bool on)
{
    // An existing sub-assembly goes together with its pattern, whether the item is being switched
    // off or started anew. Switching off an item that has none changes nothing.
    if (subAssembly) {
        delete subAssembly;
        subAssembly = nullptr;
        categoryFlags = 0;
        cutType = 0;
        delete pattern;
        pattern = nullptr;
    }
    if (!on)
        return;
    categoryFlags = Pattern::CategorySubAssembly;
    cutType = 9;
    catalogue = 1;
    subAssembly = new (std::nothrow) SubAssemblyInfo();
    // The pattern the item had goes: the item owns only its new one.
    delete pattern;
    pattern = CreatePattern(SubAssemblyPatternNumber, 1, 1);
    // The new pattern needs its link back to the item: without one, operations such as SetSeamName
    // do nothing.
    if (pattern)
        pattern->SetItem(this);
}

// Looks for the picture in order of preference: the bitmap field when set, else the name's own
// folder and then the program folder, and after that a list of further candidates. If none exists,
// the result is the name with a .png extension, so a non-empty result does not prove that the file
// exists.
VokText ItemStruct::FindImageFile(const VokText& name) const
{
    const VokText programFolder = ImageFolderText(ProgramFolderOf(34));
    VokText cleaned(name);
    cleaned.Trim(0, 0);
    cleaned.ReplaceChar(u'\\', u'/');
    const VokText nameFolder = FolderOf(cleaned.CStr(), false);
    const VokText base = FileNameOf(cleaned.CStr(), false);

    VokText resolved;
    VokText found;
    if (!bitmap.IsEmpty()) {
        resolved = ResolvePath(bitmap.CStr(), programFolder.CStr(), nameFolder.CStr());
        resolved.ReplaceChar(u'\\', u'/');
        found = ImageTryPath(resolved);
    } else {
        if (!nameFolder.IsEmpty())
            found = ImageTryPath(nameFolder + base);
        if (found.IsEmpty() && !programFolder.IsEmpty())
            found = ImageTryPath(programFolder + base);
    }
    if (!found.IsEmpty())
        return found;

    // The bitmap did not resolve to a picture, so its file name is tried in the program folder,
    // then the item's base name beside the bitmap, in the program folder and in the name's folder.
    DynArray<VokText> candidates;
    if (!bitmap.IsEmpty()) {
        if (!programFolder.IsEmpty())
            ImageAddCandidate(candidates, programFolder + FileNameOf(resolved.CStr(), false));
        ImageAddCandidate(candidates, ImageFolderText(FolderOf(resolved.CStr(), false)) + base);
        if (!programFolder.IsEmpty())
            ImageAddCandidate(candidates, programFolder + base);
        if (!nameFolder.IsEmpty())
            ImageAddCandidate(candidates, nameFolder + base);
    }
    if (path.Find(u".CAL", 1, true) > 0) {
        VokText last(path);
        last.ReplaceChar(u'\\', u'/');
        // Drops the closing separator so that FileNameOf yields the last folder. For a path
        // "Lib/Round.CAL/" the element is "Round", and "Lib/Round.CAL/Round" is tried first, then
        // "Round" in the program folder.
        if (!last.IsEmpty())
            last = last.Mid(1, last.Length() - 1);
        VokText element = FileNameOf(last.CStr(), false);
        element.TakeExtension();
        ImageAddCandidate(candidates, path + element);
        if (!programFolder.IsEmpty())
            ImageAddCandidate(candidates, programFolder + element);
    }
    for (int32_t i = 0; i < candidates.Count(); ++i) {
        found = ImageTryPath(candidates.At(i));
        if (!found.IsEmpty())
            return found;
    }
    if (name.IsEmpty())
        return VokText();
    VokText fallback(name);
    ChangeExtension(u"x.png", fallback);
    return fallback;
}
