/*
 * Runs the zone commands of a 3D view container: it ties command words and tool bar buttons to
 * handlers, shows the job's zones as drawables, and offers shared steps for choosing, editing,
 * undoing and redrawing a zone. A container has one state record, looked up by its pointer, which
 * must exist before its tool bar can be made. A button press is turned into its command word, so
 * both routes reach the same handler. Gridizing shows the usual order: choose the zone, ask for a
 * value, record the undo step, change the zone, refresh it. A zone requested ahead of a command is
 * held in one variable that the containers share.
 */
#include "views/zones/ZoneCommands.h"

#include <windows.h>
#include <commctrl.h>

#include <cmath>

#include "app/ProgramPaths.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "gui/dialogs/EditPrompt.h"
#include "gui/draw/ImageList.h"
#include "gui/draw/wBitmap.h"
#include "gui/menus/ToolBar.h"
#include "geometry/flat/Part.h"
#include "gui/window/StdSize.h"
#include "item/ItemStruct.h"
#include "job/events/JobEvents.h"
#include "job/document/JobObjects.h"
#include "job/document/ManualNestJob.h"
#include "views/container/JobOpenGL3DViewContainer.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/zones/CeilingFill.h"
#include "views/zones/ZoneCeilingCommands.h"
#include "views/zones/ZoneDefinition.h"
#include "views/zones/ZoneDlg.h"
#include "views/zones/ZoneGridSystemServices.h"
#include "views/zones/ZoneObjBrowserDlg.h"
#include "views/zones/ZoneObj.h"
#include "views/zones/ZoneOutlineCommands.h"
#include "views/zones/ZoneShape.h"
#include "views/zones/ZoneSurfaceCommands.h"
#include "views/zones/ZoneUndo.h"
#include "views/zones/oglZone.h"

namespace {

constexpr int32_t kChooseZoneText = 7905;
constexpr int32_t kChooseZonesText = 7907;
constexpr int32_t kNoZoneText = 7957;
constexpr int32_t kZoneBarCaption = 5954;
constexpr int32_t kGridizeText = 7904;
constexpr int32_t kSnapDistanceText = 7911;
constexpr int32_t kFillText = 7900;
constexpr int32_t kClearText = 7901;
constexpr int32_t kFirstPointText = 2440;
constexpr int32_t kSecondPointText = 2439;
constexpr int32_t kDistanceText = 1014;
// The program folder of the item files.
constexpr int32_t kItemFilesPath = 36;
// The container feature that, with the clipboard, marks a design view.
constexpr uint32_t kDesignFeature = 0x1000;

// What the zone commands keep per container.
class ZoneCommandState
{
public:
    explicit ZoneCommandState(JobOpenGL3DViewContainer* owner) : container(owner) {}
    // The services belong to this record and go with it. The bar is left alone, because the
    // container owns it.
    ~ZoneCommandState() { delete services; }

    // The button's id travels in the low word of wParam. The member function exists so that Bind
    // can tie the press to this record's container.
    LRESULT OnBarCommand(const WinMessage& message)
    {
        return OnZoneToolBarCommand(container, int32_t(LOWORD(message.wParam)));
    }

