// ChooseColour: the colour dialog with the custom table kept in step.
#include "gui/dialogs/ColourChoice.h"

#include <commdlg.h>

#include <cstring>

#include "app/Application.h"
#include "gui/window/Window.h"

// Runs the Windows colour dialog on a local copy of 16 custom colours, taken from the caller's
// table, else the Application's, else all black. The initial colour is placed in that copy if it
// is missing, and confirming writes the copy back. Hot keys are suspended while the dialog is
// open.
ColourChoice ChooseColour(Window* owner, COLORREF initial, bool solidOnly,
                          COLORREF* customColours)
{
    ColourChoice choice;
    Application* app = *Application::Instance();
    COLORREF* table = customColours ? customColours : app ? app->CustomColours() : nullptr;

    // The dialog works on a copy: the caller's table changes only when the
    // user confirms.
    COLORREF working[16];
    if (table)
        memcpy(working, table, sizeof(working));
    else
        memset(working, 0, sizeof(working));
    int32_t written = -1;
    if (initial != 0) {
        bool present = false;
        int32_t lastBlack = -1;
        for (int32_t i = 0; i < 16; ++i) {
            if (working[i] == initial)
                present = true;
            if (working[i] == 0)
                lastBlack = i;
        }
        if (!present) {
            // With black entries at 3 and 9 the colour goes to 9; with none it replaces entry 15.
            // The index is kept so that the chosen colour can overwrite it.
            written = lastBlack >= 0 ? lastBlack : 15;
            working[written] = initial;
        }
    }

    choice.colour = initial;
    CHOOSECOLORW record;
    memset(&record, 0, sizeof(record));
    record.lStructSize = sizeof(record);
    record.hwndOwner = owner ? owner->Handle() : nullptr;
    record.rgbResult = initial;
    record.lpCustColors = working;
    record.Flags = CC_RGBINIT | (solidOnly ? CC_SOLIDCOLOR : 0);

    if (app)
        app->SuspendHotKeys(nullptr);
    if (ChooseColorW(&record)) {
        choice.chosen = 1;
        choice.colour = record.rgbResult;
        if (written >= 0)
            working[written] = record.rgbResult;
        if (table)
            memcpy(table, working, sizeof(working));
    }
    if (app)
        app->ResumeHotKeys(nullptr);
    return choice;
}
