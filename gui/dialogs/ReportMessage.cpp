// ReportMessage: message, unfolding report, countdown; ReportMessageCall.

#include "gui/dialogs/ReportMessage.h"

#include <windows.h>

#include <initializer_list>

#include "app/Application.h"
#include "app/ResourceTexts.h"
#include "app/TextHolder.h"
#include "app/Timer.h"
#include "core/UiText.h"
#include "gui/controls/Button.h"
#include "gui/controls/StaticIcon.h"
#include "gui/controls/StaticText.h"
#include "gui/controls/TextEdit.h"
#include "gui/draw/wFont.h"
#include "gui/draw/wIcon.h"
#include "gui/resources/VokResources.h"
#include "gui/window/StdSize.h"

namespace {

// Shows a message box with an optional report that unfolds below and a countdown that can close
// it. ReportMessageCall does all the work in its constructor: it runs the dialog to its end and
// keeps the answer, or in quiet mode prints the message and picks an answer without a window.
// SetUpControls fits the window to the message and works out the folded and unfolded sizes,
// between which ShowDetails and HideDetails then switch. Using the report or its button stops the
// countdown for good.
bool ReportDictionaryLoaded()
{
    TextHolder* holder = TextHolder::Instance();
    return holder && holder->IsLoaded();
}

VokText ReportText(int32_t id, const char16_t* builtIn)
{
    // Falls back to the built-in English text while no dictionary is loaded, so the box can still
    // show labelled buttons then.
    return ReportDictionaryLoaded() ? VokText(UiText(id)) : VokText(builtIn);
}

RECT ReportClientRectOf(Window* dialog, Window* item)
{
    // Both corners are converted from screen to client coordinates, the form in which MoveWindow
    // places child windows.
    RECT r = item->GetScreenRect();
    POINT a = dialog->ScreenToClient(POINT{r.left, r.top});
    POINT b = dialog->ScreenToClient(POINT{r.right, r.bottom});
    return RECT{a.x, a.y, b.x, b.y};
}

// Moves a laid-out item and lets its layout rule take the new place as base.
void ReportPlace(Window* item, const RECT& rect)
{
    if (!item || !item->Handle())
        return;
    MoveWindow(item->Handle(), rect.left, rect.top, rect.right - rect.left,
               rect.bottom - rect.top, TRUE);
    StdSize* sizer = item->GetSizer();
    if (!sizer)
        return;
    // Other kinds of sizer are given the rectangle directly instead of reading it back from the
    // window.
    if (sizer->Kind() == SizerKindLayout)
        sizer->GetRect();
    else
        sizer->SetRect(rect);
}

} // namespace

// Null texts become empty ones. A countdown of 0 or less means no timer, and the answer is IDYES
// until a button sets another.
ReportMessage::ReportMessage(Window* parent, const char16_t* message, const char16_t* report,
                             const char16_t* caption, uint32_t type, bool showDetails,
                             int32_t countdownSeconds)
    : FormDialog(parent, ResourceRef(IDD_REPORT_MESSAGE, GetGuiResourceModule().CStr()), true,
                 true),
      m_detailsButton(nullptr), m_detailsEdit(nullptr), m_message(message ? message : u""),
      m_report(report ? report : u""), m_caption(caption ? caption : u""), m_type(type),
      m_detailsShown(showDetails ? 1 : 0), m_reportFont(nullptr), m_collapsed{0, 0},
      m_expanded{0, 0}, m_timer(nullptr), m_secondsLeft(countdownSeconds), m_answer(IDYES)
{
}

ReportMessage::~ReportMessage()
{
    // The timer calls back with this dialog's pointer, so it must not outlive the dialog.
    delete m_timer;
    m_timer = nullptr;
}

