// LuneskFrame: job items written as item files into the item library, one
// at a time or several into one folder, each through a temporary file that
// replaces the target only once it is whole.

#include "shell/frame/LuneskFrame.h"

#include <windows.h>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "gui/dialogs/CommonFileDlg.h"
#include "item/ItemStruct.h"
#include "job/browser/JobKinds.h"
#include "job/itemlib/ItemDirectories.h"
#include "job/itemlib/ItemFolder.h"
#include "job/takeoff/TakeoffView3D.h"
#include "persist/VokFile.h"
#include "views/jobview/JobOpenGL3DView.h"

namespace {

// Saves job items as .ITM files inside the item library. Saving one item is a loop: settle a path,
// check that it lies in the library, ask before replacing a file, write. Most failures lead back
// to the file dialog, so the user can pick another name or give up. Saving several items settles
// one folder first and then sends each item through the same loop with a full path. File names
// come from the item's number or description, which the DXF export uses as well.
constexpr int32_t kSaveTitleText = 752;
constexpr int32_t kReplaceCaptionText = 753;
constexpr int32_t kItemFilesText = 1378;
constexpr int32_t kOutsideLibraryText = 9871;
constexpr int32_t kNotWrittenText = 9872;
constexpr int32_t kWarningCaptionText = 274;
constexpr int32_t kUnnamedText = 239;

// An empty path has no separator. WriteItemFile takes a path ending in one as the folder to open
// the dialog in, not as a file.
bool EndsWithSeparator(const VokText& path)
{
    const int32_t n = path.Length();
    return n > 0 && (path.CStr()[n - 1] == u'/' || path.CStr()[n - 1] == u'\\');
}

// The folder part of a path, ending in a separator.
VokText FolderPart(const VokText& path)
{
    const int32_t back = path.FindCharBack(u'\\'), forward = path.FindCharBack(u'/');
    // The later separator counts, so mixed paths work: in "C:\Lib/Bend.ITM" it is at 7, and
    // "C:\Lib/" is kept. A bare file name gives an empty text.
    const int32_t slash = back > forward ? back : forward;
    if (slash <= 0)
        return VokText();
    VokText folder(path);
    folder.KeepRange(1, slash);
    return folder;
}

// The chosen name with the item-file extension.
VokText WithItemExtension(const VokText& path)
{
    // Another extension is kept and the new one follows it: "Bend.txt" becomes "Bend.txt.ITM".
    if (ExtensionOf(path.CStr()).EqualsNoCase(u".ITM"))
        return path;
    VokText withExtension(path);
    withExtension.AppendStr(u".ITM");
    return withExtension;
}

// A 64 x 64 picture of the item on white beside its file; false when the
// item cannot be drawn here.
bool WriteItemPicture(Window* frame, ItemStruct* item, const VokText& itemPath)
{
    if (!frame || !item || !item->pattern || itemPath.IsEmpty())
        return false;
    VokText picture(itemPath);
    ChangeExtension(u".png", picture);
    TakeoffView3D* view = new TakeoffView3D(frame, u"", 1, 0);
    // Drawn outside the frame's client area, so that nothing shows.
    RECT rect = {-400, -400, -272, -272};
    bool written = false;
    if (view->Create(frame->Handle(), rect, WS_CHILD | WS_VISIBLE)) {
        if (TakeoffViewport* viewport = view->Current()) {
            viewport->annotations = 0;
            viewport->indicators = 0;
        }
        if (view->View()) {
            view->View()->hasBackgroundColour = 1;
            view->View()->backgroundColour = RGBColour(255, 255, 255);
        }
        view->SetItem(item, nullptr, 0);
        written = view->SaveIcon(picture);
        // The item is taken out of the view before the view is deleted, because it belongs to the
        // caller.
        view->SetItem(nullptr, nullptr, 0);
    }
    delete view;
    return written;
}

} // namespace

