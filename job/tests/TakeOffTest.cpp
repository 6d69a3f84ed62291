/*
 * Exercises the take-off 3D view, the take-off dialog round it and the development, export, layout
 * and settings parts they open, using a bench database and a bench fitting. The first tests need
 * no window; the others build on fixtures that create the fitting, a host window or a private
 * settings folder. View commands are typed as words and waited for until their deferred message is
 * handled. Dialogs run modally, so their steps are queued before Run and do the clicking from
 * inside the loop, leaving results in locals that are checked once Run returns.
 */
#include "testing/VokTest.h"
#include "testing/VokTestPicture.h"

#include <windows.h>
#include <commctrl.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/Application.h"
#include "core/Box2D.h"
#include "core/ByteBuffer.h"
#include "app/UserInfo.h"
#include "core/UiMessage.h"
#include "database/cad/CatLibList.h"
#include "database/ConnectorInfo.h"
#include "database/DatabaseUserFolder.h"
#include "database/DbCell.h"
#include "gui/dataviews/ReportViewCombo.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/StoredPart.h"
#include "gui/draw/ImageCodecs.h"
#include "gui/tests/ModalSteps.h"
#include "gui/dataviews/MultiBox.h"
#include "gui/dataviews/ValueCells.h"
#include "job/browser/AlterTabOrder.h"
#include "item/ItemStruct.h"
#include "item/ConnDef.h"
#include "job/itemprops/ItemConnectorBox.h"
#include "job/itemprops/ItemSeamBox.h"
#include "job/itemprops/ItemInfoPanel.h"
#include "job/takeoff/DevelopmentView.h"
#include "job/takeoff/EnterPatternInfo.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "views/settings/ViewOverridePages.h"
#include "views/settings/ViewerOverrides.h"
#include "job/takeoff/TakeOffDialog.h"
#include "job/takeoff/TakeoffView3D.h"
#include "views/scene/ContextMenuEntry.h"
#include "job/takeoff/ViewDevelopDialog.h"
#include "patterns/base/Pattern.h"
#include "patterns/model/PatternCache.h"
#include "patterns/tests/ProbePattern.h"
#include "persist/StoreArchive.h"
#include "reports/layout/DataDictionary.h"
#include "testing/VokTestFolder.h"
#include "testing/patternbench/PatternBench.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/opengl/OpenGLLibrary.h"
#include "views/scene/oglDrawable.h"

namespace {

// ---- viewport arrangement and rotation, without windows ------------------------------

struct ArrangeCase
{
    // Width and height of the view and the number of viewports. The expected boxes are percentages
    // of the view, so they do not depend on the pixel size, only on its shape.
    int32_t w, h, n;
    // left, top, width, height of each viewport
    std::vector<std::vector<double>> expected;
};

TEST(TakeoffViewportsTest, ArrangementFollowsTheViewsShape)
{
    const double third = 100.0 / 3;
    // The shape is decided by the ratio of the sides: 700 x 300 is more than twice as wide as high
    // and goes side by side, while 600 x 300 is exactly twice and still counts as a grid. In the
    // same way 100 x 400 is tall enough to be stacked.
    const ArrangeCase cases[] = {
        // Wide: side by side.
        {700, 300, 3, {{0, 0, third, 100}, {third, 0, third, 100}, {2 * third, 0, third, 100}}},
        // Tall: stacked.
        {100, 400, 2, {{0, 0, 100, 50}, {0, 50, 100, 50}}},
        // Square with three: three quarters of a 2 x 2 grid.
        {300, 300, 3, {{0, 0, 50, 50}, {50, 0, 50, 50}, {0, 50, 50, 50}}},
        // Exactly twice as wide is still the grid; two fill the height.
        {600, 300, 2, {{0, 0, 50, 100}, {50, 0, 50, 100}}},
        {400, 300, 1, {{0, 0, 100, 100}}},
    };
    for (const ArrangeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " n " + std::to_string(c.n));
        DynPtrArray<TakeoffViewport> list(true);
        for (int32_t i = 0; i < c.n; ++i)
            list.InsertAt(new TakeoffViewport(), -1);
        // Works on a bare list with a width and a height, so the arrangement can be checked
        // without a window or a view object. It fills in the boxes of the viewports already in the
        // list.
        TakeoffView3D::ArrangeViewports(list, c.w, c.h);
        for (int32_t i = 0; i < c.n; ++i) {
            const TakeoffViewport* v = list.Items()[i];
            EXPECT_NEAR(c.expected[i][0], v->left, 1e-9) << i;
            EXPECT_NEAR(c.expected[i][1], v->top, 1e-9) << i;
            EXPECT_NEAR(c.expected[i][2], v->width, 1e-9) << i;
            EXPECT_NEAR(c.expected[i][3], v->height, 1e-9) << i;
        }
    }
}

TEST(TakeoffViewportsTest, RotationGoesByElapsedTimeOnlyInFreeViews)
{
    TakeoffView3D view(nullptr, u"", 1, 1);
    TakeoffViewport* vp = view.Current();
    ASSERT_NE(nullptr, vp);
    vp->viewKind = 102;   // a fixed view never turns
    vp->autoRotate = 1;
    // The step reports whether anything turned. Rotation is switched on here, yet the fixed view
    // refuses it and its matrix stays the identity.
    EXPECT_FALSE(view.RotateStep(1000));
    EXPECT_TRUE(vp->rotation.IsIdentity(1e-12));

    for (int32_t kind : {106, 6}) {
        SCOPED_TRACE(kind);
        vp->viewKind = kind;
        vp->rotation.SetIdentity();
        // The call is a toggle. Rotation is on when the loop gets here, so two calls leave it on
        // but set the last tick back to 0, which makes the next step count as a first one with no
        // elapsed time to go by.
        view.RunAutoRotate();   // off
        view.RunAutoRotate();   // on again, fresh
        EXPECT_EQ(0u, view.LastRotateTick());
        ASSERT_TRUE(view.RotateStep(5000));
        // The first step is 4 degrees about each axis.
        Matrix3D expected, turn;
        // Turns about different axes do not commute, so the expected matrix is built in the order
        // X, Y, Z, the same as the view's.
        for (int32_t axis = 0; axis < 3; ++axis) {
            if (axis == 0)
                turn.SetRotationX(4);
            else if (axis == 1)
                turn.SetRotationY(4);
            else
                turn.SetRotationZ(4);
            expected.Multiply(turn);
        }
        EXPECT_TRUE(vp->rotation.IsNear(expected, 1e-9));
        // The same tick again turns nothing.
        EXPECT_FALSE(view.RotateStep(5000));
        // 200 ms later: 9 degrees, whatever the timer's rate.
        vp->rotation.SetIdentity();
        // The turn follows the clock: 200 ms give 9 degrees, which is 45 degrees a second. The
        // matrix was reset just before, so it holds this step's turn alone and not the first 4
        // degrees as well.
        ASSERT_TRUE(view.RotateStep(5200));
        Matrix3D nine;
        for (int32_t axis = 0; axis < 3; ++axis) {
            if (axis == 0)
                turn.SetRotationX(9);
            else if (axis == 1)
                turn.SetRotationY(9);
            else
                turn.SetRotationZ(9);
            nine.Multiply(turn);
        }
        EXPECT_TRUE(vp->rotation.IsNear(nine, 1e-9));
        EXPECT_EQ(5200u, view.LastRotateTick());
    }
}

// ---- the view and the dialog under the X server ---------------------------------------------

double BoxSpan(const Rect3D& r)
{
    // Length of the box's space diagonal, one number for the size of a model: sides 3, 4 and 12
    // give 13. It grows when one side grows and the others stay, whichever side that is.
    return std::sqrt(r.SizeX() * r.SizeX() + r.SizeY() * r.SizeY() + r.SizeZ() * r.SizeZ());
}

int32_t TakeOffQuietBox(const UiMessageRequest&)
{
    // Answers OK to each message at once, so that no real message box opens and holds up a modal
    // loop that the steps are driving.
    return IDOK;
}

std::string ItemBytes(ItemStruct& item)
{
    // Writes the item into memory with the same archive settings each time, so two equal strings
    // mean that the stored state of the item did not change. The write is checked with EXPECT
    // because ASSERT returns without a value and cannot be used in a function that returns one.
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    EXPECT_TRUE(out.WriteObjectToBuffer(&item, block));
    return std::string(reinterpret_cast<const char*>(block.Data()), size_t(block.Size()));
}

// Pixels blue first, rows top down, into a PNG in the current folder.
bool WritePicture(const uint8_t* bgr, int32_t w, int32_t h, const char* fileName)
{
    // Nothing is written to disk when there are no pixels or the encoding fails, so a picture of
    // that name from before stays as it is.
    ByteBuffer png;
    if (!bgr || !EncodePngImage(bgr, nullptr, nullptr, 0, w, h, png))
        return false;
    FILE* f = fopen(fileName, "wb");
    if (!f)
        return false;
    const bool written = fwrite(png.At(0), 1, png.Size(), f) == png.Size();
    // The file is closed first and the write result looked at second, so the handle is released
    // after a short write too. A failing close also counts as failure, since buffered bytes may
    // reach the disk only then.
    return fclose(f) == 0 && written;
}

// The dialog's client area as the screen shows it, with the 3D view's last
// frame laid over its place.
bool WriteDialogPicture(HWND dialog, TakeoffView3D* view, const char* fileName)
{
    RECT client;
    GetClientRect(dialog, &client);
    const int32_t w = client.right, h = client.bottom;
    if (w <= 0 || h <= 0)
        return false;
    // Repaints the dialog and its children at once, so that the copy below does not pick up areas
    // still waiting for their paint message.
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    HDC source = GetDC(dialog);
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    // A negative height asks for a bitmap with its top row first, which matches the row order
    // WritePicture expects.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, source, 0, 0, SRCCOPY);
    // GDI may batch its calls, so the copy has to be flushed before the bitmap's memory is read
    // directly.
    GdiFlush();
    // Bitmap rows are padded to four bytes, the picture rows are not. A width of 5 takes 15 bytes
    // of pixels but a stride of 16, so the rows are copied one by one with different steps in
    // source and target.
    const int32_t stride = (w * 3 + 3) & ~3;
    std::vector<uint8_t> rows(size_t(w) * size_t(h) * 3);
    for (int32_t y = 0; y < h; ++y)
        memcpy(&rows[size_t(y) * size_t(w) * 3], static_cast<uint8_t*>(bits) + size_t(y) * stride,
               size_t(w) * 3);
    // The bitmap has to leave the memory context before it can be deleted. Its pixels have already
    // been copied to the rows by now, because the memory behind bits goes with the bitmap.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(dialog, source);
    // The 3D frame is rendered and read separately and laid over the copied dialog. Callers
    // without a 3D view pass null and get the plain client area.
    if (view && view->View()) {
        view->View()->RenderFrame(1, 1);
        int32_t fw = 0, fh = 0, fstride = 0;
        const uint8_t* frame = view->View()->FramePixels(fw, fh, fstride);
        RECT r;
        GetWindowRect(view->View()->Handle(), &r);
        // The view's rectangle comes in screen coordinates and is turned into the dialog's client
        // coordinates, which is where the copied rows have their origin.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        for (int32_t y = 0; frame && y < fh; ++y)
            for (int32_t x = 0; x < fw; ++x) {
                const int32_t dx = r.left + x, dy = r.top + y;
                // Parts of the view outside the client area are skipped; without this the copy
                // would write beyond the rows.
                if (dx < 0 || dy < 0 || dx >= w || dy >= h)
                    continue;
                // The frame's rows run bottom up, the picture's top down. With a frame 320 high,
                // picture row 0 is taken from frame row 319.
                memcpy(&rows[(size_t(dy) * w + dx) * 3], frame + size_t(fh - 1 - y) * fstride + x * 3, 3);
            }
    }
    return WritePicture(rows.data(), w, h, fileName);
}

VokText EditText(HWND edit)
{
    // The limit of 63 includes the closing zero, so at most 62 characters come back and a longer
    // text is cut. An empty edit gives an empty text.
    char16_t buffer[64] = {};
    GetWindowTextW(edit, reinterpret_cast<LPWSTR>(buffer), 63);
    return VokText(buffer);
}

VokText WindowCaption(HWND window)
{
    // Same scheme as EditText with more room: up to 126 characters of the caption.
    char16_t buffer[128] = {};
    GetWindowTextW(window, reinterpret_cast<LPWSTR>(buffer), 127);
    return VokText(buffer);
}

// Types into an edit as a user would: everything selected, then the keys.
void TypeInto(HWND edit, const char16_t* text)
{
    // The backspace removes the selected text, which also makes an empty string clear the field.
    // The messages are sent, not posted, so the edit and whoever it notifies have dealt with every
    // character when this returns.
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, WM_CHAR, VK_BACK, 0);
    for (const char16_t* c = text; *c; ++c)
        SendMessageW(edit, WM_CHAR, WPARAM(*c), 0);
}

// Runs posted messages until the condition holds or two seconds pass.
template <class Condition> bool PumpUntil(Condition done)
{
    // The condition is tested before each message, so one that already holds runs no message at
    // all, and a long handler that makes it true still counts as success. The tick difference is
    // unsigned and stays right when the counter wraps round.
    const DWORD start = GetTickCount();
    MSG msg;
    while (!done()) {
        if (GetTickCount() - start > 2000)
            return false;
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        } else {
            // Gives the processor away while the queue is empty, so that waiting for a timer does
            // not spin.
            Sleep(1);
        }
    }
    return true;
}

