// The traced wrappers: each forwards to its entry when it is bound, keeps any
// exception from the caller, can trace its entry and exit and, while tracing
// is on, records the Windows and GL error codes after the call.
#include "views/opengl/OpenGLLibrary.h"

#include "core/VokHeap.h"
#include "database/VokDatabase.h"
#include "core/Point2D.h"
#include "geometry/kernel/Point3D.h"
#include "persist/DebugLog.h"
#include "views/opengl/OpenGLInfo.h"

namespace {

// The result of a wrapped call: the entry's, or 0 when it was not made.
template <class R>
struct GLCallResult
{
    // Value-initialised, so a wrapper whose entry is unbound or throws returns 0, FALSE or null.
    R value{};
    template <class F>
    void Call(F call) { value = call(); }
    R Get() const { return value; }
};

// A void result cannot be stored, so this version only makes the call; it lets one wrapper macro
// serve entries with and without a result.
template <>
struct GLCallResult<void>
{
    template <class F>
    void Call(F call) { call(); }
    void Get() const {}
};

// The compressed formats that may stand in for an uncompressed format.
bool GLAcceptsCompressed(GLenum format, GLint compressed)
{
    // The format of the caller's pixels decides, so RGBA data is never matched with an RGB-only
    // format. BGR and BGRA differ from RGB and RGBA only in component order and share their lists.
    // A format not listed here stays uncompressed.
    switch (format) {
    case GL_ALPHA:
        return compressed == GL_COMPRESSED_ALPHA;
    case GL_RGB:
    case GL_BGR:
        return compressed == GL_COMPRESSED_RGB || compressed == GL_COMPRESSED_RGB_FXT1_3DFX ||
               compressed == GL_COMPRESSED_RGB_S3TC_DXT1_EXT;
    case GL_RGBA:
    case GL_BGRA:
        return compressed == GL_COMPRESSED_RGBA || compressed == GL_COMPRESSED_RGBA_FXT1_3DFX ||
               compressed == GL_COMPRESSED_RGBA_S3TC_DXT1_EXT ||
               compressed == GL_COMPRESSED_RGBA_S3TC_DXT3_EXT ||
               compressed == GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    case GL_LUMINANCE:
        return compressed == GL_COMPRESSED_LUMINANCE;
    case GL_LUMINANCE_ALPHA:
        return compressed == GL_COMPRESSED_LUMINANCE_ALPHA;
    default:
        return false;
    }
}

} // namespace

void OpenGLLibrary::Trace(const char16_t* format, const char16_t* wrapper)
{
    DebugLog::Instance()->Printf(format, wrapper);
}

// The template of every wrapper. before: what runs inside the guard before
// the call (the WGL reset, lazy binding); check: the error check after it.
#define VOK_GL_WRAPPER(result, wrapper, name, params, args, before, check)                   \
    result OpenGLLibrary::wrapper params                                                     \
    {                                                                                        \
        static const char16_t kWrapperName[] = u"" #wrapper;                                 \
        if (traceSwitch && traceEntering)                                                    \
            Trace(u"Entering %s\n", kWrapperName);                                           \
        GLCallResult<result> out;                                                            \
        try {                                                                                \
            before;                                                                          \
            if (entries.name) {                                                              \
                out.Call([&] { return entries.name args; });                                 \
                check;                                                                       \
            }                                                                                \
        } catch (...) {                                                                      \
            if (traceSwitch && reportErrors)                                                 \
                ReportGLError(kWrapperName, u"  Exception error caught");                    \
        }                                                                                    \
        if (traceSwitch && traceExiting)                                                     \
            Trace(u"  Exiting %s\n", kWrapperName);                                          \
        return out.Get();                                                                    \
    }

