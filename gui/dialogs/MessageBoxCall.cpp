// The program's message box: answering without a box (quiet mode, switched
// off), the system box without an Application, and CustomMessage, the box of
// template 1015 with its button sets, hot keys, sizing and don't-show box.

#include "gui/dialogs/MessageBoxCall.h"

#include <windows.h>

#include <cstdarg>

#include "app/Application.h"
#include "app/ResourceTexts.h"
#include "app/TextHolder.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "gui/controls/Button.h"
#include "gui/controls/StaticIcon.h"
#include "gui/controls/StaticText.h"
#include "gui/dialogs/MessagePrompts.h"
#include "gui/draw/wFont.h"
#include "gui/draw/wIcon.h"
#include "gui/resources/VokResources.h"
#include "gui/window/StdSize.h"

namespace {

Application* MessageApp()
{
    return *Application::Instance();
}

// Captions of the box by their UI text; the built-in word without a dictionary.
enum MessageCaption {
    CaptionYes,
    CaptionNo,
    CaptionOk,
    CaptionCancel,
    CaptionYesToAll,
    CaptionNoToAll,
    CaptionCancelAll,
    CaptionOkToAll,
    CaptionAbort,
    CaptionRetry,
    CaptionIgnore,
    CaptionDontShow,
    CaptionCount
};

const struct
{
    int32_t textId;
    const char16_t* builtIn;
} MessageCaptionTexts[CaptionCount] = {
    {66, u"Yes"},          {65, u"No"},           {47, u"Ok"},
    {48, u"Cancel"},       {3817, u"Yes to All"}, {3912, u"No to All"},
    {3911, u"Cancel All"}, {3910, u"Ok to All"},  {4550, u"Abort"},
    {3909, u"Retry"},      {1979, u"Ignore"},     {6069, u"Don't Show This Message Again"}};

bool MessageDictionaryLoaded()
{
    TextHolder* holder = TextHolder::Instance();
    return holder && holder->IsLoaded();
}

VokText MessageCaptionText(int32_t which)
{
    if (MessageDictionaryLoaded())
        return VokText(UiText(MessageCaptionTexts[which].textId));
    return VokText(MessageCaptionTexts[which].builtIn);
}

} // namespace

// ---------------------------------------------------------------------------
// MessageBoxCall

MessageBoxCall::MessageBoxCall(Window* parent, const char16_t* text, const char16_t* caption,
                               uint32_t type, bool toAll, const MessageButtonCaption* captions,
                               int32_t messageId)
    : m_answer(IDYES), m_toAll(0)
{
    Show(*this, parent, text, caption, type, toAll, captions, messageId);
}

int32_t MessageBoxCall::AutomaticAnswer(uint32_t type)
{
    return UiQuietAnswer(type);
}

void MessageBoxCall::Show(MessageBoxCall& result, Window* parent, const char16_t* text,
                          const char16_t* caption, uint32_t type, bool toAll,
                          const MessageButtonCaption* captions, int32_t messageId)
{
    result.m_answer = IDYES;
    result.m_toAll = 0;
    if (!text)
        text = u"";
    if (!caption)
        caption = u"";
    Application* app = MessageApp();

    bool switchedOff = messageId && app && !MessagePrompts::Program().IsEnabled(messageId);
    bool quiet = !switchedOff && app && app->IsQuietMode();
    if (switchedOff || quiet) {
        result.m_answer = AutomaticAnswer(type);
        if (quiet) {
            app->ConsolePrint(u"\n%s: %s", caption, text);
            VokText word = MessageCaptionText(result.m_answer == IDYES      ? CaptionYes
                                              : result.m_answer == IDCANCEL ? CaptionCancel
                                                                            : CaptionOk);
            app->ConsolePrint(u" (%s)", word.CStr());
        }
        return;
    }

    HWND window = nullptr;
    if (parent) {
        window = parent->Handle();
    } else if (app && app->MainFrame()) {
        parent = app->MainFrame();
        window = parent->Handle();
    }
    if (!window && (!app || !app->MainFrame()))
        window = GetDesktopWindow();

    HWND focus = GetFocus();
    if (app) {
        app->SuspendHotKeys(nullptr);
        app->ShowArrowWhileBusy();
        CustomMessage* box = new CustomMessage(parent, text, caption, type, toAll, captions,
                                               messageId);
        box->Run(true);
        result.m_answer = box->Answer();
        result.m_toAll = box->ResultToAll() ? 1 : 0;
        delete box;
        app->RestoreWaitCursor();
        app->ResumeHotKeys(nullptr);
    } else {
        result.m_answer = MessageBoxW(window, reinterpret_cast<const WCHAR*>(text),
                                      reinterpret_cast<const WCHAR*>(caption), type);
    }
    if (focus && IsWindow(focus))
        SetFocus(focus);
}