LRESULT ReportMessage::SetUpControls(const WinMessage&)
{
    SetText(m_caption.CStr());
    // The folded size starts from the window as the template made it and grows below by whatever
    // the message needs.
    RECT box = GetScreenRect();
    m_collapsed.cx = box.right - box.left;
    m_collapsed.cy = box.bottom - box.top;

    uint32_t iconBits = m_type & MB_ICONMASK;
    new StaticIcon(this, IDC_REPORT_ICON, iconBits ? new wIcon(int32_t(iconBits), true) : nullptr,
                   true);
    StaticText* text = new StaticText(this, IDC_REPORT_TEXT);
    LOGFONTW logFont;
    GetSystemLogFont(4, &logFont);
    // The font must be set before measuring, since the message is measured with the font the
    // control reports.
    text->SetFont(new wFont(logFont), false, true);
    text->SetWindowText(m_message.CStr());

    // Grow the text item to the message.
    RECT textRect = ReportClientRectOf(this, text);
    int32_t dx = 0;
    int32_t dy = 0;
    // An empty message leaves dx and dy at 0, and the template's layout stays as it is.
    if (text->Handle() && !m_message.IsEmpty()) {
        HDC dc = GetDC(text->Handle());
        wFont* font = text->GetFont();
        HGDIOBJ old = font && font->Handle() ? SelectObject(dc, font->Handle()) : nullptr;
        RECT measured = {0, 0, 0, 0};
        // DT_CALCRECT measures without drawing. No word wrapping is asked for, so the width is
        // that of the longest line, and DT_NOPREFIX counts an ampersand as an ordinary character.
        DrawTextW(dc, reinterpret_cast<const WCHAR*>(m_message.CStr()), -1, &measured,
                  DT_CALCRECT | DT_EXPANDTABS | DT_NOCLIP | DT_NOPREFIX);
        // The old font goes back before the device context is released.
        if (old)
            SelectObject(dc, old);
        ReleaseDC(text->Handle(), dc);
        int32_t height = textRect.bottom - textRect.top;
        int32_t width = textRect.right - textRect.left;
        // The item grows but does not shrink: a text 100 high in an item 40 high gives dy 60,
        // while a shorter text leaves dy at 0.
        if (measured.bottom - measured.top > height)
            dy = measured.bottom - measured.top - height;
        if (measured.right - measured.left > width)
            dx = measured.right - measured.left - width;
        m_collapsed.cx += dx;
        m_collapsed.cy += dy;
    }

    // The edit is given the address of m_report, so that member has to stay valid while the
    // control exists.
    m_detailsEdit = new TextEdit(this, IDC_REPORT_DETAILS_EDIT, &m_report);
    m_detailsEdit->Load();
    if (m_reportFont)
        m_detailsEdit->SetFont(new wFont(*m_reportFont), true, true);
    // Scrolling the report or moving the focus into it shows that someone is reading, so these
    // messages stop the countdown.
    EvtHandler touched = Bind(this, &ReportMessage::OnReportTouched);
    m_detailsEdit->AddHandler(touched, WM_HSCROLL);
    m_detailsEdit->AddHandler(touched, WM_VSCROLL);
    m_detailsEdit->AddHandler(touched, WM_SETFOCUS);

    m_expanded = m_collapsed;
    RECT editRect = ReportClientRectOf(this, m_detailsEdit);
    RECT client = GetClientRect();
    // The extra height is the distance from the client area's bottom to a margin below the report.
    // With the report ending at 300, a margin of 8 and a client bottom of 170, it is 138. Both are
    // measured before anything moves; the growth for the message is already in m_collapsed.
    m_expanded.cy += editRect.bottom + DlgSize(0, 4).ToPixels().y - client.bottom;

    m_detailsButton = new PushButton(this, IDC_REPORT_DETAILS);
    m_detailsButton->AddClickHandler(Bind(this, &ReportMessage::OnDetailsButton));
    if (m_report.IsEmpty()) {
        m_detailsButton->Enable(false);
        // With no report there is nothing to unfold, so a request to start with the details shown
        // is dropped.
        m_detailsShown = 0;
    }

    // 0x4 is the MB_YESNO bit; Accept and OnCancel test the same bit, so labels and answers agree.
    bool yesNo = (m_type & 0x4) != 0;
    PushButton* ok = GetOkButton();
    PushButton* cancel = GetCancelButton();
    if (ok)
        ok->SetWindowText(yesNo ? ReportText(66, u"Yes").CStr() : ReportText(47, u"Ok").CStr());
    if (cancel)
        cancel->SetWindowText(yesNo ? ReportText(65, u"No").CStr()
                                    : ReportText(48, u"Cancel").CStr());
    if (!ReportDictionaryLoaded())
        m_detailsButton->SetWindowText(u"Details >>");
    if (!yesNo && !(m_type & 0x1) && ok && cancel) {
        // A plain OK box: OK takes the Cancel button's place.
        RECT place = ReportClientRectOf(this, cancel);
        cancel->Show(SW_HIDE);
        cancel->Enable(false);
        ReportPlace(ok, place);
    }

    // The layout rules are applied further down, so items are moved by hand here. With dx 30 and
    // dy 60 the text grows by both, the buttons shift by both, and the report moves down 60 and
    // widens by 30.
    if (dx || dy) {
        RECT grown = textRect;
        grown.right += dx;
        grown.bottom += dy;
        ReportPlace(text, grown);
        POINT by = {dx, dy};
        for (Window* button : {static_cast<Window*>(ok), static_cast<Window*>(cancel),
                               static_cast<Window*>(m_detailsButton)}) {
            if (button && button->Handle()) {
                // Read afresh, so an OK button that has just taken Cancel's place moves on from
                // there.
                RECT r = ReportClientRectOf(this, button);
                OffsetRect(&r, by.x, by.y);
                ReportPlace(button, r);
            }
        }
        RECT r = ReportClientRectOf(this, m_detailsEdit);
        OffsetRect(&r, 0, dy);
        r.right += dx;
        ReportPlace(m_detailsEdit, r);
        RECT dialog = GetScreenRect();
        dialog.right += dx;
        dialog.bottom += dy;
        SetPosition(dialog, true, false);
    }

    SizerEntry rules[] = {{text, EdgeNear, EdgeNear, EdgeFar, EdgeNear},
                          {ok, EdgeFar, EdgeNear, EdgeFar, EdgeNear},
                          {cancel, EdgeFar, EdgeNear, EdgeFar, EdgeNear},
                          {m_detailsButton, EdgeFar, EdgeNear, EdgeFar, EdgeNear},
                          {m_detailsEdit, EdgeNear, EdgeNear, EdgeFar, EdgeFar},
                          {nullptr, 0, 0, 0, 0}};
    if (!ok || !cancel) {
        // Keep the list ended before a missing button.
        rules[1] = {m_detailsButton, EdgeFar, EdgeNear, EdgeFar, EdgeNear};
        rules[2] = {m_detailsEdit, EdgeNear, EdgeNear, EdgeFar, EdgeFar};
        rules[3] = {nullptr, 0, 0, 0, 0};
    }
    ApplySizers(rules);

    // Must follow ApplySizers, as ShowDetails resizes the window and lays out its children again.
    if (m_detailsShown)
        ShowDetails();
    else
        m_detailsEdit->Show(SW_HIDE);

    // The timer ticks once a second, and CheckTimeout takes one off m_secondsLeft each time.
    if (m_secondsLeft > 0)
        m_timer = new Timer(this, &ReportMessage::CheckTimeout, 1000,
                            u"ReportMessage::CheckTimeout", true);
    if (iconBits)
        Flash(iconBits);
    SetFlags(Flags() | NoPlacement | CentreOnWorkArea);
    return 1;
}