    JobOpenGL3DViewContainer* container;
    ZoneGridSystemServices* services = nullptr;
    // The zone tool bar; the container owns it among its placed bars.
    ToolBar* bar = nullptr;
    // Tells that the button handlers have been added to the container. It stays set when the bar
    // itself has gone, so a rebuilt bar does not bind them twice.
    bool barBound = false;
    // The zone being edited and its hidden switch before the edit.
    oglZone* editedItem = nullptr;
    // The id is kept beside the drawable because EndZoneEdit looks the zone up afresh rather than
    // relying on the earlier pointer.
    uint64_t editedId = 0;
    int32_t hiddenBefore = 0;
};

// One list serves the containers of the whole program. It is built on first use, so it does not
// depend on the order in which static objects are set up.
DynPtrArray<ZoneCommandState>& States()
{
    static DynPtrArray<ZoneCommandState> states(true);
    return states;
}

// A null result means that the container was never registered or has been unregistered. Callers
// use this as their test before touching any state.
ZoneCommandState* StateOf(JobOpenGL3DViewContainer* container)
{
    DynPtrArray<ZoneCommandState>& states = States();
    for (int32_t i = 0; i < states.Count(); ++i)
        if (states.At(i)->container == container)
            return states.At(i);
    return nullptr;
}

// A request good for one choice: RequestZone sets it, and the next ChooseZone spends it whether or
// not the zone is found in that view.
oglZone* g_requestedZone = nullptr;
// Null stands for DefaultTextPrompt; the choice is made in AskZoneText at the time of asking.
ZoneTextPrompt g_textPrompt = nullptr;

// The target is the container pointer given to AddCommandWord. A cast back from void* is valid
// just for the type that went in, so the two must stay the same.
JobOpenGL3DViewContainer* Container(void* target)
{
    return static_cast<JobOpenGL3DViewContainer*>(target);
}

// The handlers report 0 whatever the command did, so a cancelled choice looks the same to the
// caller as a finished one.
int32_t HandleAddZone(void* t, int32_t) { OnAddZone(Container(t)); return 0; }
int32_t HandleDeletePoint(void* t, int32_t) { OnZoneDeletePoint(Container(t)); return 0; }
int32_t HandleInsertPoint(void* t, int32_t) { OnZoneInsertPoint(Container(t)); return 0; }
int32_t HandleChangeType(void* t, int32_t) { OnZoneChangeType(Container(t)); return 0; }
int32_t HandleAddExclusion(void* t, int32_t) { OnZoneAddExclusion(Container(t)); return 0; }
int32_t HandleDeleteExclusion(void* t, int32_t) { OnZoneDeleteExclusion(Container(t)); return 0; }
int32_t HandleAlignCeiling(void* t, int32_t) { OnZoneAlignCeiling(Container(t)); return 0; }
int32_t HandleFill(void* t, int32_t) { OnZoneFillCeiling(Container(t), true); return 0; }
int32_t HandleClear(void* t, int32_t) { OnZoneFillCeiling(Container(t), false); return 0; }
int32_t HandleGridize(void* t, int32_t) { OnZoneGridize(Container(t)); return 0; }
int32_t HandlePointByDistance(void* t, int32_t) { OnPointByDistance(Container(t)); return 0; }
int32_t HandleZoneObjBrowser(void* t, int32_t) { ShowZoneObjBrowser(Container(t)); return 0; }
int32_t HandleItemAlign(void* t, int32_t) { OnZoneCeilingItemAlign(Container(t)); return 0; }
int32_t HandlePaint(void* t, int32_t) { OnZoneCeilingPaint(Container(t)); return 0; }
int32_t HandleExportSil(void* t, int32_t) { OnZoneExportSil(Container(t)); return 0; }
int32_t HandleAddSurfaceItem(void* t, int32_t) { EditSurfaceItems(Container(t), true); return 0; }
int32_t HandleRemoveSurfaceItem(void* t, int32_t) { EditSurfaceItems(Container(t), false); return 0; }
int32_t HandleFillSurfaces(void* t, int32_t) { OnZoneFillSurfaces(Container(t)); return 0; }

// An id of 0 marks a separator, and loops that bind or match ids must skip such rows. The word has
// to equal one registered in RegisterZoneCommands, since a press executes it as text.
struct BarButton
{
    int32_t id;
    int32_t image;
    int32_t tip;
    const char16_t* word;
};

// A rule in the table is a separator.
const BarButton kBarButtons[] = {
    {8197, 0, 7892, u"ADDZONE"},
    {0, 0, 0, nullptr},
    {8198, 1, 7895, u"ZONEINSPOINT"},
    {8199, 2, 7893, u"ZONEDELPOINT"},
    {8215, 10, 8492, u"ZONECHANGETYPE"},
    {0, 0, 0, nullptr},
    {8200, 3, 7897, u"ZONEADDEXCLUSION"},
    {8201, 4, 7898, u"ZONEDELETEEXCLUSION"},
    {0, 0, 0, nullptr},
    {8202, 5, 7900, u"ZONEFILLCEILING"},
    {8203, 6, 7901, u"ZONECLEARCEILING"},
    {8204, 7, 7903, u"ZONECEILINGPAINT"},
    {0, 0, 0, nullptr},
    {8205, 8, 8090, u"ZONEOBJBROWSER"},
    {8208, 9, 5049, u"ZONEEXPORTSIL"},
};

// Eleven 16 x 16 zone glyphs: an outline in a colour of its own on silver.
wBitmap* MakeZoneStrip()
{
    const int32_t cell = 16, count = 11;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = cell * count;
    // A negative height makes the bitmap top-down, so row 0 is the top one and y grows downwards
    // in the drawing below.
    info.bmiHeader.biHeight = -cell;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits)
        return nullptr;
    // Bitmap rows are padded to a multiple of four bytes. Here 16 * 11 * 3 is 528, which needs no
    // padding, but another count or cell size might.
    const int32_t stride = (cell * count * 3 + 3) & ~3;
    uint8_t* pixels = static_cast<uint8_t*>(bits);
    for (int32_t i = 0; i < count; ++i)
        for (int32_t y = 0; y < cell; ++y)
            for (int32_t x = 0; x < cell; ++x) {
                uint8_t* p = pixels + y * stride + (i * cell + x) * 3;
                // An L-shaped outline with the image's index as a notch.
                const bool inL = x >= 2 && y >= 2 && x <= 13 && y <= 13 && !(x > 8 && y < 7);
                // The edge is tested inside the L alone, so x == 13 counts from y 7 downwards,
                // where the cut-out corner ends.
                const bool edge = inL && (x == 2 || y == 13 || x == 13 || (y == 2 && x <= 8) ||
                                          (x == 8 && y <= 7) || (y == 7 && x >= 8));
                // The bar is one to four pixels wide and repeats after four images: image 3 gets
                // four pixels, image 4 one again and image 10 three.
                const bool mark = x >= 4 && x < 4 + (i % 4) + 1 && y >= 9 && y <= 11;
                // This silver must equal the colour passed to AddStrip in CreateZoneToolBar, which
                // treats it as the see-through background.
                uint8_t r = 192, g = 192, b = 192;
                if (edge) {
                    // The colours fit a byte for the present count: image 10 gets red 240 and blue
                    // 50. A twelfth image would reach 260 and wrap round to 4.
                    r = uint8_t(40 + 20 * i);
                    g = 60;
                    b = uint8_t(200 - 15 * i);
                } else if (mark) {
                    r = g = b = 0;
                } else if (inL) {
                    r = g = b = 235;
                }
                // A 24-bit bitmap stores a pixel as blue, green, red.
                p[0] = b;
                p[1] = g;
                p[2] = r;
            }
    return new wBitmap(bitmap, true);
}

