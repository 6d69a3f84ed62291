// ConsoleWindow: the modeless console with its text area and command line;
// ConsoleSetting: a named program switch that the console's "Set" command shows and changes.
#ifndef VOK_APP_CONSOLEWINDOW_H
#define VOK_APP_CONSOLEWINDOW_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/dialogs/AppFrame.h"

class TextPane;
class ConsoleWindow;

// A typed command on its way to the Application and the owner window
// (VokMsgTextCommand, lParam points at its TextCommandRecord part); a handler
// that takes it sets handled.
struct ConsoleCommand : TextCommandRecord
{
    ConsoleCommand() : ConsoleCommand(nullptr, VokText(), 0) {}
    ConsoleCommand(ConsoleWindow* from, const VokText& text, int32_t taken);
    ConsoleCommand(const ConsoleCommand&) = delete;
    ConsoleCommand& operator=(const ConsoleCommand&) = delete;

    ConsoleWindow* console;
    VokText command;
};

// Exact equality, letter case included (VokText's == ignores case).
bool ConsoleSameText(const VokText& a, const VokText& b);

class ConsoleSetting
{
public:
    enum : int32_t { OnOff = 1, Choice = 2 };

    ConsoleSetting(const char16_t* name, const char16_t* valueName, int32_t* target, int32_t kind,
                   const char16_t* registrySection);
    ~ConsoleSetting();
    ConsoleSetting(const ConsoleSetting&) = delete;
    ConsoleSetting& operator=(const ConsoleSetting&) = delete;

    void AddChoice(const char16_t* name, int32_t value);
    void SetFromText(const VokText& text);
    VokText AsText() const;
    // Registry value under the product key and the section; nothing without a section.
    void Load();
    bool Save();

    const VokText& Name() const { return m_name; }
    const VokText& ValueName() const { return m_valueName; }
    int32_t Kind() const { return m_kind; }

private:
    struct ChoiceEntry
    {
        int32_t value;
        VokText name;
    };

    VokText m_name;
    VokText m_valueName;
    int32_t* m_target;
    int32_t m_kind;
    VokText m_registrySection;
    DynPtrArray<ChoiceEntry> m_choices;
};

class ConsoleWindow : public AppFrame
{
public:
    enum : int32_t { HistoryLimit = 32, CommandLineId = 1250, TextAreaId = 1251 };

    explicit ConsoleWindow(Window* parent);
    ~ConsoleWindow() override;

    // Creates the window and its controls, hidden.
    bool Create() override;
    void ToggleVisible();
    void Print(const char16_t* text);
    void Printf(const char16_t* format, ...);
    void Clear();

    // Builds the text area, the command line and the OK button.
    virtual intptr_t OnInitDialog();
    // Runs the command line; always 1, the console stays open.
    virtual intptr_t Accept();
    // A key of the command line; 1 when consumed.
    intptr_t OnCommandKey(uint32_t virtualKey);
    // Shell mode: without a command prints the banner.
    void RunShellCommand(const char16_t* command);
    // The folder a shell-mode "cd" argument leads to from the folder cur
    // (both with '/'); the result ends with '/'.
    static VokText ResolveChangeFolder(const VokText& cur, const VokText& argument);

    intptr_t OnClose(const WinMessage& message) override;
    intptr_t OnSize(const WinMessage& message) override;
    intptr_t OnCommand(const WinMessage& message) override;
    intptr_t OnMessage(const WinMessage& message) override;
    void SaveState() override {}

    TextPane* GetTextArea() const { return m_textArea; }
    HWND GetCommandLine() const { return m_commandLine; }
    VokText GetCommandLineText() const;
    void SetCommandLineText(const char16_t* text);
    int32_t HistoryCount() const { return m_history.Count(); }
    const VokText* HistoryEntry(int32_t i) const;
    int32_t HistoryPosition() const { return m_historyPos; }
    bool IsShellMode() const { return m_shellMode != 0; }

private:
    void Layout();

    TextPane* m_textArea;
    HWND m_commandLine;
    HWND m_okButton;
    WNDPROC m_editProc;
    VokText m_command;
    int32_t m_closing;
    DynPtrArray<VokText> m_history;
    int32_t m_historyPos;
    int32_t m_shellMode;
    int32_t m_hotKeysSuspended;

    friend LRESULT CALLBACK ConsoleEditProc(HWND, UINT, WPARAM, LPARAM);
};

#endif