// Common ground for the tests with windows: OpenGL, an application object, the bench database and
// a bend made from it. Making the bend can fail without failing SetUp, so a test that needs it
// asserts IsMade itself; the same goes for glLoaded.
class TakeOffFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        glLoaded = OpenGLLib.IsLoaded() || OpenGLLib.LoadOpenGL();
        // An application object is made only when the process has none. A non-null app therefore
        // means that this fixture owns it, and TearDown removes only such a one.
        if (!*Application::Instance()) {
            app = new Application(GetModuleHandleW(nullptr), nullptr);
            *Application::Instance() = app;
        }
        InstallPatternBench();
        // The database comes first because the bench item is made against it, and TearDown deletes
        // the two in the opposite order.
        database = new BenchDatabase(false);
        bend = new BenchItem(23);
        if (bend->IsMade()) {
            // Prepares the fitting for the tests: its ends are built, it gets a description that
            // the dialog's caption can be compared with, and Check brings it up to date before a
            // view shows it.
            bend->GetItem()->RebuildEnds();
            bend->GetItem()->description = u"Radius bend 100% as drawn";
            bend->Check();
        }
        previousBox = SetUiMessageHandler(&TakeOffQuietBox);
    }
    void TearDown() override
    {
        // The previous message handler returns before the objects go, so the quiet one does not
        // stay installed for other tests.
        SetUiMessageHandler(previousBox);
        delete bend;
        delete database;
        if (app) {
            *Application::Instance() = nullptr;
            delete app;
        }
    }

    ItemStruct* Item() { return bend->GetItem(); }
    // The item's fitting as it is now: OK in copy mode gives the item a new one.
    Pattern* BendPattern() { return Item()->pattern; }

    bool glLoaded = false;
    Application* app = nullptr;
    BenchDatabase* database = nullptr;
    BenchItem* bend = nullptr;
    UiMessageHandler previousBox = nullptr;
};

// ---- the view --------------------------------------------------------------------------------

class TakeoffViewFixture : public TakeOffFixture
{
protected:
    void SetUp() override
    {
        TakeOffFixture::SetUp();
        // A bare top-level window serves as the view's parent. It has no dialog logic of its own,
        // so what the view does here comes from the view.
        host = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(u"STATIC"),
                               reinterpret_cast<LPCWSTR>(u"take-off"), WS_POPUP | WS_VISIBLE, 0, 0,
                               kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        // The view goes before its host window and before the base fixture deletes the item it is
        // showing.
        delete view;
        if (host)
            DestroyWindow(host);
        TakeOffFixture::TearDown();
    }
    bool Make(int32_t viewports)
    {
        // The view object exists even when false is returned, and TearDown deletes it in both
        // cases. The viewport count is passed straight on; 0 makes a view without the viewport
        // commands.
        view = new TakeoffView3D(nullptr, u"", viewports, 1);
        RECT rect = {0, 0, kWidth, kHeight};
        if (!glLoaded || !host || !view->Create(host, rect, WS_CHILD | WS_VISIBLE))
            return false;
        // A known background colour lets PixelAt tell the model from empty space by comparing one
        // pixel.
        view->View()->hasBackgroundColour = 1;
        view->View()->backgroundColour = kBack;
        return true;
    }
    // Runs a typed line and waits until its handler has run.
    bool Run(const char16_t* line)
    {
        // A word that is not known or not accepted is refused here at once. An accepted one is
        // only posted, so its effect cannot be checked until the wait below is over.
        if (!view->ExecuteCommand(VokText(line)))
            return false;
        // The message is left in the queue by the look. PumpUntil tests again only after a
        // dispatched message has been handled, so an empty queue means the handler has returned,
        // not merely started. That holds for handlers which run a whole modal dialog too.
        return PumpUntil([&] {
            MSG msg;
            return !PeekMessageW(&msg, view->Handle(), VokMsgDeferredWord, VokMsgDeferredWord,
                                 PM_NOREMOVE);
        });
    }
    RGBColour PixelAt(int32_t x, int32_t y)
    {
        // Renders a fresh frame for every pixel, so a change made just before is already in it.
        view->View()->RenderFrame(1, 1);
        int32_t w = 0, h = 0, stride = 0;
        const uint8_t* bits = view->View()->FramePixels(w, h, stride);
        if (!bits || x < 0 || y < 0 || x >= w || y >= h)
            return RGBColour(0xFFFFFFFFu);
        // Rows are stored bottom up and the bytes blue, green, red, so the row is mirrored and the
        // colour put together in reverse. A point outside the frame, or no frame at all, gives
        // white instead, which differs from the background colour used here.
        const uint8_t* p = bits + (h - 1 - y) * stride + x * 3;
        return RGBColour(p[2], p[1], p[0]);
    }
    // The item's box on the screen.
    void Projected(int32_t rect[4])
    {
        // Looks up the drawable that stands for the item and projects its bounding box. The result
        // is left, top, right, bottom in pixels. The assertion ends only this helper, since it
        // returns nothing.
        oglDrawable* d = view->View()->FindDrawableForObject(Item(), 0, -1);
        ASSERT_NE(nullptr, d);
        view->View()->ProjectBox(rect, d->GetBoundsRef(), 1);
    }

    // The two sizes matter to the tests: 400 to 320 is wider than high but less than twice, so
    // four viewports form a grid, and 320 as the smaller side is the edge length of an exported
    // square picture.
    static constexpr int32_t kWidth = 400;
    static constexpr int32_t kHeight = 320;
    const RGBColour kBack = RGBColour(20, 30, 40);
    HWND host = nullptr;
    TakeoffView3D* view = nullptr;
};

TEST_F(TakeoffViewFixture, ShowsTheItemFittedAndFollowsItsNewDims)
{
    ASSERT_TRUE(bend->IsMade());
    ASSERT_TRUE(Make(1));
    view->SetItem(Item(), nullptr, 0);
    // Three different views are tried because fitting depends on the direction of sight. In each
    // the whole box has to lie inside the window, its middle must show the model and the corner
    // the background.
    for (const char16_t* word : {u"VIEW1", u"VIEW3", u"VIEW7"}) {
        ASSERT_TRUE(Run(word));
        int32_t r[4];
        Projected(r);
        EXPECT_GE(r[0], 0);
        EXPECT_GE(r[1], 0);
        EXPECT_LE(r[2], kWidth);
        EXPECT_LE(r[3], kHeight);
        EXPECT_NE(kBack.Word(), PixelAt((r[0] + r[2]) / 2, (r[1] + r[3]) / 2).Word()) << "centre";
        EXPECT_EQ(kBack.Word(), PixelAt(1, 1).Word());
    }
    // The box is kept as a value of its own, not as a reference, since the drawable is looked up
    // again after the refresh and the old one may not be there any more.
    oglDrawable* before = view->View()->FindDrawableForObject(Item(), 0, -1);
    const Rect3D oldBox = before->GetBoundsRef();
    // A wider bend: the view shows the new model, not the one it was built with.
    const int32_t width = BendPattern()->FindDimByName(u"A") >= 0 ? BendPattern()->FindDimByName(u"A") : 0;
    // Doubles the input dim on the item's own pattern, behind the view's back. Check then
    // recalculates the fitting, and the view has to be told with RefreshItem to pick up the
    // result.
    BendPattern()->SetInputDimValue(width, BendPattern()->GetDimValue(width) * 2);
    ASSERT_TRUE(bend->Check());
    view->RefreshItem();
    oglDrawable* after = view->View()->FindDrawableForObject(Item(), 0, -1);
    ASSERT_NE(nullptr, after);
    // Still a single drawable: the new model took the place of the old one and was not put beside
    // it.
    EXPECT_EQ(1, view->View()->GetDrawableCount(1));
    const Rect3D newBox = after->GetBoundsRef();
    // The 5 percent margin keeps rounding in the bounds from passing as growth.
    EXPECT_GT(BoxSpan(newBox), BoxSpan(oldBox) * 1.05);

    view->SetItem(nullptr, nullptr, 0);
    EXPECT_EQ(0, view->View()->GetDrawableCount(1));
}

TEST_F(TakeoffViewFixture, ViewportWordsAndBlockedWords)
{
    ASSERT_TRUE(Make(1));
    view->SetItem(Item(), nullptr, 0);
    ASSERT_TRUE(Run(u"VIEWPORTS 4"));
    ASSERT_EQ(4, view->ViewportCount());
    // The kinds the four viewports get, in order from top left to bottom right. The first and the
    // last are of the same free kind.
    const int32_t kinds[4] = {106, 105, 103, 106};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(kinds[i], view->ViewportAt(i)->viewKind) << i;
    // The view is wider than high but not twice: a 2 x 2 grid.
    EXPECT_DOUBLE_EQ(50, view->ViewportAt(3)->left);
    EXPECT_DOUBLE_EQ(50, view->ViewportAt(3)->top);

    ASSERT_TRUE(Run(u"MAXIMISE 2"));
    // The word counts viewports from 1, the list from 0, so MAXIMISE 2 marks index 1. The field
    // has three values: 1 for the maximised viewport, -1 for the ones it hides, and 0 for all when
    // none is maximised.
    EXPECT_EQ(-1, view->ViewportAt(0)->maximised);
    EXPECT_EQ(1, view->ViewportAt(1)->maximised);
    EXPECT_EQ(-1, view->ViewportAt(3)->maximised);
    ASSERT_TRUE(Run(u"RESTORE"));
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(0, view->ViewportAt(i)->maximised) << i;
    // Without a number the word applies to the current viewport.
    ASSERT_TRUE(Run(u"MAXIMISE"));
    EXPECT_EQ(1, view->ViewportAt(view->CurrentViewport())->maximised);
    ASSERT_TRUE(Run(u"VPS 1"));
    EXPECT_EQ(1, view->ViewportCount());
    // Not a count from 1 to 4: nothing changes.
    ASSERT_TRUE(Run(u"VIEWPORTS 7"));
    // The line was accepted and its handler ran, so Run reports true; the refusal shows only in
    // the unchanged count.
    EXPECT_EQ(1, view->ViewportCount());

    // The blocked words run, and change nothing.
    const int32_t drawables = view->View()->GetDrawableCount(1);
    // The words stay known to the view, so running them succeeds, and the unchanged drawable count
    // shows that nothing was copied, pasted or added to the scene.
    for (const char16_t* word : {u"COPY", u"PASTECLIP", u"ADDMARKER", u"EDIT"}) {
        ASSERT_TRUE(Run(word)) << VokTestNarrow(word);
        EXPECT_EQ(drawables, view->View()->GetDrawableCount(1));
    }
}

TEST_F(TakeoffViewFixture, WithoutViewportsTheWordIsNotThere)
{
    ASSERT_TRUE(Make(0));
    // A view made for 0 viewports does not register the viewport words, so the search gives a
    // negative index and the typed line is refused. It still has one viewport to draw in, and
    // other words such as AUTOROTATE remain.
    EXPECT_LT(view->FindCommandWord(VokText(u"VIEWPORTS")), 0);
    EXPECT_FALSE(view->ExecuteCommand(VokText(u"VIEWPORTS 4")));
    EXPECT_EQ(1, view->ViewportCount());
    EXPECT_GE(view->FindCommandWord(VokText(u"AUTOROTATE")), 0);
}

// The messages the owner of the view hears.
std::vector<WPARAM> g_maximiseNotes;
// Window procedure put over the host's own while a test listens. It notes the wParam of the
// maximise message, 1 or 0, and lets the default procedure treat everything.
LRESULT CALLBACK NoteMaximise(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == TakeoffView3D::MsgViewMaximised)
        g_maximiseNotes.push_back(wParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(TakeoffViewFixture, EditModeStopsRotationAndTellsTheOwner)
{
    ASSERT_TRUE(Make(1));
    view->SetItem(Item(), nullptr, 0);
    g_maximiseNotes.clear();
    // The procedure that was there is kept and put back at the end of the test, before the fixture
    // destroys the window.
    WNDPROC previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(host, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&NoteMaximise)));
    view->SetNotifyWindow(host);
    ASSERT_TRUE(Run(u"VIEW7"));
    ASSERT_TRUE(Run(u"AUTOROTATE"));
    EXPECT_EQ(1, view->Current()->autoRotate);

    view->SetMaximised(1);
    // Entering edit mode is deferred like a typed word, so the viewport is maximised only after
    // messages have run. The rotation that was on is stopped and remembered, and it comes back on
    // leaving.
    ASSERT_TRUE(PumpUntil([&] { return view->Current()->maximised == 1; }));
    EXPECT_EQ(1, view->IsMaximised());
    EXPECT_EQ(0, view->Current()->autoRotate);
    // Again: nothing new.
    view->SetMaximised(1);
    view->SetMaximised(0);
    ASSERT_TRUE(PumpUntil([&] { return view->Current()->maximised == 0; }));
    EXPECT_EQ(1, view->Current()->autoRotate);
    // Three calls were made, 1, 1 and 0, but the owner hears two: a call that asks for the state
    // already held sends no message.
    EXPECT_EQ((std::vector<WPARAM>{1, 0}), g_maximiseNotes);

    // A maximise of the user's own survives leaving edit mode.
    ASSERT_TRUE(Run(u"AUTOROTATE"));
    ASSERT_TRUE(Run(u"MAXIMISE"));
    view->SetMaximised(1);
    view->SetMaximised(0);
    // Waits on the queue and not on the flag: the viewport was maximised before the two calls, so
    // a test of the flag could succeed before they had any effect.
    ASSERT_TRUE(PumpUntil([&] {
        MSG msg;
        return !PeekMessageW(&msg, view->Handle(), VokMsgDeferredWord, VokMsgDeferredWord, PM_NOREMOVE);
    }));
    EXPECT_EQ(1, view->Current()->maximised);
    SetWindowLongPtrW(host, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
}

// The menu as "WORD:state" for the top level, "  WORD" inside the sub-menu.
std::vector<std::string> MenuText(const TakeoffView3D& view)
{
    DynPtrArray<TakeoffMenuEntry> entries(true);
    view.BuildContextMenu(entries);
    std::vector<std::string> out;
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const TakeoffMenuEntry* e = entries.Items()[i];
        // Builds the line from the entry's level and word. Entries without a word are named by
        // their text number in brackets, such as "[2953]" for the exports.
        std::string line = e->level ? "  " : "";
        // Separators are dealt with first, because the state is then used as an index into "ngc":
        // 0 for normal, 1 for greyed, 2 for checked. A separator's state is not one of these.
        if (e->state == TakeoffMenuEntry::Separator)
            line += "-";
        else
            line += (e->word.IsEmpty() ? std::string("[") + std::to_string(e->textId) + "]"
                                       : VokTestNarrow(e->word.CStr())) +
                    ":" + "ngc"[e->state];
        out.push_back(line);
    }
    return out;
}

