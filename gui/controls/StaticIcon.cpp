/*
 * Shows an icon and, once a text is bound, offers a delayed hint and an editor on a click. The
 * first mouse move starts the one-shot timer and captures the mouse; moves inside restart the
 * timer, and one outside cancels it and ends the capture. When the timer fires, DoPopup releases
 * the mouse and shows HintText. A button press cancels the hint and opens the editor unless the
 * icon is read-only. Icons from bitmaps and image lists also go through SetIcon, which tracks who
 * deletes them.
 */
#include "gui/controls/StaticIcon.h"

#include "app/Timer.h"
#include "gui/dialogs/EditPrompt.h"
#include "gui/dialogs/PopupInformation.h"
#include "gui/draw/ImageList.h"
#include "gui/draw/ResourceRef.h"
#include "gui/draw/wBitmap.h"
#include "gui/draw/wCursor.h"
#include "gui/draw/wIcon.h"
#include "gui/resources/VokResources.h"

namespace {


} // namespace

StaticIcon::StaticIcon(DialogFrame* dialog, int32_t controlId, wIcon* icon, bool owned)
    : Control(dialog, controlId, -1, -1)
{
    m_className = u"STATIC";
    InitIcon(icon, owned);
}

StaticIcon::StaticIcon(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                       wIcon* icon, bool owned)
    : Control(parent, layout, style | SS_ICON, controlId, -1, -1)
{
    m_className = u"STATIC";
    // The window must exist before InitIcon, so that SetIcon has a handle to send STM_SETICON to.
    Control::Create();
    InitIcon(icon, owned);
}

StaticIcon::StaticIcon(DialogFrame* dialog, int32_t controlId, wBitmap* bitmap,
                       bool scaleInPlace, SIZE size, RGBColour transparent)
    : Control(dialog, controlId, -1, -1)
{
    m_className = u"STATIC";
    // Sets the icon fields before SetIconFromBitmap, because SetIcon reads the previous icon and
    // its ownership flag.
    InitIcon(nullptr, false);
    SetIconFromBitmap(bitmap, scaleInPlace, size, transparent);
}

StaticIcon::StaticIcon(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                       wBitmap* bitmap, bool scaleInPlace, SIZE size, RGBColour transparent)
    : Control(parent, layout, style | SS_ICON, controlId, -1, -1)
{
    m_className = u"STATIC";
    Control::Create();
    InitIcon(nullptr, false);
    SetIconFromBitmap(bitmap, scaleInPlace, size, transparent);
}

StaticIcon::~StaticIcon()
{
    // The timer goes first, since its callback works on this object.
    delete m_hintTimer;
    if (HasCapture())
        ReleaseMouse();
    if (m_ownsIcon)
        delete m_icon;
    delete m_linkCursor;
}

void StaticIcon::InitIcon(wIcon* icon, bool owned)
{
    m_ownsIcon = 0;
    m_readOnly = 0;
    m_icon = nullptr;
    m_editorLines = 1;
    SetInternalKind(DataKindText);
    m_linkCursor = new wCursor(ResourceRef(IDC_LINK_CURSOR));
    // Falls back to the system hand when the resource cursor gives no handle.
    if (!m_linkCursor->Handle()) {
        delete m_linkCursor;
        m_linkCursor = new wCursor(IDC_HAND);
    }
    m_hintTimer = new OneShotTimer(this, &StaticIcon::HintTimer, 1000, u"StaticIcon::DoPopup",
                                   false);
    if (icon)
        SetIcon(icon, owned);
}

wIcon* StaticIcon::SetIcon(wIcon* icon, bool owned)
{
    wIcon* previous = m_icon;
    bool previousOwned = m_ownsIcon != 0;
    m_icon = icon;
    m_ownsIcon = owned ? 1 : 0;
    // The control gets the new handle before the old icon is deleted below, so it is not left
    // showing a destroyed one.
    if (m_handle)
        SendMessageW(m_handle, STM_SETICON,
                     reinterpret_cast<WPARAM>(icon ? icon->Handle() : nullptr), 0);
    // Setting the same icon again only updates the ownership flag. Deleting it as the previous one
    // would leave m_icon dangling.
    if (previous == icon)
        return nullptr;
    if (previousOwned) {
        delete previous;
        return nullptr;
    }
    return previous;
}

void StaticIcon::ClearIcon()
{
    SetIcon(nullptr, false);
}

