// The program's message box for code below the window framework. The window
// framework registers its own box at start-up; until then a plain system box
// is shown. Quiet (console) mode answers without showing anything.
#ifndef VOK_CORE_UIMESSAGE_H
#define VOK_CORE_UIMESSAGE_H

#include <cstdint>

struct UiMessageRequest
{
    void* owner;            // window handle, or null for the main frame
    const char16_t* text;
    const char16_t* caption;
    uint32_t flags;         // MB_ flags
    int32_t messageId;      // non-zero: the user may switch this message off
};

// Shows the box and returns the answer (IDOK, IDYES, IDNO, IDRETRY, IDCANCEL).
typedef int32_t (*UiMessageHandler)(const UiMessageRequest& request);

// Returns the previous handler; null goes back to the plain system box.
UiMessageHandler SetUiMessageHandler(UiMessageHandler handler);

int32_t UiMessageBox(const char16_t* text, const char16_t* caption, uint32_t flags,
                     int32_t messageId = 0, void* owner = nullptr);

// Quiet mode: no box is shown; a Yes/No or Yes/No/Cancel box answers IDYES,
// a Retry/Cancel box IDCANCEL, any other IDOK. Callers whose question
// guards data ask IsUiQuiet first and take the safe answer themselves.
void SetUiQuiet(bool quiet);
bool IsUiQuiet();
int32_t UiQuietAnswer(uint32_t flags);

// Where quiet mode writes the boxes it answers (the console capture); the
// sink gives the answer. Returns the previous sink.
UiMessageHandler SetUiQuietSink(UiMessageHandler sink);

#endif