TEST_F(TakeoffViewFixture, ContextMenuFollowsTheViewportsState)
{
    ASSERT_TRUE(Make(1));
    view->SetItem(Item(), nullptr, 0);
    // The tail shared by the expected menus. The helper below takes the head by value and appends
    // the tail to its own copy, so each case lists just the entries that depend on the viewport.
    const std::vector<std::string> exports = {"-", "[2953]:n", "  EXPORTDXF:n", "  EXPORTBMP:n",
                                              "  EXPORTPNG:n", "  EXPORTXGL:n"};
    auto with = [&](std::vector<std::string> head) {
        head.insert(head.end(), exports.begin(), exports.end());
        return head;
    };
    // One free viewport, rotating, indicators on.
    ASSERT_TRUE(Run(u"VIEW7"));
    ASSERT_TRUE(Run(u"AUTOROTATE"));
    EXPECT_EQ(with({"AUTOROTATE:c", "ANNOTATE:n", "CONNIND:c"}), MenuText(*view));
    // A fixed view cannot rotate.
    ASSERT_TRUE(Run(u"VIEW3"));
    ASSERT_TRUE(Run(u"ANNOTATE"));
    EXPECT_EQ(with({"AUTOROTATE:g", "ANNOTATE:c", "CONNIND:c"}), MenuText(*view));
    // Several viewports: restore and maximise, each greyed as it does nothing.
    ASSERT_TRUE(Run(u"VIEWPORTS 2"));
    EXPECT_EQ(with({"RESTORE:g", "MAXIMISE:n", "-", "-", "AUTOROTATE:g", "ANNOTATE:c", "CONNIND:c"}),
              MenuText(*view));
    // Maximising swaps the two entries: restore becomes usable and maximise greyed, the reverse of
    // the line before.
    ASSERT_TRUE(Run(u"MAXIMISE"));
    EXPECT_EQ("RESTORE:n", MenuText(*view)[0]);
    EXPECT_EQ("MAXIMISE:g", MenuText(*view)[1]);
    // In edit mode the viewport entries go.
    view->SetMaximised(1);
    ASSERT_TRUE(PumpUntil([&] { return view->IsMaximised() == 1; }));
    EXPECT_EQ("AUTOROTATE:g", MenuText(*view)[0]);
    // The view's right-button menu holds the same entries, the exports as
    // a sub-menu.
    ContextMenuEntryList menu;
    view->FillContextMenu(menu);
    // The flat list with levels is turned into nested entries here, so the exports appear as the
    // last entry with four children rather than as rows of their own.
    ASSERT_GE(menu.Count(), 2);
    const ContextMenuEntry* exportsMenu = menu.Items()[menu.Count() - 1];
    ASSERT_TRUE(exportsMenu->IsSubMenu());
    ASSERT_EQ(4, exportsMenu->children.Count());
    EXPECT_EQ("EXPORTDXF", VokTestNarrow(exportsMenu->children.Items()[0]->word.CStr()));
    EXPECT_EQ("AUTOROTATE", VokTestNarrow(menu.Items()[0]->word.CStr()));
    EXPECT_TRUE(menu.Items()[0]->state & ContextMenuEntry::StateGreyed);
}

TEST_F(TakeoffViewFixture, AutoRotationTurnsTheShownModelWhileTheTimerRuns)
{
    ASSERT_TRUE(Make(1));
    view->SetItem(Item(), nullptr, 0);
    ASSERT_TRUE(Run(u"VIEW7"));
    ASSERT_TRUE(Run(u"AUTOROTATE"));
    // Fetches the scene viewport's extra matrix anew on each call, since it depends on which
    // viewport is active then. It is the matrix that turns the drawn model, as opposed to the
    // rotation held by the take-off viewport.
    auto extra = [&]() -> Matrix3D& {
        return view->View()->viewports.Items()[view->View()->activeViewport]->extra;
    };
    const DWORD start = GetTickCount();
    // The wait is the purpose, not its result: messages have to be pumped for 300 ms so that the
    // rotation timer can tick.
    PumpUntil([&] { return GetTickCount() - start > 300; });
    EXPECT_FALSE(view->Current()->rotation.IsIdentity(1e-6));
    EXPECT_TRUE(extra().IsNear(view->Current()->rotation, 1e-12));
    // A fixed view: the turn is undone and no more comes.
    ASSERT_TRUE(Run(u"VIEW3"));
    EXPECT_TRUE(extra().IsIdentity(1e-12));
    const DWORD later = GetTickCount();
    // Pumps for another 100 ms to show that the timer, if it still ticks, no longer turns a fixed
    // view.
    PumpUntil([&] { return GetTickCount() - later > 100; });
    EXPECT_TRUE(extra().IsIdentity(1e-12));
}

// ---- the dialog -------------------------------------------------------------------------------

class ProbeTakeOffDialog : public TakeOffDialog
{
public:
    using TakeOffDialog::TakeOffDialog;
    // Takes the place of the real development dialog when set, and receives the item that was
    // developed for it. Left empty, the real dialog runs, which would be modal and need steps of
    // its own.
    std::function<void(ItemStruct*)> whileDeveloping;
    int32_t developDialogs = 0;
    // The library path the user picks; empty cancels.
    VokText libraryPath;
    bool replacePicture = false;
    int32_t pictureQuestions = 0;

protected:
    void RunDevelopDialog(ItemStruct* developed) override
    {
        // Counted before the choice, so both ways of handling the request are included.
        ++developDialogs;
        if (whileDeveloping)
            whileDeveloping(developed);
        else
            TakeOffDialog::RunDevelopDialog(developed);
    }
    bool ChooseLibraryPath(VokText& path) override
    {
        // An empty path means the user cancelled, and false tells the dialog to stop saving.
        path = libraryPath;
        return !path.IsEmpty();
    }
    bool ConfirmReplacePicture(const VokText&) override
    {
        // The answer comes from replacePicture, and the counter shows whether the question was
        // asked at all.
        ++pictureQuestions;
        return replacePicture;
    }
};

// Runs the action once from a thread timer, inside whatever modal loop runs
// then: for a dialog opened while the steps of another are running.
std::function<void()> g_soon;
void CALLBACK RunSoonTick(HWND, UINT, UINT_PTR id, DWORD)
{
    // A thread timer repeats until it is killed. That is done before the action runs, because the
    // action may keep a message loop going in which the same timer would fire again.
    KillTimer(nullptr, id);
    std::function<void()> action;
    // The action is moved out of the global before it runs, so it may itself call RunSoon without
    // its new action being overwritten or cleared afterwards.
    action.swap(g_soon);
    if (action)
        action();
}
void RunSoon(std::function<void()> action)
{
    // There is one slot: a second call before the first has fired replaces the waiting action. The
    // timer has no window, so the system chooses its number and hands it to the callback, which
    // uses it to stop the timer.
    g_soon = std::move(action);
    SetTimer(nullptr, 0, 30, &RunSoonTick);
}

// The dialogs keep their layout in a per-user folder of the test's own.
class TakeOffDialogFixture : public TakeOffFixture
{
protected:
    void SetUp() override
    {
        TakeOffFixture::SetUp();
        // Set after the base fixture and cleared before it goes, so that a dialog made by a test
        // reads and writes its layout in this folder and starts from defaults unless the test puts
        // a file there.
        SetDatabaseUserFolder(userFolder.Folder().c_str());
    }
    void TearDown() override
    {
        SetDatabaseUserFolder(nullptr);
        TakeOffFixture::TearDown();
    }
    VokText SettingsFile() { return VokText(userFolder.Path(u"CADTAKEOFF.VOK").c_str()); }

    VokTestFolder userFolder{"takeoffuser"};
};

TEST_F(TakeOffDialogFixture, ApplyChangesTheDimsAndTheViewAndOkHandsTheItemBack)
{
    ASSERT_TRUE(bend->IsMade());
    ASSERT_TRUE(glLoaded);
    // The dialog edits a copy in this mode, so there are two patterns to watch: the caller's
    // through BendPattern and the copy's through EditedItem. The text given is the item's file
    // name, while the caption comes from the description.
    ProbeTakeOffDialog dialog(nullptr, Item(), TakeOffDialog::ModeJobItem, VokText(u"bend.ITM"), 1, 0);
    int32_t dim = -1;
    double before = 0, typed = 0;
    int32_t buildsBefore = 0, buildsAfterSameApply = 0, buildsAfterChange = 0;
    double diagonalBefore = 0, diagonalAfter = 0;
    // The steps run from inside the modal loop of Run below, each after the messages of the one
    // before. What has to be compared afterwards goes into the locals, because the windows are
    // gone by then.
    ModalSteps steps({[&] {
                          ASSERT_GT(dialog.DimRows().Count(), 0);
                          dim = dialog.DimAt(0);
                          before = BendPattern()->GetDimValue(dim);
                          oglDrawable* d = dialog.View()->View()->FindDrawableForObject(
                              dialog.EditedItem(), 0, -1);
                          ASSERT_NE(nullptr, d);
                          diagonalBefore = BoxSpan(d->GetBoundsRef());
                          buildsBefore = dialog.ViewBuilds();
                          // Apply with nothing changed rebuilds nothing.
                          ModalSteps::Click(dialog.Handle(), TakeOffDialog::IdApply);
                          buildsAfterSameApply = dialog.ViewBuilds();
                          // One and a half times the old value is large enough to show in the
                          // model's size as well. The text typed has to give the same number back,
                          // as the value is later compared exactly.
                          typed = before * 1.5;
                          VokText text;
                          text.SetReal(typed, 0, 3);
                          TypeInto(dialog.DimEdit(0), text.CStr());
                          ModalSteps::Click(dialog.Handle(), TakeOffDialog::IdApply);
                      },
                      [&] {
                          buildsAfterChange = dialog.ViewBuilds();
                          oglDrawable* d = dialog.View()->View()->FindDrawableForObject(
                              dialog.EditedItem(), 0, -1);
                          ASSERT_NE(nullptr, d);
                          diagonalAfter = BoxSpan(d->GetBoundsRef());
                          // The caller's item is untouched until OK.
                          EXPECT_DOUBLE_EQ(before, BendPattern()->GetDimValue(dim));
                          EXPECT_DOUBLE_EQ(typed, dialog.EditedItem()->pattern->GetDimValue(dim));
                          EXPECT_TRUE(WriteDialogPicture(dialog.Handle(), dialog.View(),
                                                         "takeoff-dialog.png"));
                          EXPECT_EQ(u"Radius bend 100% as drawn", WindowCaption(dialog.Handle()));
                          ModalSteps::Click(dialog.Handle(), TakeOffDialog::IdOk);
                      }});
    steps.WaitFor([&] { return IsWindowVisible(dialog.Handle()) != FALSE; });
    dialog.Run(true);
    EXPECT_FALSE(steps.Rescued());
    EXPECT_TRUE(dialog.IsAcceptedItem());
    EXPECT_EQ(buildsBefore, buildsAfterSameApply);
    // One changed dim causes exactly one new model, however many characters were typed, since
    // typing alone does not build.
    EXPECT_EQ(buildsBefore + 1, buildsAfterChange);
    EXPECT_GT(diagonalAfter, diagonalBefore * 1.02);
    ASSERT_GE(dim, 0);
    // Asks for the pattern again through the item: OK has handed over a new one, so a pointer
    // taken before Run would no longer belong to the item.
    EXPECT_DOUBLE_EQ(typed, BendPattern()->GetDimValue(dim));
    // The pattern that came from the working copy must point back to the caller's item, not to the
    // copy that goes with the dialog.
    EXPECT_EQ(Item(), BendPattern()->GetItem());
    // OK on a job item develops it.
    EXPECT_GT(Item()->storedParts.Count(), 0);
}

TEST_F(TakeOffDialogFixture, CancelLeavesTheItemByteForByte)
{
    ASSERT_TRUE(bend->IsMade());
    // Taken before the dialog is made, so that anything its constructor might do to the item is
    // covered too.
    const std::string bytes = ItemBytes(*Item());
    ProbeTakeOffDialog dialog(nullptr, Item(), TakeOffDialog::ModeJobItem, VokText(u""), 1, 0);
    ModalSteps steps({[&] {
                          ASSERT_GT(dialog.DimRows().Count(), 0);
                          const double v = dialog.EditedItem()->pattern->GetDimValue(dialog.DimAt(0));
                          VokText text;
                          text.SetReal(v * 1.5, 0, 3);
                          TypeInto(dialog.DimEdit(0), text.CStr());
                          ModalSteps::Click(dialog.Handle(), TakeOffDialog::IdApply);
                          ModalSteps::Click(dialog.Handle(), TakeOffDialog::IdDevelopments);
                      },
                      [&] { ModalSteps::Click(dialog.Handle(), TakeOffDialog::IdCancel); }});
    // An empty function body, but a set function: it stands in for the real development dialog,
    // which would otherwise open inside the step and wait. Being set before Run is early enough.
    dialog.whileDeveloping = [](ItemStruct*) {};
    steps.WaitFor([&] { return IsWindowVisible(dialog.Handle()) != FALSE; });
    dialog.Run(true);
    EXPECT_FALSE(steps.Rescued());
    EXPECT_FALSE(dialog.IsAcceptedItem());
    EXPECT_EQ(1, dialog.developDialogs);
    // Compared as a plain truth value, so a failure does not print the raw bytes of two stored
    // items.
    EXPECT_TRUE(bytes == ItemBytes(*Item()));
}