void StaticIcon::SetIconFromBitmap(wBitmap* bitmap, bool scaleInPlace, SIZE size,
                                   RGBColour transparent)
{
    if (!bitmap) {
        ClearIcon();
        return;
    }
    if (size.cx <= 0 || size.cy <= 0)
        size = bitmap->GetSize();
    if (size.cx <= 0 || size.cy <= 0)
        return;
    // A one-image list serves as the converter from bitmap to icon, with the transparent colour
    // passed along. The resulting icon is owned by this control.
    ImageList list(size, 0xFF, 0, 1);
    if (list.AddImage(bitmap, nullptr, false, transparent) < 0)
        return;
    if (wIcon* icon = list.GetIcon(0))
        SetIcon(icon, true);
    list.Destroy();
}

void StaticIcon::SetIconFromImageList(int32_t index, ImageList* list, bool deleteList)
{
    if (!list || index < 0) {
        ClearIcon();
        return;
    }
    if (wIcon* icon = list->GetIcon(index))
        SetIcon(icon, true);
    if (deleteList) {
        list->Destroy();
        delete list;
    }
}

// A null variable turns the feature off: the held text is cleared, and HintText, OnMouseMove and
// OnButtonDown all test for the variable. The default hint alone therefore shows nothing.
void StaticIcon::SetPopup(const char16_t* caption, const char16_t* prompt, VokText* variable,
                          int32_t lines, const char16_t* defaultHint)
{
    BindText(variable);
    if (variable)
        DataStore::Load();
    else
        HeldTextRef().Clear();
    m_editorCaption = caption ? caption : u"";
    m_editorPrompt = prompt ? prompt : u"";
    m_editorLines = lines;
    m_defaultHint = defaultHint ? defaultHint : u"";
}

bool StaticIcon::SetReadOnly(bool readOnly)
{
    bool previous = m_readOnly != 0;
    m_readOnly = readOnly ? 1 : 0;
    return previous;
}

bool StaticIcon::IsHintPending() const
{
    return m_hintTimer && m_hintTimer->IsRunning();
}

VokText StaticIcon::HintText() const
{
    if (!GetVariable())
        return VokText();
    if (!HeldText().IsEmpty())
        return HeldText();
    return m_defaultHint;
}

void StaticIcon::EndHover()
{
    ::SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    ReleaseMouse();
}

LRESULT StaticIcon::OnMouseMove(const WinMessage& message)
{
    if (!GetVariable() || !m_hintTimer)
        return 0;
    if (m_hintTimer->IsRunning()) {
        // The cast keeps the sign, since captured moves left of or above the icon have negative
        // coordinates: a low word of 0xFFFB is -5, not 65531.
        POINT point = { static_cast<int16_t>(LOWORD(message.lParam)),
                        static_cast<int16_t>(HIWORD(message.lParam)) };
        RECT client = GetClientRect();
        if (PtInRect(&client, point)) {
            // Rest starts again.
            m_hintTimer->Stop();
            m_hintTimer->Start(false);
        } else {
            m_hintTimer->Stop();
            EndHover();
        }
    } else {
        m_hintTimer->Start(false);
        if (m_linkCursor && m_linkCursor->Handle())
            ::SetCursor(m_linkCursor->Handle());
        // Without the capture, the move that leaves the icon would go to another window and the
        // pending hint would not be cancelled.
        CaptureMouse();
    }
    return 0;
}

// Static so that the timer can call it as a plain function; the argument must be the icon itself.
int32_t StaticIcon::HintTimer(void* icon)
{
    static_cast<StaticIcon*>(icon)->DoPopup();
    return 1;
}

void StaticIcon::DoPopup()
{
    // Runs even when there is no text, because the capture taken in OnMouseMove must end once the
    // timer has fired.
    EndHover();
    VokText text = HintText();
    if (text.IsEmpty())
        return;
    ShowHint(text);
}

LRESULT StaticIcon::OnButtonDown(const WinMessage& message)
{
    if (m_hintTimer && m_hintTimer->IsRunning())
        m_hintTimer->Stop();
    // The capture ends before the editor opens, so that the dialog can receive the mouse. This
    // happens for a read-only or unbound icon too.
    EndHover();
    if (!m_readOnly && GetVariable())
        OpenEditor();
    return 0;
}

void StaticIcon::ShowHint(const VokText& text)
{
    // Owned by the icon; it asks to be deleted when it closes.
    new PopupInformation(this, text.CStr(), true);
}

void StaticIcon::OpenEditor()
{
    // The editor works directly on the held text through its address, so this icon must outlive
    // the Run call.
    EditPrompt* editor = new EditPrompt(m_parent, m_editorCaption.CStr(), m_editorPrompt.CStr(),
                                        &HeldTextRef(), m_editorLines);
    editor->Run(true);
    delete editor;
}
