/*
 * Shows one item in a 3D child window and drives it by command words. A word reaches a small
 * forwarding function, which calls the matching Run method, and that changes the current viewport
 * and passes the change to the base's view. The TakeoffViewport records hold each viewport's kind,
 * rotation and flags; LoadViewports and StoreViewports copy the lasting ones from and to
 * ViewerOverrides. A timer turns free views. Create has to run before the words exist, and SetItem
 * before there is anything to zoom or export. Edit mode enlarges the current viewport and stops
 * its rotation until it ends.
 */
#include "job/takeoff/TakeoffView3D.h"

#include "views/scene/ContextMenuEntry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/ByteBuffer.h"
#include "core/UiText.h"
#include "gui/dialogs/CommonFileDlg.h"
#include "gui/draw/ImageCodecs.h"
#include "item/ItemStruct.h"
#include "persist/VokFile.h"
#include "patterns/base/Pattern.h"
#include "patterns/base/PatternArgs.h"
#include "patterns/model3d/Pattern3D.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/scene/oglDrawable.h"
#include "views/settings/ViewOverridePages.h"
#include "views/settings/ViewerOverrides.h"
#include "views/scene/oglItem.h"

namespace {

// RegisterWords passes this as the target of each word, so the pointer is a TakeoffView3D and the
// plain cast is valid.
TakeoffView3D* ViewOf(void* target)
{
    return static_cast<TakeoffView3D*>(target);
}

// Handler for the blocked words: they are accepted and change nothing.
int32_t DoNothing(void*, int32_t)
{
    return 0;
}

int32_t AutoRotateWord(void* t, int32_t) { return ViewOf(t)->RunAutoRotate(); }
int32_t AnnotateWord(void* t, int32_t) { return ViewOf(t)->RunAnnotate(); }
int32_t IndicatorsWord(void* t, int32_t) { return ViewOf(t)->RunConnectionIndicators(); }
int32_t RestoreWord(void* t, int32_t) { return ViewOf(t)->RunRestore(); }
int32_t MaximiseWord(void* t, int32_t) { return ViewOf(t)->RunMaximise(); }
int32_t ViewWord(void* t, int32_t kind) { return ViewOf(t)->RunView(kind); }
int32_t ViewportsWord(void* t, int32_t) { return ViewOf(t)->RunViewports(); }
// The second argument is the last one given to AddCommandWord: 1 for EXPORTBMP, 0 for EXPORTPNG.
int32_t ExportWord(void* t, int32_t bitmap) { return ViewOf(t)->RunExport(bitmap); }
int32_t ExportModelWord(void* t, int32_t asXGL) { return ViewOf(t)->RunExportModel(asXGL); }

// The path with its extension replaced.
VokText ExportPath(const VokText& path, const char16_t* extension)
{
    VokText out(path);
    const int32_t dot = out.FindCharBack(u'.');
    const int32_t back = out.FindCharBack(u'\\'), forward = out.FindCharBack(u'/');
    const int32_t slash = back > forward ? back : forward;
    // Positions count from 1. A dot counts only after the last slash, so one in a folder name is
    // left alone. In part.old the dot is at 5, characters 1 to 4 stay, and .BMP makes it part.BMP;
    // a name without a dot just gains the extension.
    if (dot > 0 && dot > slash)
        out.KeepRange(1, dot - 1);
    out += extension;
    return out;
}

// Writes the bytes through a temporary file that then replaces the target,
// so that a failed write leaves no half file.
bool WriteWholeFile(const VokText& path, const ByteBuffer& bytes)
{
    VokText temporary(path);
    temporary += u".tmp";
    // No sharing, so no other process can open the file half written. CREATE_ALWAYS takes over a
    // temporary file left by an earlier attempt.
    HANDLE f = CreateFileW(reinterpret_cast<LPCWSTR>(temporary.CStr()), GENERIC_WRITE, 0, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const DWORD size = DWORD(const_cast<ByteBuffer&>(bytes).Size());
    // A write counts as done only when the full size was written, as a success result alone does
    // not show that.
    const bool ok = WriteFile(f, const_cast<ByteBuffer&>(bytes).At(0), size, &written, nullptr) &&
                    written == size;
    // Closed before the swap, because a file held open without sharing cannot be renamed or
    // deleted.
    CloseHandle(f);
    if (!ok || !VokFile::ReplaceWithFile(temporary.CStr(), path.CStr())) {
        DeleteFileW(reinterpret_cast<LPCWSTR>(temporary.CStr()));
        return false;
    }
    return true;
}

// The whole number at the front of the text; fallback when there is none.
int32_t LeadingInteger(const VokText& text, int32_t fallback)
{
    char narrow[32] = {};
    if (text.IsEmpty() || text.CopyToNarrow(narrow, int32_t(sizeof(narrow))) <= 0)
        return fallback;
    char* end = nullptr;
    const long value = std::strtol(narrow, &end, 10);
    // strtol leaves end at the start when it finds no digits, which tells a missing number from a
    // real 0. It stops at the first character that does not fit, so "3 x" gives 3.
    return end == narrow ? fallback : int32_t(value);
}

// Screen coordinates are negative on a monitor left of or above the main one. Going through
// int16_t keeps the sign: 0xFFFF becomes -1, not 65535.
int32_t SignedLowWord(LPARAM l) { return int32_t(int16_t(LOWORD(l))); }
int32_t SignedHighWord(LPARAM l) { return int32_t(int16_t(HIWORD(l))); }

// The base's words that make no sense for a single item.
const char16_t* const kBlockedWords[] = {u"EDIT",      u"DBLCLKEDIT", u"NODESTRETCH", u"COPY",
                                         u"COPYCLIP",  u"CUTCLIP",    u"PASTECLIP",   u"ALIGN",
                                         u"HIDEMARKERS", u"ADDMARKER", u"ADDCOGMARKER"};

// Ties a view word to the text id of its help and to the kind that RunView receives.
struct ViewWordEntry
{
    const char16_t* word;
    int32_t help;
    int32_t kind;
};
// The kinds do not follow the word numbers: VIEW3 to VIEW7 pass 102 to 106, while VIEW8 passes 6.
const ViewWordEntry kViewWords[] = {{u"VIEW1", 1352, 0},   {u"VIEW2", 1353, 1},
                                    {u"VIEW3", 1709, 102}, {u"VIEW4", 1710, 103},
                                    {u"VIEW5", 1189, 104}, {u"VIEW6", 1191, 105},
                                    {u"VIEW7", 1926, 106}, {u"VIEW8", 7165, 6}};

// Mouse modes of the view.
constexpr int32_t kMouseNone = 0;
// Select goes with edit mode, orbit with a free view outside it, and none with the other views.
constexpr int32_t kMouseSelect = 1;
constexpr int32_t kMouseOrbit = 4;

} // namespace

TakeoffView3D::TakeoffView3D(Window* parent, const char16_t* name, int32_t withViewports,
                             int32_t withMaximiseButton)
    : oglBaseContainer(parent, Features, JobOpenGL3DView::ModeSelect), item(nullptr),
      itemFlags(0), settingsName(name ? name : u""), userMaximised(0), rotatedBeforeEdit(0),
      viewportsEnabled(withViewports), maximiseButton(withMaximiseButton), editMode(0),
      mouseMode(kMouseOrbit), lastRotateTick(0), notifyWindow(nullptr), current(0)
{
    // One viewport from the start, so that current, which is 0, names a real entry.
    // SetViewportCount and LoadViewports also keep at least one.
    viewports.InsertAt(new TakeoffViewport(), -1);
}

TakeoffView3D::~TakeoffView3D()
{
    // OnDestroy stops the timer too; this covers an object deleted while it still has its window.
    if (m_handle)
        KillTimer(m_handle, RotateTimerId);
}

bool TakeoffView3D::Create(HWND parentHandle, const RECT& rect, uint32_t style)
{
    // The clip styles keep painting in this window from running over its child and sibling
    // windows.
    if (!CreateContainerWindow(parentHandle, rect, style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN))
        return false;
    warnUnknownWords = 0;
    RegisterWords();
    // Timer messages are not punctual, so RotateStep works from the time that has passed and not
    // from the number of messages.
    SetTimer(m_handle, RotateTimerId, 10, nullptr);
    return true;
}

void TakeoffView3D::RegisterWords()
{
    // Registered first, the blocked words keep the base from adding its own.
    for (const char16_t* word : kBlockedWords)
        AddCommandWord(word, nullptr, u"INTERNAL", this, &DoNothing,
                       CommandWordRecord::NotRepeatable | CommandWordRecord::HiddenFromHelp);
    AddCommandWord(u"AUTOROTATE", nullptr, UiText(1930), this, &AutoRotateWord, 0);
    AddCommandWord(u"ANNOTATE", nullptr, UiText(1933), this, &AnnotateWord, 0);
    AddCommandWord(u"EXPORTBMP", nullptr, UiText(7887), this, &ExportWord, 0, 1);
    AddCommandWord(u"EXPORTPNG", nullptr, UiText(7888), this, &ExportWord, 0, 0);
    AddCommandWord(u"EXPORTDXF", nullptr, UiText(7889), this, &ExportModelWord, 0, 0);
    AddCommandWord(u"EXPORTXGL", nullptr, UiText(7891), this, &ExportModelWord, 0, 1);
    AddCommandWord(u"RESTORE", nullptr, u"INTERNAL", this, &RestoreWord,
                   CommandWordRecord::HiddenFromHelp);
    AddCommandWord(u"MAXIMISE", nullptr, u"INTERNAL", this, &MaximiseWord,
                   CommandWordRecord::HiddenFromHelp);
    for (const ViewWordEntry& e : kViewWords)
        AddCommandWord(e.word, nullptr, UiText(e.help), this, &ViewWord, 0, e.kind);
    AddCommandWord(u"CONNIND", nullptr, UiText(5894), this, &IndicatorsWord, 0);
    // RunViewports tests the same flag again, so the word has no effect in a view made without
    // viewports.
    if (viewportsEnabled)
        AddCommandWord(u"VIEWPORTS", u"VPS", UiText(8295), this, &ViewportsWord,
                       CommandWordRecord::CancelWaitsFirst);
    AddViewCommands();
    AddEditCommands();
}

void TakeoffView3D::OnDestroy()
{
    if (m_handle)
        KillTimer(m_handle, RotateTimerId);
    oglBaseContainer::OnDestroy();
}

LRESULT TakeoffView3D::OnMessage(const WinMessage& message)
{
    switch (message.message) {
    case MsgDeferredMaximise:
        // With a word still running, SetMaximised would post this same message again, and so on
        // without end. The request is dropped instead.
        if (!runningWord.IsEmpty())
            return 0;
        SetMaximised(int32_t(message.wParam));
        return 1;
    case WM_TIMER:
        if (message.wParam == RotateTimerId) {
            // Only while the item shows in an enabled, active window.
            HWND top = GetAncestor(m_handle, GA_ROOT);
            if (!item || !IsWindowVisible(m_handle) || !top || !IsWindowEnabled(top)) {
                // Forgetting the tick makes the rotation resume with its small first step.
                // Otherwise ten hidden seconds would be made up in a single jump.
                lastRotateTick = 0;
                return 0;
            }
            // The view is only marked for repainting, without erasing its background, and draws
            // when its paint message arrives.
            if (RotateStep(GetTickCount()) && view)
                InvalidateRect(view->Handle(), nullptr, FALSE);
            return 0;
        }
        break;
    default:
        break;
    }
    return oglBaseContainer::OnMessage(message);
}

LRESULT TakeoffView3D::OnSize(const WinMessage& message)
{
    const int32_t w = LOWORD(message.lParam), h = HIWORD(message.lParam);
    if (view && view->Handle())
        MoveWindow(view->Handle(), 0, 0, w, h, TRUE);
    // The layout depends on the window's proportions, so it is worked out again before the item is
    // fitted to the new size.
    if (viewportsEnabled)
        ArrangeViewports(viewports, w, h);
    if (item)
        ZoomToItem(nullptr);
    return 0;
}

// ---- context menu ------------------------------------------------------------------------

namespace {

void AddEntry(DynPtrArray<TakeoffMenuEntry>& out, int32_t text, const char16_t* word,
              int32_t state, int32_t level = 0)
{
    TakeoffMenuEntry* e = new TakeoffMenuEntry();
    e->textId = text;
    e->word = word ? word : u"";
    e->state = state;
    e->level = level;
    out.InsertAt(e, -1);
}

void AddSeparator(DynPtrArray<TakeoffMenuEntry>& out, int32_t level = 0)
{
    AddEntry(out, 0, nullptr, TakeoffMenuEntry::Separator, level);
}

} // namespace

// Appends the menu as a flat list in which level 1 entries belong to the caption before them.
// Returns how many level 0 entries were added, separators included.
int32_t TakeoffView3D::BuildContextMenu(DynPtrArray<TakeoffMenuEntry>& out) const
{
    // The list may already hold entries; only those added from here on are counted.
    const int32_t before = out.Count();
    TakeoffViewport* vp = Current();
    if (!editMode && viewports.Count() > 1 && vp) {
        // RESTORE and MAXIMISE are opposites, so one of them is greyed. RunMaximise sets maximised
        // to 1 for the enlarged viewport and -1 for the others; RunRestore sets it to 0.
        AddEntry(out, 5619, u"RESTORE",
                 vp->maximised == 1 ? TakeoffMenuEntry::Normal : TakeoffMenuEntry::Greyed);
        AddEntry(out, 8246, u"MAXIMISE",
                 vp->maximised == 1 ? TakeoffMenuEntry::Greyed : TakeoffMenuEntry::Normal);
        AddSeparator(out);
    }
    if (vp) {
        if (out.Count() > before)
            AddSeparator(out);
        // Greyed outside a free view because RotateStep passes such viewports over.
        AddEntry(out, 1930, u"AUTOROTATE",
                 !vp->IsFreeView() ? TakeoffMenuEntry::Greyed
                 : vp->autoRotate  ? TakeoffMenuEntry::Checked
                                   : TakeoffMenuEntry::Normal);
        AddEntry(out, 1933, u"ANNOTATE",
                 vp->annotations ? TakeoffMenuEntry::Checked : TakeoffMenuEntry::Normal);
        AddEntry(out, 5894, u"CONNIND",
                 vp->indicators ? TakeoffMenuEntry::Checked : TakeoffMenuEntry::Normal);
    }
    AddSeparator(out);
    // An entry without a word is a submenu caption; FillContextMenu gathers the level 1 entries
    // that follow under it.
    AddEntry(out, 2953, nullptr, TakeoffMenuEntry::Normal);
    AddEntry(out, 7889, u"EXPORTDXF", TakeoffMenuEntry::Normal, 1);
    AddEntry(out, 7887, u"EXPORTBMP", TakeoffMenuEntry::Normal, 1);
    AddEntry(out, 7888, u"EXPORTPNG", TakeoffMenuEntry::Normal, 1);
    AddEntry(out, 7891, u"EXPORTXGL", TakeoffMenuEntry::Normal, 1);
    // With a single viewport this gives 5: three switches, a separator and the export caption. The
    // four formats are at level 1 and do not count.
    int32_t top = 0;
    for (int32_t i = before; i < out.Count(); ++i)
        if (out.Items()[i]->level == 0)
            ++top;
    return top;
}

// Turns the flat list into nested menus. Level 1 entries collect in sub until the next level 0
// word, the next caption or the end of the list, and flushSub then hangs them under the waiting
// caption.
int32_t TakeoffView3D::FillContextMenu(ContextMenuEntryList& menu)
{
    // The list owns its entries, so those BuildContextMenu allocates are freed on return.
    DynPtrArray<TakeoffMenuEntry> entries(true);
    const int32_t top = BuildContextMenu(entries);
    ContextMenuEntryList sub;
    const char16_t* subCaption = nullptr;
    auto flushSub = [&] {
        // A caption with no entries under it is left out of the menu.
        if (subCaption && sub.Count() > 0)
            menu.AppendSubMenu(subCaption, sub);
        sub.DeleteAll();
        subCaption = nullptr;
    };
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const TakeoffMenuEntry* e = entries.Items()[i];
        const char16_t* text = UiText(e->textId);
        const char16_t* shown = text && *text ? text : (e->word.IsEmpty() ? u"..." : e->word.CStr());
        ContextMenuEntryList& into = e->level ? sub : menu;
        // A separator does not close a waiting submenu, so a level 0 separator has to stand ahead
        // of the caption, as BuildContextMenu places it.
        if (e->state == TakeoffMenuEntry::Separator) {
            into.AppendSeparator();
            continue;
        }
        if (e->level == 0 && e->word.IsEmpty()) {
            flushSub();
            subCaption = shown;
            continue;
        }
        if (e->level == 0)
            flushSub();
        into.AppendEntry(shown, e->word.CStr(),
                         e->state == TakeoffMenuEntry::Greyed    ? ContextMenuEntry::StateGreyed
                         : e->state == TakeoffMenuEntry::Checked ? ContextMenuEntry::StateChecked
                                                                 : 0);
    }
    flushSub();
    return top;
}