TEST_F(TakeOffDialogFixture, ATextThatIsNoNumberKeepsTheUserOnTheDims)
{
    ASSERT_TRUE(bend->IsMade());
    ProbeTakeOffDialog dialog(nullptr, Item(), TakeOffDialog::ModeJobItem, VokText(u""), 1, 0);
    bool applied = true;
    int32_t builds = -1;
    double kept = 0;
    ModalSteps steps({[&] {
                          // The second row is used, so there must be at least two. The wrong text
                          // stands away from the first field, which shows that all rows are
                          // checked and not just the one at the top.
                          ASSERT_GT(dialog.DimRows().Count(), 1);
                          kept = dialog.EditedItem()->pattern->GetDimValue(dialog.DimAt(1));
                          builds = dialog.ViewBuilds();
                          TypeInto(dialog.DimEdit(1), u"12x");
                          // Called directly for its result: false means the text was not taken
                          // over. The click on OK afterwards goes through the same check and has
                          // to leave the dialog open.
                          applied = dialog.Apply();
                          // OK refuses as well.
                          ModalSteps::Click(dialog.Handle(), TakeOffDialog::IdOk);
                      },
                      [&] {
                          EXPECT_TRUE(IsWindowVisible(dialog.Handle()));
                          // The wrong text stays in the field for the user to correct; it is not
                          // replaced by the old value.
                          EXPECT_EQ(u"12x", EditText(dialog.DimEdit(1)));
                          ModalSteps::Click(dialog.Handle(), TakeOffDialog::IdCancel);
                      }});
    steps.WaitFor([&] { return IsWindowVisible(dialog.Handle()) != FALSE; });
    dialog.Run(true);
    EXPECT_FALSE(steps.Rescued());
    EXPECT_FALSE(applied);
    EXPECT_FALSE(dialog.IsAcceptedItem());
    EXPECT_EQ(builds, dialog.ViewBuilds());
    EXPECT_DOUBLE_EQ(kept, BendPattern()->GetDimValue(dialog.DimAt(1)));
}

TEST_F(TakeOffDialogFixture, InPlaceEditingKeepsThePatternCacheOffUntilTheDialogGoes)
{
    ASSERT_TRUE(bend->IsMade());
    PatternCache* cache = PatternCache::Instance();
    // The cache is a single object shared by the process, so its setting is remembered and put
    // back after the test whatever it was.
    const int32_t was = cache->enabled;
    cache->enabled = 1;
    {
        // In this mode the dialog works on the given item itself, not on a copy. The cache is off
        // from the constructor to the destructor, and the inner block is there to make the
        // destructor run before the last check.
        ProbeTakeOffDialog dialog(nullptr, Item(), TakeOffDialog::ModeNewFromPattern, VokText(u""), 0, 0);
        EXPECT_EQ(0, cache->enabled);
        EXPECT_EQ(Item(), dialog.EditedItem());
    }
    EXPECT_EQ(1, cache->enabled);
    cache->enabled = was;
}

TEST_F(TakeOffDialogFixture, ReadOnlyDialogAcceptsOkWithoutApplyingAnything)
{
    ASSERT_TRUE(bend->IsMade());
    const std::string bytes = ItemBytes(*Item());
    // The last argument makes the dialog read-only. OK then ends it as accepted but leaves out
    // both the applying and the developing, which is why the stored parts stay at none.
    ProbeTakeOffDialog dialog(nullptr, Item(), TakeOffDialog::ModeJobItem, VokText(u""), 1, 1);
    bool okEnabled = true;
    ModalSteps steps({[&] {
                          // Read inside the step, while the button still exists.
                          okEnabled = IsWindowEnabled(GetDlgItem(dialog.Handle(), TakeOffDialog::IdOk)) != 0;
                          ASSERT_GT(dialog.DimRows().Count(), 0);
                          TypeInto(dialog.DimEdit(0), u"123");
                          // The End key reaches OK even while the button is greyed.
                          dialog.OnOk();
                      }});
    steps.WaitFor([&] { return IsWindowVisible(dialog.Handle()) != FALSE; });
    dialog.Run(true);
    EXPECT_FALSE(steps.Rescued());
    EXPECT_FALSE(okEnabled);
    EXPECT_TRUE(dialog.IsAcceptedItem());
    EXPECT_EQ(0, Item()->storedParts.Count());
    EXPECT_TRUE(bytes == ItemBytes(*Item()));
}

TEST_F(TakeOffDialogFixture, LeavingAPageStoresItAndAFaultyPageKeepsTheUserThere)
{
    ASSERT_TRUE(bend->IsMade());
    ProbeTakeOffDialog dialog(nullptr, Item(), TakeOffDialog::ModeJobItem, VokText(u""), 1, 0);
    int32_t pageAfterFault = 0, pageAfterFix = 0, pageBack = 0;
    bool faultyLeft = true;
    double typed = 0;
    int32_t option = -1;
    double optionBefore = 0, optionTyped = 0;
    ModalSteps steps({[&] {
                          ASSERT_GT(dialog.DimRows().Count(), 0);
                          Pattern* p = dialog.EditedItem()->pattern;
                          TypeInto(dialog.DimEdit(0), u"x");
                          // A click on the options tab, as the tab control reports it.
                          HWND tabs = GetDlgItem(dialog.Handle(), TakeOffDialog::IdTabs);
                          // Setting the selection by message does not make a tab control notify
                          // its parent, so the notification is sent by hand right after. Together
                          // the two act like a click.
                          SendMessageW(tabs, TCM_SETCURSEL, 1, 0);
                          NMHDR note = {tabs, UINT_PTR(TakeOffDialog::IdTabs), UINT(TCN_SELCHANGE)};
                          SendMessageW(dialog.Handle(), WM_NOTIFY, TakeOffDialog::IdTabs,
                                       reinterpret_cast<LPARAM>(&note));
                          // The notification was sent and not posted, so the dialog has already
                          // refused the change: the page is still the dims page, and the tab
                          // control has to be back on its first tab as well.
                          pageAfterFault = dialog.CurrentPage();
                          faultyLeft = SendMessageW(tabs, TCM_GETCURSEL, 0, 0) != 0;
                          typed = p->GetDimValue(dialog.DimAt(0)) + 50;
                          VokText text;
                          text.SetReal(typed, 0, 3);
                          TypeInto(dialog.DimEdit(0), text.CStr());
                          // With a number in the field the same change succeeds, and leaving the
                          // page stores the dim in the working pattern without Apply.
                          EXPECT_TRUE(dialog.SelectPage(TakeOffDialog::PageOptions));
                          pageAfterFix = dialog.CurrentPage();
                          // The option is typed on its page and stored by going back to the dims,
                          // so OK finds nothing left on the visible page to save for it. If the
                          // fitting had no option row, the index would stay at -1 and the later
                          // assertion would report it.
                          if (dialog.OptionRows().Count() > 0) {
                              option = dialog.OptionAt(0);
                              optionBefore = p->GetOptionValue(option);
                              EXPECT_TRUE(IsWindowVisible(dialog.RowEdit(TakeOffDialog::PageOptions, 0)));
                              EXPECT_FALSE(IsWindowVisible(dialog.DimEdit(0)));
                              optionTyped = optionBefore + 1;
                              text.SetReal(optionTyped, 0, 3);
                              TypeInto(dialog.RowEdit(TakeOffDialog::PageOptions, 0), text.CStr());
                          }
                          EXPECT_TRUE(dialog.SelectPage(TakeOffDialog::PageDims));
                          pageBack = dialog.CurrentPage();
                          ModalSteps::Click(dialog.Handle(), TakeOffDialog::IdOk);
                      }});
    steps.WaitFor([&] { return IsWindowVisible(dialog.Handle()) != FALSE; });
    dialog.Run(true);
    EXPECT_FALSE(steps.Rescued());
    EXPECT_EQ(TakeOffDialog::PageDims, pageAfterFault);
    EXPECT_FALSE(faultyLeft);
    EXPECT_EQ(TakeOffDialog::PageOptions, pageAfterFix);
    EXPECT_EQ(TakeOffDialog::PageDims, pageBack);
    EXPECT_TRUE(dialog.IsAcceptedItem());
    EXPECT_DOUBLE_EQ(typed, BendPattern()->GetDimValue(dialog.DimAt(0)));
    ASSERT_GE(option, 0);
    // Both values reached the caller's pattern, although each was entered on a page that was left
    // before OK or reopened in between.
    EXPECT_DOUBLE_EQ(optionTyped, BendPattern()->GetOptionValue(option));
}

TEST_F(TakeOffDialogFixture, KeysApplyAndEscapeWaitsWhileTheViewIsEdited)
{
    ASSERT_TRUE(bend->IsMade());
    ProbeTakeOffDialog dialog(nullptr, Item(), TakeOffDialog::ModeJobItem, VokText(u""), 1, 0);
    double typed = 0, applied = 0;
    bool openWhileEditing = false, tabsHidden = false;
    // A key pressed and let go, as the dialog receives it.
    auto key = [&](WPARAM k) {
        SendMessageW(dialog.Handle(), WM_KEYDOWN, k, 1);
        // The upper two bits of the last argument mark a key that was down and is now let go, the
        // lower part is a repeat count of 1. Both messages are sent, so the effect of the key can
        // be read directly after the call.
        SendMessageW(dialog.Handle(), WM_KEYUP, k, LPARAM(0xC0000001));
    };
    ModalSteps steps({[&] {
                          ASSERT_GT(dialog.DimRows().Count(), 0);
                          typed = dialog.EditedItem()->pattern->GetDimValue(dialog.DimAt(0)) + 20;
                          VokText text;
                          text.SetReal(typed, 0, 3);
                          TypeInto(dialog.DimEdit(0), text.CStr());
                          key(VK_F7);
                          // F7 works as Apply: the value is in the working pattern although no
                          // button was clicked.
                          applied = dialog.EditedItem()->pattern->GetDimValue(dialog.DimAt(0));
                          dialog.View()->SetMaximised(1);
                          tabsHidden = !IsWindowVisible(GetDlgItem(dialog.Handle(), TakeOffDialog::IdTabs));
                          // While the view is maximised for editing, Escape belongs to the view
                          // and must not close the dialog. The next step sees the dialog still
                          // open, ends the editing and presses the key again, which then cancels.
                          key(VK_ESCAPE);
                      },
                      [&] {
                          openWhileEditing = IsWindowVisible(dialog.Handle()) != 0;
                          dialog.View()->SetMaximised(0);
                          key(VK_ESCAPE);
                      }});
    steps.WaitFor([&] { return IsWindowVisible(dialog.Handle()) != FALSE; });
    dialog.Run(true);
    EXPECT_FALSE(steps.Rescued());
    EXPECT_DOUBLE_EQ(typed, applied);
    EXPECT_TRUE(tabsHidden);
    EXPECT_TRUE(openWhileEditing);
    EXPECT_FALSE(dialog.IsAcceptedItem());
}

// A straight whose first own action adds a dim's worth of length, and
// whose second is offered but greyed.
class ActionProbe : public ProbeStraight
{
public:
    // Keeps the base straight and changes only what the two action buttons ask the pattern for:
    // caption, enabled state, consent and the action itself.
    ActionProbe() : ProbeStraight(5) {}
    bool GetCaption(VokText& caption) override
    {
        caption = u"Longer";
        return true;
    }
    bool GetSecondCaption(VokText& caption) override
    {
        caption = u"Other";
        return true;
    }
    bool IsSecondActionEnabled() override { return false; }
    // Asked before the first action runs; false stops it. The test switches the answer between two
    // clicks.
    bool ConfirmFirstAction(TakeOffDialog*) override { return agree; }
    void EditOptions(Window*) override
    {
        ++edits;
        // Adds 300 to dim 2 on every run. One run ends at 1500 in the test, so the straight starts
        // at 1200, and a second run would show as 1800.
        SetInputDimValue(2, GetDimValue(2) + 300);
    }
    bool agree = true;
    int32_t edits = 0;
};

TEST_F(TakeOffDialogFixture, PatternActionsRunWhenThePatternAgreesAndThePagesFollow)
{
    RegisterProbe();
    ItemStruct item;
    ActionProbe* probe = new ActionProbe();
    // The two are linked both ways: the item holds the pattern and the pattern knows its item.
    item.pattern = probe;
    probe->SetItem(&item);
    // The dialog edits the given item in place here, so the probe itself is the pattern being
    // worked on and can be asked for its dims and counter after Run.
    ProbeTakeOffDialog dialog(nullptr, &item, TakeOffDialog::ModeNewFromPattern, VokText(u""), 0, 0);
    std::vector<std::string> shown;
    bool secondEnabled = true, firstShown = false;
    ModalSteps steps({[&] {
                          HWND dlg = dialog.Handle();
                          firstShown = IsWindowVisible(GetDlgItem(dlg, TakeOffDialog::IdPatternButton1)) != 0;
                          secondEnabled = IsWindowEnabled(GetDlgItem(dlg, TakeOffDialog::IdPatternButton2)) != 0;
                          // The typed width is stored before the action runs.
                          TypeInto(dialog.DimEdit(0), u"640");
                          ModalSteps::Click(dlg, TakeOffDialog::IdPatternButton1);
                          // Reads all dim fields after the action. The 640 was typed and not
                          // applied, so its survival shows that it was stored first, and the 1500
                          // shows that the fields were filled again from the pattern.
                          for (int32_t row = 0; row < dialog.DimRows().Count(); ++row)
                              shown.push_back(VokTestNarrow(EditText(dialog.DimEdit(row)).CStr()));
                          // From here the pattern declines, so the second click must not raise the
                          // edit counter beyond 1.
                          probe->agree = false;
                          ModalSteps::Click(dlg, TakeOffDialog::IdPatternButton1);
                          ModalSteps::Click(dlg, TakeOffDialog::IdCancel);
                      }});
    steps.WaitFor([&] { return IsWindowVisible(dialog.Handle()) != FALSE; });
    dialog.Run(true);
    EXPECT_FALSE(steps.Rescued());
    EXPECT_TRUE(firstShown);
    EXPECT_FALSE(secondEnabled);
    EXPECT_EQ(1, probe->edits);
    EXPECT_DOUBLE_EQ(640, probe->GetDimValue(0));
    EXPECT_DOUBLE_EQ(1500, probe->GetDimValue(2));
    EXPECT_EQ((std::vector<std::string>{"640", "300", "1500"}), shown);
}

// How the wait ended. It is set to -1 beforehand, so a wait that never returned can be told from
// one that was cancelled and returned 0.
int32_t g_waitEnd = -1;
int32_t WaitForInput(void* target, int32_t)
{
    // Runs as the handler of a command word and starts the view's own message loop inside it, so
    // it does not return until that loop ends. The target is the view that was given when the word
    // was added.
    g_waitEnd = static_cast<TakeoffView3D*>(target)->RunCommandLoop();
    return 1;
}