// The dialog edits a copy, so the caller's text changes just when the answer is accepted. The
// result is 1 for accepted and 0 otherwise, the values that callers of AskZoneText test for.
int32_t DefaultTextPrompt(JobOpenGL3DViewContainer* container, const char16_t* prompt,
                          VokText& text)
{
    VokText answer(text);
    EditPrompt dialog(container, prompt, prompt, &answer, 1);
    if (!dialog.Run(true) || !dialog.IsAccepted())
        return 0;
    text = answer;
    return 1;
}

// The cast needs a drawable already known to be a zone; ChooseZone checks that with AsZone first.
// A zone counts as shown when the view shows it and its definition is present and not hidden.
bool Shown(JobOpenGL3DView* view, oglDrawable* d)
{
    if (!view->IsShown(d, 1))
        return false;
    ZoneObj* zone = static_cast<oglZone*>(d)->Zone();
    return zone && zone->definition && !zone->definition->hidden;
}

// While a zone is chosen only drawables of the kinds asked for stay
// selected and the point and line snaps are off; both come back after.
class ChoiceFilter
{
public:
    ChoiceFilter(JobOpenGL3DViewContainer* container, int32_t kindMask)
        : view(container->View()), oldMask(view->pickKindMask), oldSnap(view->GetSnapFlags())
    {
        view->pickKindMask = kindMask;
        // The walk runs from the end because deselecting an entry shortens the list and would
        // shift the entries still to be visited.
        for (int32_t i = view->CountSelected() - 1; i >= 0; --i)
            if (oglDrawable* d = view->GetSelected(i))
                if (!(d->GetKind() & kindMask))
                    view->Deselect(d);
        view->RemoveSnapFlags(0x24);
        Window::RequestCommandUpdate(container);
    }
    // The pick mask and snaps are put back on whichever path the choosing function returns.
    // Drawables deselected by the constructor are not selected again.
    ~ChoiceFilter()
    {
        view->SetSnapFlags(oldSnap);
        view->pickKindMask = oldMask;
    }

private:
    // Members are initialised in the order declared here, and the other two read from the view, so
    // it must stay first.
    JobOpenGL3DView* view;
    int32_t oldMask;
    uint32_t oldSnap;
};

// Null goes in and comes out as null, so results of a lookup can be passed straight through. The
// kind must match exactly before the cast is made.
oglZone* AsZone(oglDrawable* d)
{
    return d && d->GetKind() == oglDrawable::KindZone ? static_cast<oglZone*>(d) : nullptr;
}