LRESULT TakeoffView3D::OnContextMenu(const WinMessage& message)
{
    // The same menu as a right click in the view: FillContextMenu's entries.
    POINT at = {SignedLowWord(message.lParam), SignedHighWord(message.lParam)};
    // Windows sends -1, -1 when the menu is opened from the keyboard; the cursor's position is
    // used then.
    if (at.x == -1 && at.y == -1)
        GetCursorPos(&at);
    if (view)
        view->ShowContextMenu(at);
    return 1;
}

// ---- the item -------------------------------------------------------------------------

void TakeoffView3D::SetItem(ItemStruct* shown, const SIZE* targetSize, int32_t flags)
{
    item = shown;
    itemFlags = flags;
    if (!view)
        return;
    // CreateContext runs only when there is something to draw and no context yet. If the item, its
    // pattern or the context is lacking, the scene is emptied and repainted so that the former
    // item does not stay on screen.
    if (!item || !item->pattern || !(view->HasContext() || view->CreateContext())) {
        view->ClearScene();
        view->Repaint();
        return;
    }
    // A model of the pattern as it is now, not the one it was first drawn with.
    item->pattern->MakeModel3D();
    view->ClearScene();
    // This list does not own what it holds, so the item is not deleted when the list goes out of
    // scope.
    DynPtrArray<Storable> objects(false);
    objects.InsertAt(item, -1);
    AddObjects(objects, nullptr);
    // After AddObjects, because the fit is taken from the extents of what is in the scene.
    ZoomToItem(targetSize);
    Window::RequestCommandUpdate(this);
}