// The lookup runs only while the pointer is null, so one that failed is tried again at the next
// call. It needs a current context. Clearing the last error once the entry is bound keeps a code
// left by the lookup from being recorded as the entry's own.
#define VOK_GL_LAZY_BIND(name)                                                               \
    if (!entries.name)                                                                       \
        entries.name = reinterpret_cast<decltype(entries.name)>(                          \
            reinterpret_cast<void*>(WRAP_wglGetProcAddress(#name))); \
    if (entries.name)                                                                        \
        SetLastError(0)

#define VOK_GL_ENTRY(group, result, name, wrapper, params, args)                             \
    VOK_GL_DEFINE_##group(result, wrapper, name, params, args)
#define VOK_GL_DEFINE_GL(result, wrapper, name, params, args)                                \
    VOK_GL_WRAPPER(result, wrapper, name, params, args, (void)0, CheckGLError(kWrapperName))
// GetLastError keeps its value until something sets it, so a code left by an earlier Windows call
// would be taken for this entry's failure if it were not cleared first.
#define VOK_GL_DEFINE_WGL(result, wrapper, name, params, args)                               \
    VOK_GL_WRAPPER(result, wrapper, name, params, args, SetLastError(0),                     \
                   CheckGLError(kWrapperName))
// Without a check, an OpenGL error raised inside a GLU call stays pending and shows up, while
// tracing, under the name of the next checked wrapper.
#define VOK_GL_DEFINE_GLU(result, wrapper, name, params, args)                               \
    VOK_GL_WRAPPER(result, wrapper, name, params, args, (void)0, (void)0)
#define VOK_GL_DEFINE_LAZY(result, wrapper, name, params, args)                              \
    VOK_GL_WRAPPER(result, wrapper, name, params, args, VOK_GL_LAZY_BIND(name),              \
                   CheckGLError(kWrapperName))
// Raw entries get no wrapper at all, and the hand-written groups are left empty here because their
// bodies stand below; generating them too would define them twice.
#define VOK_GL_DEFINE_GLRAW(result, wrapper, name, params, args)
#define VOK_GL_DEFINE_GLHAND(result, wrapper, name, params, args)
#define VOK_GL_DEFINE_WGLHAND(result, wrapper, name, params, args)
#include "views/opengl/GLEntries.inc"
#undef VOK_GL_ENTRY

// ---- wrappers that do more than forward -----------------------------------------------

void OpenGLLibrary::WRAP_glCallList(GLuint list)
{
    static const char16_t kWrapperName[] = u"WRAP_glCallList";
    if (traceSwitch && traceEntering)
        Trace(u"Entering %s\n", kWrapperName);
    try {
        if (entries.glCallList) {
            // A list that does not exist is not called.
            if (WRAP_glIsList(list))
                entries.glCallList(list);
            // Runs also when the list was skipped; WRAP_glIsList has then already made its own
            // check, so its error is not counted against this wrapper.
            CheckGLError(kWrapperName);
        }
    } catch (...) {
        if (traceSwitch && reportErrors)
            ReportGLError(kWrapperName, u"  Exception error caught");
    }
    if (traceSwitch && traceExiting)
        Trace(u"  Exiting %s\n", kWrapperName);
}

void OpenGLLibrary::WRAP_glTexImage2D(GLenum target, GLint level, GLint internalFormat,
                                      GLsizei width, GLsizei height, GLint border, GLenum format,
                                      GLenum type, const GLvoid* pixels)
{
    static const char16_t kWrapperName[] = u"WRAP_glTexImage2D";
    if (traceSwitch && traceEntering)
        Trace(u"Entering %s\n", kWrapperName);
    try {
        if (entries.glTexImage2D) {
            // Starts as the caller's request and is replaced only by a compressed format that
            // suits the pixels. The driver then compresses during the upload, so the caller still
            // passes plain pixels.
            GLint chosen = internalFormat;
            bool compressing = false;
            // The tests run from left to right, so the driver is asked for its formats only when
            // the option is on. A request for GL_RGB4 is passed on as it is, and a count of 0 or
            // -1 also leaves the format alone.
            if (OpenGLInfo::Current().textureCompression && internalFormat != GLint(GL_RGB4) &&
                CompressedTextureFormatCount() > 0) {
                // The first match in the driver's order wins. For GL_RGB pixels and a list of
                // GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, then GL_COMPRESSED_RGB_S3TC_DXT1_EXT, the
                // first is refused, the second is chosen and compressing ends the loop.
                for (int32_t i = 0; i < compressedFormatCount && !compressing; ++i) {
                    if (GLAcceptsCompressed(format, compressedFormats[i])) {
                        chosen = compressedFormats[i];
                        compressing = true;
                    }
                }
            }
            entries.glTexImage2D(target, level, chosen, width, height, border, format, type,
                                 pixels);
            CheckGLError(kWrapperName);
            // Only for the trace: asks what the driver made of the request, since it may store the
            // image in another format than the one asked for.
            if (traceSwitch && compressing) {
                GLint isCompressed = 0;
                GLint actual = -1;
                GLint size = -1;
                WRAP_glGetTexLevelParameteriv(target, 0, GL_TEXTURE_COMPRESSED, &isCompressed);
                WRAP_glGetTexLevelParameteriv(target, 0, GL_TEXTURE_INTERNAL_FORMAT, &actual);
                // OpenGL answers the size query only for a compressed image and raises an error
                // otherwise, so size stays -1 in the trace when the driver did not compress.
                if (isCompressed)
                    WRAP_glGetTexLevelParameteriv(target, 0, GL_TEXTURE_COMPRESSED_IMAGE_SIZE,
                                                  &size);
                DebugLog::Instance()->Printf(
                    u"\ncanCompress=%d, isCompressed=%d, requested internal format=%d, actual "
                    u"internal format=%d, compressed size=%d, width=%d, height=%d",
                    1, isCompressed, chosen, actual, size, width, height);
            }
        }
    } catch (...) {
        if (traceSwitch && reportErrors)
            ReportGLError(kWrapperName, u"  Exception error caught");
    }
    if (traceSwitch && traceExiting)
        Trace(u"  Exiting %s\n", kWrapperName);
}

// VOK_GL_LAZY_BIND comes through here from inside another wrapper's guard. A null result, be it
// for an unknown name, no current context or an unbound entry, leaves the lazy entry unbound.
PROC OpenGLLibrary::WRAP_wglGetProcAddress(LPCSTR name)
{
    static const char16_t kWrapperName[] = u"WRAP_wglGetProcAddress";
    if (traceSwitch && traceEntering)
        Trace(u"Entering %s\n", kWrapperName);
    PROC result = nullptr;
    try {
        SetLastError(0);
        if (entries.wglGetProcAddress) {
            result = entries.wglGetProcAddress(name);
            CheckGLError(kWrapperName);
        }
    } catch (...) {
        if (traceSwitch && reportErrors)
            ReportGLError(kWrapperName, u"  Exception error caught");
    }
    if (traceSwitch && traceExiting)
        Trace(u"  Exiting %s\n", kWrapperName);
    return result;
}

// LockContext, UnlockContext and ResumeContext switch contexts through here. currentContext is not
// touched, so a direct call is not seen by the registry. The format count is reset even when the
// switch fails, which costs one more query at most.
BOOL OpenGLLibrary::WRAP_wglMakeCurrent(HDC dc, HGLRC context)
{
    static const char16_t kWrapperName[] = u"WRAP_wglMakeCurrent";
    if (traceSwitch && traceEntering)
        Trace(u"Entering %s\n", kWrapperName);
    BOOL result = FALSE;
    try {
        SetLastError(0);
        if (entries.wglMakeCurrent) {
            result = entries.wglMakeCurrent(dc, context);
            CheckGLError(kWrapperName);
        }
    } catch (...) {
        if (traceSwitch && reportErrors)
            ReportGLError(kWrapperName, u"  Exception error caught");
    }
    // The formats are asked for again for the next context.
    compressedFormatCount = -1;
    if (traceSwitch && traceExiting)
        Trace(u"  Exiting %s\n", kWrapperName);
    return result;
}

// The new context is registered but not made current; LockContext does that. dc is kept in the
// record and used again by each later switch, so it must stay valid as long as the context is in
// use.
HGLRC OpenGLLibrary::WRAP_wglCreateContext(HDC dc)
{
    static const char16_t kWrapperName[] = u"WRAP_wglCreateContext";
    if (traceSwitch && traceEntering)
        Trace(u"Entering %s\n", kWrapperName);
    HGLRC result = nullptr;
    try {
        SetLastError(0);
        if (entries.wglCreateContext) {
            result = entries.wglCreateContext(dc);
            CheckGLError(kWrapperName);
        }
    } catch (...) {
        if (traceSwitch && reportErrors)
            ReportGLError(kWrapperName, u"  Exception error caught");
    }
    // A failed creation must leave no record, or FindRecord would find one for a null context.
    if (result)
        RegisterContext(dc, result);
    if (traceSwitch && traceExiting)
        Trace(u"  Exiting %s\n", kWrapperName);
    return result;
}

HGLRC OpenGLLibrary::WRAP_wglCreateLayerContext(HDC dc, int layer)
{
    static const char16_t kWrapperName[] = u"WRAP_wglCreateLayerContext";
    if (traceSwitch && traceEntering)
        Trace(u"Entering %s\n", kWrapperName);
    HGLRC result = nullptr;
    try {
        SetLastError(0);
        if (entries.wglCreateLayerContext) {
            result = entries.wglCreateLayerContext(dc, layer);
            CheckGLError(kWrapperName);
        }
    } catch (...) {
        if (traceSwitch && reportErrors)
            ReportGLError(kWrapperName, u"  Exception error caught");
    }
    // Layer contexts go into the same registry, so they share the locking and background colours
    // of ordinary ones.
    if (result)
        RegisterContext(dc, result);
    if (traceSwitch && traceExiting)
        Trace(u"  Exiting %s\n", kWrapperName);
    return result;
}

BOOL OpenGLLibrary::WRAP_wglDeleteContext(HGLRC context)
{
    static const char16_t kWrapperName[] = u"WRAP_wglDeleteContext";
    if (traceSwitch && traceEntering)
        Trace(u"Entering %s\n", kWrapperName);
    BOOL result = FALSE;
    try {
        SetLastError(0);
        // The record goes first, so no lock can find a context whose handle is about to become
        // invalid. The lock count is not looked at, and the record is gone even if
        // wglDeleteContext then fails.
        UnregisterContext(context);
        if (entries.wglDeleteContext) {
            result = entries.wglDeleteContext(context);
            CheckGLError(kWrapperName);
        }
    } catch (...) {
        if (traceSwitch && reportErrors)
            ReportGLError(kWrapperName, u"  Exception error caught");
    }
    if (traceSwitch && traceExiting)
        Trace(u"  Exiting %s\n", kWrapperName);
    return result;
}

void OpenGLLibrary::WRAP_glNormal(const Point3D& normal)
{
    WRAP_glNormal3d(normal.x, normal.y, normal.z);
}

void OpenGLLibrary::WRAP_glVertex(const Point3D& point)
{
    WRAP_glVertex3d(point.x, point.y, point.z);
}

// The point is sent as a 3D vertex with z at 0, the same position that glVertex2d gives.
void OpenGLLibrary::WRAP_glVertex(const Point2D& point)
{
    if (entries.glVertex2d)
        WRAP_glVertex3d(point.X(), point.Y(), 0.0);
}

void OpenGLLibrary::VertexPoint2D(const Point2D& point)
{
    WRAP_glVertex2d(point.X(), point.Y());
}

// ---- error checks ----------------------------------------------------------------------

int32_t OpenGLLibrary::QueryGLErrorRaw()
{
    // The table entry is called directly, because a checked wrapper would call CheckGLError, which
    // comes back here without end. A missing entry or an exception reads as 0, the same as
    // GL_NO_ERROR. glGetError clears the flag it returns, so an error is seen once.
    if (!entries.glGetError)
        return 0;
    try {
        return int32_t(entries.glGetError());
    } catch (...) {
        return 0;
    }
}

// With tracing off no error is fetched, which spares a glGetError after each call and leaves the
// stored codes as they were.
void OpenGLLibrary::CheckGLError(const char16_t* wrapper)
{
    if (!traceSwitch)
        return;
    // Read before glGetError is called, which could change the thread's last error.
    lastWindowsError = int32_t(GetLastError());
    lastGLError = QueryGLErrorRaw();
    if (!reportErrors)
        return;
    ReportGLError(wrapper, nullptr);
}

void OpenGLLibrary::ReportGLError(const char16_t* wrapper, const char16_t* message)
{
    if (!traceSwitch || !reportErrors || !wrapper)
        return;
    // Index 5 is the first letter after "WRAP_": w in WRAP_wglMakeCurrent, g in WRAP_glCallList.
    // It picks the code that counts, because plain GL wrappers do not clear the Windows code and
    // may find an old one there. A name that is not empty needs at least five characters.
    const char16_t kind = wrapper[0] ? wrapper[5] : 0;
    const char16_t* text = message ? message : u"";
    if (kind == u'w' && lastWindowsError != 0)
        DebugLog::Instance()->Printf(u"  OPENGL ERROR (%s): %s - GetLastError=%d\n", text, wrapper,
                                     lastWindowsError);
    else if (kind == u'g' && lastGLError != 0)
        DebugLog::Instance()->Printf(u"  OPENGL ERROR (%s): %s - glError=%d\n", text, wrapper,
                                     lastGLError);
}

int32_t OpenGLLibrary::CompressedTextureFormatCount()
{
    // These queries are core OpenGL from version 1.3 on: 1.2 returns here, 1.3 and 2.0 go on. With
    // the constructor's version 1.1 the count stays -1, so WRAP_glTexImage2D does not compress
    // until a newer version has been set.
    if (versionMajor < 1 || (versionMajor == 1 && versionMinor < 3))
        return compressedFormatCount;
    // -1 means not asked yet, while 0 is a real answer that is kept until WRAP_wglMakeCurrent
    // resets it.
    if (compressedFormatCount != -1)
        return compressedFormatCount;
    GLint count = 0;
    WRAP_glGetIntegerv(GL_NUM_COMPRESSED_TEXTURE_FORMATS, &count);
    compressedFormatCount = count;
    if (compressedFormatCount <= 0)
        return compressedFormatCount;
    // The list of an earlier context may still be here, since a switch resets only the count. For
    // the same reason compressedFormats may be read only while the count is above 0.
    VokHeap::Instance()->Free(compressedFormats);
    // The driver writes one value per format without knowing the buffer's size, so the count just
    // fetched sets it: 5 formats take 20 bytes.
    compressedFormats = static_cast<int32_t*>(
        VokHeap::Instance()->Alloc(uint64_t(compressedFormatCount) * sizeof(int32_t)));
    WRAP_glGetIntegerv(GL_COMPRESSED_TEXTURE_FORMATS, compressedFormats);
    if (traceSwitch) {
        DebugLog::Instance()->Printf(u"\nNumber of supported compressed texture formats=%d",
                                     compressedFormatCount);
        for (int32_t i = 0; i < compressedFormatCount; ++i)
            DebugLog::Instance()->Printf(u"\n  Format: %d", compressedFormats[i]);
    }
    return compressedFormatCount;
}
