/*
 * Checks how OpenGL contexts are counted, switched and deleted, how colours and pixel formats are
 * chosen, and that real contexts clear to the configured background. The registry tests bind a
 * private library object to stub driver functions, which note their calls in globals the test then
 * reads. The pixel format tests only compare computed weights. The last tests use the process-wide
 * OpenGLLib: they choose and set a pixel format, create a context, make a database current, clear
 * through the job view and compare the middle pixel. There the order is fixed: the pixel format
 * comes before the context, and the context is locked before GL calls are made on it.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <vector>

#include "database/VokDatabase.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/opengl/OpenGLLibrary.h"
#include "views/opengl/PixelFormat.h"
#include "views/settings/ViewerInfo.h"

namespace {

// ---- the registry against a driver of our own --------------------------------------

std::vector<HGLRC> g_madeCurrent;
// Last colour handed to the driver as floats. It is not reset between tests, so read it only after
// a SetColour call.
GLfloat g_colour[4];
int g_nextContext = 0x100;

HGLRC WINAPI ContextCreate(HDC)
{
    // Steps by 0x10 before returning, so the first handle is 0x110 and no two are alike. The
    // handles are only compared, never dereferenced.
    return reinterpret_cast<HGLRC>(intptr_t(g_nextContext += 0x10));
}

BOOL WINAPI ContextDelete(HGLRC)
{
    return TRUE;
}

BOOL WINAPI ContextMakeCurrent(HDC, HGLRC context)
{
    // Logs the null context too, which is how a test sees the thread being released.
    g_madeCurrent.push_back(context);
    return TRUE;
}

void WINAPI ContextColor3f(GLfloat r, GLfloat g, GLfloat b)
{
    g_colour[0] = r;
    g_colour[1] = g;
    g_colour[2] = b;
}

// Binds only the four entries the registry tests need. The contexts live in this object, so each
// test starts with an empty registry, while the log of made-current contexts is global and has to
// be cleared by the constructor.
struct RegistryLibrary : OpenGLLibrary
{
    RegistryLibrary()
    {
        g_madeCurrent.clear();
        entries.wglCreateContext = &ContextCreate;
        entries.wglDeleteContext = &ContextDelete;
        entries.wglMakeCurrent = &ContextMakeCurrent;
        entries.glColor3f = &ContextColor3f;
    }
    // The stub ignores the device context; a non-null dummy is enough.
    HGLRC Make() { return WRAP_wglCreateContext(reinterpret_cast<HDC>(intptr_t(1))); }
};

// Traces the use counts: a is locked twice (count 2, one driver call), b takes over (second call,
// a's count reads 0), and unlocking b makes a current again with its count of 2 (third call). The
// two unlocks of a then bring the count to 0, and only the last one reaches the driver, with null.
TEST(OpenGLContextTest, NestedLocksBringThePreviousContextBack)
{
    RegistryLibrary gl;
    HGLRC a = gl.Make();
    HGLRC b = gl.Make();
    ASSERT_EQ(2, gl.ContextCount());
    // currentContext is an index into the records, with -1 for none; creating a context does not
    // make it current.
    EXPECT_EQ(-1, gl.currentContext);

    EXPECT_EQ(1, gl.LockContext(a));
    EXPECT_EQ(1, gl.LockContext(a));
    EXPECT_EQ(1u, g_madeCurrent.size());      // the second lock only counts
    EXPECT_EQ(1, gl.LockContext(b));
    EXPECT_EQ(0, gl.RecordAt(0)->useCount);   // parked
    EXPECT_EQ(1, gl.UnlockContext(b, 1));
    ASSERT_EQ(3u, g_madeCurrent.size());
    EXPECT_EQ(a, g_madeCurrent.back());       // one call brings a back
    EXPECT_EQ(0, gl.currentContext);
    EXPECT_EQ(2, gl.RecordAt(0)->useCount);

    // Refusing an unlock for a context that is not current leaves a's count at 2, which the next
    // two unlocks rely on.
    EXPECT_EQ(0, gl.UnlockContext(b, 1));     // not the current one
    EXPECT_EQ(1, gl.UnlockContext(a, 0));
    EXPECT_EQ(3u, g_madeCurrent.size());
    EXPECT_EQ(1, gl.UnlockContext(a, 1));     // the last level releases the thread
    EXPECT_EQ(nullptr, g_madeCurrent.back());
    EXPECT_EQ(-1, gl.currentContext);
    // Stub handles always end in hex digit 0, so 0x999 can never be a registered one.
    EXPECT_EQ(0, gl.LockContext(reinterpret_cast<HGLRC>(intptr_t(0x999))));
}

// The current context is kept as an index, so removing a record in front of it has to shift that
// index: b moves from 1 to 0 and must still be the one found. Deleting b itself leaves no current
// record.
TEST(OpenGLContextTest, DeletingAnEarlierContextKeepsTheCurrentOne)
{
    RegistryLibrary gl;
    HGLRC a = gl.Make();
    HGLRC b = gl.Make();
    gl.LockContext(b);
    EXPECT_EQ(1, gl.currentContext);
    gl.WRAP_wglDeleteContext(a);
    EXPECT_EQ(1, gl.ContextCount());
    EXPECT_EQ(0, gl.currentContext);
    EXPECT_EQ(b, gl.CurrentRecord()->rc);
    gl.WRAP_wglDeleteContext(b);
    EXPECT_EQ(nullptr, gl.CurrentRecord());
}

TEST(OpenGLContextTest, ColoursEqualToTheBackgroundAreDrawnInverted)
{
    RegistryLibrary gl;
    HGLRC a = gl.Make();
    gl.LockContext(a);
    // The factor 0.003921569 is 1/255, and inversion is 255 minus the channel: 10, 20, 30 become
    // 245, 235, 225.
    const RGBColour colour(10, 20, 30);
    gl.SetColour(colour, 1);                   // no background yet: unchanged
    EXPECT_FLOAT_EQ(10 * 0.003921569f, g_colour[0]);
    gl.PushBackgroundColour(colour);
    gl.SetColour(colour, 1);
    EXPECT_FLOAT_EQ(245 * 0.003921569f, g_colour[0]);
    EXPECT_FLOAT_EQ(235 * 0.003921569f, g_colour[1]);
    EXPECT_FLOAT_EQ(225 * 0.003921569f, g_colour[2]);
    gl.SetColour(colour, 0);                   // without the check: as given
    EXPECT_FLOAT_EQ(10 * 0.003921569f, g_colour[0]);
    gl.PopBackgroundColour();
    gl.PopBackgroundColour();                  // nothing saved: no change
    // A word with all bits set marks that no background is set; the second pop must leave it so.
    EXPECT_EQ(0xFFFFFFFFu, gl.CurrentRecord()->background.Word());
}

// ---- weighing pixel formats --------------------------------------------------------

PIXELFORMATDESCRIPTOR Format(DWORD flags, int colour, int depth, int stencil, int aux)
{
    // Zeroed first, so fields not set here cannot influence the weight.
    PIXELFORMATDESCRIPTOR f = {};
    f.nSize = sizeof f;
    f.dwFlags = flags;
    f.iPixelType = PFD_TYPE_RGBA;
    f.cColorBits = BYTE(colour);
    f.cDepthBits = BYTE(depth);
    f.cStencilBits = BYTE(stencil);
    f.cAuxBuffers = BYTE(aux);
    return f;
}

// Each row changes little from the first one (1063), so the difference shows what a property is
// worth. One more depth step adds 1, too few colour bits cost 100, and a generic format accepted
// as software scores 50 less. A weight of 0 means the format is unusable. Lack of composition
// costs 100 at version 0x601 and nothing at 0x501.
TEST(OpenGLContextTest, PixelFormatsAreWeighedAgainstTheWish)
{
    const DWORD window = PFD_SUPPORT_OPENGL | PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER |
                         PFD_SUPPORT_COMPOSITION;
    struct Case
    {
        PIXELFORMATDESCRIPTOR format;
        int32_t softwareOnly;
        int32_t forBitmap;
        uint32_t version;
        uint32_t weight;
    } cases[] = {
        {Format(window, 32, 24, 8, 0), 0, 0, 0x601, 1063},
        {Format(window, 32, 32, 8, 0), 0, 0, 0x601, 1064},
        {Format(window, 24, 24, 8, 0), 0, 0, 0x601, 963},            // fewer colour bits
        {Format(window, 64, 24, 8, 0), 0, 0, 0x601, 964},            // more: +1, -100
        {Format(window & ~PFD_SUPPORT_COMPOSITION, 32, 24, 8, 0), 0, 0, 0x601, 963},
        {Format(window & ~PFD_SUPPORT_COMPOSITION, 32, 24, 8, 0), 0, 0, 0x501, 1063},
        {Format(window, 32, 24, 8, 0), 1, 0, 0x601, 0},              // hardware refused
        {Format(window | PFD_GENERIC_FORMAT, 32, 24, 8, 0), 1, 0, 0x601, 1013},
        {Format(window & ~PFD_DOUBLEBUFFER, 32, 24, 8, 0), 0, 0, 0x601, 0},
        {Format(window, 32, 4, 8, 0), 0, 0, 0x601, 0},
        {Format(PFD_SUPPORT_OPENGL | PFD_DRAW_TO_BITMAP | PFD_GENERIC_FORMAT, 32, 16, 0, 0), 1,
         1, 0x601, 1006},
    };
    // The rows have no names, so the index identifies the failing one.
    int n = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(c.weight, WeighPixelFormat(c.format, 32, c.softwareOnly, c.forBitmap, 1, 0,
                                             c.version))
            << "case " << n;
        ++n;
    }
    // Auxiliary buffers: the wanted count scores most, more scores some.
    EXPECT_EQ(1067u, WeighPixelFormat(Format(window, 32, 24, 8, 1), 32, 0, 0, 1, 1, 0x601));
    EXPECT_EQ(1064u, WeighPixelFormat(Format(window, 32, 24, 8, 2), 32, 0, 0, 1, 1, 0x601));
}

// ---- real contexts under the X server ----------------------------------------------

struct LoadedGL
{
    // OpenGLLib is shared by the whole process, so it is loaded only if no earlier test did so,
    // and it is left loaded afterwards.
    LoadedGL() { ok = OpenGLLib.IsLoaded() || OpenGLLib.LoadOpenGL(); }
    bool ok;
};

// The viewer settings a context is cleared with: the default style, whose
// background the view takes until the user's settings are read, or the
// user's settings as the database read them, with a background of their own.
struct ViewerStyle
{
    const char* name;
    bool usersOwn;
};

const ViewerStyle kStyles[] = {{"default style", false}, {"user's own", true}};

// A database whose viewer settings are the style's, current for the scope.
class StyleDatabase
{
public:
    // The previous override is read before this database replaces it, so scopes may nest as long
    // as they end in reverse order.
    explicit StyleDatabase(const ViewerStyle& style) : m_previous(VokDatabase::GetCurrentOverride())
    {
        if (style.usersOwn) {
            m_database.viewer->Normalise();
            // Entry 100 is the background that Background() looks up and the view clears with.
            m_database.viewer->SetColour(100, RGBColour(40, 90, 160), nullptr);
        }
        VokDatabase::SetCurrent(&m_database);
    }
    // Runs before m_database is destroyed, so the current pointer does not outlive the database it
    // points to.
    ~StyleDatabase() { VokDatabase::SetCurrent(m_previous); }
    StyleDatabase(const StyleDatabase&) = delete;
    StyleDatabase& operator=(const StyleDatabase&) = delete;

    // The background the style holds.
    RGBColour Background() const
    {
        ViewerInfo defaults;
        defaults.Normalise();
        // The default style stores no entry 100, in which case a normalised ViewerInfo supplies
        // it. The colour is returned by value because defaults is local.
        const ViewerInfo& viewer = m_database.viewer->FindColour(100) ? *m_database.viewer : defaults;
        return viewer.FindColour(100)->colour;
    }

private:
    VokDatabase m_database;
    VokDatabase* m_previous;
};

// Clears the context as the job view clears its frame and reads the middle
// pixel.
RGBColour ClearAndRead(HGLRC context, int width, int height, GLenum buffer)
{
    // The view gets no parent window; it serves only to run ClearBackground on whatever context is
    // current.
    JobOpenGL3DView view(nullptr, JobOpenGL3DView::ModeSelect, 0, nullptr);
    OpenGLLib.LockContext(context);
    OpenGLLib.WRAP_glViewport(0, 0, width, height);
    view.ClearBackground();
    // Completes the clear before the pixel is read, and before the bitmap test looks at the bits
    // directly.
    OpenGLLib.WRAP_glFinish();
    unsigned char pixel[4] = {0, 0, 0, 0};
    // The caller names the buffer drawn to: the back one of a double-buffered window, which is
    // never swapped here, or the only one of a bitmap.
    OpenGLLib.WRAP_glReadBuffer(buffer);
    OpenGLLib.WRAP_glReadPixels(width / 2, height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    OpenGLLib.UnlockContext(context, 1);
    return RGBColour(pixel[0], pixel[1], pixel[2]);
}

TEST(OpenGLContextTest, WindowContextClearsToTheBackground)
{
    LoadedGL gl;
    ASSERT_TRUE(gl.ok);
    HWND window = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(u"STATIC"),
                                  reinterpret_cast<LPCWSTR>(u"GL"), WS_POPUP | WS_VISIBLE, 0, 0,
                                  64, 48, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    HDC dc = GetDC(window);
    PIXELFORMATDESCRIPTOR format;
    const int32_t index =
        ChooseBestPixelFormat(dc, GetDeviceCaps(dc, BITSPIXEL), 0, 0, 1, 0, &format, 0);
    ASSERT_GT(index, 0);
    EXPECT_TRUE(format.dwFlags & PFD_DOUBLEBUFFER);
    // Must precede the context creation, since a context takes its pixel format from the device
    // context. Windows lets a window's format be set only once.
    ASSERT_TRUE(SetPixelFormat(dc, index, &format));
    HGLRC context = OpenGLLib.WRAP_wglCreateContext(dc);
    ASSERT_NE(nullptr, context);
    ASSERT_GE(OpenGLLib.FindRecord(context), 0);

    // One context serves both styles, so the second pass also shows that the background is looked
    // up afresh for each clear.
    for (const ViewerStyle& style : kStyles) {
        StyleDatabase database(style);
        EXPECT_EQ(database.Background().Word(), ClearAndRead(context, 64, 48, GL_BACK).Word())
            << style.name;
    }

    OpenGLLib.LockContext(context);
    // glGetString answers only while a context is current, hence the lock around this block.
    OpenGLLib.SetVersionFromText(
        reinterpret_cast<const char*>(OpenGLLib.WRAP_glGetString(GL_VERSION)));
    EXPECT_GE(OpenGLLib.versionMajor, 2);
    // Extensions bind once a context is current.
    GLuint buffer = 0;
    OpenGLLib.WRAP_glGenBuffers(1, &buffer);
    EXPECT_NE(nullptr, OpenGLLib.entries.glGenBuffers);
    OpenGLLib.WRAP_glDeleteBuffers(1, &buffer);
    OpenGLLib.UnlockContext(context, 1);

    EXPECT_TRUE(OpenGLLib.WRAP_wglDeleteContext(context));
    EXPECT_LT(OpenGLLib.FindRecord(context), 0);
    ReleaseDC(window, dc);
    DestroyWindow(window);
}

TEST(OpenGLContextTest, PrintBitmapContextClearsToTheBackground)
{
    LoadedGL gl;
    ASSERT_TRUE(gl.ok);
    const int width = 32, height = 24;
    HDC screen = GetDC(nullptr);
    // A memory device context made to match the screen; the screen's own is needed only for this
    // call and is released at once.
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(nullptr, bitmap);
    // The original bitmap is kept because a bitmap must be selected out again before it can be
    // deleted.
    HGDIOBJ old = SelectObject(dc, bitmap);
    PIXELFORMATDESCRIPTOR format;
    const int32_t index = ChooseBestPixelFormat(dc, 24, 1, 1, 0, 0, &format, 0);
    ASSERT_GT(index, 0);
    EXPECT_TRUE(format.dwFlags & PFD_DRAW_TO_BITMAP);
    ASSERT_TRUE(SetPixelFormat(dc, index, &format));
    HGLRC context = OpenGLLib.WRAP_wglCreateContext(dc);
    ASSERT_NE(nullptr, context);
    for (const ViewerStyle& style : kStyles) {
        StyleDatabase database(style);
        const RGBColour background = database.Background();
        // A bitmap format has one buffer.
        EXPECT_EQ(background.Word(), ClearAndRead(context, width, height, GL_FRONT).Word())
            << style.name;
        // Finishes batched GDI work, as required before a program reads a DIB section's memory
        // itself.
        GdiFlush();
        // The drawing reached the bitmap itself. (Wine's software renderer
        // puts the channels in red, green, blue order here, where a
        // device-independent bitmap holds blue, green, red.)
        const unsigned char* middle = static_cast<const unsigned char*>(bits) +
                                      (height / 2) * ((width * 3 + 3) & ~3) + (width / 2) * 3;
        // Green is the middle byte in either channel order, and the sum in the next check is the
        // same for both. The offset is 12 rows of 96 bytes plus 16 pixels of 3, or 1200; the clear
        // is uniform, so counting rows from the bottom or the top makes no difference.
        EXPECT_EQ(background.Green(), middle[1]) << style.name;
        EXPECT_EQ(background.Red() + background.Blue(), middle[0] + middle[2]) << style.name;
    }
    // The context goes before the bitmap and device context it draws to. The pixel memory belongs
    // to the bitmap and is freed with it.
    OpenGLLib.WRAP_wglDeleteContext(context);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

} // namespace