void ReportMessage::ResizeTo(SIZE size)
{
    RECT r = GetScreenRect();
    // The top left corner stays put; the window grows or shrinks to the right and downwards.
    r.right = r.left + size.cx;
    r.bottom = r.top + size.cy;
    SetPosition(r, true, true);
}

void ReportMessage::ShowDetails()
{
    // Resized first, because the report's bottom edge is then taken from the new client area.
    ResizeTo(m_expanded);
    VokText caption(u"<< ");
    caption.Append(ReportText(797, u"Details"));
    m_detailsButton->SetWindowText(caption.CStr());
    RECT r = ReportClientRectOf(this, m_detailsEdit);
    RECT client = GetClientRect();
    r.bottom = client.bottom - DlgSize(0, 4).ToPixels().y;
    ReportPlace(m_detailsEdit, r);
    if (m_sizer)
        m_sizer->LayoutChildren();
    m_detailsEdit->Show(SW_SHOW);
    m_detailsShown = 1;
}

void ReportMessage::HideDetails()
{
    // The present size is saved, so a window enlarged by the user unfolds to that size again. The
    // folded size is not updated.
    RECT r = GetScreenRect();
    m_expanded.cx = r.right - r.left;
    m_expanded.cy = r.bottom - r.top;
    ResizeTo(m_collapsed);
    VokText caption = ReportText(797, u"Details");
    caption.Append(u" >>");
    m_detailsButton->SetWindowText(caption.CStr());
    m_detailsEdit->Show(SW_HIDE);
    m_detailsShown = 0;
}