void TakeoffView3D::ZoomToItem(const SIZE* targetSize)
{
    if (!item || !view)
        return;
    view->extentMargin = 10.0 / 60.0;
    view->extentRounding = 0;
    // The extents have to be current before SetStandardView fits the camera to them.
    view->UpdateExtents(0, 0);
    TakeoffViewport* vp = Current();
    const int32_t kind = vp ? vp->viewKind : 106;
    // The camera keeps its kind; the fit follows the item's box.
    if (targetSize && targetSize->cx > 0 && targetSize->cy > 0) {
        // The target size stands in for the window's during the fit alone. A 64 by 64 target is
        // framed as a square even in a wide window, and the real rectangle is put back straight
        // after.
        RECT saved = {view->clientRect[0], view->clientRect[1], view->clientRect[2],
                      view->clientRect[3]};
        view->clientRect[2] = view->clientRect[0] + targetSize->cx;
        view->clientRect[3] = view->clientRect[1] + targetSize->cy;
        view->SetStandardView(kind, 0, 1, 0);
        view->clientRect[0] = saved.left;
        view->clientRect[1] = saved.top;
        view->clientRect[2] = saved.right;
        view->clientRect[3] = saved.bottom;
    } else {
        view->SetStandardView(kind, 0, 1, 0);
    }
    // The camera was just set from the kind alone; this puts the viewport's own turn back on top
    // of it.
    ApplyRotation();
    view->Rebuild();
}