// With no zone in the view there is nothing to pick: the user is told so.
bool AnyZoneOrSaySo(JobOpenGL3DViewContainer* container, JobOpenGL3DView* view)
{
    // Hidden zones count here too: the message appears when the view holds no zone whatever, not
    // when the zones are merely out of sight.
    for (int32_t i = 0; i < view->GetDrawableCount(1); ++i)
        if (AsZone(view->GetDrawable(i, 1)))
            return true;
    UiMessageBox(UiText(kNoZoneText), UiText(kZoneBarCaption), MB_ICONINFORMATION, 0,
                 container->Handle());
    return false;
}

} // namespace

// A container that already has a state is left alone, so its words and services are set up once.
// The state is listed before anything else, as the tool bar functions find it by lookup.
void RegisterZoneCommands(JobOpenGL3DViewContainer* container)
{
    if (!container || StateOf(container))
        return;
    ZoneCommandState* state = new ZoneCommandState(container);
    States().InsertAt(state, -1);
    struct Word
    {
        const char16_t* word;
        const char16_t* alias;
        int32_t help;
        int32_t flags;
        CommandWordHandler handler;
    };
    const Word words[] = {
        {u"ADDZONE", u"AZ", 7892, 17, &HandleAddZone},
        {u"ZONEDELPOINT", u"ZDP", 7893, 1, &HandleDeletePoint},
        {u"ZONEINSPOINT", u"ZIP", 7895, 1, &HandleInsertPoint},
        {u"ZONECHANGETYPE", u"ZCT", 8492, 1, &HandleChangeType},
        {u"ZONEADDEXCLUSION", u"ZAX", 7897, 17, &HandleAddExclusion},
        {u"ZONEDELETEEXCLUSION", u"ZDX", 7898, 1, &HandleDeleteExclusion},
        {u"ZONEALIGNCEILING", u"ZAC", 7899, 1, &HandleAlignCeiling},
        {u"ZONEFILLCEILING", u"ZFC", 7900, 17, &HandleFill},
        {u"ZONECLEARCEILING", u"ZCC", 7901, 1, &HandleClear},
        {u"ZONECEILINGITEMALIGN", u"ZCIA", 7902, 1, &HandleItemAlign},
        {u"ZONECEILINGPAINT", u"ZCP", 7903, 17, &HandlePaint},
        {u"ZONEOBJBROWSER", u"ZOB", 8090, 1, &HandleZoneObjBrowser},
        {u"ZONEGRIDIZE", u"ZGR", 7904, 1, &HandleGridize},
        {u"ZONEEXPORTSIL", u"ZES", 8493, 1, &HandleExportSil},
        {u"ZONEADDSURFACEITEM", u"ZASI", 8833, 1, &HandleAddSurfaceItem},
        {u"ZONEREMOVESURFACEITEM", u"ZRSI", 8834, 1, &HandleRemoveSurfaceItem},
        {u"ZONEFILLSURFACES", u"ZFS", 8835, 17, &HandleFillSurfaces},
        {u"POINTBYDISTANCE", u"PBD", 8836, 0, &HandlePointByDistance},
    };
    // The container is passed as the target that the handlers later receive as void*.
    for (const Word& w : words)
        container->AddCommandWord(w.word, w.alias, UiText(w.help), container, w.handler,
                                  w.flags);
    state->services = new ZoneGridSystemServices(container, nullptr);
    // There is one current services object for the program, so the container registered last
    // supplies it.
    SetCurrentZoneGridSystemServices(state->services);
    ShowJobZones(container);
}

void AttachZoneCommands(JobOpenGL3DViewContainer* container)
{
    // Both feature bits are required: comparing with the whole mask turns away a container that
    // has just one of them.
    const uint32_t design = oglBaseContainer::FeatureClipboard | kDesignFeature;
    if (container && (container->featureFlags & design) == design) {
        // Registration must come first, because CreateZoneToolBar gives up when the container has
        // no state.
        RegisterZoneCommands(container);
        CreateZoneToolBar(container);
    }
}

void UnregisterZoneCommands(JobOpenGL3DViewContainer* container)
{
    DynPtrArray<ZoneCommandState>& states = States();
    for (int32_t i = 0; i < states.Count(); ++i)
        if (states.At(i)->container == container) {
            // The request is shared between containers, so it is dropped just when its zone has a
            // drawable in this container's view. A request meant for another view survives.
            if (g_requestedZone && container->View() &&
                container->View()->FindDrawableForObject(g_requestedZone->Zone(), 0, -1))
                g_requestedZone = nullptr;
            CloseZoneObjBrowser(container);
            // The bar stays with the container; its buttons must not reach
            // the state any more.
            ZoneCommandState* state = states.At(i);
            if (state->barBound)
                for (const BarButton& button : kBarButtons)
                    if (button.id != 0)
                        container->RemoveCommandHandler(
                            Bind(state, &ZoneCommandState::OnBarCommand), button.id);
            // The unbinding above needs the live state, so its removal comes last. The function
            // returns at once because the list has changed under the loop.
            states.RemoveAt(i, true);
            return;
        }
}