// Uses the number, or the description when the number is empty, and falls back to a fixed text
// when no usable character is left.
VokText LuneskFrame::ItemFileNameOf(const ItemStruct& item)
{
    const VokText& name = item.number.IsEmpty() ? item.description : item.number;
    VokText safe = MakeFileName(name.CStr(), true);
    // A name of dots alone would name the folder or the one above it.
    bool onlyDots = !safe.IsEmpty();
    // Stops at the first character that is not a dot: "..a" stays as it is, while ".." becomes
    // "__".
    for (const char16_t* c = safe.CStr(); onlyDots && *c; ++c)
        onlyDots = *c == u'.';
    if (onlyDots)
        safe.ReplaceCharInRange(u'.', u'_', 1, safe.Length());
    if (safe.IsEmpty())
        safe = VokText(UiText(kUnnamedText));
    return safe;
}

// The main items folder is tested first, then the folders in m_itemDirectories. Without that
// object only the main folder counts. An empty path is refused.
bool LuneskFrame::IsItemLibraryPath(const VokText& path) const
{
    if (path.IsEmpty())
        return false;
    if (PathInsideFolder(ItemDirectories::ItemsFolder().CStr(), path.CStr()))
        return true;
    if (!m_itemDirectories)
        return false;
    for (int32_t i = 0; i < m_itemDirectories->allFolders.Count(); ++i) {
        const ItemFolder* folder = m_itemDirectories->allFolders.Items()[i];
        if (folder && !folder->path.IsEmpty() &&
            PathInsideFolder(folder->path.CStr(), path.CStr()))
            return true;
    }
    return false;
}

// Returns the path written, or an empty text when nothing was. With deleteOnCancel set, cancelling
// the dialog deletes the item, so the caller must not count on it after an empty result. The other
// ways out leave the item alive.
VokText LuneskFrame::WriteItemFile(ItemStruct* item, const VokText& path, bool deleteOnCancel,
                                   bool askBeforeOverwrite, bool writePicture, bool check,
                                   bool keepLocation)
{
    if (!item)
        return VokText();
    if (check && !item->CheckSpecification(Handle()))
        return VokText();
    VokText target = path;
    // An empty path opens the dialog in the main items folder, and a folder path opens it there. A
    // full file path is tried without the dialog, which appears only if the user declines to
    // replace a file or the write cannot be done.
    bool choose = target.IsEmpty() || EndsWithSeparator(target);
    VokText startFolder = choose && !target.IsEmpty() ? target : ItemDirectories::ItemsFolder();
    VokText filterText;
    filterText.Format(u"%s (%s)", UiText(kItemFilesText), u"*.ITM");
    const char16_t* const filters[] = {filterText.CStr(), u"*.ITM", nullptr};

    for (;;) {
        if (choose) {
            VokText initial = startFolder;
            if (!initial.IsEmpty() && !EndsWithSeparator(initial))
                initial.AppendStr(u"/");
            initial.Append(ItemFileNameOf(*item));
            initial.AppendStr(u".ITM");
            FileSaveAsForm form(this, UiText(kSaveTitleText), initial.CStr(), filters, 0, false,
                                false);
            if (!form.Show() || form.GetFileName().IsEmpty()) {
                if (deleteOnCancel)
                    delete item;
                return VokText();
            }
            target = WithItemExtension(form.GetFileName());
            startFolder = FolderPart(target);
            // From here on the user is asked before a file is replaced, whatever the caller
            // passed.
            askBeforeOverwrite = true;
        }
        // A name that leaves the item library is refused, typed or not.
        if (!IsItemLibraryPath(target)) {
            VokText text;
            text.Format(u"%s\n\n%s", UiText(kOutsideLibraryText), target.CStr());
            UiMessageBox(text.CStr(), UiText(kWarningCaptionText), MB_OK | MB_ICONWARNING, 0,
                         Handle());
            // A path that came from the caller ends the call here. One picked in the dialog gets
            // another try, starting from the main items folder.
            if (!choose)
                return VokText();
            startFolder = ItemDirectories::ItemsFolder();
            continue;
        }
        if (askBeforeOverwrite && FileExists(target.CStr()) &&
            UiMessageBox(target.CStr(), UiText(kReplaceCaptionText), MB_YESNO | MB_ICONQUESTION,
                         0, Handle()) != IDYES) {
            // Answering no does not cancel the save; it leads to the dialog for another name.
            choose = true;
            continue;
        }
        // The item is written beside the target and put in its place whole:
        // a failed write leaves the old file as it was.
        if (!item->loadFailedPath.IsEmpty() && item->loadFailedPath.ComparePath(target.CStr()) == 0) {
            // The file holds data this item never saw.
            choose = true;
            continue;
        }
        const VokText folder = FolderPart(target);
        const VokText temp = VokFile::NewTempFile(folder.CStr());
        // Each step needs the one before it: without a temporary name nothing is saved, and a
        // failed save never reaches the target.
        bool written = !temp.IsEmpty() && item->SaveFile(temp.CStr(), 0xFFFFFFFFu) &&
                       VokFile::ReplaceWithFile(temp.CStr(), target.CStr());
        if (!written) {
            if (!temp.IsEmpty())
                DeleteFileW(reinterpret_cast<LPCWSTR>(temp.CStr()));
            VokText text;
            text.Format(u"%s\n\n%s", UiText(kNotWrittenText), target.CStr());
            UiMessageBox(text.CStr(), UiText(kWarningCaptionText), MB_OK | MB_ICONWARNING, 0,
                         Handle());
            // Without this the loop would go round with the same target and never let the user
            // out.
            choose = true;
            continue;
        }
        if (keepLocation)
            item->SetFilePath(target.CStr(), false);
        // The result is not looked at: an item without a picture still counts as saved.
        if (writePicture)
            WriteItemPicture(this, item, target);
        return target;
    }
}