// ---- edit state ---------------------------------------------------------------------------

void TakeoffView3D::SetMaximised(int32_t state)
{
    // Reduced to 0 or 1 so that the comparison with editMode below holds for any non-zero value.
    state = state ? 1 : 0;
    if (!runningWord.IsEmpty() || IsWaitingForInput()) {
        // Not inside a running word: once it has ended.
        CancelInput();
        // Posted, not sent, so that the running word can return before OnMessage takes the request
        // up again.
        PostMessageW(m_handle, MsgDeferredMaximise, WPARAM(state), 0);
        return;
    }
    if (state == editMode)
        return;
    // Sent before editMode changes, and SendMessage waits, so the receiver has finished before the
    // viewports are touched.
    if (notifyWindow)
        SendMessageW(notifyWindow, MsgViewMaximised, WPARAM(state), 0);
    // Set before MAXIMISE runs: RunMaximise sees edit mode and does not record the enlargement as
    // the user's own in userMaximised.
    editMode = state;
    TakeoffViewport* vp = Current();
    if (state) {
        rotatedBeforeEdit = vp ? vp->autoRotate : 0;
        // RunAutoRotate is a switch, so it is called only if rotation was on, and once more on
        // leaving to turn it back on. It also clears the turn, so editing starts from the unturned
        // view.
        if (rotatedBeforeEdit)
            RunAutoRotate();
        VokText line;
        // The word counts viewports from 1 and current from 0, so the first one gives MAXIMISE 1.
        line.Format(u"MAXIMISE %d", current + 1);
        ExecuteCommand(line);
        mouseMode = kMouseSelect;
    } else {
        // A viewport the user had enlarged before editing stays enlarged afterwards.
        if (!userMaximised) {
            VokText line;
            line.Format(u"RESTORE %d", current + 1);
            ExecuteCommand(line);
        }
        if (view)
            view->SelectNone(1);
        mouseMode = vp && vp->IsFreeView() ? kMouseOrbit : kMouseNone;
        if (rotatedBeforeEdit)
            RunAutoRotate();
        lastRotateTick = 0;
    }
    Window::RequestCommandUpdate(this);
}