ToolBar* ZoneToolBar(JobOpenGL3DViewContainer* container)
{
    ZoneCommandState* state = StateOf(container);
    // The container owns the bar and may have dropped it, so the stored pointer is checked against
    // the container's bars before it is handed out.
    return state && container->HasBar(state->bar) ? state->bar : nullptr;
}

// An existing bar is returned as it is. If the container no longer has it, a new one is built,
// while the handlers bound for the first one go on serving the same ids.
ToolBar* CreateZoneToolBar(JobOpenGL3DViewContainer* container)
{
    ZoneCommandState* state = StateOf(container);
    if (!state)
        return nullptr;
    if (container->HasBar(state->bar))
        return state->bar;
    ImageList* images = new ImageList(SIZE{16, 16}, ILC_COLOR24 | ILC_MASK, 0, 1);
    // Without the strip the bar is still made, with an image list that gets no glyphs from here.
    if (wBitmap* strip = MakeZoneStrip())
        images->AddStrip(strip, SIZE{16, 16}, 0, -1, true, RGBColour(192, 192, 192));
    const SIZE button = {22, 22};
    ToolBar* bar =
        new ToolBar(container, StdSize::FromRect(RECT{0, 0, 300, 26}), 0, -1, &button);
    bar->SetGradient(0);
    bar->SetText(UiText(kZoneBarCaption));
    bar->SetImageList(images, true);
    for (const BarButton& b : kBarButtons) {
        if (b.id == 0)
            bar->AddSeparator(false);
        else
            bar->AddButton(b.id, b.image, nullptr, 0, 0, nullptr, -1, UiText(b.tip));
    }
    bar->SetCommandTarget(container);
    if (!state->barBound)
        for (const BarButton& b : kBarButtons)
            if (b.id != 0)
                container->AddCommandHandler(Bind(state, &ZoneCommandState::OnBarCommand), b.id);
    state->barBound = true;
    state->bar = bar;
    container->AdoptBar(bar);
    return bar;
}

// The press is translated through the button table: id 8205, for example, executes ZONEOBJBROWSER.
// An id that is not in the table does nothing, and the result is 0 in either case.
int32_t OnZoneToolBarCommand(JobOpenGL3DViewContainer* container, int32_t id)
{
    for (const BarButton& b : kBarButtons)
        if (b.id != 0 && b.id == id) {
            container->ExecuteCommand(VokText(b.word));
            break;
        }
    return 0;
}

oglZone* FindZoneDrawable(JobOpenGL3DViewContainer* container, const ZoneObj* zone)
{
    JobOpenGL3DView* view = container ? container->View() : nullptr;
    return view && zone ? AsZone(view->FindDrawableForObject(zone, 0, -1)) : nullptr;
}

// Adds a drawable for job zones that have none yet and returns how many were added. Calling it
// again with nothing new in the job returns 0.
int32_t ShowJobZones(JobOpenGL3DViewContainer* container)
{
    JobOpenGL3DView* view = container ? container->View() : nullptr;
    ManualNestJob* job = container ? container->Job() : nullptr;
    if (!view || !job)
        return 0;
    int32_t made = 0;
    const int32_t opened = view->BeginRebuild(0, 0);
    for (int32_t i = 0; i < job->ListCount(ListZones); ++i) {
        Storable* object = job->ListAt(ListZones, i);
        // The class id is checked before the cast, so empty entries and objects of another class
        // in the list are passed over.
        if (!object || object->ClassId() != ZoneObj::ClassIdValue)
            continue;
        ZoneObj* zone = static_cast<ZoneObj*>(object);
        if (FindZoneDrawable(container, zone))
            continue;
        oglZone* item = new oglZone(zone, nullptr);
        item->SetDirty(1, oglDrawable::DirtyAll);
        // The new item starts with its parts marked dirty. When the rebuild opened, it is built at
        // once and the marks are cleared; otherwise they stay on the item.
        if (opened) {
            item->Build(view, 0);
            item->SetDirty(0, 0x7FFFFFFFu);
        }
        view->AddDrawable(item, 1);
        if (ZoneObjBrowserDlg* browser = ZoneObjBrowserOf(container))
            browser->ObjectAdded(item);
        ++made;
    }
    view->EndRebuild(1, 0);
    return made;
}