TEST_F(TakeOffDialogFixture, CancelWhileTheViewWaitsForInputEndsTheWaitFirst)
{
    ASSERT_TRUE(bend->IsMade());
    ProbeTakeOffDialog dialog(nullptr, Item(), TakeOffDialog::ModeJobItem, VokText(u""), 1, 0);
    g_waitEnd = -1;
    bool waiting = false;
    ModalSteps steps({[&] {
                          dialog.View()->AddCommandWord(u"WAITING", nullptr, nullptr, dialog.View(),
                                                        &WaitForInput, 0);
                          // The word is deferred, so this step ends before the wait begins. The
                          // next step is run from the messages of the view's inner loop, with the
                          // dialog's loop still below it.
                          dialog.View()->ExecuteCommand(VokText(u"WAITING"));
                      },
                      [&] {
                          waiting = dialog.View()->IsWaitingForInput();
                          ModalSteps::Click(dialog.Handle(), TakeOffDialog::IdCancel);
                      }});
    steps.WaitFor([&] { return IsWindowVisible(dialog.Handle()) != FALSE; });
    dialog.Run(true);
    EXPECT_FALSE(steps.Rescued());
    EXPECT_TRUE(waiting);
    // The wait ended as cancelled before the dialog went.
    EXPECT_EQ(0, g_waitEnd);
    EXPECT_FALSE(dialog.IsAcceptedItem());
}

// ---- the development view ----------------------------------------------------------------------

TEST_F(TakeOffDialogFixture, DevelopmentsStepRoundTheItemsPartsAndFollowItsDims)
{
    ASSERT_TRUE(bend->IsMade());
    ProbeTakeOffDialog dialog(nullptr, Item(), TakeOffDialog::ModeJobItem, VokText(u""), 1, 0);
    // Each run of the browser adds three texts here and one sum to widths. It runs twice, once
    // before and once after the dim is changed, which is why 6 and 2 are expected at the end.
    std::vector<std::string> counters;
    std::vector<double> widths;
    int32_t count = 0;
    bool pictured = false;
    UINT firstTicked = 9, secondTicked = 9;
    auto browse = [&](ItemStruct* developed) {
        // Developed on a copy: the dialog's item keeps having no parts.
        EXPECT_NE(dialog.EditedItem(), developed);
        // The parts belong to the copy alone. The working item keeps none, so opening the
        // developments does not count as a change to it.
        EXPECT_EQ(nullptr, dialog.EditedItem()->pattern->parts);
        EXPECT_EQ(0, dialog.EditedItem()->storedParts.Count());
        // None is made of the second part.
        if (developed->storedParts.Count() > 1)
            developed->storedParts.Items()[1]->SetQuantity(0);
        ViewDevelopDialog parts(&dialog, developed);
        // The step that clicked the button is still running when this dialog opens, so a timer is
        // used to act inside the new dialog's loop. It has to be set before Run, which does not
        // return until the dialog is closed.
        RunSoon([&] {
                              count = parts.GetCount();
                              counters.push_back(VokTestNarrow(parts.CounterText().CStr()));
                              Box2D box;
                              EXPECT_NE(nullptr, parts.ShownPart());
                              // The sizes of every part, as the steps show them.
                              double sizes = 0;
                              // Steps once for each part, which goes full circle and ends on the
                              // first again. The sum is of widths and heights over all parts, so
                              // it does not matter which part a changed dim affects.
                              for (int32_t i = 0; i < count; ++i) {
                                  if (parts.ShownPart())
                                      sizes += parts.ShownPart()->GetBounds(box, 0).Width() +
                                               parts.ShownPart()->GetBounds(box, 0).Height();
                                  parts.Step(1);
                              }
                              widths.push_back(sizes);
                              // Pictures are taken only until one attempt succeeds, and not again
                              // on the second run. The buffer comes from Capture and is freed
                              // here, also when the capture failed and it is still null.
                              if (!pictured) {
                                  uint8_t* rgb = nullptr;
                                  int32_t w = 0, h = 0;
                                  pictured = parts.View()->Capture(&rgb, w, h) &&
                                             WritePicture(rgb, w, h, "takeoff-development.png") &&
                                             WriteDialogPicture(parts.Handle(), nullptr,
                                                                "takeoff-development-dialog.png");
                                  delete[] rgb;
                              }
                              ModalSteps::Click(parts.Handle(), ViewDevelopDialog::IdPrevious);
                              counters.push_back(VokTestNarrow(parts.CounterText().CStr()));
                              ModalSteps::Click(parts.Handle(), ViewDevelopDialog::IdNext);
                              // The box is read on the first part and then on the second, whose
                              // quantity was set to 0 above. It has to follow the part shown and
                              // not keep the last state.
                              firstTicked = IsDlgButtonChecked(parts.Handle(), ViewDevelopDialog::IdNoQuantity);
                              ModalSteps::Click(parts.Handle(), ViewDevelopDialog::IdNext);
                              counters.push_back(VokTestNarrow(parts.CounterText().CStr()));
                              secondTicked = IsDlgButtonChecked(parts.Handle(), ViewDevelopDialog::IdNoQuantity);
                              ModalSteps::Click(parts.Handle(), IDOK);
                          });
        parts.Run(true);
    };
    dialog.whileDeveloping = browse;
    ModalSteps steps({[&] { ModalSteps::Click(dialog.Handle(), TakeOffDialog::IdDevelopments); },
                      [&] {
                          // Twice as large a first dim: the parts grow.
                          const double v = dialog.EditedItem()->pattern->GetDimValue(dialog.DimAt(0));
                          VokText text;
                          text.SetReal(v * 2, 0, 3);
                          TypeInto(dialog.DimEdit(0), text.CStr());
                          ModalSteps::Click(dialog.Handle(), TakeOffDialog::IdDevelopments);
                      },
                      [&] { ModalSteps::Click(dialog.Handle(), TakeOffDialog::IdCancel); }});
    steps.WaitFor([&] { return IsWindowVisible(dialog.Handle()) != FALSE; });
    dialog.Run(true);
    EXPECT_FALSE(steps.Rescued());
    EXPECT_TRUE(pictured);
    // More than one part is needed, otherwise going round and the box on the second part would
    // prove nothing.
    ASSERT_GT(count, 1);
    ASSERT_EQ(6u, counters.size());
    const std::string n = std::to_string(count);
    // With three parts, for example, the texts are " 1 / 3", " 3 / 3" and " 2 / 3"; the leading
    // blank belongs to the text.
    EXPECT_EQ(" 1 / " + n, counters[0]);
    // Previous from the first shows the last; Next from the last the first.
    EXPECT_EQ(" " + n + " / " + n, counters[1]);
    EXPECT_EQ(" 2 / " + n, counters[2]);
    EXPECT_EQ(UINT(BST_UNCHECKED), firstTicked);
    EXPECT_EQ(UINT(BST_CHECKED), secondTicked);
    ASSERT_EQ(2u, widths.size());
    EXPECT_NE(widths[0], widths[1]);
}

TEST_F(TakeOffDialogFixture, AnItemWithoutPartsStepsOverNothing)
{
    ItemStruct empty;
    ViewDevelopDialog parts(nullptr, &empty);
    bool shown = true;
    // No other steps are running here, so they can be given to this dialog directly, without the
    // timer detour.
    ModalSteps inner({[&] {
        shown = parts.ShowPart();
        ModalSteps::Click(parts.Handle(), ViewDevelopDialog::IdNext);
        ModalSteps::Click(parts.Handle(), IDOK);
    }});
    parts.Run(true);
    EXPECT_FALSE(inner.Rescued());
    EXPECT_FALSE(shown);
    EXPECT_EQ(0, parts.GetCount());
    EXPECT_EQ(0, parts.GetIndex());
    // The shown number is the index plus 1 even when there is nothing to count, so index 0 of 0
    // parts reads as 1 of 0. Next must leave the index at 0.
    EXPECT_EQ(u" 1 / 0", parts.CounterText());
}

// ---- exports and saving ---------------------------------------------------------------------

std::string FileBytes(const std::u16string& path)
{
    HANDLE f = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_READ, FILE_SHARE_READ,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    // A file that cannot be opened gives this marker text, so callers can compare existence and
    // content in the same way, without a second return value.
    if (f == INVALID_HANDLE_VALUE)
        return "<missing>";
    std::string bytes(GetFileSize(f, nullptr), '\0');
    DWORD got = 0;
    ReadFile(f, bytes.data(), DWORD(bytes.size()), &got, nullptr);
    CloseHandle(f);
    return bytes;
}

// Width and height of a PNG file.
bool PngSize(const std::string& bytes, int32_t& w, int32_t& h)
{
    // The size is looked for only after the eight signature bytes match and there are 24 bytes to
    // read. Otherwise the two results are left as they were and false is returned.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0)
        return false;
    auto word = [&](size_t at) {
        // PNG numbers have the high byte first: 0, 0, 1, 64 is 1 * 256 + 64 = 320. Each char is
        // made unsigned before the shift, or a byte above 127 would spread its sign over the upper
        // bits.
        return int32_t(uint8_t(bytes[at]) << 24 | uint8_t(bytes[at + 1]) << 16 |
                       uint8_t(bytes[at + 2]) << 8 | uint8_t(bytes[at + 3]));
    };
    // Behind the signature come the length and the name of the first chunk, four bytes each, so
    // its width starts at 16 and its height at 20.
    w = word(16);
    h = word(20);
    return true;
}

TEST_F(TakeoffViewFixture, PicturesAreSquareAndTakeTheirFormatsExtension)
{
    ASSERT_TRUE(Make(1));
    VokTestFolder folder("takeoff-export");
    ASSERT_TRUE(folder.Made());
    view->SetItem(Item(), nullptr, 0);
    ASSERT_TRUE(Run(u"VIEW7"));
    int32_t w = 0, h = 0;
    // Typed as .jpg, written as .PNG, the smaller side of the view.
    ASSERT_TRUE(view->ExportImage(VokText(folder.Path(u"shot.jpg").c_str()), false, 0));
    ASSERT_TRUE(PngSize(FileBytes(folder.Path(u"shot.PNG")), w, h));
    // The view is 400 x 320, and the picture is square with the smaller side, so both numbers are
    // 320.
    EXPECT_EQ(kHeight, w);
    EXPECT_EQ(kHeight, h);
    EXPECT_EQ("<missing>", FileBytes(folder.Path(u"shot.jpg")));
    EXPECT_EQ(VokText(folder.Folder().c_str()), view->LastExportFolder());
    // The icon: 64 pixels, and the viewport's switches as they were.
    view->Current()->annotations = 1;
    ASSERT_TRUE(view->SaveIcon(VokText(folder.Path(u"icon.png").c_str())));
    ASSERT_TRUE(PngSize(FileBytes(folder.Path(u"icon.PNG")), w, h));
    EXPECT_EQ(64, w);
    EXPECT_EQ(64, h);
    // The switches were both on before the icon was saved and have to be on again afterwards,
    // whatever the icon itself is drawn with.
    EXPECT_EQ(1, view->Current()->annotations);
    EXPECT_EQ(1, view->Current()->indicators);
    // A Windows bitmap of a chosen size.
    ASSERT_TRUE(view->ExportImage(VokText(folder.Path(u"shot.bmp").c_str()), true, 96));
    const std::string bmp = FileBytes(folder.Path(u"shot.BMP"));
    ASSERT_GT(bmp.size(), 54u);
    EXPECT_EQ("BM", bmp.substr(0, 2));
    // In a bitmap file the 14 bytes of file header are followed by the header size, so the width
    // is at 18 and the height at 22.
    EXPECT_EQ(96, *reinterpret_cast<const int32_t*>(bmp.data() + 18));
    EXPECT_EQ(96, *reinterpret_cast<const int32_t*>(bmp.data() + 22));
    // A row of 96 pixels takes 288 bytes, already a multiple of four and so without padding. With
    // the 54 bytes of headers the file has 27702 bytes.
    EXPECT_EQ(size_t(54 + 96 * 288), bmp.size());
    // A folder that does not exist: refused, no temporary file left.
    EXPECT_FALSE(view->ExportImage(VokText(folder.Path(u"none\\x.png").c_str()), false, 0));
    // The three files are the PNG, the icon and the bitmap; the refused export must not have added
    // a fourth.
    EXPECT_EQ(3, folder.FileCount());
    // Without an item nothing is written.
    view->SetItem(nullptr, nullptr, 0);
    EXPECT_FALSE(view->ExportImage(VokText(folder.Path(u"none.png").c_str()), false, 0));
}

TEST_F(TakeoffViewFixture, ModelExportsBuildAModelOfTheirOwn)
{
    ASSERT_TRUE(Make(1));
    VokTestFolder folder("takeoff-model");
    ASSERT_TRUE(folder.Made());
    view->SetItem(Item(), nullptr, 0);
    // The model on screen is remembered by address. The exports have to leave this very object in
    // place, since the view's drawable was made from it.
    Pattern3D* shown = BendPattern()->model3D;
    ASSERT_NE(nullptr, shown);
    // The given extension is replaced by that of the format, .txt by .DXF, and a name without one
    // gets .XGL in the second export.
    ASSERT_TRUE(view->ExportModel(VokText(folder.Path(u"bend.txt").c_str()), true, false));
    const std::string dxf = FileBytes(folder.Path(u"bend.DXF"));
    // 3DFACE is the DXF entity for a flat face, so finding it means that surfaces were written and
    // not just a frame of the file.
    EXPECT_NE(std::string::npos, dxf.find("3DFACE"));
    ASSERT_TRUE(view->ExportModel(VokText(folder.Path(u"bend").c_str()), false, true));
    EXPECT_NE("<missing>", FileBytes(folder.Path(u"bend.XGL")));
    EXPECT_EQ(shown, BendPattern()->model3D);
}

