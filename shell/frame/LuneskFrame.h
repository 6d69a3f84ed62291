// LuneskFrame: the program's main frame: the top-level window with the
// console and its typed commands, and the file the command line asked for.
#ifndef VOK_SHELL_LUNESKFRAME_H
#define VOK_SHELL_LUNESKFRAME_H

#include "core/VokText.h"
#include "gui/dialogs/AppFrame.h"

class LuneskFrame : public AppFrame
{
public:
    // Console key: Ctrl+Shift+C.
    enum : uint32_t { ConsoleKey = 67, ConsoleModifiers = 6 };

    explicit LuneskFrame(const char16_t* caption);
    ~LuneskFrame() override;

    // The file named on the command line, without enclosing quotes.
    void SetFileToOpen(const VokText& path) { m_fileToOpen = path; }
    const VokText& FileToOpen() const { return m_fileToOpen; }

    // The part of a command line that names the file to open: trimmed, with
    // one pair of enclosing quotes removed.
    static VokText FileArgument(const VokText& commandLine);

    LRESULT OnTextCommand(TextCommandRecord* record) override;
    void OnDestroy() override;

private:
    void ListLanguages();
    bool SwitchLanguage(const VokText& language);

    VokText m_fileToOpen;
};

#endif