void RequestZone(oglZone* zone)
{
    g_requestedZone = zone;
}

// The zone is settled in this order: a zone that is the sole selection, the requested zone, the
// one zone shown, and last a pick by the user. Null means that no zone was found or the pick was
// cancelled, and callers then stop without changes.
oglZone* ChooseZone(JobOpenGL3DViewContainer* container, const char16_t* prompt,
                    int32_t kindMask)
{
    JobOpenGL3DView* view = container ? container->View() : nullptr;
    if (!view) {
        g_requestedZone = nullptr;
        return nullptr;
    }
    oglZone* fallback = nullptr;
    int32_t shown = 0;
    for (int32_t i = 0; i < view->GetDrawableCount(1); ++i)
        if (oglZone* zone = AsZone(view->GetDrawable(i, 1)))
            if (Shown(view, zone)) {
                fallback = zone;
                ++shown;
            }
    // The fallback holds just when there is no doubt: with three zones of which two are hidden the
    // shown one is taken, while with two shown the user must choose.
    if (shown != 1)
        fallback = nullptr;
    // The request is compared by pointer with the drawables now in the view and is not followed
    // before that, so one whose zone has left the view is ignored. It replaces the single shown
    // zone.
    if (g_requestedZone) {
        for (int32_t i = 0; i < view->GetDrawableCount(1); ++i)
            if (view->GetDrawable(i, 1) == g_requestedZone)
                fallback = g_requestedZone;
        g_requestedZone = nullptr;
    }
    // The filter must come before the count of selected drawables. With a mask of zones alone, one
    // zone selected together with two items is reduced to the zone and needs no prompt.
    ChoiceFilter filter(container, kindMask);
    oglZone* result = nullptr;
    if (view->CountSelected() == 1)
        result = AsZone(view->GetSelected(0));
    if (!result)
        result = fallback;
    if (!result && AnyZoneOrSaySo(container, view)) {
        // The pick starts from an empty selection, so what was selected before cannot be mistaken
        // for the answer.
        view->SelectNone(0);
        if (container->GetSelection(prompt ? prompt : UiText(kChooseZoneText), kindMask, 0, 0) ==
            1)
            for (int32_t i = 0; i < view->CountSelected() && !result; ++i)
                result = AsZone(view->GetSelected(i));
    }
    return result;
}

// The choice is left in the view's selection, where the caller reads it; the result just tells
// whether to go on. Anything of the asked kinds already selected is accepted without a prompt.
bool ChooseZoneSelection(JobOpenGL3DViewContainer* container, const char16_t* prompt,
                         int32_t kindMask)
{
    JobOpenGL3DView* view = container ? container->View() : nullptr;
    if (!view)
        return false;
    ChoiceFilter filter(container, kindMask);
    if (view->CountSelected() > 0)
        return true;
    if (!AnyZoneOrSaySo(container, view))
        return false;
    return container->GetSelection(prompt ? prompt : UiText(kChooseZonesText), kindMask, 0, 0) ==
           1;
}

void FollowZoneDialog(JobOpenGL3DViewContainer* container, oglZone* item)
{
    if (!container || !item || item->lastDialogResult == ZoneDlg::ClosedPlain)
        return;
    const bool fill = item->lastDialogResult == ZoneDlg::ClosedForFill;
    // The dialog's result is cleared before the command runs, so a later call does not follow it a
    // second time.
    item->lastDialogResult = ZoneDlg::ClosedPlain;
    // The request carries the item across to ChooseZone, since the command word itself names no
    // zone. Any result other than ClosedPlain and ClosedForFill leads to clearing.
    RequestZone(item);
    container->ExecuteCommand(VokText(fill ? u"ZONEFILLCEILING" : u"ZONECLEARCEILING"));
}

// Makes a hidden zone visible for the time of an edit and returns whether it had been hidden. With
// keepHidden the switch is still turned off, but the redraw is left out. EndZoneEdit must follow
// before the next edit: the record holds one zone, and a second start on the same zone would note
// it as not hidden.
bool BeginZoneEdit(JobOpenGL3DViewContainer* container, oglZone* item, bool keepHidden)
{
    ZoneCommandState* state = StateOf(container);
    ZoneObj* zone = item ? item->Zone() : nullptr;
    if (!state || !zone || !zone->definition)
        return false;
    state->editedItem = item;
    state->editedId = zone->GetId();
    state->hiddenBefore = zone->definition->hidden;
    zone->definition->hidden = 0;
    const bool wasHidden = state->hiddenBefore != 0;
    // A zone that was visible already needs no redraw.
    if (wasHidden && !keepHidden)
        RefreshZone(container, item, 0);
    return wasHidden;
}