// ---- viewports -------------------------------------------------------------------------------

void TakeoffView3D::ArrangeViewports(DynPtrArray<TakeoffViewport>& list, int32_t w, int32_t h)
{
    const int32_t n = list.Count();
    if (n <= 0)
        return;
    for (int32_t i = 0; i < n; ++i) {
        TakeoffViewport* v = list.Items()[i];
        // Places and sizes are percentages of the window. More than twice as wide as high gives a
        // row, more than twice as high as wide a column, anything else a grid. Three viewports in
        // 900 by 300 form a row, as 900 exceeds 600, each 33.3 wide and starting at 0, 33.3 and
        // 66.7.
        if (w > 2 * h) {
            v->left = 100.0 * i / n;
            v->top = 0;
            v->width = 100.0 / n;
            v->height = 100;
        } else if (h > 2 * w) {
            v->left = 0;
            v->top = 100.0 * i / n;
            v->width = 100;
            v->height = 100.0 / n;
        } else {
            // The grid has two columns. Two viewports stand side by side at full height; of three,
            // the last has index 2 and goes to left 0, top 50, leaving the lower right quarter
            // empty.
            v->width = n == 1 ? 100 : 50;
            v->height = n < 3 ? 100 : 50;
            v->left = (i % 2) * 50.0;
            v->top = (i / 2) * 50.0;
        }
    }
}

void TakeoffView3D::Arrange()
{
    RECT r = {0, 0, 0, 0};
    // Without a window the size stays 0 by 0, which ends in the grid layout.
    if (m_handle)
        ::GetClientRect(m_handle, &r);
    ArrangeViewports(viewports, r.right - r.left, r.bottom - r.top);
}

bool TakeoffView3D::SetViewportCount(int32_t count)
{
    if (count < 1 || count > 4)
        return false;
    // Viewports go from the end, so the remaining ones keep their index and settings.
    while (viewports.Count() > count)
        viewports.RemoveAt(viewports.Count() - 1, true);
    // Indexed by the new viewport's place: going from 1 to 3 viewports gives the second kind 105
    // and the third 103.
    static const int32_t kNewKinds[4] = {106, 105, 103, 106};
    while (viewports.Count() < count) {
        TakeoffViewport* v = new TakeoffViewport();
        v->viewKind = kNewKinds[viewports.Count()];
        // Free views start without annotations, the others with them.
        v->annotations = v->IsFreeView() ? 0 : 1;
        viewports.InsertAt(v, -1);
    }
    // current must stay a valid index after viewports have been removed.
    if (current >= count)
        current = count - 1;
    Arrange();
    ZoomToItem(nullptr);
    return true;
}

// ---- settings --------------------------------------------------------------------------------

void TakeoffView3D::SetViewerOverrides(ViewerOverrides* given)
{
    // Only the pointer is kept, and StoreViewports later writes through it, so the settings have
    // to stay alive until another pointer is set.
    overrides = given;
    LoadViewports();
}

