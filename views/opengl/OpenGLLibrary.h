// OpenGLLibrary: the program's one way into OpenGL. It loads "opengl32.dll"
// and "glu32.dll" at start-up, binds every GL, GLU and WGL entry the program
// uses, and offers each through a traced wrapper (WRAP_ and the entry's name)
// that does nothing for an unbound entry and records error codes while
// tracing is on. It also keeps the registry of rendering contexts, their
// lock counts and background colours. There is one instance, OpenGLLib.
#ifndef VOK_VIEWS_OPENGL_OPENGLLIBRARY_H
#define VOK_VIEWS_OPENGL_OPENGLLIBRARY_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/RGBColour.h"
#include "views/opengl/FrameReady.h"
#include "views/opengl/GLTypes.h"

class Point2D;
class Point3D;

// One rendering context made through the library, with its lock count and
// background colour (-1: none), and the stacks of parked counts and colours.
class GLContextRecord
{
public:
    GLContextRecord(HDC deviceContext, HGLRC renderingContext)
        : useCount(0), dc(deviceContext), rc(renderingContext), background(0xFFFFFFFFu)
    {
    }

    DynArray<int32_t> savedUseCounts;
    DynArray<RGBColour> savedBackgrounds;
    int32_t useCount;
    HDC dc;
    HGLRC rc;
    RGBColour background;
};

class OpenGLLibrary
{
public:
    OpenGLLibrary();
    ~OpenGLLibrary();
    OpenGLLibrary(const OpenGLLibrary&) = delete;
    OpenGLLibrary& operator=(const OpenGLLibrary&) = delete;

    // Number of entries bound at load time (GL, WGL, GLU), and of those bound
    // on first use.
    static constexpr int32_t LoadedEntryCount = 402;
    static constexpr int32_t LazyEntryCount = 25;

    // ---- loading (OpenGLLibrary.cpp) ---------------------------------------------
    // Loads both libraries and binds the entries; on failure shows why and
    // returns 0.
    int32_t LoadOpenGL();
    // Binds the entries in order; 0 at the first required one missing.
    int32_t LoadEntries();
    void UnloadOpenGL();
    int32_t IsLoaded() const { return loaded; }
    void EnableTrace() { traceSwitch = 1; }
    void DisableTrace() { traceSwitch = 0; }
    void SetReportErrors(int32_t value) { reportErrors = value; }
    void SetTraceEntering(int32_t value) { traceEntering = value; }
    void SetTraceExiting(int32_t value) { traceExiting = value; }
    int32_t LastGLError() const { return lastGLError; }
    int32_t LastWindowsError() const { return lastWindowsError; }
    // Unbinds the buffer-region and buffer-object entries so that their next
    // call binds them again.
    void ForgetExtensionEntries();
    // Major and minor version from a text such as glGetString(GL_VERSION).
    void SetVersionFromText(const char16_t* text);
    void SetVersionFromText(const char* text);

    // ---- traced calls (OpenGLWrappers.cpp) -----------------------------------------
#define VOK_GL_ENTRY(group, result, name, wrapper, params, args) \
    VOK_GL_DECLARE_##group(result, wrapper, params)
#define VOK_GL_DECLARE_GL(result, wrapper, params) result wrapper params;
#define VOK_GL_DECLARE_GLHAND(result, wrapper, params) result wrapper params;
#define VOK_GL_DECLARE_GLRAW(result, wrapper, params)
#define VOK_GL_DECLARE_WGL(result, wrapper, params) result wrapper params;
#define VOK_GL_DECLARE_WGLHAND(result, wrapper, params) result wrapper params;
#define VOK_GL_DECLARE_GLU(result, wrapper, params) result wrapper params;
#define VOK_GL_DECLARE_LAZY(result, wrapper, params) result wrapper params;
#include "views/opengl/GLEntries.inc"
#undef VOK_GL_ENTRY

    void WRAP_glNormal(const Point3D& normal);
    void WRAP_glVertex(const Point3D& point);
    void WRAP_glVertex(const Point2D& point);
    void VertexPoint2D(const Point2D& point);

    // The check after every call while tracing: records GetLastError and
    // glGetError and writes the one that belongs to the wrapper's kind.
    void CheckGLError(const char16_t* wrapper);
    void ReportGLError(const char16_t* wrapper, const char16_t* message);
    int32_t QueryGLErrorRaw();
    int32_t CompressedTextureFormatCount();
    const int32_t* CompressedTextureFormats() const { return compressedFormats; }

    // ---- contexts and colours (OpenGLContexts.cpp) -----------------------------------
    int32_t LockContext(HGLRC context);
    int32_t UnlockContext(HGLRC context, int32_t release);
    int32_t SuspendContext(HGLRC context);
    int32_t ResumeContext(HGLRC context);
    void PushBackgroundColour(RGBColour colour);
    void PopBackgroundColour();
    void SetBackgroundColour(RGBColour colour);
    void SetColour(RGBColour colour, int32_t check);
    void SetColourAlpha(RGBColour colour, double alpha, int32_t check);
    void SetMaterialColour(GLenum face, GLenum parameter, RGBColour colour, double alpha,
                           int32_t check);
    void SetPixelTransferColour(RGBColour colour, double alpha, int32_t check);
    // The record at the current index, or null.
    GLContextRecord* CurrentRecord() const;
    // The first record of the context in creation order, or -1.
    int32_t FindRecord(HGLRC context) const;
    int32_t ContextCount() const { return contextRecords.Count(); }
    GLContextRecord* RecordAt(int32_t index) const;

    // ---- fields, in order --------------------------------------------------------------
    DynArray<int32_t> suspendedContexts;
    DynPtrArray<GLContextRecord> contextRecords{true};
    int32_t currentContext;
    HMODULE glLibrary;
    HMODULE gluLibrary;
    int32_t loaded;
    int32_t traceSwitch;
    int32_t reportErrors;
    int32_t traceEntering;
    int32_t traceExiting;
    int32_t lastGLError;
    int32_t lastWindowsError;
    int32_t versionMajor;
    int32_t versionMinor;
    int32_t* compressedFormats;
    int32_t compressedFormatCount;

    // The entry table: one pointer per entry, null until bound.
    struct Entries
    {
#define VOK_GL_ENTRY(group, result, name, wrapper, params, args) result(WINAPI* name) params;
#include "views/opengl/GLEntries.inc"
#undef VOK_GL_ENTRY
    } entries;

private:
    void RegisterContext(HDC dc, HGLRC context);
    void UnregisterContext(HGLRC context);
    // The colour, inverted when it equals the current background and asked.
    RGBColour CheckedColour(RGBColour colour, int32_t check) const;
    void Trace(const char16_t* format, const char16_t* wrapper);
};

// The program-wide GL interface object.
extern OpenGLLibrary OpenGLLib;

// Loads OpenGL for the start-up sequence (OpenGLLib.LoadOpenGL()).
int32_t LoadOpenGL();

#endif
