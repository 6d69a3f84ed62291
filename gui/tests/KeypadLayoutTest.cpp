/*
 * Tests keypad pages and sets of pages: storing them in files, cell geometry, the default page,
 * picture indices, drawing and the order of sent key events. Helper functions build buttons,
 * bitmaps and one richly filled page, and keep the test files in one folder under the user's
 * temporary path. Tests that use files write or delete them first, so what an earlier run left
 * there does not decide the result. The keystroke test swaps the static key event function for a
 * recorder that appends to a global list, and must put the previous function back.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/StorableFile.h"
#include "core/ByteBuffer.h"
#include "core/UiMessage.h"
#include "gui/dialogs/DialogFrame.h"
#include "gui/draw/Display.h"
#include "gui/draw/ImageList.h"
#include "gui/draw/wBitmap.h"
#include "gui/menus/KeypadButton.h"
#include "gui/menus/KeypadLayout.h"
#include "gui/menus/NumpadInfo.h"
#include "gui/tests/DisplayTestCanvas.h"
#include "persist/StorableRegistry.h"
#include "testing/VokStreamCuts.h"

namespace {

// GetTempPathW returns a path that ends in a backslash, so the folder name is added without a
// separator. The result ends in a backslash too, which KeypadTestPath relies on. CreateDirectoryW
// fails when the folder already exists, and that result is ignored on purpose, since the folder is
// then there to use.
std::u16string KeypadTestFolder()
{
    char16_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, reinterpret_cast<LPWSTR>(temp));
    std::u16string folder = std::u16string(temp) + u"vokkeypad\\";
    CreateDirectoryW(reinterpret_cast<LPCWSTR>(folder.c_str()), nullptr);
    return folder;
}

std::u16string KeypadTestPath(const char16_t* name)
{
    return KeypadTestFolder() + name;
}

// A file that cannot be opened gives the same empty vector as an empty file, so callers check the
// size before they index into the bytes.
std::vector<uint8_t> KeypadTestRead(const std::u16string& path)
{
    std::vector<uint8_t> bytes;
    HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_READ,
                              FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    DWORD size = GetFileSize(file, nullptr);
    bytes.resize(size);
    DWORD read = 0;
    ReadFile(file, bytes.data(), size, &read, nullptr);
    CloseHandle(file);
    // The buffer was sized from the file's length; cutting it to the count ReadFile delivered
    // keeps a short read from leaving zero bytes at the end.
    bytes.resize(read);
    return bytes;
}

// CREATE_ALWAYS empties an existing file first. The cut tests write different lengths to one path,
// and without this a shorter write would keep the tail of a longer one.
void KeypadTestWrite(const std::u16string& path, const uint8_t* bytes, size_t size)
{
    HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes, DWORD(size), &written, nullptr);
    CloseHandle(file);
}

// A screen-compatible picture of one colour.
wBitmap* KeypadTestBitmap(COLORREF colour, int32_t width = 8, int32_t height = 8)
{
    // The bitmap is made from the screen's DC because a new memory DC holds a monochrome bitmap,
    // and a bitmap compatible with that one would lose the colour.
    HDC screen = GetDC(nullptr);
    HBITMAP handle = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, handle);
    RECT all = { 0, 0, width, height };
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    // A bitmap can be selected into only one DC at a time, so it is taken out again here before
    // the DC goes and the handle is passed on. The caller owns the returned wBitmap.
    SelectObject(dc, old);
    DeleteDC(dc);
    return new wBitmap(handle, true);
}

// Returns a new button that the tests hand to AddButton and do not delete themselves.
KeypadButton* KeypadTestButton(const char16_t* caption, int32_t column, int32_t row,
                               int32_t columnSpan = 1, int32_t rowSpan = 1)
{
    KeypadButton* button = new KeypadButton;
    button->SetCaption(caption);
    button->SetCell(column, row);
    button->SetSpan(columnSpan, rowSpan);
    return button;
}

// A page with every kind of field set: colours, modifiers, a null entry in
// the middle and a stored picture.
void KeypadTestFill(KeypadLayout& layout)
{
    // Grid, button width and gaps differ from those of the default page (4 by 4, 32 wide, gaps of
    // 2), so a field that is not read back shows up when the target started as the default page.
    layout.SetName(u"Fittings & more");
    layout.SetGrid(5, 3);
    layout.SetButtonSize(40, 28);
    layout.SetGaps(3, 1);
    layout.SetBackgroundFile(u"C:/pictures/back.bmp");
    layout.SetBackgroundOn(false);

    KeypadButton* a = KeypadTestButton(u"Ctrl+S", 0, 0, 2, 1);
    a->SetBackColour(RGBColour(10, 20, 30));
    a->SetTextColour(RGBColour(200, 100, 0));
    // A keystroke is one number: modifier flags combined with a virtual key code. Index -1
    // appends, so the order here is the order later read with At(0) and At(1).
    a->Keystrokes().InsertAt(KeystrokeCtrl | 'S', -1);
    a->Keystrokes().InsertAt(KeystrokeShift | KeystrokeAlt | VK_F4, -1);
    a->Keystrokes().InsertAt(VK_RETURN, -1);
    layout.AddButton(a);
    layout.AddButton(nullptr);
    // The button sits in column 4 and covers rows 1 and 2, so it reaches exactly the last column
    // and row of the 5 by 3 grid. Built-in image -1 means it has none and depends on its other
    // picture sources.
    KeypadButton* b = KeypadTestButton(u"", 4, 1, 1, 2);
    b->SetShowImage(true);
    b->SetImageFile(u"C:/pictures/key.png");
    b->SetBuiltInImage(-1);
    layout.AddButton(b);
    std::unique_ptr<wBitmap> picture(KeypadTestBitmap(RGB(0, 128, 255)));
    // Add returns the picture's index in the page's own store, 0 for the first one. The image list
    // later shows it after the built-in images, at BuiltInImageCount + 0.
    b->SetStoredImage(layout.Bitmaps().Add(picture.get(), false, -1));
}

// Classes are registered before each test because stored objects are created through the registry
// by class id. RegisterClasses therefore runs many times in one process. Quiet mode is a global
// switch, so TearDown turns it off again for tests outside this fixture.
class KeypadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Application::RegisterClasses();
        SetUiQuiet(true);
    }
    void TearDown() override { SetUiQuiet(false); }
};

// Global because the key event function is a plain function pointer with no context argument. A
// test clears it before each sequence it wants to compare.
std::vector<std::string> g_keyEvents;

// Virtual key codes of letters equal their capital letters in ASCII, so 'A' names itself and gives
// "A down" or, with KEYEVENTF_KEYUP, "A up". The scan code is not recorded.
void KeypadTestRecordKey(uint8_t virtualKey, uint8_t scanCode, uint32_t flags)
{
    std::string name;
    switch (virtualKey) {
    case VK_SHIFT: name = "Shift"; break;
    case VK_MENU: name = "Alt"; break;
    case VK_CONTROL: name = "Ctrl"; break;
    default: name = std::string(1, char(virtualKey)); break;
    }
    g_keyEvents.push_back(name + ((flags & KEYEVENTF_KEYUP) ? " up" : " down"));
}

} // namespace

TEST_F(KeypadTest, ClassesAreRegisteredUnderTheirIds)
{
    StorableRegistry* registry = StorableRegistry::Instance();
    struct Case { uint32_t id; const char* name; };
    const Case cases[] = {
        { 8120401, "KeypadButton" }, { 8120402, "KeypadLayout" }, { 10120401, "NumpadInfo" },
    };
    for (const Case& c : cases) {
        // Creating by id and asking the new object for its id checks both directions. The
        // assertion after it ends the test on a null result, because the next check dereferences
        // the object.
        std::unique_ptr<Storable> made(registry->Create(c.id));
        ASSERT_NE(nullptr, made) << c.name;
        EXPECT_EQ(c.id, made->ClassId());
        EXPECT_EQ(c.name, VokTestNarrow(registry->ClassName(c.id).CStr()));
    }
}

TEST_F(KeypadTest, LayoutFileRoundTripKeepsEveryField)
{
    KeypadLayout saved;
    KeypadTestFill(saved);
    std::u16string path = KeypadTestPath(u"round.KPL");
    // Removes the file of an earlier run, so a write that fails to produce a file cannot pass on
    // old contents.
    DeleteFileW(reinterpret_cast<LPCWSTR>(path.c_str()));
    ASSERT_TRUE(WriteStorableFile(&saved, path.c_str()));

    // The file starts with the version word 1.
    std::vector<uint8_t> bytes = KeypadTestRead(path);
    ASSERT_GT(bytes.size(), 4u);
    // The word is stored low byte first, as 01 00 00 00, so the first byte must be 1 and the other
    // three, combined with or, must be 0.
    EXPECT_EQ(1, bytes[0]);
    EXPECT_EQ(0, bytes[1] | bytes[2] | bytes[3]);

    KeypadLayout read;
    // Reading starts from a page that already has 15 buttons, so the load must replace contents
    // and not add to them: 3 buttons are expected, not 18.
    read.SetDefault();
    ASSERT_TRUE(ReadStorableFile(&read, path.c_str(), true));
    EXPECT_TRUE(read.SameContent(saved));
    ASSERT_EQ(3, read.ButtonCount());
    // The null entry keeps its place in the list. If it were dropped on the way, the second button
    // would move from index 2 to index 1.
    EXPECT_EQ(nullptr, read.GetButton(1));
    KeypadButton* a = read.GetButton(0);
    ASSERT_NE(nullptr, a);
    ASSERT_EQ(3, a->Keystrokes().Count());
    EXPECT_EQ(KeystrokeCtrl | 'S', a->Keystrokes().At(0));
    EXPECT_EQ(KeystrokeShift | KeystrokeAlt | VK_F4, a->Keystrokes().At(1));
    EXPECT_EQ(RGBColour(10, 20, 30), a->GetBackColour());
    KeypadButton* b = read.GetButton(2);
    // This button was given no colour, so the marker for the default colour has to survive the
    // file as well.
    EXPECT_EQ(KeypadButton::DefaultColour, b->GetBackColour().Word());
    EXPECT_EQ("C:/pictures/key.png", VokTestNarrow(b->GetImageFile().CStr()));
    EXPECT_EQ("Fittings & more", VokTestNarrow(read.GetName().CStr()));

    // The stored picture decodes and serves the button once rebuilt.
    read.RebuildImages();
    ASSERT_NE(nullptr, read.GetImageList());
    // Built-in images take indices 0 to 14, so stored picture 0 lands at index 15 and the list
    // holds 16 images.
    EXPECT_EQ(KeypadLayout::BuiltInImageCount, b->GetImageIndex());
    EXPECT_EQ(KeypadLayout::BuiltInImageCount + 1, read.GetImageList()->GetCount());
}

TEST_F(KeypadTest, SetFileRoundTripWithRelativePictureNames)
{
    std::u16string folder = KeypadTestFolder();
    NumpadInfo saved;
    // A null file name gives the set its default page at index 0 and still sets the folder that
    // picture names are relative to. The layout added next is therefore page 1.
    saved.Load(nullptr, folder.c_str());
    saved.AddLayout();
    KeypadTestFill(*saved.GetPage(1));
    VokText picture = VokText(folder.c_str()) + u"pics/key.png";
    // The picture name uses forward slashes throughout while the background name below keeps
    // backslashes, so both spellings go through the save.
    picture.ReplaceChar(u'\\', u'/');
    saved.GetPage(1)->GetButton(2)->SetImageFile(picture.CStr());
    saved.GetPage(1)->SetBackgroundFile((VokText(folder.c_str()) + u"back.bmp").CStr());
    ASSERT_TRUE(saved.SetCurrent(1));

    std::u16string path = KeypadTestPath(u"numpad.npl");
    ASSERT_TRUE(saved.Save(path.c_str()));
    // Memory keeps the full paths; the file holds them relative.
    EXPECT_EQ(VokTestNarrow(picture.CStr()),
              VokTestNarrow(saved.GetPage(1)->GetButton(2)->GetImageFile().CStr()));
    // ReadStorableFile is given no picture folder, so this object shows the names as they stand in
    // the file. The folder's name must be missing from them and the picture's own name present.
    NumpadInfo raw;
    ASSERT_TRUE(ReadStorableFile(&raw, path.c_str(), false));
    std::string stored = VokTestNarrow(raw.GetPage(1)->GetButton(2)->GetImageFile().CStr());
    EXPECT_EQ(std::string::npos, stored.find("vokkeypad")) << stored;
    EXPECT_NE(std::string::npos, stored.find("key.png")) << stored;

    NumpadInfo read;
    read.Load(path.c_str(), folder.c_str());
    EXPECT_TRUE(read.FailedFile().IsEmpty());
    // The saved set still has full paths in memory, so equality also proves that Load joined the
    // relative names to the same folder again.
    EXPECT_TRUE(read.SameContent(saved));
    EXPECT_EQ(1, read.GetCurrent());
    EXPECT_EQ(2, read.PageCount());
    EXPECT_EQ("NumPad", VokTestNarrow(read.GetPage(0)->GetName().CStr()));

    NumpadInfo copy;
    copy.CopyFrom(read);
    EXPECT_TRUE(copy.SameContent(read));
}

TEST_F(KeypadTest, DamagedOrTruncatedFilesAreRefused)
{
    NumpadInfo saved;
    saved.Load(nullptr, nullptr);
    saved.AddLayout();
    KeypadTestFill(*saved.GetPage(1));
    std::u16string good = KeypadTestPath(u"good.npl");
    ASSERT_TRUE(saved.Save(good.c_str()));
    std::vector<uint8_t> bytes = KeypadTestRead(good);
    // This also guards the loop below: its step is the size divided by 7, and a step of 0 would
    // never end. With 101 bytes the step is 14 and the cuts are at 0, 14, 28 and so on up to 98.
    ASSERT_GT(bytes.size(), 100u);

    // Every shorter file is refused, quietly or with errors reported.
    std::u16string cut = KeypadTestPath(u"cut.npl");
    for (size_t size = 0; size < bytes.size(); size += bytes.size() / 7) {
        KeypadTestWrite(cut, bytes.data(), size);
        NumpadInfo read;
        EXPECT_FALSE(ReadStorableFile(&read, cut.c_str(), size % 2 == 0)) << size;
    }

    // Every cut and every damaged length word, and the page count damaged,
    // through the set's reader; a small set of two pages of one button
    // each. The load that guards the file against a save follows below.
    NumpadInfo small;
    for (int32_t i = 0; i < 2; ++i) {
        small.AddLayout();
        KeypadButton* key = KeypadTestButton(u"Ctrl+S", 0, 0, 1, 1);
        key->Keystrokes().InsertAt(KeystrokeCtrl | 'S', -1);
        small.GetPage(i)->AddButton(key);
    }
    // The check receives a name, a function that writes the set, one that reads it, one that finds
    // the count words to damage, and the file path. The reader makes a new set on each call, so
    // nothing from one damaged file carries over to the next.
    VokCheckStoredKind({"keypad set",
                        [&small](const std::u16string& path) {
                            return small.Save(path.c_str());
                        },
                        [](const std::u16string& path) {
                            NumpadInfo read;
                            return read.ReadFile(path.c_str(), false);
                        },
                        [](const std::string& whole) {
                            // The first word 2: the page count.
                            for (uint32_t at = 0; at + 4 <= whole.size(); ++at)
                                if (memcmp(whole.data() + at, "\x02\0\0\0", 4) == 0)
                                    return std::vector<uint32_t>{at};
                            // The search moves one byte at a time, so the count need not lie on a
                            // multiple of 4, and it stops while four bytes remain to compare.
                            // Without a match there is no count word to damage.
                            return std::vector<uint32_t>();
                        }},
                       KeypadTestPath(u"cuts.npl"));

    // A set file is no layout file.
    KeypadLayout layout;
    EXPECT_FALSE(ReadStorableFile(&layout, good.c_str(), false));

    // A set that does not load gives the default page and is never saved
    // over; another file can still be written.
    KeypadTestWrite(cut, bytes.data(), bytes.size() / 2);
    NumpadInfo loaded;
    loaded.Load(cut.c_str(), nullptr);
    EXPECT_EQ(1, loaded.PageCount());
    EXPECT_EQ("NumPad", VokTestNarrow(loaded.CurrentLayout()->GetName().CStr()));
    // The set remembers which file failed to load and refuses that path only. The size check after
    // it shows that the refused save left the half file as it was.
    EXPECT_FALSE(loaded.Save(cut.c_str()));
    EXPECT_EQ(bytes.size() / 2, KeypadTestRead(cut).size());
    std::u16string other = KeypadTestPath(u"other.npl");
    EXPECT_TRUE(loaded.Save(other.c_str()));

    // A missing file is no failure to protect.
    std::u16string missing = KeypadTestPath(u"missing.npl");
    DeleteFileW(reinterpret_cast<LPCWSTR>(missing.c_str()));
    // Loads into the object that has just failed on another file, so the remembered failure must
    // be cleared as well as no new one recorded.
    loaded.Load(missing.c_str(), nullptr);
    EXPECT_TRUE(loaded.FailedFile().IsEmpty());
    EXPECT_EQ(1, loaded.PageCount());
}

TEST_F(KeypadTest, ButtonRectanglesAndCells)
{
    // Gaps are given in dialog units and their pixel size depends on the system, so the expected
    // values are worked out from gx and gy. Button sizes are already pixels.
    DlgSize gaps = DlgSize(2, 2).ToPixels();
    const int32_t gx = gaps.x;
    const int32_t gy = gaps.y;
    KeypadLayout layout;
    layout.SetGrid(4, 4);
    layout.SetButtonSize(32, 32);
    layout.SetGaps(2, 2);
    layout.AddButton(KeypadTestButton(u"enter", 3, 2, 1, 2));
    layout.AddButton(nullptr);
    layout.AddButton(KeypadTestButton(u"wide", 0, 0, 3, 1));
    layout.AddButton(KeypadTestButton(u"under", 1, 0));

    // With gaps of 4 pixels a step is 36. Column 3 starts at 4 + 3 * 36 = 112 and ends at 4 * 36 =
    // 144, which is 32 wide. Rows 2 and 3 run from 76 to 144: two heights of 32 plus the gap
    // between them.
    EXPECT_EQ(IntRect(gx + 3 * (32 + gx), gy + 2 * (32 + gy), 4 * (32 + gx), 4 * (32 + gy)),
              layout.ButtonRectAt(0));
    EXPECT_EQ(IntRect(gx, gy, 3 * (32 + gx), 32 + gy), layout.ButtonRectAt(2));
    // Both the null entry and index 4, one past the four entries, give an empty rectangle.
    EXPECT_EQ(IntRect(), layout.ButtonRectAt(1));
    EXPECT_EQ(IntRect(), layout.ButtonRectAt(4));
    SIZE content = layout.ContentSize();
    // Gaps also lie on the outside, so four columns have five of them: 4 * 32 + 5 * 4 = 148 for a
    // gap of 4.
    EXPECT_EQ(4 * 32 + 5 * gx, content.cx);
    EXPECT_EQ(4 * 32 + 5 * gy, content.cy);

    // A hit is the button's index in the list, while column and row name the grid cell. The two
    // are independent: a point may lie on a spanning button and yet in no cell.
    struct Case { int32_t x; int32_t y; int32_t hit; int32_t column; int32_t row; };
    // With gaps of 4, x = 36 is just past cell 0, whose right edge is excluded, and cell 1 starts
    // at 40. The wide button covers 4 to 108, so it is hit there without a cell. At x = 45 both
    // entry 2 and entry 3 cover the point, and the lower index is returned.
    const Case cases[] = {
        { gx, gy, 2, 0, 0 },                            // top-left corner is inside
        { gx - 1, gy, -1, -1, -1 },                     // the outer gap
        { 32 + gx, gy, 2, -1, -1 },                     // inner gap: spanned, no cell
        { gx + (32 + gx) + 5, gy + 5, 2, 1, 0 },        // overlap: earlier button wins
        { 3 * (32 + gx) + gx, 3 * (32 + gy) + gy, 0, 3, 3 },
        { 4 * (32 + gx) - 1, 4 * (32 + gy) - 1, 0, 3, 3 },
        { 4 * (32 + gx), 4 * (32 + gy) - 1, -1, -1, -1 }, // right edge excluded
        { gx + 1, 4 * (32 + gy), -1, -1, -1 },          // below the grid
        { -1, -1, -1, -1, -1 },
    };
    for (const Case& c : cases) {
        IntPoint p(c.x, c.y);
        EXPECT_EQ(c.hit, layout.HitTest(p)) << c.x << "," << c.y;
        EXPECT_EQ(IntPoint(c.column, c.row), layout.CellAt(p)) << c.x << "," << c.y;
    }

    // Without gaps every pixel of the grid is in a cell.
    KeypadLayout plain;
    plain.SetGrid(3, 2);
    plain.SetButtonSize(20, 10);
    // Arguments are column, row and the two spans. Column 1 starts at 20, and two columns of 20
    // end at 60; row 1 runs from 10 to 20.
    EXPECT_EQ(IntRect(20, 10, 60, 20), plain.ButtonRect(1, 1, 2, 1));
    EXPECT_EQ(IntPoint(2, 1), plain.CellAt(IntPoint(59, 19)));
    EXPECT_EQ(IntPoint(-1, -1), plain.CellAt(IntPoint(60, 0)));

    // No columns: one gap wide and no cells.
    KeypadLayout empty;
    empty.SetGaps(2, 0);
    empty.SetGrid(0, 3);
    // The rule of one more gap than columns holds for zero columns too: 0 buttons and 1 gap.
    EXPECT_EQ(gx, empty.ContentSize().cx);
    EXPECT_EQ(IntPoint(-1, -1), empty.CellAt(IntPoint(gx, 0)));

    // Values far out of range from a file do not overflow.
    KeypadLayout wild;
    wild.SetGrid(INT32_MAX, INT32_MAX);
    wild.SetButtonSize(INT32_MAX, 5);
    // The true width would be near the square of INT32_MAX, so the result is held at the largest
    // value and does not wrap to a negative one. The button edge below is limited in the same way.
    EXPECT_EQ(INT32_MAX, wild.ContentSize().cx);
    wild.AddButton(KeypadTestButton(u"far", INT32_MAX, 0));
    EXPECT_EQ(INT32_MAX, wild.ButtonRectAt(0).right);
}

TEST_F(KeypadTest, DefaultPageIsTheNumericKeypad)
{
    KeypadLayout page;
    // The page is filled first so that SetDefault has to clear something: the old name, grid,
    // buttons and stored picture must all be gone.
    KeypadTestFill(page);
    page.SetDefault();
    EXPECT_EQ("NumPad", VokTestNarrow(page.GetName().CStr()));
    EXPECT_EQ(4, page.GetColumns());
    EXPECT_EQ(4, page.GetRows());
    EXPECT_EQ(32, page.GetButtonWidth());
    EXPECT_EQ(2, page.GetGapX());
    EXPECT_EQ(2, page.GetGapY());
    EXPECT_EQ(0, page.Bitmaps().GetCount());
    ASSERT_EQ(15, page.ButtonCount());

    struct Case { const char* caption; uint32_t key; int32_t column; int32_t row; int32_t rows; };
    // The position in this table is also the number of the built-in image the button shows. Enter
    // covers two rows, so the 15 buttons fill all 16 cells of the 4 by 4 grid.
    const Case cases[] = {
        { "Subract", 109, 0, 3, 1 }, { "0", 48, 1, 3, 1 }, { "Decimal Point", 110, 2, 3, 1 },
        { "1", 49, 0, 2, 1 }, { "2", 50, 1, 2, 1 }, { "3", 51, 2, 2, 1 },
        { "4", 52, 0, 1, 1 }, { "5", 53, 1, 1, 1 }, { "6", 54, 2, 1, 1 },
        { "7", 55, 0, 0, 1 }, { "8", 56, 1, 0, 1 }, { "9", 57, 2, 0, 1 },
        { "Backspace", 8, 3, 0, 1 }, { "Tab", 9, 3, 1, 1 }, { "Enter", 13, 3, 2, 2 },
    };
    for (int32_t i = 0; i < 15; ++i) {
        const KeypadButton* b = page.GetButton(i);
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(cases[i].caption, VokTestNarrow(b->GetCaption().CStr()));
        ASSERT_EQ(1, b->Keystrokes().Count()) << i;
        EXPECT_EQ(cases[i].key, b->Keystrokes().FirstNode()->value) << i;
        EXPECT_EQ(cases[i].column, b->GetColumn()) << i;
        EXPECT_EQ(cases[i].row, b->GetRow()) << i;
        EXPECT_EQ(1, b->GetColumnSpan());
        EXPECT_EQ(cases[i].rows, b->GetRowSpan()) << i;
        EXPECT_TRUE(b->GetShowImage());
        EXPECT_EQ(i, b->GetBuiltInImage());
        EXPECT_EQ(i, b->GetImageIndex());
        EXPECT_EQ(KeypadButton::DefaultColour, b->GetTextColour().Word());
    }
    // The built-in strip fills the first 15 images.
    ASSERT_NE(nullptr, page.GetImageList());
    EXPECT_EQ(15, page.GetImageList()->GetCount());

    // An empty set and a current index out of range both show page 0.
    NumpadInfo set;
    // Asking an empty set for its current layout puts a default page in it. The layout added next
    // is page 1, so valid indices are 0 and 1, SetCurrent(2) fails, and Next and Previous each
    // succeed once before they stop at the end.
    EXPECT_EQ("NumPad", VokTestNarrow(set.CurrentLayout()->GetName().CStr()));
    set.AddLayout();
    EXPECT_FALSE(set.SetCurrent(2));
    EXPECT_TRUE(set.Next());
    EXPECT_FALSE(set.Next());
    EXPECT_TRUE(set.Previous());
    EXPECT_FALSE(set.Previous());
    set.Pages().At(0)->SetName(u"first");
    std::u16string path = KeypadTestPath(u"current.npl");
    ASSERT_TRUE(set.Save(path.c_str()));
    NumpadInfo patched;
    ASSERT_TRUE(patched.ReadFile(path.c_str(), false));
    ASSERT_TRUE(patched.SetCurrent(1));
    // Removing the current last page moves the current index back to 0. The second removal finds
    // no page 1 and reports failure.
    patched.RemoveLayout(1);
    EXPECT_EQ(0, patched.GetCurrent());
    EXPECT_FALSE(patched.RemoveLayout(1));

    // A file whose current page is past its pages.
    ASSERT_TRUE(set.SetCurrent(1));
    // Removing the page directly from the list leaves the current index at 1 with a single page
    // left, which is how the file gets an index past its pages.
    set.Pages().RemoveAt(1, true);
    ASSERT_TRUE(set.Save(path.c_str()));
    NumpadInfo reread;
    reread.Load(path.c_str(), nullptr);
    EXPECT_EQ("first", VokTestNarrow(reread.CurrentLayout()->GetName().CStr()));
    EXPECT_EQ(0, reread.GetCurrent());

    // A null first page (one of an unknown kind) leaves the others in place.
    NumpadInfo holes;
    holes.Pages().At(holes.AddLayout())->SetName(u"second");
    // The insertion pushes the named page to index 1 while the current index still points at the
    // null entry. CurrentLayout moves on to the first real page and keeps that index, and the null
    // entry still counts as a page.
    holes.Pages().InsertAt(nullptr, 0);
    EXPECT_EQ("second", VokTestNarrow(holes.CurrentLayout()->GetName().CStr()));
    EXPECT_EQ(1, holes.GetCurrent());
    EXPECT_EQ(2, holes.PageCount());
}

TEST_F(KeypadTest, PicturesComeFromBuiltInsTheStoreOrFiles)
{
    std::u16string file = KeypadTestPath(u"green.bmp");
    std::unique_ptr<wBitmap> green(KeypadTestBitmap(RGB(0, 255, 0), 12, 12));
    ASSERT_TRUE(green->SaveAs(file.c_str(), 0));

    KeypadLayout page;
    page.SetGrid(4, 1);
    page.SetButtonSize(24, 24);
    // Each of the four buttons covers one case: a file that loads, a file that is not there, a
    // built-in number past the strip, and a button with an image number that is not set to show an
    // image.
    KeypadButton* fromFile = KeypadTestButton(u"file", 0, 0);
    fromFile->SetShowImage(true);
    fromFile->SetImageFile(reinterpret_cast<const char16_t*>(file.c_str()));
    KeypadButton* missing = KeypadTestButton(u"missing", 1, 0);
    missing->SetShowImage(true);
    missing->SetImageFile(u"C:/nowhere/none.bmp");
    KeypadButton* beyond = KeypadTestButton(u"beyond", 2, 0);
    beyond->SetShowImage(true);
    beyond->SetBuiltInImage(20);
    KeypadButton* caption = KeypadTestButton(u"caption", 3, 0);
    caption->SetBuiltInImage(4);
    page.AddButton(fromFile);
    page.AddButton(missing);
    page.AddButton(beyond);
    page.AddButton(caption);

    // The rebuild reports false for the page as a whole, yet the pictures it could get are in
    // place, as the checks below show.
    EXPECT_FALSE(page.RebuildImages());
    // The file's picture is now embedded in the page.
    EXPECT_EQ(0, fromFile->GetStoredImage());
    EXPECT_EQ(1, page.Bitmaps().GetCount());
    // Store index 0 follows the 15 built-in images. The number 20 further down is passed through
    // unchanged, although no built-in image has it.
    EXPECT_EQ(15, fromFile->GetImageIndex());
    EXPECT_EQ(-1, missing->GetImageIndex());
    EXPECT_EQ(20, beyond->GetImageIndex());
    EXPECT_EQ(-1, caption->GetImageIndex());

    // Removing an earlier entry moves the later references down.
    std::unique_ptr<wBitmap> red(KeypadTestBitmap(RGB(255, 0, 0)));
    page.SetBackgroundOn(true);
    page.SetBackgroundStoredImage(page.AddBitmap(red.get()));
    EXPECT_EQ(1, page.GetBackgroundStoredImage());
    page.RebuildImages();
    ASSERT_NE(nullptr, page.GetBackgroundBitmap());
    // Inserting at the front moves the green picture to index 1 and the red background to index 2.
    // The references are then set by hand to match, so that RemoveBitmap(0) has two of them to
    // lower by one.
    page.Bitmaps().Add(red.get(), false, 0);
    fromFile->SetStoredImage(1);
    page.SetBackgroundStoredImage(2);
    page.RemoveBitmap(0);
    EXPECT_EQ(0, fromFile->GetStoredImage());
    EXPECT_EQ(1, page.GetBackgroundStoredImage());
    // Index 7 is out of range and removes nothing: three pictures less the one removed above
    // leaves two.
    page.RemoveBitmap(7);
    EXPECT_EQ(2, page.Bitmaps().GetCount());
    page.Reset();
    EXPECT_EQ(0, page.ButtonCount());
    EXPECT_EQ(0, page.Bitmaps().GetCount());
    EXPECT_EQ(nullptr, page.GetImageList());
}

TEST_F(KeypadTest, DrawingFillsOutlinesAndShowsTheCaption)
{
    Application app(GetModuleHandleW(nullptr), nullptr);
    DisplayTestCanvas canvas(60, 40);
    Display display;
    display.BeginPaint(canvas.Dc());
    KeypadButton button;
    button.SetCaption(u"W");
    button.SetBackColour(RGBColour(0, 0, 255));
    button.SetTextColour(RGBColour(255, 255, 0));
    IntRect rect(5, 5, 45, 35);
    button.Draw(&display, rect, nullptr, false);
    // The rectangle runs from (5,5) up to but not including (45,35). Its corner shows the black
    // outline, (7,7) the fill, and (45,35) the untouched white canvas. Caption pixels are only
    // counted, since their exact places depend on the font.
    EXPECT_EQ(RGB(0, 0, 0), canvas.Pixel(5, 5));
    EXPECT_EQ(RGB(0, 0, 255), canvas.Pixel(7, 7));
    EXPECT_GT(canvas.Count(RGB(255, 255, 0), 6, 6, 44, 34), 0);
    EXPECT_EQ(RGB(255, 255, 255), canvas.Pixel(45, 35));

    // With the last argument set, the system's highlight colour replaces the button's own back
    // colour.
    button.Draw(&display, rect, nullptr, true);
    EXPECT_EQ(COLORREF(GetSysColor(COLOR_HIGHLIGHT)), canvas.Pixel(7, 7));

    // A built-in picture is centred unscaled, its silver background left out.
    KeypadLayout page;
    page.SetDefault();
    KeypadButton* zero = page.GetButton(1);
    zero->SetBackColour(RGBColour(0, 0, 255));
    canvas.Clear(RGB(255, 255, 255));
    IntRect big(0, 0, 52, 40);
    zero->Draw(&display, big, page.GetImageList(), false);
    EXPECT_EQ(0, canvas.Count(RGB(192, 192, 192)));
    // A 32 by 32 picture centred in 52 by 40 starts at (52 - 32) / 2 = 10 and (40 - 32) / 2 = 4,
    // which gives the area searched for black. The strip to its left must have none, which a
    // stretched picture would break; it starts at 1 to leave out the outline.
    EXPECT_GT(canvas.Count(RGB(0, 0, 0), 10, 4, 42, 36), 30);
    EXPECT_EQ(0, canvas.Count(RGB(0, 0, 0), 1, 1, 10, 39));
    EXPECT_EQ(RGB(0, 0, 255), canvas.Pixel(5, 20));
    display.EndPaint();
}

TEST_F(KeypadTest, KeystrokesBringModifiersToEachCodeAndBack)
{
    g_keyEvents.clear();
    // The function is static and so shared by all buttons. While the recorder is installed,
    // keystrokes end up in g_keyEvents.
    KeyEventFunction previous = KeypadButton::SetKeyEventFunction(&KeypadTestRecordKey);
    KeypadButton button;
    button.Keystrokes().InsertAt(KeystrokeShift | 'A', -1);
    button.Keystrokes().InsertAt('B', -1);
    button.SendKeystrokes(0, 0);
    // Modifiers change only between codes: Shift goes down for A and is released before B, which
    // asks for none.
    const std::vector<std::string> plain = {
        "Shift down", "A down", "A up", "Shift up", "B down", "B up",
    };
    EXPECT_EQ(plain, g_keyEvents);

    // The modifiers of the last code are put back at the end.
    g_keyEvents.clear();
    button.Keystrokes().RemoveAll();
    button.Keystrokes().InsertAt(KeystrokeCtrl | KeystrokeAlt | 'C', -1);
    button.SendKeystrokes(0, 0);
    // Alt comes before Ctrl both when pressed and when released, so the release does not mirror
    // the press.
    const std::vector<std::string> held = {
        "Alt down", "Ctrl down", "C down", "C up", "Alt up", "Ctrl up",
    };
    EXPECT_EQ(held, g_keyEvents);

    g_keyEvents.clear();
    button.Keystrokes().RemoveAll();
    button.SendKeystrokes(0, 0);
    EXPECT_TRUE(g_keyEvents.empty());
    // The checks above are all EXPECT, which carry on after a failure. A failing ASSERT would
    // leave the test before this line and keep the recorder installed for later tests.
    KeypadButton::SetKeyEventFunction(previous);
}