TEST_F(TakeOffDialogFixture, ItemFileModesSaveTheGivenItem)
{
    ASSERT_TRUE(bend->IsMade());
    VokTestFolder folder("takeoff-save");
    ASSERT_TRUE(folder.Made());
    struct Case
    {
        // One way of saving: the dialog's mode, what the user does when asked, and what should be
        // on disk afterwards. The item file is the name the dialog is expected to write, with its
        // extension already put right.
        int32_t mode;
        const char16_t* chosen;   // the library path picked, empty cancels
        bool existingPicture;
        bool replace;
        bool accepted;
        const char16_t* itemFile;
        bool newPicture;
    };
    const Case cases[] = {
        {TakeOffDialog::ModeItemFile, u"", false, false, true, u"given.ITM", false},
        {TakeOffDialog::ModeNewFromPattern, u"new.itm", false, false, true, u"new.ITM", true},
        {TakeOffDialog::ModeNewLibraryItem, u"kept.x", true, false, true, u"kept.ITM", false},
        {TakeOffDialog::ModeNewLibraryItem, u"redone.x", true, true, true, u"redone.ITM", true},
        // The user cancels the choice: the dialog stays open, nothing is written.
        {TakeOffDialog::ModeNewFromPattern, u"", false, false, false, u"never.ITM", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(VokTestNarrow(c.itemFile));
        const std::u16string item = folder.Path(c.itemFile);
        // The picture lies beside the item under the same name: the four characters of ".ITM" are
        // cut off, so kept.ITM goes with kept.png.
        std::u16string picture = item.substr(0, item.size() - 4) + u".png";
        if (c.existingPicture) {
            HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(picture.c_str()), GENERIC_WRITE, 0,
                                   nullptr, CREATE_ALWAYS, 0, nullptr);
            DWORD n = 0;
            // Three known bytes stand for a picture from before. If they are still there
            // afterwards, the file was not replaced.
            WriteFile(h, "old", 3, &n, nullptr);
            CloseHandle(h);
        }
        const bool file = c.mode == TakeOffDialog::ModeItemFile;
        // Only the mode for an existing file is given the real path. The others get a plain name,
        // because their path is to come from the choice made on OK.
        ProbeTakeOffDialog dialog(nullptr, Item(), c.mode,
                                  VokText(file ? item.c_str() : u"x.itm"), 1, 0);
        dialog.libraryPath = *c.chosen ? VokText(folder.Path(c.chosen).c_str()) : VokText();
        dialog.replacePicture = c.replace;
        if (file) {
            EXPECT_EQ(1, dialog.IsFileLocked());
        }
        // OK is called in the first step. If the user cancelled the path, the dialog is still
        // there and the second step closes it; after a successful save the window is already gone,
        // so it is tested first.
        ModalSteps steps({[&] { dialog.OnOk(); },
                          [&] {
                              if (IsWindow(dialog.Handle()))
                                  ModalSteps::Click(dialog.Handle(), TakeOffDialog::IdCancel);
                          }});
        steps.WaitFor([&] { return IsWindowVisible(dialog.Handle()) != FALSE; });
        dialog.Run(true);
        EXPECT_FALSE(steps.Rescued());
        EXPECT_EQ(c.accepted, dialog.IsAcceptedItem());
        EXPECT_EQ(c.accepted, FileBytes(item) != "<missing>");
        // The question about replacing comes once if a picture exists and not at all otherwise,
        // the item-file mode included.
        EXPECT_EQ(c.existingPicture ? 1 : 0, dialog.pictureQuestions);
        const std::string pictureBytes = FileBytes(picture);
        if (c.newPicture) {
            int32_t w = 0, h = 0;
            EXPECT_TRUE(PngSize(pictureBytes, w, h));
            // The new picture is the same 64 pixel icon that SaveIcon makes.
            EXPECT_EQ(64, w);
        } else {
            EXPECT_EQ(c.existingPicture ? "old" : "<missing>", pictureBytes);
        }
        EXPECT_EQ(c.mode == TakeOffDialog::ModeNewLibraryItem ? 1 : 0, Item()->catalogue);
        // All cases share the bend, and the library mode marks it as a catalogue item, so the mark
        // is removed before the next case checks it.
        Item()->catalogue = 0;
    }
}

} // namespace

// ---- the pattern information page and the user's layout ----------------------------------------

namespace {

// A click on the tab of a page, as the tab control reports it.
void ClickTab(TakeOffDialog& dialog, int32_t page)
{
    // The order of the tabs is the user's, so the page number has to be looked up to get the tab's
    // position. Page 4 can stand on tab 2, for example.
    const DynArray<int32_t> pages = dialog.TabPages();
    int32_t index = -1;
    for (int32_t i = 0; i < pages.Count(); ++i)
        if (const_cast<DynArray<int32_t>&>(pages).At(i) == page)
            index = i;
    ASSERT_GE(index, 0);
    HWND tabs = GetDlgItem(dialog.Handle(), TakeOffDialog::IdTabs);
    // As the control does not report a selection set by message, the notification follows by hand.
    // Both are sent, so the page has changed, or been refused, on return.
    SendMessageW(tabs, TCM_SETCURSEL, WPARAM(index), 0);
    NMHDR note = {tabs, UINT_PTR(TakeOffDialog::IdTabs), UINT(TCN_SELCHANGE)};
    SendMessageW(dialog.Handle(), WM_NOTIFY, TakeOffDialog::IdTabs, reinterpret_cast<LPARAM>(&note));
}

// Moves the connector chosen for the end one entry on, with the keyboard.
void ChooseNextConnector(ItemConnectorBox* box, int32_t row)
{
    // The cell has to be one bound to the database with an editor in place; a locked or empty cell
    // would fail here and not later in some unclear way.
    DatabaseCell* cell = dynamic_cast<DatabaseCell*>(box->GetCell(box->ConnectorColumn(false), row));
    ASSERT_NE(nullptr, cell);
    ASSERT_NE(nullptr, cell->Editor());
    SetFocus(cell->Editor()->Handle());
    // Posted, so the choice is made only after the current step has ended. Callers read the result
    // in their next step.
    PostMessageW(cell->Editor()->Handle(), WM_KEYDOWN, VK_DOWN, 1);
}

} // namespace

TEST_F(TakeOffDialogFixture, ThePatternInformationPageChangesTheWorkingItemAndTheView)
{
    ASSERT_TRUE(glLoaded);
    // More connectors of each shape to choose from.
    for (const char16_t* name : {u"Bench Drive", u"Bench Flange"})
        database->Database().connectors.AddEntry(new RectangularConnector(name));
    // Rectangular and round ends choose from different connectors, so both kinds get additional
    // entries. Otherwise the down key might have no next entry to move to.
    for (const char16_t* name : {u"Bench Spigot", u"Bench Bead"})
        database->Database().connectors.AddEntry(new CircularConnector(name));
    BenchItem straight(40);
    ASSERT_TRUE(straight.IsMade());
    straight.GetItem()->RebuildEnds();
    straight.GetItem()->description = u"Round straight";
    ASSERT_TRUE(bend->IsMade());
    // One fitting with one way of leaving the dialog. The order counts: an accepted change is
    // undone by hand at the end of its case so that the Cancel case of the same fitting starts
    // from the same connector.
    struct Case
    {
        const char* what;
        BenchItem* fitting;
        bool ok;
        const char* picture;
    };
    const Case cases[] = {
        {"rectangular bend, OK", bend, true, "takeoff-pattern-info.png"},
        {"rectangular bend, Cancel", bend, false, nullptr},
        {"round straight, OK", &straight, true, "takeoff-pattern-info-straight.png"},
        {"round straight, Cancel", &straight, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ItemStruct* given = c.fitting->GetItem();
        ASSERT_GT(given->connectors.Count(), 0);
        const std::string bytes = ItemBytes(*given);
        // The connector of the first end is the reference for three checks: the copy must differ
        // from it, the given item must still have it while the dialog is open, and Cancel must
        // leave it.
        const int32_t connectorBefore = given->connectors.Items()[0]->connector;
        ProbeTakeOffDialog dialog(nullptr, given, TakeOffDialog::ModeAddToJob, VokText(u""), 1, 0);
        int32_t page = 0, rows = 0, buildsBefore = 0, buildsAfter = 0;
        // Chosen starts as the old connector, so the later check for a difference fails if the
        // second step was never reached. The -1 does the same for the given item.
        int32_t chosen = connectorBefore, locked = 0, givenMeanwhile = -1;
        bool paneShown = false, dimsHidden = false;
        ModalSteps steps({[&] {
                              ClickTab(dialog, TakeOffDialog::PagePatternInfo);
                              page = dialog.CurrentPage();
                              EnterPatternInfo* pane = dialog.PatternInfoPage();
                              ASSERT_NE(nullptr, pane);
                              paneShown = IsWindowVisible(pane->Handle()) != 0;
                              dimsHidden = !IsWindowVisible(dialog.DimEdit(0));
                              rows = pane->ConnectorPanel()->RowCount();
                              buildsBefore = dialog.ViewBuilds();
                              ChooseNextConnector(pane->ConnectorPanel(), 0);
                          },
                          [&] {
                              buildsAfter = dialog.ViewBuilds();
                              ConnDef* end = dialog.EditedItem()->connectors.Items()[0];
                              chosen = end->connector;
                              locked = end->locked;
                              givenMeanwhile = given->connectors.Items()[0]->connector;
                              if (c.picture)
                                  EXPECT_TRUE(WriteDialogPicture(dialog.Handle(), dialog.View(),
                                                                 c.picture));
                              ModalSteps::Click(dialog.Handle(), c.ok ? TakeOffDialog::IdOk
                                                                      : TakeOffDialog::IdCancel);
                          }});
        steps.WaitFor([&] { return IsWindowVisible(dialog.Handle()) != FALSE; });
        dialog.Run(true);
        EXPECT_FALSE(steps.Rescued());
        EXPECT_EQ(TakeOffDialog::PagePatternInfo, page);
        EXPECT_TRUE(paneShown);
        EXPECT_TRUE(dimsHidden);
        EXPECT_EQ(given->connectors.Count(), rows);
        // The working copy took the choice at once and the view was built anew.
        EXPECT_NE(connectorBefore, chosen);
        // A connector chosen by hand is locked along with the choice.
        EXPECT_EQ(1, locked);
        EXPECT_EQ(connectorBefore, givenMeanwhile);
        // One choice leads to one new model, without Apply.
        EXPECT_EQ(buildsBefore + 1, buildsAfter);
        EXPECT_EQ(c.ok, dialog.IsAcceptedItem());
        if (c.ok) {
            EXPECT_EQ(chosen, given->connectors.Items()[0]->connector);
            // After OK the pattern has to refer to the caller's item again, as the working copy is
            // gone.
            EXPECT_EQ(given, given->pattern->GetItem());
            // Restore for the next case.
            given->connectors.Items()[0]->connector = connectorBefore;
            // The lock is taken off together with the restored connector, because the choice had
            // set both.
            given->connectors.Items()[0]->locked = 0;
        } else {
            EXPECT_TRUE(bytes == ItemBytes(*given));
        }
    }
}

TEST_F(TakeOffDialogFixture, TheFourPagesFollowThePageOrder)
{
    ASSERT_TRUE(bend->IsMade());
    // The detail columns are item fields the dictionary knows.
    const bool built = DataDictionary::Instance().Count() == 0;
    // The dictionary is shared by the process. It is filled only if it was empty and in that case
    // emptied again at the end, so a dictionary that was already there stays as it was.
    if (built)
        BuildDataDictionary(0x1 | 0x20);
    ProbeTakeOffDialog dialog(nullptr, Item(), TakeOffDialog::ModeJobItem, VokText(u""), 1, 0);
    std::vector<int32_t> pages;
    int32_t infoRows = 0;
    bool infoShown = false, patternHidden = false, dimsHidden = false;
    int32_t page = 0;
    ModalSteps steps({[&] {
                          const DynArray<int32_t> tabs = dialog.TabPages();
                          for (int32_t i = 0; i < tabs.Count(); ++i)
                              pages.push_back(const_cast<DynArray<int32_t>&>(tabs).At(i));
                          ClickTab(dialog, TakeOffDialog::PageItemInfo);
                          page = dialog.CurrentPage();
                          ASSERT_NE(nullptr, dialog.ItemInfoPage());
                          // Opening the item information has to hide the other pages, not just
                          // show its own, so a pane and a dim field are checked along with it.
                          infoShown = IsWindowVisible(dialog.ItemInfoPage()->Handle()) != 0;
                          patternHidden = !IsWindowVisible(dialog.PatternInfoPage()->Handle());
                          dimsHidden = !IsWindowVisible(dialog.DimEdit(0));
                          infoRows = dialog.ItemInfoPage()->RowCount();
                      },
                      [&] {
                          EXPECT_TRUE(WriteDialogPicture(dialog.Handle(), dialog.View(),
                                                         "takeoff-item-info.png"));
                          ModalSteps::Click(dialog.Handle(), TakeOffDialog::IdCancel);
                      }});
    steps.WaitFor([&] { return IsWindowVisible(dialog.Handle()) != FALSE; });
    dialog.Run(true);
    EXPECT_FALSE(steps.Rescued());
    // The default order lists a sixth page that this dialog does not have.
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4}), pages);
    EXPECT_EQ(TakeOffDialog::PageItemInfo, page);
    EXPECT_TRUE(infoShown);
    EXPECT_TRUE(patternHidden);
    EXPECT_TRUE(dimsHidden);
    EXPECT_GT(infoRows, 0);
    if (built)
        DataDictionary::Instance().Clear();
}

