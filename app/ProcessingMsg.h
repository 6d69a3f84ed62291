// ProcessingMsg: the processing-message window's text and the control that
// shows it (bound to the text). Only the text handling exists so far.
#ifndef VOK_APP_PROCESSINGMSG_H
#define VOK_APP_PROCESSINGMSG_H

#include "core/VokText.h"

class DataStore;

class ProcessingMsg
{
public:
    ProcessingMsg() : m_textControl(nullptr) {}

    // Takes the text and, when the text control exists, reloads it.
    void SetText(const char16_t* text);
    const VokText& Text() const { return m_text; }
    VokText* TextVariable() { return &m_text; }

    // The control bound to the text, or null; not owned.
    void SetTextControl(DataStore* control) { m_textControl = control; }
    DataStore* TextControl() const { return m_textControl; }

private:
    VokText m_text;
    DataStore* m_textControl;
};

#endif
