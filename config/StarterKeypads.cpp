/*
 * Builds three fixed keypad pages from key tables in the code, saves them as files and compares
 * saved files with them. Fill is the one source of a page's content: it picks a page function by
 * file name, and that function sets the grid and lays out its keys through AddKeys. Write saves
 * what Fill gives. Check fills a page again and holds it against the one read from disk, so after
 * a table is changed the files must be written again before they pass.
 */
#include "config/StarterKeypads.h"

#include <windows.h>

#include "app/Application.h"
#include "app/StorableFile.h"
#include "gui/menus/KeypadButton.h"
#include "gui/menus/KeypadLayout.h"

namespace {

struct StarterKey
{
    const char16_t* caption;
    // Typed in order; 0 ends the list.
    uint32_t keys[5];
};

// Keys run along a row, then down: with 3 columns, index 10 lands in column 1, row 3. The columns
// must match the width given to SetGrid, or keys land in other cells than the table's layout
// shows.
void AddKeys(KeypadLayout& page, int32_t columns, const StarterKey* keys, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        KeypadButton* button = new KeypadButton;
        button->SetCaption(keys[i].caption);
        button->SetCell(i % columns, i / columns);
        button->SetSpan(1, 1);
        // Slots a key does not use are zero and are skipped, so "150" stores three keystrokes.
        for (uint32_t key : keys[i].keys)
            if (key)
                button->Keystrokes().InsertAt(key, -1);
        page.AddButton(button);
    }
}

// Beside the design tools: the digits of a working size or level.
void SpeedPad(KeypadLayout& page)
{
    static const StarterKey keys[] = {
        {u"7", {'7'}}, {u"8", {'8'}}, {u"9", {'9'}}, {u"4", {'4'}},
        {u"5", {'5'}}, {u"6", {'6'}}, {u"1", {'1'}}, {u"2", {'2'}},
        {u"3", {'3'}}, {u"0", {'0'}}, {u".", {VK_DECIMAL}}, {u"<", {VK_BACK}},
    };
    page.SetName(u"Speed");
    page.SetGrid(3, 4);
    page.SetButtonSize(18, 20);
    page.SetGaps(1, 1);
    AddKeys(page, 3, keys, int32_t(sizeof(keys) / sizeof(keys[0])));
}

// Below the design tools: common sizes typed over the field's text.
void SizePad(KeypadLayout& page)
{
    static const StarterKey keys[] = {
        {u"150", {'1', '5', '0'}}, {u"200", {'2', '0', '0'}}, {u"250", {'2', '5', '0'}},
        {u"300", {'3', '0', '0'}}, {u"400", {'4', '0', '0'}}, {u"500", {'5', '0', '0'}},
        {u"600", {'6', '0', '0'}}, {u"800", {'8', '0', '0'}},
    };
    page.SetName(u"Sizes");
    page.SetGrid(4, 2);
    page.SetButtonSize(40, 20);
    page.SetGaps(1, 1);
    AddKeys(page, 4, keys, int32_t(sizeof(keys) / sizeof(keys[0])));
}

// Below the button tabs while idle: moving among the buttons and taking one.
void ServicePad(KeypadLayout& page)
{
    static const StarterKey keys[] = {
        {u"Home", {VK_HOME}}, {u"Up", {VK_UP}},       {u"End", {VK_END}},
        {u"Left", {VK_LEFT}}, {u"Down", {VK_DOWN}},   {u"Right", {VK_RIGHT}},
        {u"Esc", {VK_ESCAPE}}, {u"Tab", {VK_TAB}},    {u"Enter", {VK_RETURN}},
    };
    page.SetName(u"Service");
    page.SetGrid(3, 3);
    page.SetButtonSize(54, 20);
    page.SetGaps(1, 1);
    AddKeys(page, 3, keys, int32_t(sizeof(keys) / sizeof(keys[0])));
}

}  // namespace

namespace StarterKeypads {

const char16_t* const kFiles[] = {u"SpeedPad.KPL", u"SizePad.KPL", u"ServicePad.KPL"};
const int32_t kFileCount = 3;

bool Fill(const char16_t* fileName, KeypadLayout& page)
{
    // In the order of kFiles: the index of the matching name picks the function, so both lists and
    // kFileCount change together.
    void (*const fills[])(KeypadLayout&) = {&SpeedPad, &SizePad, &ServicePad};
    for (int32_t i = 0; i < kFileCount; ++i) {
        if (!VokText(fileName).Equals(VokText(kFiles[i])))
            continue;
        // Cleared only after a match, so an unknown name leaves the caller's page as it was.
        page.Reset();
        fills[i](page);
        return true;
    }
    return false;
}

bool Write(const VokText& folder, VokText& errors)
{
    bool written = true;
    for (int32_t i = 0; i < kFileCount; ++i) {
        KeypadLayout page;
        Fill(kFiles[i], page);
        // The name is joined straight on, hence the folder's trailing separator. One failure does
        // not stop the remaining files.
        if (!WriteStorableFile(&page, (folder + kFiles[i]).CStr())) {
            errors.AppendFormat(u"the keypad %s could not be written\n", kFiles[i]);
            written = false;
        }
    }
    return written;
}

bool Check(const VokText& folder, VokText& errors)
{
    // The pages' classes, for reading them.
    Application::RegisterClasses();
    bool whole = true;
    for (int32_t i = 0; i < kFileCount; ++i) {
        KeypadLayout shipped, read;
        Fill(kFiles[i], shipped);
        // Content is compared only after a successful read; either failure gives the same line.
        if (!ReadStorableFile(&read, (folder + kFiles[i]).CStr(), false) ||
            !read.SameContent(shipped)) {
            errors.AppendFormat(u"the keypad %s does not read back\n", kFiles[i]);
            whole = false;
        }
    }
    return whole;
}

}  // namespace StarterKeypads