TEST_F(TakeOffDialogFixture, TheUsersLayoutIsKeptAndAMaximisedViewKeepsItsSplit)
{
    ASSERT_TRUE(glLoaded);
    ASSERT_TRUE(bend->IsMade());
    double splitWhileMaximised = 0;
    {
        ProbeTakeOffDialog dialog(nullptr, Item(), TakeOffDialog::ModeJobItem, VokText(u""), 1, 0);
        EXPECT_EQ(SettingsFile(), dialog.SettingsPath());
        ModalSteps steps({[&] {
                              // The user put the pattern information first and moved the split.
                              TakeoffUserInfo& settings = dialog.Settings();
                              // Sets the start mark on the pattern information and clears it on
                              // every other page, as one page alone can be the first.
                              for (int32_t i = 0; i < settings.pageOrder.Count(); ++i)
                                  settings.pageOrder.At(i)->start =
                                      settings.pageOrder.At(i)->id == TakeOffDialog::PagePatternInfo;
                              dialog.MoveSplit(45);
                              // Maximising the view sets the split to 100 for the time being. The
                              // dialog is then cancelled in that state, which is the case where
                              // 100 could end up in the file instead of 45.
                              dialog.View()->SetMaximised(1);
                          },
                          [&] {
                              splitWhileMaximised = dialog.Settings().split;
                              EXPECT_TRUE(IsWindowVisible(dialog.Handle()));
                              // The layout is stored on Cancel too; the button decides about the
                              // item and not about the layout.
                              ModalSteps::Click(dialog.Handle(), TakeOffDialog::IdCancel);
                          }});
        steps.WaitFor([&] { return IsWindowVisible(dialog.Handle()) != FALSE; });
        dialog.Run(true);
        EXPECT_FALSE(steps.Rescued());
    }
    EXPECT_DOUBLE_EQ(100, splitWhileMaximised);

    // The next dialog opens on the page the user put first, with the split
    // from before the maximise; F12 puts the split back.
    ProbeTakeOffDialog again(nullptr, Item(), TakeOffDialog::ModeJobItem, VokText(u""), 1, 0);
    int32_t firstPage = 0;
    double loadedSplit = 0;
    bool paneShown = false;
    ModalSteps steps({[&] {
                          firstPage = again.CurrentPage();
                          loadedSplit = again.Settings().split;
                          paneShown = IsWindowVisible(again.PatternInfoPage()->Handle()) != 0;
                          // The focus is put on the dialog itself and not left in a field of the
                          // page, and the key is posted, so the split has changed by the next
                          // step.
                          SetFocus(again.Handle());
                          PostMessageW(again.Handle(), WM_KEYDOWN, VK_F12, 1);
                      },
                      [&] { ModalSteps::Click(again.Handle(), TakeOffDialog::IdOk); }});
    steps.WaitFor([&] { return IsWindowVisible(again.Handle()) != FALSE; });
    again.Run(true);
    EXPECT_FALSE(steps.Rescued());
    EXPECT_EQ(TakeOffDialog::PagePatternInfo, firstPage);
    EXPECT_TRUE(paneShown);
    EXPECT_DOUBLE_EQ(45, loadedSplit);
    // A separate object reads the file after the dialog has ended. The 60 can only come from what
    // was saved with OK after F12, as the file held 45 before, and the defaults set first are
    // overwritten by the load.
    TakeoffUserInfo stored;
    stored.SetDialogDefaults();
    ASSERT_TRUE(stored.Load(SettingsFile()));
    EXPECT_DOUBLE_EQ(60, stored.split);
    EXPECT_EQ(TakeOffDialog::PagePatternInfo, stored.pageOrder.GetFirstMarked());
}

// A mouse message at a point of the dialog's client area, with the pointer
// put there too, as the user's hand would.
void PostMouseAt(HWND dialog, UINT message, POINT client)
{
    // The pointer is moved as well as the message sent, since code that asks for the cursor
    // position would otherwise see a different place from the one in the message. Posting keeps
    // several calls in their order.
    POINT screen = client;
    ClientToScreen(dialog, &screen);
    SetCursorPos(screen.x, screen.y);
    PostMessageW(dialog, message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0,
                 MAKELPARAM(client.x, client.y));
}

