// The GL interface object: loading and binding of the entries, the version
// record and the frame-ready flag.
#include "views/opengl/OpenGLLibrary.h"

#include <cstring>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokHeap.h"
#include "core/VokText.h"

OpenGLLibrary OpenGLLib;

namespace {

// The one entry that may be missing.
const char kOptionalEntry[] = "glCompressedTexImage2D";

} // namespace

OpenGLLibrary::OpenGLLibrary()
    : currentContext(-1), glLibrary(nullptr), gluLibrary(nullptr), loaded(0), traceSwitch(0),
      reportErrors(0), traceEntering(0), traceExiting(0), lastGLError(0), lastWindowsError(0),
      versionMajor(1), versionMinor(1), compressedFormats(nullptr), compressedFormatCount(-1)
{
    // Null marks an entry as unbound; the wrappers test for it and skip the call.
    std::memset(&entries, 0, sizeof entries);
}

OpenGLLibrary::~OpenGLLibrary()
{
    VokHeap::Instance()->Free(compressedFormats);
    compressedFormats = nullptr;
    if (glLibrary)
        FreeLibrary(glLibrary);
    if (gluLibrary)
        FreeLibrary(gluLibrary);
    glLibrary = nullptr;
    gluLibrary = nullptr;
    contextRecords.DeleteAll();
}

// Entries are bound only when both libraries loaded. After a failure the handles that were
// obtained stay set until UnloadOpenGL or the destructor frees them.
int32_t OpenGLLibrary::LoadOpenGL()
{
    glLibrary = LoadLibraryW(reinterpret_cast<LPCWSTR>(u"opengl32.dll"));
    gluLibrary = LoadLibraryW(reinterpret_cast<LPCWSTR>(u"glu32.dll"));
    loaded = glLibrary && gluLibrary ? LoadEntries() : 0;
    if (!loaded) {
        VokText text;
        text.Format(u"%s\n\n%s", UiText(8342), UiText(8343));
        UiMessageBox(text.CStr(), UiText(1041), MB_ICONINFORMATION | MB_OK);
    }
    return loaded;
}

int32_t OpenGLLibrary::LoadEntries()
{
    // Bound in the order of the table: GL and WGL from the GL library, GLU
    // from the GLU library; the lazily bound ones are left alone.
#define VOK_GL_ENTRY(group, result, name, wrapper, params, args) VOK_GL_BIND_##group(name)
// The one name serves as table member and as exported symbol, so the two cannot differ. Only
// glCompressedTexImage2D may be absent; another missing entry ends LoadEntries with 0 and leaves
// the later ones unassigned.
#define VOK_GL_BIND_FROM(library, name)                                                       \
    entries.name = reinterpret_cast<decltype(entries.name)>(                                  \
        reinterpret_cast<void*>(GetProcAddress(library, #name)));                            \
    if (!entries.name && std::strcmp(#name, kOptionalEntry) != 0)                             \
        return 0;
#define VOK_GL_BIND_GL(name) VOK_GL_BIND_FROM(glLibrary, name)
#define VOK_GL_BIND_GLHAND(name) VOK_GL_BIND_FROM(glLibrary, name)
#define VOK_GL_BIND_GLRAW(name) VOK_GL_BIND_FROM(glLibrary, name)
#define VOK_GL_BIND_WGL(name) VOK_GL_BIND_FROM(glLibrary, name)
#define VOK_GL_BIND_WGLHAND(name) VOK_GL_BIND_FROM(glLibrary, name)
#define VOK_GL_BIND_GLU(name) VOK_GL_BIND_FROM(gluLibrary, name)
// Expands to nothing: the wrappers look these up through wglGetProcAddress at their first call,
// and that function needs a current context to find anything.
#define VOK_GL_BIND_LAZY(name)
#include "views/opengl/GLEntries.inc"
#undef VOK_GL_ENTRY
    return 1;
}

void OpenGLLibrary::UnloadOpenGL()
{
    VokHeap::Instance()->Free(compressedFormats);
    compressedFormats = nullptr;
    if (glLibrary)
        FreeLibrary(glLibrary);
    glLibrary = nullptr;
    if (gluLibrary)
        FreeLibrary(gluLibrary);
    gluLibrary = nullptr;
}

// Addresses from wglGetProcAddress belong to the kind of context that was current when they were
// fetched, so they cannot be carried over to a different pixel format. Null makes VOK_GL_LAZY_BIND
// look them up again.
void OpenGLLibrary::ForgetExtensionEntries()
{
    entries.wglCreateBufferRegionARB = nullptr;
    entries.wglDeleteBufferRegionARB = nullptr;
    entries.wglSaveBufferRegionARB = nullptr;
    entries.wglRestoreBufferRegionARB = nullptr;
    entries.glMultiDrawElements = nullptr;
    entries.glBufferData = nullptr;
    entries.glGenBuffers = nullptr;
    entries.glBindBuffer = nullptr;
    entries.glDeleteBuffers = nullptr;
}

// Only the first two numbers count: "4.6.0" gives 4 and 6. The result decides whether
// CompressedTextureFormatCount asks the driver, which it does from version 1.3 on.
void OpenGLLibrary::SetVersionFromText(const char16_t* text)
{
    VokText rest(text);
    VokText major;
    rest.TakeUntil(major, u'.', 0, false);
    VokText minor;
    rest.TakeUntil(minor, u'.', 0, false);
    versionMajor = int32_t(major.TakeInteger(false));
    versionMinor = int32_t(minor.TakeInteger(false));
}

void OpenGLLibrary::SetVersionFromText(const char* text)
{
    VokText wide;
    // Each byte is widened through uint8_t, so 0xE9 becomes 0x00E9 and is not sign-extended to
    // 0xFFE9. A null text is passed on as an empty one.
    for (const char* c = text; c && *c; ++c)
        wide.AppendChar(char16_t(uint8_t(*c)));
    SetVersionFromText(wide.CStr());
}

int32_t LoadOpenGL()
{
    return OpenGLLib.LoadOpenGL();
}
