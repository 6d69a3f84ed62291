/*
 * Turns what was typed or picked in a file dialog into names, testing candidates with FileExists.
 * ApplyFilterExtensions cuts the filter at its semicolons into an extension list and hands it to
 * FindFileWithExtension, where the order of the list decides which file wins. A result is no proof
 * that a file exists, since the given name comes back when nothing matches. SplitFileNames works
 * on its own and shares no state with the other two.
 */
#include "core/FileNameCompletion.h"
#include "core/VokText.h"
#include "core/VokPath.h"
#include "core/DynArray.h"
#include "core/DynPtrArray.h"

VokText ApplyFilterExtensions(const char16_t* name, const char16_t* filter)
{
    DynArray<VokText> extensions;
    VokText rest(filter);
    while (!rest.IsEmpty()) {
        VokText piece;
        rest.TakeUntil(piece, u';', 0, true);
        // "*.ITM" becomes ".ITM"; a leading dot stays.
        int32_t dot = piece.FindCharBack(u'.');
        if (dot > 1)
            piece.Cut(1, dot - 1);
        piece.Trim(0, 0);
        if (!piece.IsEmpty())
            extensions.InsertAt(piece, -1);
    }
    return FindFileWithExtension(name, extensions);
}

VokText FindFileWithExtension(const char16_t* name, DynArray<VokText>& extensions)
{
    VokText given(name);
    if (extensions.Count() == 0)
        return given;
    VokText own = ExtensionOf(name);
    // A name that already has a listed extension and exists wins before other extensions are
    // tried.
    if (!own.IsEmpty() && extensions.Find(own) >= 0 && FileExists(name))
        return given;
    for (DynArray<VokText>::Node* node = extensions.FirstNode(); node; node = node->next) {
        VokText extension = ExtensionOf(node->value.CStr());
        if (extension.FindChar(u'*') || extension.FindChar(u'?'))
            continue;
        VokText candidate(given);
        ChangeExtension(node->value.CStr(), candidate);
        if (FileExists(candidate.CStr()))
            return candidate;
    }
    return given;
}

int32_t SplitFileNames(const VokText& selection, const char16_t* folder,
                       DynPtrArray<VokText>& names)
{
    VokText place(folder);
    place.Trim(0, 0);
    VokText rest(selection);
    int32_t count = 0;
    while (!rest.IsEmpty()) {
        VokText piece;
        rest.TakeUntil(piece, u'"', 0, true);
        if (piece.IsEmpty())
            continue; // the blanks between quoted names
        if (!place.IsEmpty()) {
            VokText full = place + piece;
            // A name not found in the folder goes into the list as it was picked.
            if (FileExists(full.CStr()))
                piece = full;
        }
        names.InsertAt(new VokText(piece), -1);
        ++count;
    }
    return count;
}
