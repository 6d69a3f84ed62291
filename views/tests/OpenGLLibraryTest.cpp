/*
 * Checks how the OpenGL wrapper loads its entries, parses versions, records errors and filters
 * calls before they reach the driver. Two tests load real system libraries; others use a
 * FakeLibrary, whose entry table points at stubs that record into the global g_fake. A test sets
 * up g_fake after constructing the library, because the constructor resets it, then calls the
 * WRAP_ methods and compares what arrived at the stubs.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <vector>

#include "views/opengl/OpenGLLibrary.h"

namespace {

// A driver of our own: each entry counts its calls and records what it got.
struct FakeDriver
{
    int glGetErrorCalls = 0;
    // Handed out once and then cleared, as the real glGetError does.
    GLenum pendingError = GL_NO_ERROR;
    int glIsListCalls = 0;
    int glCallListCalls = 0;
    GLint texInternalFormat = 0;
    std::vector<GLint> formats;
    DWORD wglError = 0;
    int makeCurrentCalls = 0;
};

// Global because GL entry points carry no pointer through which a stub could find its state.
FakeDriver g_fake;

GLenum WINAPI FakeGetError()
{
    ++g_fake.glGetErrorCalls;
    const GLenum error = g_fake.pendingError;
    g_fake.pendingError = GL_NO_ERROR;
    return error;
}

// Its address also serves as an arbitrary non-null entry in the last test.
void WINAPI FakeClear(GLbitfield) {}

GLboolean WINAPI FakeIsList(GLuint list)
{
    ++g_fake.glIsListCalls;
    // List 7 is the only one that exists.
    return list == 7;
}

void WINAPI FakeCallList(GLuint) { ++g_fake.glCallListCalls; }

// Other names leave the output untouched. For the format list, the caller must provide room for
// the count reported first.
void WINAPI FakeGetIntegerv(GLenum name, GLint* out)
{
    if (name == GL_NUM_COMPRESSED_TEXTURE_FORMATS)
        *out = GLint(g_fake.formats.size());
    else if (name == GL_COMPRESSED_TEXTURE_FORMATS)
        for (size_t i = 0; i < g_fake.formats.size(); ++i)
            out[i] = g_fake.formats[i];
}

void WINAPI FakeTexImage2D(GLenum, GLint, GLint internalFormat, GLsizei, GLsizei, GLint, GLenum,
                           GLenum, const GLvoid*)
{
    g_fake.texInternalFormat = internalFormat;
}

BOOL WINAPI FakeMakeCurrent(HDC, HGLRC)
{
    ++g_fake.makeCurrentCalls;
    // Sets the Windows error even when it is 0, so success does not leave an older code behind.
    SetLastError(g_fake.wglError);
    return g_fake.wglError == 0;
}

GLUquadric* WINAPI FakeNewQuadric()
{
    return nullptr;
}

// A library object bound to the fake driver only.
struct FakeLibrary : OpenGLLibrary
{
    FakeLibrary()
    {
        // Clears counters and settings of the previous test.
        g_fake = FakeDriver();
        entries.glGetError = &FakeGetError;
        entries.glClear = &FakeClear;
        entries.glIsList = &FakeIsList;
        entries.glCallList = &FakeCallList;
        entries.glGetIntegerv = &FakeGetIntegerv;
        entries.glTexImage2D = &FakeTexImage2D;
        entries.wglMakeCurrent = &FakeMakeCurrent;
        entries.gluNewQuadric = &FakeNewQuadric;
    }
};

TEST(OpenGLLibraryTest, LoadsOpenGLAndGLUOfThePlatform)
{
    OpenGLLibrary gl;
    ASSERT_EQ(1, gl.LoadOpenGL());
    EXPECT_EQ(1, gl.IsLoaded());
    EXPECT_NE(nullptr, gl.entries.glViewport);
    EXPECT_NE(nullptr, gl.entries.gluSphere);
    EXPECT_NE(nullptr, gl.entries.wglUseFontOutlinesW);
    // The lazily bound entries wait for their first call.
    EXPECT_EQ(nullptr, gl.entries.glBufferData);
    // Before any context the version reads 1.1.
    EXPECT_EQ(1, gl.versionMajor);
    EXPECT_EQ(1, gl.versionMinor);
    gl.UnloadOpenGL();
    EXPECT_EQ(nullptr, gl.glLibrary);
}

// kernel32.dll loads but exports no GLU functions, so binding succeeds for GL and fails at the
// first GLU entry. Entries already bound stay in the table, which is why the return value has to
// be checked.
TEST(OpenGLLibraryTest, ALibraryWithoutARequiredEntryFailsTheWholeLoad)
{
    OpenGLLibrary gl;
    gl.glLibrary = LoadLibraryW(reinterpret_cast<LPCWSTR>(u"opengl32.dll"));
    gl.gluLibrary = LoadLibraryW(reinterpret_cast<LPCWSTR>(u"kernel32.dll"));
    ASSERT_NE(nullptr, gl.glLibrary);
    EXPECT_EQ(0, gl.LoadEntries());
    EXPECT_NE(nullptr, gl.entries.glViewport);       // bound before the missing one
    EXPECT_EQ(nullptr, gl.entries.gluErrorString);
}

TEST(OpenGLLibraryTest, VersionTextGivesMajorAndMinor)
{
    struct Case
    {
        const char16_t* text;
        int major;
        int minor;
    } cases[] = {{u"1.1.0", 1, 1},
                 {u"4.6.0 NVIDIA 531.79", 4, 6},
                 {u"2.1", 2, 1},
                 {u"4.5 (Compatibility Profile) Mesa 22.3.6", 4, 5},
                 {u"OpenGL ES 3.2", 0, 2}};
    // A fresh library each time keeps one case's version from leaking into the next. The last text
    // has no number at its start, so major is 0, while the digit after the dot still gives minor
    // 2.
    for (const Case& c : cases) {
        OpenGLLibrary gl;
        gl.SetVersionFromText(c.text);
        EXPECT_EQ(c.major, gl.versionMajor) << VokTestNarrow(c.text);
        EXPECT_EQ(c.minor, gl.versionMinor) << VokTestNarrow(c.text);
    }
}

TEST(OpenGLLibraryTest, ErrorsAreOnlyAskedForWhileTracing)
{
    FakeLibrary gl;
    gl.SetReportErrors(1);
    gl.SetTraceEntering(1);
    g_fake.pendingError = GL_INVALID_ENUM;
    gl.WRAP_glClear(GL_COLOR_BUFFER_BIT);
    // Reporting and entry tracing are both on, yet the pending error stays unread until tracing
    // itself is enabled.
    EXPECT_EQ(0, g_fake.glGetErrorCalls);
    EXPECT_EQ(0, gl.LastGLError());

    gl.EnableTrace();
    // Reporting is off now, but the code must still be recorded.
    gl.SetReportErrors(0);
    gl.WRAP_glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(1, g_fake.glGetErrorCalls);
    EXPECT_EQ(int(GL_INVALID_ENUM), gl.LastGLError());

    // A GLU call leaves the codes as the last GL call left them.
    gl.WRAP_gluNewQuadric();
    EXPECT_EQ(1, g_fake.glGetErrorCalls);
    EXPECT_EQ(int(GL_INVALID_ENUM), gl.LastGLError());

    // A WGL call resets and then records the Windows error.
    g_fake.wglError = ERROR_INVALID_HANDLE;
    EXPECT_FALSE(gl.WRAP_wglMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(int(ERROR_INVALID_HANDLE), gl.LastWindowsError());

    // An unbound entry is skipped and answers 0.
    EXPECT_EQ(0, gl.WRAP_glGenLists(3));
}

// The wrapper asks glIsList first and drops the call for an unknown list, so list 3 costs one
// query and no call.
TEST(OpenGLLibraryTest, CallListCallsOnlyExistingLists)
{
    FakeLibrary gl;
    gl.WRAP_glCallList(3);
    EXPECT_EQ(1, g_fake.glIsListCalls);
    EXPECT_EQ(0, g_fake.glCallListCalls);
    gl.WRAP_glCallList(7);
    EXPECT_EQ(1, g_fake.glCallListCalls);
}

TEST(OpenGLLibraryTest, TexturesTakeTheDriversFirstFittingCompressedFormat)
{
    FakeLibrary gl;
    // The order matters: GL_RGBA takes the first entry, GL_RGB passes over both RGBA formats and
    // takes the third. GL_RGB4 is a sized format and goes through unchanged.
    g_fake.formats = {GLint(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT), GLint(GL_COMPRESSED_RGBA),
                      GLint(GL_COMPRESSED_RGB)};
    // GL 1.2 knows no compressed formats.
    gl.versionMajor = 1;
    gl.versionMinor = 2;
    // -1 means the count is not known, as opposed to a driver that offers none.
    EXPECT_EQ(-1, gl.CompressedTextureFormatCount());
    gl.WRAP_glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    EXPECT_EQ(GLint(GL_RGBA), g_fake.texInternalFormat);

    gl.SetVersionFromText(u"4.5");
    gl.WRAP_glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    EXPECT_EQ(GLint(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT), g_fake.texInternalFormat);
    gl.WRAP_glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 4, 4, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    EXPECT_EQ(GLint(GL_COMPRESSED_RGB), g_fake.texInternalFormat);
    gl.WRAP_glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB4, 4, 4, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    EXPECT_EQ(GLint(GL_RGB4), g_fake.texInternalFormat);
    // Making a context current asks for the formats again.
    EXPECT_EQ(3, gl.compressedFormatCount);
    gl.WRAP_wglMakeCurrent(nullptr, nullptr);
    EXPECT_EQ(-1, gl.compressedFormatCount);
}

TEST(OpenGLLibraryTest, ForgettingExtensionsKeepsTheWindowPositions)
{
    FakeLibrary gl;
    // Cast through void pointer because the signatures differ; the entry is only compared with
    // null and must never be called.
    auto marker = reinterpret_cast<void(WINAPI*)(GLenum, GLsizeiptr, const void*, GLenum)>(
        reinterpret_cast<void*>(&FakeClear));
    gl.entries.glBufferData = marker;
    gl.entries.glWindowPos2dARB = reinterpret_cast<void(WINAPI*)(GLdouble, GLdouble)>(
        reinterpret_cast<void*>(&FakeClear));
    gl.ForgetExtensionEntries();
    EXPECT_EQ(nullptr, gl.entries.glBufferData);
    EXPECT_NE(nullptr, gl.entries.glWindowPos2dARB);
}

} // namespace