MessageBoxCall MessageBoxCall::Inform(const char16_t* format, ...)
{
    VokText text;
    if (format) {
        va_list args;
        va_start(args, format);
        text.FormatV(format, args);
        va_end(args);
        if (text.Length() > 32767)
            text.DropLast(text.Length() - 32767);
    }
    MessageBoxCall result;
    VokText caption = MessageDictionaryLoaded() ? VokText(UiText(1041)) : VokText(u"Information");
    Show(result, nullptr, text.CStr(), caption.CStr(), MB_ICONINFORMATION, false, nullptr, 0);
    return result;
}

int32_t MessageBoxCall::UiHandler(const UiMessageRequest& request)
{
    Window* parent = request.owner ? Window::FromHandle(static_cast<HWND>(request.owner))
                                   : nullptr;
    MessageBoxCall result;
    Show(result, parent, request.text, request.caption, request.flags, false, nullptr,
         request.messageId);
    return result.m_answer;
}

void MessageBoxCall::Install()
{
    MessagePrompts::Program();
    SetUiMessageHandler(&MessageBoxCall::UiHandler);
}

// ---------------------------------------------------------------------------
// CustomMessage

CustomMessage::CustomMessage(Window* parent, const char16_t* text, const char16_t* caption,
                             uint32_t type, bool toAll, const MessageButtonCaption* captions,
                             int32_t messageId)
    : DialogFrame(parent, ResourceRef(IDD_MESSAGE_BOX, GetGuiResourceModule().CStr()), true,
                  true),
      m_text(text ? text : u""), m_caption(caption ? caption : u""), m_captionList(captions),
      m_dontShow(0), m_messageId(messageId), m_checkBox(nullptr), m_type(type),
      m_resultToAll(0), m_toAllSwitch(toAll ? 1 : 0), m_closedByButton(0), m_defaultIndex(-1),
      m_escapeIndex(-1), m_buttons(false), m_answer(IDYES)
{
    if (messageId && MessageApp())
        m_dontShow = MessagePrompts::Program().IsEnabled(messageId) ? 0 : 1;
}

CustomMessage::~CustomMessage()
{
    m_buttons.Clear();
    m_buttonAnswers.RemoveAll();
    m_buttonToAll.RemoveAll();
}

PushButton* CustomMessage::ButtonAt(int32_t index) const
{
    return const_cast<DynPtrArray<PushButton>&>(m_buttons).At(index);
}

int32_t CustomMessage::ButtonAnswer(int32_t index) const
{
    if (index < 0 || index >= m_buttonAnswers.Count())
        return 0;
    return const_cast<DynArray<int32_t>&>(m_buttonAnswers).At(index);
}

bool CustomMessage::ButtonToAll(int32_t index) const
{
    if (index < 0 || index >= m_buttonToAll.Count())
        return false;
    return const_cast<DynArray<int32_t>&>(m_buttonToAll).At(index) != 0;
}