void TakeoffView3D::LoadViewports()
{
    if (!overrides || overrides->ViewportCount() == 0)
        return;
    // At most four viewports are taken, the same limit as in SetViewportCount.
    const int32_t n = overrides->ViewportCount() > 4 ? 4 : overrides->ViewportCount();
    while (viewports.Count() > n)
        viewports.RemoveAt(viewports.Count() - 1, true);
    while (viewports.Count() < n)
        viewports.InsertAt(new TakeoffViewport(), -1);
    for (int32_t i = 0; i < n; ++i) {
        const ViewportInfo* from = overrides->viewports.Items()[i];
        TakeoffViewport* to = viewports.Items()[i];
        // The automatic rotation, the turn and the maximised state are not among the copied
        // values; each viewport keeps what it has.
        to->left = from->left;
        to->top = from->top;
        to->width = from->width;
        to->height = from->height;
        to->viewKind = from->viewKind;
        to->drawStyle = from->renderMode;
        to->annotations = from->showAnnotations;
        to->indicators = from->showIndicators;
    }
    if (current >= n)
        current = n - 1;
    // With viewports enabled, the layout for the present window shape replaces the rectangles just
    // copied. Otherwise the stored ones stand.
    if (viewportsEnabled)
        Arrange();
    if (TakeoffViewport* vp = Current())
        ApplyViewKind(vp->viewKind);
}

void TakeoffView3D::StoreViewports()
{
    if (!overrides)
        return;
    // Surplus records go from the end, and one is left in any case, because LoadViewports ignores
    // settings without viewports.
    while (overrides->ViewportCount() > viewports.Count() && overrides->ViewportCount() > 1)
        overrides->RemoveViewport(overrides->ViewportCount() - 1);
    for (int32_t i = 0; i < viewports.Count(); ++i) {
        const TakeoffViewport* from = viewports.Items()[i];
        // GetViewport is asked with a number from 1, while RemoveViewport is given an index from
        // 0.
        ViewportInfo* to = overrides->GetViewport(i + 1);
        if (!to)
            to = overrides->AddViewport(i, from->left, from->top, from->width, from->height,
                                        from->viewKind);
        if (!to)
            continue;
        // A record just added has its place and kind already, but the draw style and the two flags
        // are filled in only here.
        to->left = from->left;
        to->top = from->top;
        to->width = from->width;
        to->height = from->height;
        to->viewKind = from->viewKind;
        to->renderMode = from->drawStyle;
        to->showAnnotations = from->annotations;
        to->showIndicators = from->indicators;
    }
}

int32_t TakeoffView3D::OpenViewerSettings()
{
    if (!overrides)
        return oglBaseContainer::OpenViewerSettings();
    // Stored first, so that the dialog starts from what is on screen. The viewports are loaded
    // back only when it returns true.
    StoreViewports();
    if (!RunTakeoffSettingsDialog(this, overrides, nodeOption, maximiseButton))
        return 0;
    LoadViewports();
    if (view)
        view->Rebuild();
    if (item)
        ZoomToItem(nullptr);
    Window::RequestCommandUpdate(this);
    return 1;
}

// ---- automatic rotation ----------------------------------------------------------------------

bool TakeoffView3D::RotateStep(uint32_t now)
{
    bool turned = false;
    for (int32_t i = 0; i < viewports.Count(); ++i) {
        TakeoffViewport* v = viewports.Items()[i];
        if (!v->IsFreeView() || !v->autoRotate)
            continue;
        if (now == lastRotateTick)
            continue;
        // The angle grows by 45 a second, so 20 ms give 0.9. The unsigned difference stays right
        // when the tick count wraps round. A last tick of 0 means that no time has been measured
        // yet, and a fixed 4 is used.
        const double angle = lastRotateTick ? double(now - lastRotateTick) / 1000.0 * 45.0 : 4.0;
        lastRotateTick = now;
        Matrix3D turn;
        // Each turn is multiplied onto the rotation so far, so the steps add up. Rotations about
        // different axes do not commute, so the order X, Y, Z is part of the motion.
        turn.SetRotationX(angle);
        v->rotation.Multiply(turn);
        turn.SetRotationY(angle);
        v->rotation.Multiply(turn);
        turn.SetRotationZ(angle);
        v->rotation.Multiply(turn);
        turned = true;
    }
    if (turned)
        ApplyRotation();
    return turned;
}

// Copies the current viewport's turn into the view's active entry. A change to a TakeoffViewport's
// rotation does not reach the view until this has run.
void TakeoffView3D::ApplyRotation()
{
    if (!view || view->viewports.Count() == 0)
        return;
    TakeoffViewport* vp = Current();
    ViewportEntry* entry = view->viewports.Items()[view->activeViewport];
    if (vp)
        entry->extra = vp->rotation;
    else
        entry->extra.SetIdentity();
}

// ---- words --------------------------------------------------------------------------------------

int32_t TakeoffView3D::RunAutoRotate()
{
    TakeoffViewport* vp = Current();
    if (!vp)
        return 0;
    vp->autoRotate = !vp->autoRotate;
    // Switching on or off both return to the unturned position. Clearing the tick lets the next
    // run begin with the fixed first step.
    vp->rotation.SetIdentity();
    lastRotateTick = 0;
    ApplyRotation();
    if (view)
        view->Repaint();
    return 1;
}

int32_t TakeoffView3D::RunAnnotate()
{
    TakeoffViewport* vp = Current();
    if (!vp)
        return 0;
    vp->annotations = !vp->annotations;
    if (view)
        view->Repaint();
    Window::RequestCommandUpdate(this);
    return 1;
}

