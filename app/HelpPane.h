// The help display: the HTML Help viewer opened for a frame, and a child pane
// that embeds the viewer in one of the program's windows.
#ifndef VOK_APP_HELPPANE_H
#define VOK_APP_HELPPANE_H

#include <windows.h>
#include <cstdint>

#include "core/VokText.h"
#include "gui/window/Window.h"

// The HtmlHelpW entry; tests put their own in its place.
typedef HWND (WINAPI *HtmlHelpEntry)(HWND window, const char16_t* file, UINT command,
                                     DWORD_PTR data);
// Returns the previous entry; null goes back to the one of "hhctrl.ocx".
HtmlHelpEntry SetHtmlHelpEntry(HtmlHelpEntry entry);

// The help file path, followed by "::/" and the topic when there is one.
VokText HelpAddress(const char16_t* file, const char16_t* topic);
// Opens the help viewer (command 0 topic, 1 contents, 2 index, 3 search);
// true when the viewer opened.
bool ShowHelp(Window* frame, const char16_t* file, const char16_t* topic, uint32_t command);
bool HelpInitialize(DWORD_PTR* cookie);
void HelpUninitialize(DWORD_PTR cookie);

// The embedded viewer of a help pane.
class HelpViewerLink
{
public:
    HelpViewerLink() : m_viewer(nullptr), m_pane(nullptr) {}
    HWND Viewer() const { return m_viewer; }
    HWND Pane() const { return m_pane; }
    const VokText& Address() const { return m_address; }

private:
    friend class HTMLHelpPane;
    HWND m_viewer;
    HWND m_pane;
    VokText m_address;
};

class HTMLHelpPane : public Window
{
public:
    HTMLHelpPane(Window* parent, uint32_t style, const char16_t* helpFile,
                 const char16_t* topic);
    ~HTMLHelpPane() override;

    // Creates the child window over the parent's client area.
    bool Create() override;
    intptr_t OnSize(const WinMessage& message) override;

    // Creates the viewer unless one exists; the link (empty when the help
    // file is missing).
    HelpViewerLink* ShowTopic();
    void CloseTopic();
    HelpViewerLink* Viewer() const { return m_viewer; }

private:
    HelpViewerLink* m_viewer;
    VokText m_helpFile;
    VokText m_topic;
    uint32_t m_style;
};

#endif
