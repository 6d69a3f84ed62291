/*
 * Builds a one-question dialog at run time from a template that holds several candidate input
 * items. A constructor only records the question. SetUpControls later reads which variable pointer
 * is set, creates the one fitting input bound to it, hides the other candidates, then moves and
 * enlarges items so that long prompts or choices fit. The variable and the choices are held by
 * pointer, so both must outlive the dialog window. The control objects are collected in one list,
 * which is emptied at a new set-up, at WM_DESTROY and in the destructor.
 */
#include "gui/controls/EditTextPrompt.h"

#include "app/ResourceTexts.h"
#include "app/TextHolder.h"
#include "gui/controls/ComboBox.h"
#include "gui/controls/IntEdit.h"
#include "gui/controls/OptionRealEdit.h"
#include "gui/controls/RealEdit.h"
#include "gui/controls/StaticText.h"
#include "gui/controls/TextEdit.h"
#include "gui/draw/Display.h"
#include "gui/resources/VokResources.h"
#include "gui/window/StdSize.h"

namespace {

// A window's rectangle in its parent's client coordinates.
RECT RectInParent(HWND window)
{
    // A null window gives the zero rectangle instead of reaching the calls below.
    RECT rect = { 0, 0, 0, 0 };
    if (!window)
        return rect;
    GetWindowRect(window, &rect);
    // A RECT is laid out as two POINTs, so the count of 2 converts both corners from screen to
    // parent coordinates in one call.
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Shifts an item by dx and dy and widens it on the right by grow. The buttons may have no Window
// object, so a bare handle is moved directly; with neither object nor handle nothing happens.
void MoveItem(Window* item, HWND handle, int32_t dx, int32_t dy, int32_t grow)
{
    RECT rect = RectInParent(handle);
    OffsetRect(&rect, dx, dy);
    rect.right += grow;
    if (item)
        item->SetPosition(rect, true, false);
    else if (handle)
        MoveWindow(handle, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   TRUE);
}

// Without a control or a display the size stays 0 x 0. The callers only ever enlarge items, so a
// failed measurement leaves the layout as the template has it.
SIZE MeasureOn(Control* control, const char16_t* text)
{
    SIZE size = { 0, 0 };
    Display* display = control ? control->CreateDisplay() : nullptr;
    if (display)
        size = display->MeasureText(text, DT_NOPREFIX | DT_NOCLIP, nullptr);
    Control::ReleaseDisplay(display);
    return size;
}

} // namespace

EditTextPrompt::EditTextPrompt(Window* parent, const char16_t* caption, const char16_t* prompt,
                               VokText* variable, DynPtrArray<VokText>* choices,
                               int32_t allowTyping, int32_t editHeight, int32_t password)
    : FormDialog(parent, ResourceRef(IDD_EDIT_TEXT_PROMPT, GetGuiResourceModule().CStr()), true,
                 true),
      m_options(true)
{
    // Init has to come first in each constructor: it clears the pointers and limits, and would
    // wipe the values assigned below.
    Init(caption, prompt);
    m_textVariable = variable;
    m_choices = choices;
    m_allowTyping = allowTyping;
    m_editHeight = editHeight;
    m_password = password;
}

// With null choices, SetUpControls falls through to a plain integer edit whose bounds are 0 and 0.
EditTextPrompt::EditTextPrompt(Window* parent, const char16_t* caption, const char16_t* prompt,
                               int32_t* variable, DynPtrArray<VokText>* choices)
    : FormDialog(parent, ResourceRef(IDD_EDIT_TEXT_PROMPT, GetGuiResourceModule().CStr()), true,
                 true),
      m_options(true)
{
    Init(caption, prompt);
    m_intVariable = variable;
    m_choices = choices;
}

// The variable's value at set-up time, not now, decides between a plain edit and one with named
// options, so options should be added before the dialog is shown.
EditTextPrompt::EditTextPrompt(Window* parent, const char16_t* caption, const char16_t* prompt,
                               double* variable, int32_t minDecimals, int32_t maxDecimals,
                               double minimum, double maximum)
    : FormDialog(parent, ResourceRef(IDD_EDIT_TEXT_PROMPT, GetGuiResourceModule().CStr()), true,
                 true),
      m_options(true)
{
    Init(caption, prompt);
    m_realVariable = variable;
    m_minDecimals = minDecimals;
    m_maxDecimals = maxDecimals;
    m_realMinimum = minimum;
    m_realMaximum = maximum;
}

// A non-zero step selects the spinner edit. The choices stay null here, which is what keeps
// SetUpControls from building a list.
EditTextPrompt::EditTextPrompt(Window* parent, const char16_t* caption, const char16_t* prompt,
                               int32_t* variable, int32_t minimum, int32_t maximum,
                               int32_t spinStep)
    : FormDialog(parent, ResourceRef(IDD_EDIT_TEXT_PROMPT, GetGuiResourceModule().CStr()), true,
                 true),
      m_options(true)
{
    Init(caption, prompt);
    m_intVariable = variable;
    m_intMinimum = minimum;
    m_intMaximum = maximum;
    m_spinStep = spinStep;
}

// The three variable pointers start null because SetUpControls tells the kind of question by
// testing them in turn: text, then real, then integer.
void EditTextPrompt::Init(const char16_t* caption, const char16_t* prompt)
{
    m_title = caption;
    m_prompt = prompt;
    m_textVariable = nullptr;
    m_choices = nullptr;
    m_allowTyping = 0;
    m_editHeight = 0;
    m_realVariable = nullptr;
    m_realMinimum = 0;
    m_realMaximum = 0;
    m_minDecimals = 0;
    m_maxDecimals = 0;
    m_intVariable = nullptr;
    m_intMinimum = 0;
    m_intMaximum = 0;
    m_spinStep = 0;
    m_password = 0;
    m_input = nullptr;
}

// DeleteControls empties its list, so when WM_DESTROY has already been handled this second call
// finds nothing left to delete.
EditTextPrompt::~EditTextPrompt()
{
    DeleteControls();
    ClearOptions();
}

// An option with an empty name is never listed, yet it counts: OptionCount includes it, and its
// presence alone makes a real question use the option edit.
void EditTextPrompt::AddOption(const char16_t* name, double value)
{
    NamedValue* option = new NamedValue;
    option->name = name;
    option->value = value;
    m_options.InsertAt(option, -1);
}

void EditTextPrompt::ClearOptions()
{
    m_options.DeleteAll();
}

// Returns the pointer it was given, so that a control can be created and registered in one
// expression.
Control* EditTextPrompt::Keep(Control* control)
{
    m_made.InsertAt(control, -1);
    return control;
}

// Deletes in reverse order of creation. The input is itself a member of the list, so m_input must
// be cleared too or InputControl would return a deleted object.
void EditTextPrompt::DeleteControls()
{
    for (int32_t i = m_made.Count() - 1; i >= 0; --i)
        delete m_made.At(i);
    m_made.SetSize(0);
    m_input = nullptr;
}

LRESULT EditTextPrompt::OnMessage(const WinMessage& message)
{
    // The base class sees the message first, while the control objects still exist; they are
    // deleted only after it has finished with WM_DESTROY.
    LRESULT result = FormDialog::OnMessage(message);
    if (message.message == WM_DESTROY)
        DeleteControls();
    return result;
}

LRESULT EditTextPrompt::SetUpControls(const WinMessage&)
{
    // Objects from an earlier set-up go first, so that no template item ends up with two control
    // objects.
    DeleteControls();
    SetText(m_title.CStr());
    StaticText* promptText = static_cast<StaticText*>(Keep(new StaticText(this, IDC_VALUEPROMPT_PROMPT)));
    promptText->SetWindowText(m_prompt);

    int32_t used = 0;
    ComboBox* intList = nullptr;
    if (m_textVariable) {
        // Choices take precedence: the edit height and the password flag are looked at only when
        // there are none, and the password flag only for the single-line edit.
        if (m_choices && !m_allowTyping) {
            ComboBox* combo = new ComboBox(this, IDC_VALUEPROMPT_LIST);
            combo->SetInternalKind(DataKindText);
            combo->BindText(m_textVariable);
            for (int32_t i = 0; i < m_choices->Count(); ++i)
                if (m_choices->At(i))
                    combo->AddString(m_choices->At(i)->CStr());
            // Load follows the filling, so that it works with the complete list.
            combo->Load();
            m_input = combo;
            used = IDC_VALUEPROMPT_LIST;
        } else if (m_choices) {
            ComboBoxFull* combo = new ComboBoxFull(this, IDC_VALUEPROMPT_COMBO, m_textVariable, nullptr);
            for (int32_t i = 0; i < m_choices->Count(); ++i)
                if (m_choices->At(i))
                    combo->AddString(m_choices->At(i)->CStr());
            combo->Load();
            m_input = combo;
            used = IDC_VALUEPROMPT_COMBO;
        } else if (m_editHeight > 0) {
            m_input = new TextEdit(this, IDC_VALUEPROMPT_MULTI, m_textVariable);
            used = IDC_VALUEPROMPT_MULTI;
        } else {
            TextEdit* edit = new TextEdit(this, IDC_VALUEPROMPT_EDIT, m_textVariable);
            if (m_password && edit->Handle()) {
                // The password character takes effect at once, without
                // making the item again.
                edit->AddStyle(ES_PASSWORD);
                // 0x25CF is the Unicode black circle, shown in place of each typed character.
                SendMessageW(edit->Handle(), EM_SETPASSWORDCHAR, 0x25CF, 0);
                edit->Invalidate(nullptr, true);
            }
            m_input = edit;
            used = IDC_VALUEPROMPT_EDIT;
        }
    } else if (m_realVariable) {
        // The mixed marker is not a number a user could type, so it needs the edit with named
        // entries even when no option was added. A start value of 2.5 with no options gets the
        // plain edit.
        if (*m_realVariable == RealMixedValue || m_options.Count() > 0) {
            OptionRealEdit* edit =
                new OptionRealEdit(this, IDC_VALUEPROMPT_COMBO, m_realVariable, m_minDecimals,
                                   m_maxDecimals, m_realMinimum, m_realMaximum, 0);
            for (int32_t i = 0; i < m_options.Count(); ++i) {
                NamedValue* option = m_options.At(i);
                if (option && !option->name.IsEmpty())
                    edit->AddOption(option->name.CStr(), option->value);
            }
            if (*m_realVariable == RealMixedValue) {
                // The built-in words stand in when the text table gives null or an empty text.
                const char16_t* mixed = TextHolder::GetText(2463);
                edit->AddOption(mixed && *mixed ? mixed : u"Mixed Value", RealMixedValue);
            }
            edit->Load();
            m_input = edit;
            used = IDC_VALUEPROMPT_COMBO;
        } else {
            m_input = new RealEdit(this, IDC_VALUEPROMPT_EDIT, m_realVariable, m_minDecimals,
                                   m_maxDecimals, m_realMinimum, m_realMaximum, 0);
            used = IDC_VALUEPROMPT_EDIT;
        }
    } else if (m_intVariable) {
        if (m_choices) {
            intList = new ComboBox(this, IDC_VALUEPROMPT_LIST, m_intVariable);
            // Item i goes to position i, so the template's sorting changes nothing.
            for (int32_t i = 0; i < m_choices->Count(); ++i) {
                // A null choice still takes an empty row, so later rows keep their numbers: with a
                // null at 1, the choice at 2 is still inserted as 2. The text lists skip null
                // choices, since there the text and not the position is the answer.
                VokText* choice = m_choices->At(i);
                intList->InsertItem(choice ? choice->CStr() : u"", i, i);
            }
            intList->SetItemDataBinding(1);
            intList->Load();
            m_input = intList;
            used = IDC_VALUEPROMPT_LIST;
        } else if (m_spinStep) {
            m_input = new IntSpinEdit(this, IDC_VALUEPROMPT_EDIT, m_intVariable, m_intMinimum,
                                      m_intMaximum, m_spinStep);
            used = IDC_VALUEPROMPT_EDIT;
        } else {
            m_input = new IntEdit(this, IDC_VALUEPROMPT_EDIT, m_intVariable, m_intMinimum,
                                  m_intMaximum, nullptr);
            used = IDC_VALUEPROMPT_EDIT;
        }
    }
    // With all three variable pointers null no input was made; this is why the later steps test
    // m_input.
    if (m_input) {
        Keep(m_input);
        m_input->Show(SW_SHOW);
    }

    // The inputs not used are wrapped and hidden.
    const int32_t inputs[] = { IDC_VALUEPROMPT_LIST, IDC_VALUEPROMPT_COMBO, IDC_VALUEPROMPT_EDIT,
                               IDC_VALUEPROMPT_MULTI };
    // The edit item serves text, real and integer questions alike, so the id in used, not the kind
    // of question, tells which item stays visible.
    for (int32_t id : inputs) {
        if (id == used)
            continue;
        Control* unused = Keep(new Control(this, id, -1, -1));
        unused->Show(SW_HIDE);
    }

    HWND staticHandle = promptText->Handle();
    HWND okHandle = GetDlgItem(m_handle, IDOK);
    HWND cancelHandle = GetDlgItem(m_handle, IDCANCEL);
    // The two fitting steps below move only the items and note the growth here; the dialog itself
    // is enlarged once, after both.
    int32_t extraHeight = 0;
    int32_t extraWidth = 0;

    // A prompt of several lines makes room for itself.
    if (m_prompt.FindChar(u'\n') > 0 && staticHandle) {
        SIZE needed = MeasureOn(promptText, m_prompt.CStr());
        RECT client;
        ::GetClientRect(staticHandle, &client);
        // A text 48 pixels high in a prompt 16 high gives 32: the prompt grows by 32, and the
        // input and both buttons move down by 32. A text that already fits gives 0 or less and
        // changes nothing.
        int32_t grow = needed.cy - (client.bottom - client.top);
        if (grow > 0) {
            extraHeight = grow;
            RECT rect = RectInParent(staticHandle);
            rect.bottom += grow;
            promptText->SetPosition(rect, true, false);
            if (m_input)
                MoveItem(m_input, m_input->Handle(), 0, grow, 0);
            MoveItem(Window::FromHandle(okHandle), okHandle, 0, grow, 0);
            MoveItem(Window::FromHandle(cancelHandle), cancelHandle, 0, grow, 0);
        }
    }

    // A list of long choices grows to show them whole.
    if (intList && intList->Handle() && m_choices) {
        int32_t widest = 0;
        for (int32_t i = 0; i < m_choices->Count(); ++i) {
            VokText* choice = m_choices->At(i);
            if (!choice || choice->IsEmpty())
                continue;
            SIZE size = MeasureOn(intList, choice->CStr());
            if (size.cx > widest)
                widest = size.cx;
        }
        // The widest choice plus a small margin in dialog units and the system's scroll thumb
        // width. With 180 + 8 + 17 = 205 needed and a list 150 wide, extraWidth becomes 55.
        int32_t needed =
            widest + DialogUnitsToPixels(DlgSize(4, 0)).x + GetSystemMetrics(SM_CXHTHUMB);
        RECT listRect = RectInParent(intList->Handle());
        int32_t have = listRect.right - listRect.left;
        if (have < needed) {
            extraWidth = needed - have;
            MoveItem(intList, intList->Handle(), 0, 0, extraWidth);
            MoveItem(promptText, staticHandle, 0, 0, extraWidth);
            // The buttons move by the full extra width instead of growing, so they keep their
            // distance from the right edge once the dialog is widened.
            MoveItem(Window::FromHandle(okHandle), okHandle, extraWidth, 0, 0);
            MoveItem(Window::FromHandle(cancelHandle), cancelHandle, extraWidth, 0, 0);
        }
    }

    // Only the right and bottom edges change, so the top left corner stays where it is.
    if ((extraWidth || extraHeight) && m_handle) {
        RECT screen;
        GetWindowRect(m_handle, &screen);
        screen.right += extraWidth;
        screen.bottom += extraHeight;
        SetPosition(screen, true, false);
    }

    if (m_textVariable && !m_choices && m_editHeight > 0 && m_input && m_input->Handle()) {
        // Room for the input, two buttons and the closing entry with a null window. A button
        // without a Window object is left out, and n then marks an earlier end.
        SizerEntry entries[4] = {};
        int32_t n = 0;
        entries[n++] = SizerEntry{ m_input, EdgeNear, EdgeNear, EdgeFar, EdgeFar };
        Window* ok = Window::FromHandle(okHandle);
        Window* cancel = Window::FromHandle(cancelHandle);
        if (ok)
            entries[n++] = SizerEntry{ ok, EdgeNear, EdgeFar, EdgeFar, EdgeFar };
        if (cancel)
            entries[n++] = SizerEntry{ cancel, EdgeNear, EdgeFar, EdgeFar, EdgeFar };
        entries[n] = SizerEntry{ nullptr, 0, 0, 0, 0 };
        // The sizers must be in place before the height is corrected, because it is the dialog
        // that gets resized and the edit has to follow it.
        ApplySizers(entries);
        RECT client;
        ::GetClientRect(m_input->Handle(), &client);
        // The dialog changes by what the edit lacks: 200 wanted and 60 present makes it 140
        // taller. A negative difference shrinks it.
        int32_t grow = m_editHeight - (client.bottom - client.top);
        if (grow != 0) {
            RECT screen;
            GetWindowRect(m_handle, &screen);
            screen.bottom += grow;
            SetPosition(screen, true, true);
        }
    }

    // Without a loaded text table the buttons get fixed English captions, set through their
    // handles because they may have no Window object.
    TextHolder* texts = TextHolder::Instance();
    if (!texts || !texts->IsLoaded()) {
        if (okHandle)
            SetWindowTextW(okHandle, u"Ok");
        if (cancelHandle)
            SetWindowTextW(cancelHandle, u"Cancel");
    }

    SetFlags(Flags() | CentreOnParentToo | NoPlacement);
    return 1;
}