PushButton* CustomMessage::AddButton(const char16_t* caption, char16_t letter, int32_t answer,
                                     bool toAll)
{
    int32_t index = m_buttons.Count();
    int32_t id = FirstButtonId + index;
    VokText text(caption ? caption : u"");
    if (letter) {
        int32_t at = text.FindChar(letter);
        if (at > 0)
            text.InsertChars(u'&', at, 1);
        AddHotKeyChar(uint32_t(id), letter, 0);
    }
    m_buttonAnswers.InsertAt(answer, -1);
    m_buttonToAll.InsertAt(toAll ? 1 : 0, -1);
    uint32_t style = WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP;
    if (index == m_defaultIndex)
        style |= BS_DEFPUSHBUTTON;
    PushButton* button = new PushButton(this, new StdSize(), style, text.CStr(), id);
    m_buttons.InsertAt(button, -1);
    return button;
}

LRESULT CustomMessage::SetUpControls(const WinMessage&)
{
    Show(SW_HIDE);
    SetText(m_caption.CStr());

    // The message, in the system's message-box font.
    StaticText* textItem = new StaticText(this, IDC_MSGBOX_TEXT);
    LOGFONTW logFont;
    GetSystemLogFont(4, &logFont);
    textItem->SetFont(new wFont(logFont), false, true);
    textItem->SetWindowText(m_text.CStr());

    m_checkBox = new CheckBox(this, IDC_MSGBOX_NOTAGAIN, &m_dontShow, 1);
    if (!m_messageId && m_checkBox->Handle() && textItem->Handle()) {
        m_checkBox->Show(SW_HIDE);
        RECT check = m_checkBox->GetScreenRect();
        RECT text = textItem->GetScreenRect();
        POINT topLeft = ScreenToClient(POINT{text.left, text.top});
        POINT bottomRight = ScreenToClient(POINT{text.right, check.bottom});
        RECT grown = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
        textItem->SetPosition(grown, false, false);
    }

    uint32_t iconBits = m_type & MB_ICONMASK;
    StaticIcon* iconItem =
        new StaticIcon(this, IDC_MSGBOX_ICON, iconBits ? new wIcon(int32_t(iconBits), true)
                                                       : nullptr,
                       true);

    switch (m_type & MB_DEFMASK) {
    case MB_DEFBUTTON2:
        m_defaultIndex = 1;
        break;
    case MB_DEFBUTTON3:
        m_defaultIndex = 2;
        break;
    case MB_DEFBUTTON4:
        m_defaultIndex = 3;
        break;
    default:
        m_defaultIndex = 0;
        break;
    }
    m_escapeIndex = -1;

    VokText captions[CaptionCount];
    for (int32_t i = 0; i < CaptionCount; ++i)
        captions[i] = MessageCaptionText(i);
    m_checkBox->SetWindowText(captions[CaptionDontShow].CStr());
    for (const MessageButtonCaption* entry = m_captionList; entry && entry->code; ++entry) {
        int32_t which = -1;
        switch (entry->code) {
        case IDOK: which = CaptionOk; break;
        case IDCANCEL: which = CaptionCancel; break;
        case IDABORT: which = CaptionAbort; break;
        case IDRETRY: which = CaptionRetry; break;
        case IDIGNORE: which = CaptionIgnore; break;
        case IDYES: which = CaptionYes; break;
        case IDNO: which = CaptionNo; break;
        case MessageOkToAll: which = CaptionOkToAll; break;
        case MessageCancelAll: which = CaptionCancelAll; break;
        case MessageYesToAll: which = CaptionYesToAll; break;
        case MessageNoToAll: which = CaptionNoToAll; break;
        default: break;
        }
        if (which >= 0)
            captions[which] = entry->caption ? entry->caption : u"";
    }

    bool toAll = m_toAllSwitch != 0;
    switch (m_type & MB_TYPEMASK) {
    case MB_OK:
        AddButton(captions[CaptionOk].CStr(), u'O', IDOK, false);
        if (toAll)
            AddButton(captions[CaptionOkToAll].CStr(), u'A', IDOK, true);
        m_escapeIndex = toAll ? 1 : 0;
        break;
    case MB_OKCANCEL:
        AddButton(captions[CaptionOk].CStr(), u'O', IDOK, false);
        if (toAll)
            AddButton(captions[CaptionOkToAll].CStr(), u'A', IDOK, true);
        AddButton(captions[CaptionCancel].CStr(), u'C', IDCANCEL, false);
        if (toAll)
            AddButton(captions[CaptionCancelAll].CStr(), 0, IDCANCEL, true);
        m_escapeIndex = toAll ? 2 : 1;
        break;
    case MB_ABORTRETRYIGNORE:
        AddButton(captions[CaptionAbort].CStr(), u'A', IDABORT, false);
        AddButton(captions[CaptionRetry].CStr(), u'R', IDRETRY, false);
        AddButton(captions[CaptionIgnore].CStr(), u'I', IDIGNORE, false);
        m_escapeIndex = 2;
        break;
    case MB_YESNOCANCEL:
        AddButton(captions[CaptionYes].CStr(), u'Y', IDYES, false);
        if (toAll)
            AddButton(captions[CaptionYesToAll].CStr(), u'A', IDYES, true);
        AddButton(captions[CaptionNo].CStr(), u'N', IDNO, false);
        AddButton(captions[CaptionCancel].CStr(), u'C', IDCANCEL, false);
        m_escapeIndex = toAll ? 3 : 2;
        break;
    case MB_YESNO:
        AddButton(captions[CaptionYes].CStr(), u'Y', IDYES, false);
        if (toAll)
            AddButton(captions[CaptionYesToAll].CStr(), u'A', IDYES, true);
        AddButton(captions[CaptionNo].CStr(), u'N', IDNO, false);
        if (toAll)
            AddButton(captions[CaptionNoToAll].CStr(), 0, IDNO, true);
        m_escapeIndex = toAll ? 2 : 1;
        break;
    case MB_RETRYCANCEL:
        AddButton(captions[CaptionRetry].CStr(), u'R', IDRETRY, false);
        AddButton(captions[CaptionCancel].CStr(), u'C', IDCANCEL, false);
        m_escapeIndex = 1;
        break;
    default:
        break;
    }

    if (m_defaultIndex >= m_buttons.Count()) {
        PushButton* first = ButtonAt(0);
        if (first && first->Handle())
            SendMessageW(first->Handle(), BM_SETSTYLE, BS_DEFPUSHBUTTON, FALSE);
        m_defaultIndex = 0;
    }
    m_answer = ButtonAnswer(m_defaultIndex);
    m_resultToAll = ButtonToAll(m_defaultIndex) ? 1 : 0;
    if (!m_buttons.Count())
        m_answer = IDYES;

    AddHotKey(uint32_t(FirstButtonId + m_defaultIndex), VK_RETURN, 0);
    if (m_escapeIndex >= 0)
        AddHotKey(uint32_t(FirstButtonId + m_escapeIndex), VK_ESCAPE, 0);

    SizerEntry rules[] = {{iconItem, EdgeNear, EdgeNear, EdgeNear, EdgeNear},
                          {textItem, EdgeNear, EdgeNear, EdgeFar, EdgeFar},
                          {m_checkBox, EdgeNear, EdgeFar, EdgeFar, EdgeFar},
                          {nullptr, 0, 0, 0, 0}};
    ApplySizers(rules);
    BeginRedrawLock();

    // The text's extent in the message font.
    RECT measured = {0, 0, 640, 480};
    if (MessageApp()) {
        HMONITOR monitor = MonitorFromWindow(m_handle, MONITOR_DEFAULTTONEAREST);
        MONITORINFO info;
        info.cbSize = sizeof(info);
        if (GetMonitorInfoW(monitor, &info))
            measured = info.rcWork;
    }
    int32_t textWidth = 0;
    int32_t textHeight = 0;
    if (!m_text.IsEmpty() && textItem->Handle()) {
        HDC dc = GetDC(textItem->Handle());
        wFont* font = textItem->GetFont();
        HGDIOBJ old = font && font->Handle() ? SelectObject(dc, font->Handle()) : nullptr;
        DrawTextW(dc, reinterpret_cast<const WCHAR*>(m_text.CStr()), -1, &measured,
                  DT_CALCRECT | DT_NOPREFIX | DT_NOCLIP | DT_EXPANDTABS);
        if (old)
            SelectObject(dc, old);
        ReleaseDC(textItem->Handle(), dc);
        textWidth = measured.right - measured.left;
        textHeight = measured.bottom - measured.top;
    }

    DlgSize button = DlgSize(40, 12).ToPixels();
    DlgSize gap = DlgSize(4, 4).ToPixels();
    int32_t count = m_buttons.Count();
    int32_t rowWidth = (button.x + gap.x) * count + gap.x;
    RECT iconRect = iconItem->Handle() ? iconItem->GetScreenRect() : RECT{0, 0, 0, 0};
    int32_t needWidth = textWidth + gap.x > rowWidth ? textWidth + gap.x : rowWidth;
    int32_t iconHeight = iconRect.bottom - iconRect.top;
    int32_t needHeight = textHeight + gap.y > iconHeight ? textHeight + gap.y : iconHeight;
    RECT textRect = textItem->Handle() ? textItem->GetScreenRect() : RECT{0, 0, 0, 0};
    RECT box = GetScreenRect();
    box.right += needWidth - (textRect.right - textRect.left);
    box.bottom += needHeight - (textRect.bottom - textRect.top);
    SetPosition(box, true, true);

    RECT client = GetClientRect();
    int32_t x = client.left + (client.right - client.left - rowWidth) / 2 + gap.x;
    int32_t y = client.bottom - button.y - gap.y;
    for (int32_t i = 0; i < count; ++i) {
        PushButton* b = ButtonAt(i);
        RECT r = {x, y, x + button.x, y + button.y};
        b->SetPosition(r, true, true);
        b->Show(SW_SHOW);
        x += button.x + gap.x;
    }

    PushButton* defaultButton = ButtonAt(m_defaultIndex);
    if (defaultButton)
        defaultButton->SetFocus(false, false);
    if (iconBits)
        Flash(iconBits);

    SetFlags(NoPlacement);
    Window* parent = Parent();
    Centre(parent && parent->IsShown(), SWP_NOOWNERZORDER | SWP_SHOWWINDOW);
    EndRedrawLock(true, true);
    SetForegroundWindow(m_handle);
    return 0;
}