void EndZoneEdit(JobOpenGL3DViewContainer* container)
{
    ZoneCommandState* state = StateOf(container);
    if (!state || !state->editedItem)
        return;
    // The zone is found again: an undo may have replaced what the item shows.
    ZoneObj* zone = FindJobZone(container, state->editedId);
    oglZone* item = FindZoneDrawable(container, zone);
    // If the zone has gone from the job, there is nothing to hide again, but the record below is
    // cleared all the same.
    if (zone && zone->definition) {
        zone->definition->hidden = state->hiddenBefore;
        if (state->hiddenBefore && item)
            RefreshZone(container, item, 0);
    }
    state->editedItem = nullptr;
    state->editedId = 0;
    state->hiddenBefore = 0;
}

// Works out the layout first and then rebuilds the drawable from it, so it must be called after
// the zone has been changed. The mask names the update flags to clear beforehand: gridizing passes
// 3, while other callers here pass 0.
void RefreshZone(JobOpenGL3DViewContainer* container, oglZone* item, uint32_t layoutMask)
{
    JobOpenGL3DView* view = container ? container->View() : nullptr;
    if (!item || !item->Zone())
        return;
    item->Zone()->ClearUpdateFlags(layoutMask);
    // A zone without a definition, or with a definition of kind 0, gets no new layout but is still
    // redrawn.
    if (item->Zone()->definition && item->Zone()->definition->kind != 0)
        item->Zone()->UpdateLayout(0);
    // Without a view the layout has been brought up to date and there is nothing to draw.
    if (!view)
        return;
    item->SetDirty(1, oglDrawable::DirtyAll);
    if (view->BeginRebuild(0, 0)) {
        item->Build(view, 0);
        item->SetDirty(0, 0x7FFFFFFFu);
    }
    view->EndRebuild(0, 0);
    view->Repaint();
}

// The step is built from the zone as it stands, so it must be made before the change it is to
// undo. The caller receives it and decides whether to push it; null means there is no view or zone
// to record.
ZoneChangeUndo* MakeZoneUndo(JobOpenGL3DViewContainer* container, oglZone* item,
                             int32_t captionText)
{
    if (!container || !container->View() || !item || !item->Zone())
        return nullptr;
    ZoneChangeUndo* step =
        new ZoneChangeUndo(VokText(UiText(captionText)), container, *item->Zone());
    // A zone shown only while it is edited comes back hidden.
    ZoneCommandState* state = StateOf(container);
    // During an edit the zone's own switch is 0, and the kept copy would say the same. With
    // hiddenBefore at 1 the copy is set to 1, so undoing brings the zone back hidden while the
    // live one stays visible.
    if (state && state->editedItem == item && step->kept && step->kept->definition)
        step->kept->definition->hidden = state->hiddenBefore;
    return step;
}

void RecordZoneUndo(JobOpenGL3DViewContainer* container, oglZone* item, int32_t captionText)
{
    if (ZoneChangeUndo* step = MakeZoneUndo(container, item, captionText))
        container->PushUndo(step);
}

// The former prompt is returned so that the caller can put it back afterwards; passing null goes
// back to the dialog.
ZoneTextPrompt SetZoneTextPrompt(ZoneTextPrompt prompt)
{
    ZoneTextPrompt previous = g_textPrompt;
    g_textPrompt = prompt;
    return previous;
}

int32_t AskZoneText(JobOpenGL3DViewContainer* container, const char16_t* prompt, VokText& text)
{
    return (g_textPrompt ? g_textPrompt : &DefaultTextPrompt)(container, prompt, text);
}

// Returned by reference so that the gridize command can both read and replace it. The value is
// shared between containers, lasts as long as the program runs and starts at 1.0.
double& LastGridSnapDistance()
{
    static double distance = 1.0;
    return distance;
}

// Measures from the first point along the line towards the second. From (0,0,0) towards (3,4,0)
// the length is 5, so a distance of 10 gives (6,8,0), beyond the second point. A negative distance
// goes the opposite way.
Point3D PointAtDistance(const Point3D& first, const Point3D& second, double distance)
{
    Point3D along = second.Minus(first);
    const double length = std::sqrt(along.x * along.x + along.y * along.y + along.z * along.z);
    // Two equal points give no direction, and the division below would be by zero, so the first
    // point is the answer.
    if (length <= 0)
        return first;
    return Point3D(first.x + along.x / length * distance, first.y + along.y / length * distance,
                   first.z + along.z / length * distance);
}