RECT ChildRect(HWND dialog, HWND child)
{
    RECT r = {0, 0, 0, 0};
    GetWindowRect(child, &r);
    // Turns the two corners from screen to client coordinates, so that positions can be compared
    // even if the dialog is moved, and can be used for PostMouseAt.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

TEST_F(TakeOffDialogFixture, DraggingTheEdgeBesideTheViewMovesTheSplitAndF12PutsItBack)
{
    ASSERT_TRUE(glLoaded);
    ASSERT_TRUE(bend->IsMade());
    ProbeTakeOffDialog dialog(nullptr, Item(), TakeOffDialog::ModeJobItem, VokText(u""), 1, 0);
    RECT viewBefore = {}, tabsBefore = {}, labelBefore = {};
    RECT viewAfter = {}, tabsAfter = {}, labelAfter = {}, pageAfter = {};
    double percentOpened = 0, percentDragged = 0, storedDragged = 0, afterF12 = 0;
    int32_t positionAfterF12 = 0, expectedAfterF12 = 0, gap = 0;
    RECT viewClamped = {};
    double clampedSplit = 0;
    HWND tabs = nullptr;
    // Distance of the first drag in pixels. The left edges of the tabs and labels are expected to
    // move by exactly this amount.
    const int32_t drag = 60;
    ModalSteps steps(
        {[&] {
             HWND h = dialog.Handle();
             tabs = GetDlgItem(h, TakeOffDialog::IdTabs);
             ASSERT_GT(dialog.DimRows().Count(), 0);
             viewBefore = ChildRect(h, dialog.View()->Handle());
             tabsBefore = ChildRect(h, tabs);
             labelBefore = ChildRect(h, GetDlgItem(h, TakeOffDialog::IdFirstDim + 50));
             percentOpened = dialog.SplitPercent();
             // The strip between view and tabs, which is where the mouse can take hold. It is
             // measured before the drag and has to be just as wide afterwards.
             gap = tabsBefore.left - viewBefore.right;
             // Grab the edge just right of the view and drag it to the right.
             const POINT from = {viewBefore.right + 1, (viewBefore.top + viewBefore.bottom) / 2};
             // The drag is level, so only the horizontal position can have an effect. It is made
             // of four posted messages: a move to the edge, the press, the move and the release.
             const POINT to = {from.x + drag, from.y};
             PostMouseAt(h, WM_MOUSEMOVE, from);
             PostMouseAt(h, WM_LBUTTONDOWN, from);
             PostMouseAt(h, WM_MOUSEMOVE, to);
             PostMouseAt(h, WM_LBUTTONUP, to);
         },
         [&] {
             HWND h = dialog.Handle();
             viewAfter = ChildRect(h, dialog.View()->Handle());
             tabsAfter = ChildRect(h, tabs);
             labelAfter = ChildRect(h, GetDlgItem(h, TakeOffDialog::IdFirstDim + 50));
             pageAfter = ChildRect(h, dialog.ItemInfoPage()->Handle());
             // The percentage worked out from the windows and the one in the settings are read at
             // the same moment, since they have to agree as soon as the button is released.
             percentDragged = dialog.SplitPercent();
             storedDragged = dialog.Settings().split;
             EXPECT_TRUE(WriteDialogPicture(h, dialog.View(), "takeoff-dialog-split.png"));
             SetFocus(h);
             PostMessageW(h, WM_KEYDOWN, VK_F12, 1);
         },
         [&] {
             positionAfterF12 = dialog.SplitPosition();
             // F12 has to bring the split to where the tabs began when the dialog opened on its
             // default, so the first measurement is the expected value.
             expectedAfterF12 = tabsBefore.left;
             afterF12 = dialog.Settings().split;
             // Dragged almost to the dialog's left side: the view keeps a width.
             HWND h = dialog.Handle();
             const RECT view = ChildRect(h, dialog.View()->Handle());
             const POINT from = {view.right + 1, (view.top + view.bottom) / 2};
             PostMouseAt(h, WM_MOUSEMOVE, from);
             PostMouseAt(h, WM_LBUTTONDOWN, from);
             // A target 12 pixels from the left side would leave the view almost no width. The
             // split has to stop earlier.
             PostMouseAt(h, WM_MOUSEMOVE, POINT{12, from.y});
             PostMouseAt(h, WM_LBUTTONUP, POINT{12, from.y});
         },
         [&] {
             viewClamped = ChildRect(dialog.Handle(), dialog.View()->Handle());
             clampedSplit = dialog.Settings().split;
             ModalSteps::Click(dialog.Handle(), TakeOffDialog::IdCancel);
         }});
    steps.WaitFor([&] { return IsWindowVisible(dialog.Handle()) != FALSE; });
    dialog.Run(true);
    EXPECT_FALSE(steps.Rescued());
    // All three drags and key presses depend on the steps having run, so it is checked that none
    // was left out.
    EXPECT_TRUE(steps.AllDone());
    // The dialog opens on the default split.
    EXPECT_NEAR(60, percentOpened, 0.5);
    // The view's right edge, the tabs, the pages and the labels follow the
    // drag; the right-hand sides stay where they were.
    EXPECT_EQ(tabsBefore.left + drag, tabsAfter.left);
    EXPECT_EQ(tabsBefore.right, tabsAfter.right);
    // The view's right side is not simply moved by the drag but kept one gap before the tabs,
    // whatever rounding the percentage brought.
    EXPECT_EQ(tabsAfter.left - gap, viewAfter.right);
    EXPECT_EQ(viewBefore.left, viewAfter.left);
    EXPECT_EQ(labelBefore.left + drag, labelAfter.left);
    EXPECT_EQ(labelBefore.right, labelAfter.right);
    EXPECT_GE(pageAfter.left, tabsAfter.left);
    EXPECT_LT(pageAfter.left, tabsAfter.left + 12);
    EXPECT_GT(percentDragged, percentOpened + 5);
    // The settings hold the exact percentage, not a rounded one, so the next dialog can open at
    // the same place.
    EXPECT_DOUBLE_EQ(percentDragged, storedDragged);
    // F12: back to 60, held as 60.
    EXPECT_EQ(expectedAfterF12, positionAfterF12);
    EXPECT_DOUBLE_EQ(60, afterF12);
    EXPECT_GT(viewClamped.right - viewClamped.left, 60);
    EXPECT_GT(clampedSplit, 5);
    // Cancel keeps the layout: the next dialog opens on the clamped split.
    TakeoffUserInfo stored;
    stored.SetDialogDefaults();
    ASSERT_TRUE(stored.Load(SettingsFile()));
    // The last split was reached by the drag that was stopped, and the dialog was cancelled. The
    // file still has that very value.
    EXPECT_DOUBLE_EQ(clampedSplit, stored.split);
}

TEST_F(TakeOffDialogFixture, AnItemWithTakeOffColumnsOfItsOwnShowsThoseOnTheItemInformationPage)
{
    ASSERT_TRUE(bend->IsMade());
    const bool built = DataDictionary::Instance().Count() == 0;
    if (built)
        BuildDataDictionary(0x1 | 0x20);
    for (int32_t field : {20, 28, 8, 33, 17, 259})
        Item()->customTakeOff.InsertAt(CustomTakeOffInfo(field, -1), -1);
    ProbeTakeOffDialog dialog(nullptr, Item(), TakeOffDialog::ModeJobItem, VokText(u""), 1, 0);
    std::vector<int32_t> fields;
    ModalSteps steps({[&] {
                          EnterItemInfo* page = dialog.ItemInfoPage();
                          ASSERT_NE(nullptr, page);
                          // A field can take up several rows in succession, so a number is noted
                          // only when it differs from the one before. The result is the order of
                          // fields, not of rows.
                          for (int32_t i = 0; i < page->RowCount(); ++i)
                              if (fields.empty() || fields.back() != page->RowAt(i)->fieldId)
                                  fields.push_back(page->RowAt(i)->fieldId);
                          ModalSteps::Click(dialog.Handle(), TakeOffDialog::IdCancel);
                      }});
    steps.WaitFor([&] { return IsWindowVisible(dialog.Handle()) != FALSE; });
    dialog.Run(true);
    EXPECT_FALSE(steps.Rescued());
    // Of the six fields put on the item three appear, in the order in which they were added. The
    // others, 28, 33 and 259, get no row here.
    EXPECT_EQ((std::vector<int32_t>{20, 8, 17}), fields);
    Item()->customTakeOff.RemoveAll();
    if (built)
        DataDictionary::Instance().Clear();
}

TEST_F(TakeOffDialogFixture, CataloguePipeworkNeedsTheRightToEditItsPatternInformation)
{
    ASSERT_TRUE(bend->IsMade());
    CatLibList* catalogue = new CatLibList();
    catalogue->entries.InsertAt(new CatItemEntry(), -1);
    Item()->SetProduct(catalogue, false);
    const int32_t categoryBefore = Item()->categoryFlags;
    // The flag is added to those already set and the old value is put back at the end. Together
    // with the catalogue product it makes the item one whose pattern information depends on the
    // user's rights.
    Item()->categoryFlags |= 256;
    const uint32_t rightsBefore = CurrentUser().Rights();
    UserInfo admin(UserInfo::AdministratorId);
    for (bool allowed : {false, true}) {
        SCOPED_TRACE(allowed ? "with the right" : "without the right");
        // One bit decides, 2048, and each pass sets it anew before the dialog is made, because the
        // rights are looked at for a dialog that is just opening.
        CurrentUser().SetRights(allowed ? 2048 : 0, 2048, admin);
        ProbeTakeOffDialog dialog(nullptr, Item(), TakeOffDialog::ModeJobItem, VokText(u""), 1, 0);
        bool lockCell = false;
        ModalSteps steps({[&] {
                              ClickTab(dialog, TakeOffDialog::PagePatternInfo);
                              ItemConnectorBox* box = dialog.PatternInfoPage()->ConnectorPanel();
                              // The lock column is asked for a cell in the first row. No cell
                              // means the grid is read-only, which is how the lock shows in the
                              // page itself and not just in the dialog's own flag.
                              lockCell = box->GetCell(box->LockColumn(false), 0) != nullptr;
                              ModalSteps::Click(dialog.Handle(), TakeOffDialog::IdCancel);
                          }});
        steps.WaitFor([&] { return IsWindowVisible(dialog.Handle()) != FALSE; });
        dialog.Run(true);
        EXPECT_FALSE(steps.Rescued());
        // The restriction on the item information is the same in both passes; the right changes
        // the pattern information alone.
        EXPECT_EQ(10, dialog.ItemInfoRestriction());
        EXPECT_EQ(allowed ? 0 : 1, dialog.IsPatternInfoLocked());
        // A read-only connector grid offers no locks.
        EXPECT_EQ(allowed, lockCell);
    }
    CurrentUser().SetRights(rightsBefore, UserInfo::AllRights, admin);
    Item()->categoryFlags = categoryBefore;
    Item()->SetProduct(nullptr, false);
}

TEST_F(TakeOffDialogFixture, AStoredOrderNamingAPageTwiceGivesItOneTab)
{
    ASSERT_TRUE(bend->IsMade());
    {
        TakeoffUserInfo stored;
        stored.SetDialogDefaults();
        // Puts page 2 in front of the default order, which already contains it further down. The
        // first mention counts and the second is dropped, so 1, 2, 3, 4 becomes 2, 1, 3, 4.
        stored.pageOrder.elements.InsertAt(new TabOrderElement(2, u"again", 0), 0);
        ASSERT_TRUE(stored.Save(SettingsFile()));
    }
    ProbeTakeOffDialog dialog(nullptr, Item(), TakeOffDialog::ModeJobItem, VokText(u""), 1, 0);
    std::vector<int32_t> pages;
    ModalSteps steps({[&] {
                          const DynArray<int32_t> tabs = dialog.TabPages();
                          for (int32_t i = 0; i < tabs.Count(); ++i)
                              pages.push_back(const_cast<DynArray<int32_t>&>(tabs).At(i));
                          ModalSteps::Click(dialog.Handle(), TakeOffDialog::IdCancel);
                      }});
    steps.WaitFor([&] { return IsWindowVisible(dialog.Handle()) != FALSE; });
    dialog.Run(true);
    EXPECT_FALSE(steps.Rescued());
    EXPECT_EQ((std::vector<int32_t>{2, 1, 3, 4}), pages);
}

// The customise button's page reorders the tabs and moves the page shown
// first, by clicks on its grips and start column: OK changes the tabs at
// once and the next dialog opens with them on the chosen page; Cancel
// changes nothing.
TEST_F(TakeOffDialogFixture, CustomisedPageOrderShowsAtOnceAndNextTime)
{
    ASSERT_TRUE(bend->IsMade());
    // Presses and releases the button at a point just inside it. The messages are posted, so the
    // click takes effect after the step, and the next step can rely on the new row order.
    auto click = [](HWND button) {
        ASSERT_NE(nullptr, button);
        PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    };
    auto tabsOf = [](TakeOffDialog& d) {
        std::vector<int32_t> pages;
        const DynArray<int32_t> tabs = d.TabPages();
        for (int32_t i = 0; i < tabs.Count(); ++i)
            pages.push_back(const_cast<DynArray<int32_t>&>(tabs).At(i));
        return pages;
    };
    struct Case
    {
        const char* what;
        int button;
        std::vector<int32_t> tabs;
        int32_t firstPage;
    };
    // The clicks are the same in both cases. The grip of row 0 and then that of row 2 move page 1
    // to the third place, giving 2, 3, 1, 4; the start mark in row 1 then falls on page 3. Only OK
    // lets this through.
    const Case cases[] = {{"Cancel", IDCANCEL, {1, 2, 3, 4}, 1}, {"OK", IDOK, {2, 3, 1, 4}, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case without a stored layout, so that the order left by the one before
        // cannot influence it.
        DeleteFileW(reinterpret_cast<LPCWSTR>(SettingsFile().CStr()));
        std::vector<int32_t> tabsAfter;
        int32_t pageAfter = 0;
        {
            ProbeTakeOffDialog dialog(nullptr, Item(), TakeOffDialog::ModeJobItem, VokText(u""),
                                      1, 0);
            AlterTabOrder* page = nullptr;
            auto grip = [&](int32_t row) {
                // Gives null when there is no page or no grip in that row, and the click helper
                // then reports it.
                ButtonCell* cell = page ? page->Grip(row) : nullptr;
                return cell ? cell->Control() : nullptr;
            };
            ModalSteps steps({[&] {
                                  // Posted because the customise dialog is modal: a sent command
                                  // would not return until it was closed, and the following steps
                                  // could not reach it.
                                  PostMessageW(dialog.Handle(), WM_COMMAND,
                                               MAKEWPARAM(TakeOffDialog::IdCustomise, BN_CLICKED),
                                               reinterpret_cast<LPARAM>(GetDlgItem(
                                                   dialog.Handle(), TakeOffDialog::IdCustomise)));
                              },
                              [&] {
                                  StandardPropertyDialog* customise =
                                      dynamic_cast<StandardPropertyDialog*>(
                                          Window::FromHandle(ModalSteps::FindDialogWithItem(IDOK)));
                                  ASSERT_NE(nullptr, customise);
                                  page = dynamic_cast<AlterTabOrder*>(customise->GetCurrentPage());
                                  ASSERT_NE(nullptr, page);
                                  click(grip(0));
                              },
                              [&] { click(grip(2)); },
                              [&] {
                                  BoundCell* start =
                                      dynamic_cast<BoundCell*>(page->Grid()->GetCell(1, 1));
                                  ASSERT_NE(nullptr, start);
                                  click(start->Control());
                              },
                              [&] {
                                  HWND customise = ModalSteps::FindDialogWithItem(IDOK);
                                  if (c.button == IDOK)
                                      EXPECT_TRUE(VokTestWritePicture(customise,
                                                                      "takeoff-customise.png"));
                                  ModalSteps::Click(customise, c.button);
                              },
                              [&] {
                                  tabsAfter = tabsOf(dialog);
                                  // The take-off dialog is left with Cancel in both cases. The
                                  // order accepted in the customise dialog is kept all the same,
                                  // as the next dialog shows.
                                  ModalSteps::Click(dialog.Handle(), TakeOffDialog::IdCancel);
                              }});
            steps.WaitFor([&] { return IsWindowVisible(dialog.Handle()) != FALSE; });
            dialog.Run(true);
            EXPECT_FALSE(steps.Rescued());
        }
        EXPECT_EQ(c.tabs, tabsAfter);
        std::vector<int32_t> tabsNext;
        ProbeTakeOffDialog next(nullptr, Item(), TakeOffDialog::ModeJobItem, VokText(u""), 1, 0);
        ModalSteps steps({[&] {
            tabsNext = tabsOf(next);
            pageAfter = next.CurrentPage();
            ModalSteps::Click(next.Handle(), TakeOffDialog::IdCancel);
        }});
        steps.WaitFor([&] { return IsWindowVisible(next.Handle()) != FALSE; });
        next.Run(true);
        EXPECT_FALSE(steps.Rescued());
        EXPECT_EQ(c.tabs, tabsNext);
        EXPECT_EQ(c.firstPage, pageAfter);
    }
}

TEST_F(TakeOffDialogFixture, ADamagedLayoutFileIsLeftAsItWas)
{
    ASSERT_TRUE(bend->IsMade());
    {
        HANDLE f = CreateFileW(reinterpret_cast<LPCWSTR>(SettingsFile().CStr()), GENERIC_WRITE, 0,
                               nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, f);
        DWORD n = 0;
        // Seven bytes that are no layout. The file is closed before the dialog is made, so that
        // the dialog can open it.
        WriteFile(f, "damaged", 7, &n, nullptr);
        CloseHandle(f);
    }
    ProbeTakeOffDialog dialog(nullptr, Item(), TakeOffDialog::ModeJobItem, VokText(u""), 1, 0);
    int32_t page = 0;
    ModalSteps steps({[&] {
                          page = dialog.CurrentPage();
                          ModalSteps::Click(dialog.Handle(), TakeOffDialog::IdCancel);
                      }});
    steps.WaitFor([&] { return IsWindowVisible(dialog.Handle()) != FALSE; });
    dialog.Run(true);
    EXPECT_FALSE(steps.Rescued());
    EXPECT_EQ(TakeOffDialog::PageDims, page);
    // After a failed load the dialog opens with the default pages, and the failure is remembered
    // so that closing does not write over the file.
    EXPECT_TRUE(dialog.Settings().LoadFailed());
    HANDLE f = CreateFileW(reinterpret_cast<LPCWSTR>(SettingsFile().CStr()), GENERIC_READ, 0,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, f);
    char buffer[64] = {};
    DWORD n = 0;
    ReadFile(f, buffer, sizeof(buffer), &n, nullptr);
    CloseHandle(f);
    // The text is made from the number of bytes read, so a file that had grown or been emptied
    // would differ as well.
    EXPECT_EQ(std::string("damaged"), std::string(buffer, n));
}

// The view's settings dialog works on the overrides it was given: OK writes
// the viewport page into its viewport only, Cancel writes nothing.
TEST_F(TakeoffViewFixture, SettingsDialogEditsTheViewsOverridesAndCancelKeepsThem)
{
    ASSERT_TRUE(Make(1));
    view->SetItem(Item(), nullptr, 0);
    ViewerOverrides overrides;
    overrides.EnsureDefaultColours();
    // Each viewport is given a number, its box in percent and its kind. The two share the width, 0
    // to 50 and 50 to 100, and the second has the fixed kind 105 that the first case changes.
    overrides.AddViewport(1, 0, 0, 50, 100, 0);
    overrides.AddViewport(2, 50, 0, 50, 100, 105);
    // The view takes its viewports from the overrides at once, so it has two although it was made
    // with one.
    view->SetViewerOverrides(&overrides);
    ASSERT_EQ(2, view->ViewportCount());
    EXPECT_EQ(105, view->ViewportAt(1)->viewKind);

    struct Case
    {
        const char* what;
        int button;
        int32_t chosenIndex;   // in 0, 1, 102, 103, 104, 105, 106, 6
        int32_t expectedKind;
    };
    // The second case builds on the first. OK picks entry 6, kind 106; Cancel then picks entry 0,
    // kind 0, and the 106 from before has to remain in both the overrides and the view.
    const Case cases[] = {{"OK", IDOK, 6, 106}, {"Cancel", IDCANCEL, 0, 106}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t pages = 0, commonRows = 0;
        std::string caption;
        ModalSteps steps({[&] {
            HWND found = ModalSteps::FindDialogWithItem(IDOK);
            StandardPropertyDialog* dialog =
                dynamic_cast<StandardPropertyDialog*>(Window::FromHandle(found));
            ASSERT_NE(nullptr, dialog);
            pages = dialog->GetPageCount();
            // The dialog opens on the common page, so its rows are counted before another page is
            // selected.
            if (TOCommonOptions* common = dynamic_cast<TOCommonOptions*>(dialog->GetCurrentPage()))
                commonRows = common->RowCount();
            // The second viewport's page.
            dialog->SelectPage(4, true);
            TOViewportOptions* page = dynamic_cast<TOViewportOptions*>(dialog->GetCurrentPage());
            ASSERT_NE(nullptr, page);
            // Row 1 of the page holds the box with the kind. Every lookup is asserted, since the
            // messages below go to its control.
            BoundCell* kind = page->RowCell(1);
            ASSERT_NE(nullptr, kind);
            ASSERT_NE(nullptr, kind->Control());
            SendMessageW(kind->Control(), CB_SETCURSEL, c.chosenIndex, 0);
            // Setting a combo's selection by message does not send the change notice, so it is
            // sent to the grid by hand. Without it the cell would not learn of the new entry.
            SendMessageW(page->Grid()->Handle(), WM_COMMAND,
                         MAKEWPARAM(GetDlgCtrlID(kind->Control()), CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(kind->Control()));
        },
        [&] {
            HWND dialog = ModalSteps::FindDialogWithItem(IDOK);
            if (c.button == IDOK)
                EXPECT_TRUE(VokTestWritePicture(dialog, "takeoff-settings.png"));
            ModalSteps::Click(dialog, c.button);
        }});
        // The settings dialog runs inside the handler of the word, so this returns only after the
        // second step has closed it. The steps therefore have to be set up before the line is run.
        ASSERT_TRUE(Run(u"SETTINGS"));
        EXPECT_FALSE(steps.Rescued());
        // The common, style, colour and two viewport pages, and the viewer page.
        EXPECT_EQ(6, pages);
        // Two viewports offer the three multi-viewport rows.
        EXPECT_EQ(7, commonRows);
        EXPECT_EQ(c.expectedKind, overrides.GetViewport(2)->viewKind);
        // The first viewport keeps its kind, which shows that the page was written to the viewport
        // numbered 2 alone.
        EXPECT_EQ(0, overrides.GetViewport(1)->viewKind);
        EXPECT_EQ(c.expectedKind, view->ViewportAt(1)->viewKind);
    }
}

TEST_F(TakeOffDialogFixture, TabWalksThePanelsOfThePatternInformationAndComesBackToThem)
{
    ASSERT_TRUE(glLoaded);
    ASSERT_TRUE(bend->IsMade());
    // There must be an end and a seam, or one of the panels would have nothing for Tab to stop at.
    ASSERT_GT(Item()->connectors.Count(), 0);
    ASSERT_GT(Item()->seams.Count(), 0);
    ProbeTakeOffDialog dialog(nullptr, Item(), TakeOffDialog::ModeAddToJob, VokText(u""), 1, 0);
    // Where the focus is, each time: the connector or seam panel, or
    // elsewhere in the dialog; a stay in one place is written once.
    std::string walk;
    auto note = [&] {
        HWND f = GetFocus();
        EnterPatternInfo* pane = dialog.PatternInfoPage();
        // The focus may be on the panel itself or on an editor inside it; both count as being in
        // the panel.
        auto in = [f](Window* panel) {
            return f && panel && panel->Handle() && (f == panel->Handle() || IsChild(panel->Handle(), f));
        };
        const char* where = in(pane->ConnectorPanel()) ? "conn" : in(pane->SeamPanel()) ? "seam" : "dialog";
        // Compares with the last word only. In "conn,seam" the last comma is at 4, so the
        // comparison starts at 5 with "seam", and another stop in the seams adds nothing. With an
        // empty text it starts at 0 and the first word is written without a comma.
        const size_t last = walk.rfind(',');
        if (walk.compare(last == std::string::npos ? 0 : last + 1, std::string::npos, where) != 0)
            walk += std::string(walk.empty() ? "" : ",") + where;
    };
    std::vector<std::function<void()>> list;
    list.push_back([&] { ClickTab(dialog, TakeOffDialog::PagePatternInfo); });
    // Sixteen presses of Tab, each in a step of its own. The place is noted before the key is
    // posted, so the move it causes is seen by the next step. The key goes to whatever window has
    // the focus at that time.
    for (int i = 0; i < 16; ++i)
        list.push_back([&] {
            note();
            PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 1);
        });
    list.push_back([&] { ModalSteps::Click(dialog.Handle(), TakeOffDialog::IdCancel); });
    ModalSteps steps(list);
    steps.WaitFor([&] { return IsWindowVisible(dialog.Handle()) != FALSE; });
    dialog.Run(true);
    EXPECT_FALSE(steps.Rescued());
    // From the connectors to the seams and on to the dialog's buttons; from
    // there Tab comes round to the panels again.
    EXPECT_EQ(0u, walk.find("conn,seam,dialog,conn,seam")) << walk;
}