// Returns the number of items written. WriteItemFile is told not to check the specifications.
int32_t LuneskFrame::WriteItemFiles(DynPtrArray<ItemStruct>& items, const VokText& folder,
                                    bool deleteOnCancel, bool askBeforeOverwrite,
                                    bool writePicture, bool keepLocation)
{
    // Runs backwards so that a removal does not shift entries still to be visited. The nulls must
    // go, because the code below uses each item without a test.
    for (int32_t i = items.Count() - 1; i >= 0; --i)
        if (!items.Items()[i])
            items.RemoveAt(i, false);
    VokText target = folder;
    if (target.IsEmpty()) {
        if (items.Count() == 0)
            return 0;
        VokText filterText;
        filterText.Format(u"%s (%s)", UiText(kItemFilesText), u"*.ITM");
        const char16_t* const filters[] = {filterText.CStr(), u"*.ITM", nullptr};
        VokText initial = ItemDirectories::ItemsFolder();
        if (!EndsWithSeparator(initial))
            initial.AppendStr(u"/");
        initial.Append(ItemFileNameOf(*items.Items()[0]));
        initial.AppendStr(u".ITM");
        FileSaveAsForm form(this, UiText(kSaveTitleText), initial.CStr(), filters, 0, false,
                            false);
        if (!form.Show())
            return 0;
        // Only the folder of the answer is used. The name in the dialog comes from the first item,
        // and each file is named after its own item.
        target = FolderPart(form.GetFileName());
        if (target.IsEmpty())
            return 0;
    }
    if (!EndsWithSeparator(target))
        target.AppendStr(u"/");
    // The library test is made on a file path, so a made-up name is added for it; no such file is
    // created.
    VokText probe(target);
    probe.AppendStr(u"x.ITM");
    if (!IsItemLibraryPath(probe)) {
        VokText text;
        text.Format(u"%s\n\n%s", UiText(kOutsideLibraryText), target.CStr());
        UiMessageBox(text.CStr(), UiText(kWarningCaptionText), MB_OK | MB_ICONWARNING, 0,
                     Handle());
        return 0;
    }
    int32_t written = 0;
    for (int32_t i = 0; i < items.Count(); ++i) {
        ItemStruct* item = items.Items()[i];
        VokText path = target;
        path.Append(ItemFileNameOf(*item));
        path.AppendStr(u".ITM");
        // Cancelling one item leaves it uncounted, and the loop goes on with the next.
        if (!WriteItemFile(item, path, deleteOnCancel, askBeforeOverwrite, writePicture, false,
                           keepLocation)
                 .IsEmpty())
            ++written;
    }
    return written;
}
