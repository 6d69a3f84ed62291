#include "shell/frame/LuneskFrame.h"

#include <windows.h>

#include "app/Application.h"
#include "app/ConsoleWindow.h"
#include "app/DictionaryFile.h"
#include "app/TextHolder.h"
#include "core/VokTextMore.h"
#include "gui/window/WinMessage.h"

LuneskFrame::LuneskFrame(const char16_t* caption) : AppFrame(caption)
{
    Application* app = *Application::Instance();
    if (app && Handle()) {
        app->CreateConsoleWindow(this, ConsoleKey, ConsoleModifiers, false);
        // Printed into the hidden console without showing it.
        VokText banner;
        banner.Format(u"%s Console\n", GetCaption().CStr());
        if (app->GetConsoleWindow())
            app->GetConsoleWindow()->Print(banner.CStr());
    }
}

LuneskFrame::~LuneskFrame()
{
    DestroyLiveWindow();
}

void LuneskFrame::OnDestroy()
{
    Application* app = *Application::Instance();
    if (app) {
        app->DestroyConsoleWindow();
        app->CloseNumPad();
    }
    AppFrame::OnDestroy();
}

VokText LuneskFrame::FileArgument(const VokText& commandLine)
{
    VokText path = commandLine;
    path.Trim();
    int32_t n = path.Length();
    if (n == 2 && path.CStr()[0] == u'"' && path.CStr()[1] == u'"')
        path.Clear();
    else if (n > 2 && path.CStr()[0] == u'"' && path.CStr()[n - 1] == u'"')
        path = path.Mid(2, n - 1);
    return path;
}

LRESULT LuneskFrame::OnTextCommand(TextCommandRecord* record)
{
    if (!record || !record->text)
        return 0;
    VokText line(record->text);
    line.Trim();
    VokText word = line;
    VokText argument;
    int32_t space = line.FindChar(u' ');
    if (space > 0) {
        word = line.Mid(1, space - 1);
        argument = line.Mid(space + 1, line.Length());
        argument.Trim();
    }
    if (!word.EqualsNoCase(u"language"))
        return 0;
    if (argument.IsEmpty())
        ListLanguages();
    else
        SwitchLanguage(argument);
    return 1;
}

void LuneskFrame::ListLanguages()
{
    Application* app = *Application::Instance();
    TextHolder* texts = TextHolder::Instance();
    if (!app || !texts)
        return;
    for (int32_t i = 0; i < texts->LanguageCount(); ++i)
        app->ConsolePrintf(u"\n  #%2i = %s", i + 1, texts->LanguageName(i).CStr());
}

bool LuneskFrame::SwitchLanguage(const VokText& language)
{
    TextHolder* texts = TextHolder::Instance();
    if (!texts)
        return false;
    VokText commandLine;
    commandLine.Format(u"/l=%s", language.CStr());
    return texts->Load(DictionaryFileName, commandLine, nullptr);
}
