// A post-processor for tests: writes every call it receives, with its
// arguments, as a line of the trace file named by VOK_PPL_TRACE, and can be
// told by VOK_PPL_TRACE_MODE to refuse ("version15", "create0", "create2")
// or to ask for tool passes without end ("passes"), rounded corners ("round5")
// a frozen height ("freeze") or texts marked by the tools ("text").
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "manufacture/nc/NCArgList.h"
#include "manufacture/nc/PostProcessorCalls.h"

namespace {

// Compares the whole value of the variable, case included, so one mode is active at a time. It is
// read again on each call, so a test can change the mode while the module stays loaded.
bool TraceMode(const char* mode)
{
    char value[64];
    DWORD n = GetEnvironmentVariableA("VOK_PPL_TRACE_MODE", value, sizeof(value));
    // On success n is the length without the terminator; when the buffer is too small it is the
    // size needed, so values of 64 characters or more match no mode. An unset variable gives 0.
    return n > 0 && n < sizeof(value) && std::strcmp(value, mode) == 0;
}

// Formats one line and appends it to the trace file. Failures are silent, so tracing never alters
// what an entry answers.
void Trace(const char* format, ...)
{
    char path[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("VOK_PPL_TRACE", path, sizeof(path));
    // With the variable unset, or a path too long for the buffer, nothing is traced and the
    // entries still answer normally.
    if (n == 0 || n >= sizeof(path))
        return;
    char line[2048];
    va_list args;
    va_start(args, format);
    // Two bytes fewer than the buffer are offered, which leaves room for the line end added below.
    int len = std::vsnprintf(line, sizeof(line) - 2, format, args);
    va_end(args);
    if (len < 0)
        return;
    // vsnprintf returns the length the full text would have had, not what was stored. For 3000
    // characters only 2045 are in the buffer, so the length is cut to 2045 and the line end lands
    // at index 2045, over the terminator.
    if (len > static_cast<int>(sizeof(line)) - 3)
        len = static_cast<int>(sizeof(line)) - 3;
    line[len++] = '\n';
    // The file is opened and closed for each line, so lines already written survive if the process
    // ends abruptly. FILE_APPEND_DATA puts each write at the end, OPEN_ALWAYS creates the file
    // when needed, and the share mode lets a test read it meanwhile.
    HANDLE f = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return;
    DWORD done = 0;
    WriteFile(f, line, static_cast<DWORD>(len), &done, nullptr);
    CloseHandle(f);
}

// Traces a list as the entry's name, its values, and its text after a bar: values 1 and 2.5 with
// text ABC give "PPLAt 1 2.5 | ABC". A null list leaves the name alone.
void TraceList(const char* name, NCArgList* list)
{
    char values[1024] = "";
    size_t used = 0;
    // One " %g" takes at most 14 characters, so stopping 32 bytes before the end guarantees that
    // each value fits whole and that used stays inside the buffer. Values beyond that point are
    // left out of the trace.
    for (int32_t i = 0; list && i < list->count && used < sizeof(values) - 32; ++i)
        used += static_cast<size_t>(std::snprintf(values + used, sizeof(values) - used, " %g", list->Get(i)));
    Trace("%s%s%s%s", name, values, list && list->text ? " | " : "", list && list->text ? list->text : "");
}

} // namespace

#define TRACE_EXPORT extern "C" VOK_PPLCALL

// Not traced, so asking for the description leaves no line in the file; the same holds for
// Extension.
TRACE_EXPORT intptr_t IsVokPostProcessor(intptr_t) { return reinterpret_cast<intptr_t>("Call trace"); }
TRACE_EXPORT intptr_t FileVersion(intptr_t)
{
    Trace("FileVersion");
    // Answers a version other than kPostProcessorVersion on request, so that the caller's version
    // check can be tested.
    return TraceMode("version15") ? 15 : kPostProcessorVersion;
}
TRACE_EXPORT intptr_t Create(intptr_t passer)
{
    // Only whether a passer came is recorded, because its address would differ from run to run and
    // spoil comparisons.
    Trace("Create %s", passer ? "passer" : "null");
    // Lets a test check how the caller treats 0, and 2, which is neither 0 nor the usual 1. No
    // generator is made; the entries here keep no state between calls.
    return TraceMode("create0") ? 0 : TraceMode("create2") ? 2 : 1;
}
TRACE_EXPORT intptr_t Destroy(intptr_t)
{
    Trace("Destroy");
    return 0;
}
TRACE_EXPORT intptr_t Extension(intptr_t) { return reinterpret_cast<intptr_t>("trc"); }

TRACE_EXPORT void PPLInitialise(int32_t corner, double width, double height, double unitFactor, double scale,
                                double originX, double originY)
{
    Trace("PPLInitialise %d %g %g %g %g %g %g", corner, width, height, unitFactor, scale, originX, originY);
}
TRACE_EXPORT void PPLSetDecimalPlaces(int32_t places) { Trace("PPLSetDecimalPlaces %d", places); }
TRACE_EXPORT void PPLMainUnit(int32_t unit) { Trace("PPLMainUnit %d", unit); }
TRACE_EXPORT void PPLMetricUnits() { Trace("PPLMetricUnits"); }
TRACE_EXPORT void PPLInchUnits() { Trace("PPLInchUnits"); }
TRACE_EXPORT void PPLRelativeMotion() { Trace("PPLRelativeMotion"); }
TRACE_EXPORT void PPLAbsoluteMotion() { Trace("PPLAbsoluteMotion"); }
// A null text is traced as an empty one, since passing null to %s is undefined.
TRACE_EXPORT void PPLActiveFeatures(const char* text) { Trace("PPLActiveFeatures %s", text ? text : ""); }
TRACE_EXPORT intptr_t PPLUserResponses(NCArgList* list)
{
    TraceList("PPLUserResponses", list);
    return 0;
}
TRACE_EXPORT intptr_t PPLSuppressRemarks(NCArgList* list)
{
    TraceList("PPLSuppressRemarks", list);
    return 0;
}
TRACE_EXPORT void PPLAutoReload(int32_t next, int32_t first) { Trace("PPLAutoReload %d %d", next, first); }
TRACE_EXPORT intptr_t PPLFileCreate(const char* path, int32_t binary)
{
    // Answers 1 without creating anything; the erase and close entries likewise only trace, so the
    // trace file is the one file this module writes.
    Trace("PPLFileCreate %s %d", path ? path : "", binary);
    return 1;
}
TRACE_EXPORT intptr_t PPLFileErase(const char* path)
{
    Trace("PPLFileErase %s", path ? path : "");
    return 1;
}
TRACE_EXPORT intptr_t PPLFileClose()
{
    Trace("PPLFileClose");
    return 1;
}
TRACE_EXPORT intptr_t PPLSheetRange(NCArgList* list)
{
    TraceList("PPLSheetRange", list);
    return 0;
}
TRACE_EXPORT intptr_t PPLProgramStart(NCArgList* list)
{
    TraceList("PPLProgramStart", list);
    return 0;
}
TRACE_EXPORT void PPLProgramEnd(int32_t twoTables, int32_t parkCentral, double gap)
{
    Trace("PPLProgramEnd %d %d %g", twoTables, parkCentral, gap);
}
TRACE_EXPORT void PPLPark(double x, double y) { Trace("PPLPark %g %g", x, y); }
TRACE_EXPORT void PPLAtHome(int32_t corner) { Trace("PPLAtHome %d", corner); }
TRACE_EXPORT intptr_t PPLSetHome(NCArgList* list)
{
    TraceList("PPLSetHome", list);
    return 0;
}
TRACE_EXPORT intptr_t PPLAt(NCArgList* list)
{
    TraceList("PPLAt", list);
    return 0;
}
// The text is an argument of the format, so percent signs in a remark appear in the trace
// unchanged.
TRACE_EXPORT void PPLRemark(const char* text) { Trace("PPLRemark %s", text ? text : ""); }
TRACE_EXPORT intptr_t PPLPartStart(NCArgList* list)
{
    TraceList("PPLPartStart", list);
    return 0;
}
TRACE_EXPORT intptr_t PPLIslandStart(NCArgList* list)
{
    TraceList("PPLIslandStart", list);
    return 0;
}
TRACE_EXPORT void PPLTraverseTo(double x, double y) { Trace("PPLTraverseTo %g %g", x, y); }
TRACE_EXPORT void PPLLineTo(double x, double y) { Trace("PPLLineTo %g %g", x, y); }
TRACE_EXPORT void PPLClockwiseArcTo(double x, double y, double cx, double cy)
{
    Trace("PPLClockwiseArcTo %g %g %g %g", x, y, cx, cy);
}
TRACE_EXPORT void PPLAnticlockwiseArcTo(double x, double y, double cx, double cy)
{
    Trace("PPLAnticlockwiseArcTo %g %g %g %g", x, y, cx, cy);
}
TRACE_EXPORT void PPLPierce(double x, double y) { Trace("PPLPierce %g %g", x, y); }
TRACE_EXPORT intptr_t PPLPos(NCArgList* list)
{
    TraceList("PPLPos", list);
    return 0;
}
TRACE_EXPORT void PPLToolSelect(const char* code) { Trace("PPLToolSelect %s", code ? code : ""); }
TRACE_EXPORT void PPLSlowCorner(double before, double after) { Trace("PPLSlowCorner %g %g", before, after); }
TRACE_EXPORT void PPLDoHeightEnable() { Trace("PPLDoHeightEnable"); }
TRACE_EXPORT void PPLDoHeightDisable() { Trace("PPLDoHeightDisable"); }
TRACE_EXPORT void PPLDoHeightFreeze() { Trace("PPLDoHeightFreeze"); }
TRACE_EXPORT void PPLDoHeightThaw() { Trace("PPLDoHeightThaw"); }
// Mode "freeze": the height is frozen 10 and thawed 4 before the end.
TRACE_EXPORT double PPLHeightFreeze() { return TraceMode("freeze") ? 10 : 0; }
// These two are not traced. Outside the mode both distances are 0, the same answer the
// generator-backed module gives without a generator.
TRACE_EXPORT double PPLHeightThaw() { return TraceMode("freeze") ? 4 : 0; }
TRACE_EXPORT void PPLText(const char* text, double x, double y, double size, double angle, double length)
{
    Trace("PPLText %s %g %g %g %g %g", text ? text : "", x, y, size, angle, length);
}
// Mode "text": the tools mark texts.
TRACE_EXPORT intptr_t PPLTextCapability(const char*) { return TraceMode("text") ? 1 : 0; }
// Mode "round5": corners are rounded with radius 5.
TRACE_EXPORT intptr_t PPLRounding(NCArgList* list)
{
    // Traced before the answer is stored, so the line shows the values the caller sent and not the
    // 1 and 5 written below.
    TraceList("PPLRounding", list);
    // Two values are written, so the list must hold at least two. Outside the mode the list stays
    // as the caller filled it; the return value is 0 in both cases, so the answer is found only in
    // the list.
    if (list && list->count > 1 && TraceMode("round5")) {
        *list->Value(0) = 1;
        *list->Value(1) = 5;
    }
    return 0;
}
// Mode "passes": every pass asks for one more.
TRACE_EXPORT intptr_t PPLMoreToolPasses(NCArgList* list)
{
    TraceList("PPLMoreToolPasses", list);
    // Value 0 is written in both cases, so a value left from an earlier pass cannot be taken for a
    // request for another one.
    if (list && list->count > 0)
        *list->Value(0) = TraceMode("passes") ? 1 : 0;
    return 0;
}
TRACE_EXPORT void PPLToolOn() { Trace("PPLToolOn"); }
TRACE_EXPORT void PPLToolOff() { Trace("PPLToolOff"); }
TRACE_EXPORT intptr_t PPLMaxDecimalPlaces(NCArgList* list)
{
    TraceList("PPLMaxDecimalPlaces", list);
    // The same number goes into the list and into the return value, so a caller may read either.
    if (list)
        *list->Value(0) = 2;
    return 2;
}
// A fixed list of two tool codes separated by a comma, the same form the word-address generator
// uses.
TRACE_EXPORT const char* PPLToolSupport() { return "CT1,MT1"; }