void ReportMessage::ToggleDetails()
{
    // Pressing the button means someone is at the screen, so the box must no longer close by
    // itself.
    StopCountdown();
    if (m_detailsShown)
        HideDetails();
    else
        ShowDetails();
}

void ReportMessage::StopCountdown()
{
    // Several handlers may call this; after the first call there is no timer and the rest do
    // nothing.
    if (!m_timer)
        return;
    delete m_timer;
    m_timer = nullptr;
    // Takes the remaining seconds out of the title again.
    SetText(m_caption.CStr());
}

LRESULT ReportMessage::OnDetailsButton(const WinMessage&)
{
    ToggleDetails();
    return 1;
}

LRESULT ReportMessage::OnReportTouched(const WinMessage&)
{
    StopCountdown();
    return 0;
}

int32_t ReportMessage::CheckTimeout(void* dialog)
{
    ReportMessage* self = static_cast<ReportMessage*>(dialog);
    if (!self || !self->m_timer)
        return 0;
    --self->m_secondsLeft;
    // Built from the plain caption on each tick, so the counts do not pile up. Starting at 3, the
    // title ends in 2, 1 and 0, and the box closes at 0.
    VokText caption(self->m_caption);
    caption.AppendFormat(u" ... %i", self->m_secondsLeft);
    self->SetText(caption.CStr());
    if (self->m_secondsLeft <= 0) {
        // Ends with the answer it holds; no further ticks.
        self->m_timer->Stop();
        // Posted rather than sent, so this callback returns before the dialog handles the close.
        if (self->Handle())
            PostMessageW(self->Handle(), WM_CLOSE, 0, 0);
    }
    return 1;
}

int32_t ReportMessage::Accept()
{
    m_answer = (m_type & 0x4) ? IDYES : IDOK;
    m_accepted = 1;
    return 0;
}

int32_t ReportMessage::OnCancel()
{
    m_answer = (m_type & 0x4) ? IDNO : IDCANCEL;
    // Set on cancelling too, so callers must tell the outcome from m_answer, not from m_accepted.
    m_accepted = 1;
    return 0;
}

// ---------------------------------------------------------------------------

ReportMessageCall::ReportMessageCall(Window* parent, const char16_t* message,
                                     const char16_t* report, const char16_t* caption,
                                     uint32_t type, bool showDetails, int32_t countdownSeconds,
                                     const LOGFONTW* reportFont)
    : m_answer(IDYES),
      m_dialog(new ReportMessage(parent, message, report, caption, type, showDetails,
                                 countdownSeconds))
{
    Application* app = *Application::Instance();
    // In quiet mode the dialog object exists but is not run, so nothing waits for a user.
    if (app && app->IsQuietMode()) {
        app->ConsolePrint(u"\n%s: %s", caption ? caption : u"", message ? message : u"");
        // The second test catches MB_YESNOCANCEL, whose value 3 lacks the 0x4 bit. Types 3 and 4
        // thus answer IDYES, while 0 and 1 answer IDOK.
        if ((type & 0x4) || (type & 0x3) == 0x3) {
            app->ConsolePrint(u" (YES)");
            m_answer = IDYES;
        } else {
            app->ConsolePrint(u" (OK)");
            m_answer = IDOK;
        }
        return;
    }
    // Has to come before Run, because SetUpControls reads the font when it builds the report
    // control.
    if (reportFont)
        m_dialog->SetReportFont(reportFont);
    m_dialog->Run(true);
    // The answer is copied here, so it can be read without asking the dialog again.
    m_answer = m_dialog->Answer();
}

ReportMessageCall::~ReportMessageCall()
{
    // The dialog is made in both modes, so it is deleted here whether or not it was run.
    delete m_dialog;
}