int32_t TakeoffView3D::RunConnectionIndicators()
{
    TakeoffViewport* vp = Current();
    if (!vp)
        return 0;
    vp->indicators = !vp->indicators;
    Window::RequestCommandUpdate(this);
    return 1;
}

int32_t TakeoffView3D::RunRestore()
{
    for (int32_t i = 0; i < viewports.Count(); ++i)
        viewports.Items()[i]->maximised = 0;
    userMaximised = 0;
    if (view)
        view->Repaint();
    return 1;
}

int32_t TakeoffView3D::RunMaximise()
{
    int32_t n = current;
    if (view && !view->commandArgument.IsEmpty()) {
        // The argument counts from 1: MAXIMISE 2 gives index 1. Text without a number gives 0 - 1
        // = -1, which the range check below refuses.
        n = LeadingInteger(view->commandArgument, 0) - 1;
    }
    if (n < 0 || n >= viewports.Count())
        return 0;
    for (int32_t i = 0; i < viewports.Count(); ++i)
        viewports.Items()[i]->maximised = i == n ? 1 : -1;
    // Only an enlargement outside edit mode is the user's own; SetMaximised reads this to decide
    // whether leaving edit mode restores the layout.
    if (!editMode)
        userMaximised = 1;
    if (view)
        view->Repaint();
    return 1;
}

void TakeoffView3D::ApplyViewKind(int32_t kind)
{
    TakeoffViewport* vp = Current();
    if (!vp)
        return;
    vp->viewKind = kind;
    // A newly chosen view starts unturned, so the turn is cleared both here and in the copy held
    // by the view's entry.
    vp->rotation.SetIdentity();
    if (view && view->viewports.Count() > 0) {
        view->viewports.Items()[view->activeViewport]->extra.SetIdentity();
        view->UpdateExtents(0, 0);
        view->SetStandardView(kind, 0, 1, 1);
    }
}

int32_t TakeoffView3D::RunView(int32_t kind)
{
    ApplyViewKind(kind);
    TakeoffViewport* vp = Current();
    // Edit mode keeps selection whatever the view; outside it only a free view can be turned with
    // the mouse.
    mouseMode = editMode ? kMouseSelect : (vp && vp->IsFreeView() ? kMouseOrbit : kMouseNone);
    if (vp && vp->IsFreeView())
        ZoomToItem(nullptr);
    Window::RequestCommandUpdate(this);
    return 1;
}

int32_t TakeoffView3D::RunViewports()
{
    if (!viewportsEnabled || !view)
        return 0;
    // The count is the word's argument (1 to 4).
    if (view->commandArgument.IsEmpty())
        return 0;
    const int32_t count = LeadingInteger(view->commandArgument, 0);
    // An argument without a number became 0 above, which SetViewportCount refuses along with
    // anything over 4.
    return SetViewportCount(count) ? 1 : 0;
}

// path goes in as the suggested name and comes back as the chosen one; it is left alone when the
// form is not confirmed.
bool TakeoffView3D::AskExportPath(VokText& path, const char16_t* description,
                                  const char16_t* pattern)
{
    // The description and its pattern form a pair, and a null ends the list.
    const char16_t* const filters[] = {description, pattern, nullptr};
    FileSaveAsForm form(this, UiText(6830), path.CStr(), filters, 0, false, false);
    if (!form.Show())
        return false;
    path = form.GetFileName();
    return !path.IsEmpty();
}

int32_t TakeoffView3D::RunExport(int32_t bitmap)
{
    if (!view || !item)
        return 0;
    // The word's argument names the file; without one the user is asked.
    VokText path(view->commandArgument);
    if (path.IsEmpty()) {
        // The form opens in the folder of the last image export, which ExportImage remembers.
        path = exportFolder;
        if (!AskExportPath(path, bitmap ? u"Windows Bitmap (*.BMP)" : u"PNG (*.PNG)",
                           bitmap ? u"*.BMP" : u"*.PNG"))
            return 0;
    }
    return ExportImage(path, bitmap != 0, 0) ? 1 : 0;
}

int32_t TakeoffView3D::RunExportModel(int32_t asXGL)
{
    if (!view || !item)
        return 0;
    VokText path(view->commandArgument);
    if (path.IsEmpty() && !AskExportPath(path, asXGL ? u"XGL (*.XGL)" : u"DXF (*.DXF)",
                                         asXGL ? u"*.XGL" : u"*.DXF"))
        return 0;
    // Exactly one of the two flags is true, so a word writes a single format.
    return ExportModel(path, asXGL == 0, asXGL != 0) ? 1 : 0;
}

// ---- exports ---------------------------------------------------------------------------------

