// The program's message box: MessageBoxCall shows a question or notice with
// the MB_ flags of the system box plus "to All" buttons, replacement button
// captions and a message id the user may switch off. CustomMessage is the box
// itself (template 1015), sized to its text with a centred row of buttons.
// Without an Application the system box is used; in quiet mode and for a
// switched-off message the answer is given without showing anything.
#ifndef VOK_GUI_MESSAGEBOXCALL_H
#define VOK_GUI_MESSAGEBOXCALL_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "gui/dialogs/DialogFrame.h"

class CheckBox;
class PushButton;
struct UiMessageRequest;

// One replacement caption; a list ends with code 0. Codes 1 to 7 name the
// answers, codes with the high bit the "to All" variants.
struct MessageButtonCaption
{
    uint32_t code;
    const char16_t* caption;
};

enum : uint32_t {
    MessageOkToAll = 0x80000001u,
    MessageCancelAll = 0x80000002u,
    MessageYesToAll = 0x80000006u,
    MessageNoToAll = 0x80000007u
};

class MessageBoxCall
{
public:
    // Shows the box (or answers without it) and holds the result.
    MessageBoxCall(Window* parent, const char16_t* text, const char16_t* caption, uint32_t type,
                   bool toAll = false, const MessageButtonCaption* captions = nullptr,
                   int32_t messageId = 0);

    // The body; fills the result.
    static void Show(MessageBoxCall& result, Window* parent, const char16_t* text,
                     const char16_t* caption, uint32_t type, bool toAll,
                     const MessageButtonCaption* captions, int32_t messageId);
    // A formatted information notice (caption UI text 1041).
    static MessageBoxCall Inform(const char16_t* format, ...);

    // The automatic answer of a box that is not shown: the quiet answer of
    // UiQuietAnswer (Yes for Yes/No boxes, Cancel for Retry/Cancel, else OK).
    static int32_t AutomaticAnswer(uint32_t type);

    // The handler for UiMessageBox (core), and its installation with the
    // program's start-up prompt.
    static int32_t UiHandler(const UiMessageRequest& request);
    static void Install();

    int32_t Answer() const { return m_answer; }
    bool ToAll() const { return m_toAll != 0; }
    bool IsYes() const { return m_answer == IDYES; }
    bool IsNo() const { return m_answer == IDNO; }
    bool IsOk() const { return m_answer == IDOK; }
    bool IsCancel() const { return m_answer == IDCANCEL; }

private:
    MessageBoxCall() : m_answer(IDYES), m_toAll(0) {}

    int32_t m_answer;
    int32_t m_toAll;
};

class CustomMessage : public DialogFrame
{
public:
    // The first button's control id; the others follow.
    static constexpr int32_t FirstButtonId = 1330;

    CustomMessage(Window* parent, const char16_t* text, const char16_t* caption, uint32_t type,
                  bool toAll, const MessageButtonCaption* captions, int32_t messageId);
    ~CustomMessage() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnClose(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;

    // Adds a button (hidden until laid out); letter 0 = no hot key.
    PushButton* AddButton(const char16_t* caption, char16_t letter, int32_t answer,
                          bool toAll);

    int32_t Answer() const { return m_answer; }
    bool ResultToAll() const { return m_resultToAll != 0; }
    int32_t ButtonCount() const { return m_buttons.Count(); }
    PushButton* ButtonAt(int32_t index) const;
    int32_t ButtonAnswer(int32_t index) const;
    bool ButtonToAll(int32_t index) const;
    int32_t DefaultIndex() const { return m_defaultIndex; }
    int32_t EscapeIndex() const { return m_escapeIndex; }
    bool DontShowTicked() const { return m_dontShow != 0; }

private:
    // Takes the answer of button index; false for an index without a button.
    bool ChooseButton(int32_t index);

    VokText m_text;
    VokText m_caption;
    const MessageButtonCaption* m_captionList;
    int32_t m_dontShow;
    int32_t m_messageId;
    CheckBox* m_checkBox;
    uint32_t m_type;
    int32_t m_resultToAll;
    int32_t m_toAllSwitch;
    int32_t m_closedByButton;
    int32_t m_defaultIndex;
    int32_t m_escapeIndex;
    DynArray<int32_t> m_buttonAnswers;
    DynArray<int32_t> m_buttonToAll;
    DynPtrArray<PushButton> m_buttons;
    int32_t m_answer;
};

#endif