void OnZoneGridize(JobOpenGL3DViewContainer* container)
{
    oglZone* item = ChooseZone(container, UiText(kChooseZoneText), oglDrawable::KindZone);
    if (!item || !item->Zone())
        return;
    VokDatabase* database = VokDatabase::Get();
    // These places are used when there is no database to supply the setup's own.
    int32_t decimals = 2, maxDecimals = 2;
    if (database)
        database->setup.GetDecimalPlaces(decimals, maxDecimals);
    VokText answer;
    // The prompt opens with the distance used last, written out as a length.
    answer.SetFeetInches(LastGridSnapDistance(), 0, decimals, false, false, false);
    if (AskZoneText(container, UiText(kSnapDistanceText), answer) != 1)
        return;
    const double distance = answer.ParseLength(false, false, false);
    // The distance is remembered only after the prompt was accepted, so cancelling leaves both it
    // and the zone as they were.
    LastGridSnapDistance() = distance;
    // The undo step copies the zone and must therefore come before the outline is moved.
    RecordZoneUndo(container, item, kGridizeText);
    item->Zone()->GridizeOutline(distance);
    RefreshZone(container, item, 3);
}

// Cancelling any of the three questions returns before commandPoint is written, so an unfinished
// run supplies no point.
void OnPointByDistance(JobOpenGL3DViewContainer* container)
{
    JobOpenGL3DView* view = container ? container->View() : nullptr;
    if (!view)
        return;
    Point3D first, second;
    if (container->GetPoint(UiText(kFirstPointText), 1, 2, first) != 1)
        return;
    if (container->GetPoint(UiText(kSecondPointText), 1, 2, second) != 1)
        return;
    VokText answer;
    if (AskZoneText(container, UiText(kDistanceText), answer) != 1)
        return;
    const Point3D point = PointAtDistance(first, second, answer.ParseLength(false, false, false));
    // The point answers the prompt of the command that waits.
    view->commandPoint = point;
    // With no command waiting the point is just stored in the view, and there is no wait to end.
    if (container->IsWaitingForInput())
        container->EndInputWait(1);
}

// Filling and clearing share one path and differ in the flag and caption given to FillCeiling. The
// refresh comes after it, so that the drawable is rebuilt from the changed zone.
void OnZoneFillCeiling(JobOpenGL3DViewContainer* container, bool fill)
{
    oglZone* item = ChooseZone(container, UiText(kChooseZoneText), oglDrawable::KindZone);
    if (!item || !item->Zone())
        return;
    FillCeiling(container, item->Zone(), UiText(fill ? kFillText : kClearText), fill);
    RefreshZone(container, item, 0);
}

// Wraps a copy of the zone's outline in an item of quantity 1, so the zone keeps its own part.
// Null means that the zone has no outline or that the copy could not be made or added.
JobCreateItemFiles* ZoneOutlineItemFiles(ZoneObj& zone)
{
    if (!zone.shape || !zone.shape->outline)
        return nullptr;
    Part* copy = zone.shape->outline->Clone(0);
    if (!copy)
        return nullptr;
    ItemStruct* item = new ItemStruct();
    item->quantity = 1;
    // A negative index means the item did not take the part, so the copy is still owned here and
    // is deleted along with the item.
    if (item->AddStoredPart(copy, -1, -1, 1, false, false, false, false) < 0) {
        delete copy;
        delete item;
        return nullptr;
    }
    JobCreateItemFiles* event = new JobCreateItemFiles(item);
    event->options[0] = event->options[1] = 1;
    return event;
}

void OnZoneExportSil(JobOpenGL3DViewContainer* container)
{
    oglZone* item = ChooseZone(container, UiText(kChooseZoneText), oglDrawable::KindZone);
    if (!item || !item->Zone())
        return;
    VokText folder;
    // An unusable folder has been reported to the user.
    if (GetProgramPath(folder, kItemFilesPath, nullptr, false, true, true).IsEmpty())
        return;
    JobCreateItemFiles* event = ZoneOutlineItemFiles(*item->Zone());
    if (!event)
        return;
    // The target is the folder with a closing slash; no file name is added here.
    folder.AppendChar(u'/');
    event->target = folder;
    SendJobEvent(container->owner, event);
}