bool TakeoffView3D::ExportImage(const VokText& given, bool bitmap, int32_t size)
{
    if (!view || !item || given.IsEmpty())
        return false;
    // Draws the frame anew before its pixels are read. SaveIcon relies on this, as it switches
    // flags off just before calling.
    view->RenderFrame(1, 1);
    int32_t w = 0, h = 0, stride = 0;
    const uint8_t* bits = view->FramePixels(w, h, stride);
    if (!bits || w <= 0 || h <= 0)
        return false;
    // The largest square in the middle of the frame, scaled to size.
    const int32_t side = w < h ? w : h;
    // A size of 0 or less means the square's own side, without scaling. The limits are tested
    // afterwards, so a frame whose shorter side is under 16 is refused in that case too.
    if (size <= 0)
        size = side;
    if (size < 16 || size > 4096)
        return false;
    // Centres the square: a frame of 800 by 600 has side 600 and starts at x 100, y 0.
    const int32_t x0 = (w - side) / 2, y0 = (h - side) / 2;
    const VokText path = ExportPath(given, bitmap ? u".BMP" : u".PNG");
    // Remembered for the next export: the part up to and including the last slash, or nothing when
    // the path names no folder.
    exportFolder = path;
    const int32_t back = exportFolder.FindCharBack(u'\\'), forward = exportFolder.FindCharBack(u'/');
    const int32_t slash = back > forward ? back : forward;
    if (slash > 0)
        exportFolder.KeepRange(1, slash);
    else
        exportFolder = VokText();
    // Rows top down, blue first.
    uint8_t* rows = new uint8_t[size_t(size) * 3 * size_t(size)];
    for (int32_t y = 0; y < size; ++y) {
        // Takes the nearest source row at or above the exact place, without blending: from side
        // 600 to size 64, row 32 reads source row 300. The product is formed in 64 bits so that it
        // cannot overflow.
        const int32_t sy = y0 + int32_t(int64_t(y) * side / size);
        // The frame's rows run from the bottom up, so a row counted from the top is found from the
        // other end: in a height of 600, row 0 is the one at 599.
        const uint8_t* src = bits + size_t(h - 1 - sy) * size_t(stride);
        for (int32_t x = 0; x < size; ++x) {
            const int32_t sx = x0 + int32_t(int64_t(x) * side / size);
            memcpy(rows + (size_t(y) * size + x) * 3, src + size_t(sx) * 3, 3);
        }
    }
    ByteBuffer out;
    bool encoded = true;
    if (bitmap) {
        // Bitmap rows are padded to a multiple of four bytes: a size of 65 needs 195 bytes and
        // takes 196.
        const int32_t rowBytes = (size * 3 + 3) & ~3;
        BITMAPFILEHEADER file = {};
        BITMAPINFOHEADER info = {};
        info.biSize = sizeof(info);
        info.biWidth = size;
        // A positive height declares the rows as running bottom up, which is why the loop below
        // writes the last row first.
        info.biHeight = size;
        info.biPlanes = 1;
        info.biBitCount = 24;
        info.biSizeImage = DWORD(rowBytes) * DWORD(size);
        // The letters BM, low byte first, which open a bitmap file.
        file.bfType = 0x4D42;
        file.bfOffBits = sizeof(file) + sizeof(info);
        file.bfSize = file.bfOffBits + info.biSizeImage;
        out.Append(&file, sizeof(file));
        out.Append(&info, sizeof(info));
        const uint8_t pad[4] = {0, 0, 0, 0};
        for (int32_t y = size - 1; y >= 0; --y) {
            out.Append(rows + size_t(y) * size * 3, size_t(size) * 3);
            out.Append(pad, size_t(rowBytes - size * 3));
        }
    } else {
        encoded = EncodePngImage(rows, nullptr, nullptr, 0, size, size, out);
    }
    delete[] rows;
    // When the encoding failed nothing is written, and a file already at the path stays as it was.
    return encoded && WriteWholeFile(path, out);
}

bool TakeoffView3D::SaveIcon(const VokText& path)
{
    TakeoffViewport* vp = Current();
    if (!item || !vp)
        return false;
    const int32_t annotations = vp->annotations, indicators = vp->indicators;
    vp->annotations = 0;
    vp->indicators = 0;
    // Writes a PNG of 64 by 64, whatever extension the path had. The two flags are off for this
    // frame only and are put back whether or not it worked.
    const bool ok = ExportImage(path, false, 64);
    vp->annotations = annotations;
    vp->indicators = indicators;
    return ok;
}

bool TakeoffView3D::ExportModel(const VokText& given, bool asDXF, bool asXGL)
{
    Pattern* pattern = item ? item->pattern : nullptr;
    // At least one format has to be asked for; when both are, DXF is the one written.
    if (!pattern || !pattern->model3D || given.IsEmpty() || (!asDXF && !asXGL))
        return false;
    const VokText path = ExportPath(given, asDXF ? u".DXF" : u".XGL");
    // A model of its own for the file; the shown one is set aside meanwhile.
    Pattern3D* shown = pattern->model3D;
    // Emptied so that MakeModel3D does not find the shown model in its place; the scene may still
    // be drawing from it.
    pattern->model3D = nullptr;
    MakeModelArgs args;
    args.privateModel = 1;
    args.useCache = 0;
    args.withShell = 0;
    bool ok = false;
    if (pattern->MakeModel3D(args) && pattern->model3D) {
        Matrix3D placement;
        ok = asDXF ? pattern->model3D->ExportFacesDxf(path.CStr(), placement)
                   : pattern->model3D->WriteXGL(path.CStr(), placement);
    }
    // Deletes the file's own model, or nothing when none was built. The shown one is then put back
    // on success and failure alike.
    delete pattern->model3D;
    pattern->model3D = shown;
    return ok;
}