bool CustomMessage::ChooseButton(int32_t index)
{
    if (index < 0)
        return false;
    m_answer = ButtonAnswer(index);
    m_resultToAll = ButtonToAll(index) ? 1 : 0;
    m_closedByButton = 1;
    return true;
}

LRESULT CustomMessage::OnCommand(const WinMessage& message)
{
    int32_t id = LOWORD(message.wParam);
    int32_t index;
    if (id == IDOK)
        index = m_defaultIndex;
    else if (id == IDCANCEL)
        index = m_escapeIndex;
    else if (id >= FirstButtonId && id <= FirstButtonId + 3)
        index = id - FirstButtonId;
    else
        return 0;
    if (index < 0 || m_closedByButton)
        return 0;
    ChooseButton(index);
    if (!OnClose(message))
        SaveState();
    return 0;
}

LRESULT CustomMessage::OnClose(const WinMessage&)
{
    if (!m_closedByButton) {
        // The caption bar's close button or Alt+F4: the escape button's
        // answer, without reading the don't-show box.
        if (m_escapeIndex < 0)
            return 1;
        ChooseButton(m_escapeIndex);
        m_messageId = 0;
        return 0;
    }
    if (m_messageId && m_checkBox) {
        m_checkBox->Save();
        if (m_dontShow && MessageApp())
            MessagePrompts::Program().SetEnabled(m_messageId, false);
    }
    return 0;
}
