/*
 * Passes calls on to entries looked up by name in a loaded module, and carries on when the module
 * or an entry is absent. A wrapper either calls the entry directly with its own signature or uses
 * CallWithList, which packs numbers and text into m_args and lets the module answer by changing
 * that list. ListValue then reads the answer, and must do so before the next CallWithList frees
 * the list. Wide texts are narrowed for the length of a call, and texts that come back are
 * converted to VokText at once.
 */
#include "manufacture/nc/LibraryHandle.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/RuntimeModule.h"
#include "core/AnsiText.h"
#include "core/UiMessage.h"
#include "core/UiText.h"

namespace {

typedef void(VOK_PPLCALL* LhCorner)(int32_t, double*, double*);

// An entry found by name, as the function type its call form has.
template <typename F>
F LhEntry(FARPROC proc)
{
    // Nothing checks this cast, so F has to match the entry's real signature and calling
    // convention. The step through void* keeps compilers from warning about unlike function types.
    return reinterpret_cast<F>(reinterpret_cast<void*>(proc));
}

} // namespace

// A null or empty path skips loading; the object stays usable, but its lookups find nothing.
LibraryHandle::LibraryHandle(const char16_t* path)
    : m_path(path ? path : u""), m_module(nullptr), m_args(nullptr), m_listMissing(0)
{
    if (path && *path)
        m_module = LoadRuntimeModule(path);
}

// Records from PPLParse have to go back through PPLDiscard before this, while the module is still
// loaded.
LibraryHandle::~LibraryHandle()
{
    NCArgList::Free(m_args);
    if (m_module)
        FreeLibrary(m_module);
}

// start ends up one past the last separator of either kind: "pp\essi.dll" gives "essi.dll", a bare
// name stays whole, and a path ending in a separator gives an empty text.
VokText LibraryHandle::FileName() const
{
    int32_t n = m_path.Length();
    const char16_t* p = m_path.CStr();
    int32_t start = 0;
    for (int32_t i = 0; i < n; ++i)
        if (p[i] == u'\\' || p[i] == u'/')
            start = i + 1;
    return VokText(p + start);
}

FARPROC LibraryHandle::Find(const char* entry)
{
    FARPROC proc = m_module ? GetProcAddress(m_module, entry) : nullptr;
    // Names are gathered only while listing is on. Switching it off keeps them in m_missing, and
    // MissingEntries shows them again once it is back on.
    if (!proc && m_listMissing) {
        AnsiText missing(m_missing.CStr());
        if (missing.Find(entry, false, 1) <= 0) {
            m_missing.Append(AnsiText(entry).ToWide());
            m_missing.AppendChar(u'\n');
        }
    }
    return proc;
}

VokText LibraryHandle::MissingEntries() const { return m_listMissing ? m_missing : VokText(u""); }

// A 0 can be the entry's own answer or mean that the entry is missing. The lookup bypasses Find,
// so an absent entry is not added to the missing list.
intptr_t LibraryHandle::Call(const char* entry, intptr_t argument, bool quiet)
{
    FARPROC proc = m_module ? GetProcAddress(m_module, entry) : nullptr;
    if (proc)
        return LhEntry<PPLModuleEntry>(proc)(argument);
    if (!quiet) {
        VokText caption(m_path);
        caption.AppendChar(u' ');
        caption.AppendStr(UiText(545));
        VokText text;
        // The number tells the two causes apart: a module that did not load shows as 0.
        text.Format(u"%s %s %s=%i", UiText(546), AnsiText(entry).ToWide().CStr(), UiText(547),
                    static_cast<int32_t>(reinterpret_cast<intptr_t>(m_module)));
        UiMessageBox(text.CStr(), caption.CStr(), MB_OK);
    }
    return 0;
}

int32_t LibraryHandle::CallWithList(const char* entry, const char16_t* text, int32_t count, const double* values)
{
    // The previous list goes first, so a pointer taken from ArgList is dead after the next list
    // call.
    NCArgList::Free(m_args);
    m_args = NCArgList::Create(-1, count);
    if (!m_args)
        return 0;
    if (text)
        m_args->SetText(AnsiText(text).CStr());
    // values may be null when count is 0, since the loop then does not run.
    for (int32_t i = 0; i < count; ++i)
        *m_args->Value(i) = values[i];
    // Looked up only after the list is filled: without the entry the result is 0, yet ListValue
    // still reads the inputs, which PPLMaxDecimalPlaces and PPLToolRaise use as their defaults.
    FARPROC proc = Find(entry);
    if (!proc)
        return 0;
    LhEntry<PPLListCall>(proc)(m_args);
    return 1;
}

void LibraryHandle::CallVoid(const char* entry)
{
    if (FARPROC proc = Find(entry))
        LhEntry<PPLVoidCall>(proc)();
}

void LibraryHandle::CallText(const char* entry, const char16_t* text)
{
    if (FARPROC proc = Find(entry)) {
        // A null text reaches the module as an empty one. The named local keeps the pointer valid
        // for the whole call.
        AnsiText narrow(text ? text : u"");
        LhEntry<PPLTextCall>(proc)(narrow.CStr());
    }
}

NCArgList* LibraryHandle::PPLParse(const char* line, int32_t* position)
{
    FARPROC proc = Find("PPLParse");
    // When the entry is missing the position stays where it was, so a reading loop must not count
    // on progress.
    return proc && line && position ? LhEntry<PPLParseCall>(proc)(line, position) : nullptr;
}

void LibraryHandle::PPLDiscard(NCArgList* record)
{
    if (!record)
        return;
    // The record came from the module, so the module's own entry takes it back, not
    // NCArgList::Free.
    if (FARPROC proc = Find("PPLDiscard"))
        LhEntry<PPLDiscardCall>(proc)(record);
}

int32_t LibraryHandle::CallDouble(const char* entry, double* answer)
{
    FARPROC proc = Find(entry);
    if (!proc)
        return 0;
    const double value = LhEntry<PPLDoubleCall>(proc)();
    // answer stays untouched when the entry is missing; a null answer still runs the entry.
    if (answer)
        *answer = value;
    return 1;
}

void LibraryHandle::CallPoint(const char* entry, double x, double y)
{
    if (FARPROC proc = Find(entry))
        LhEntry<PPLPointCall>(proc)(x, y);
}

void LibraryHandle::CallArc(const char* entry, double x, double y, double cx, double cy)
{
    if (FARPROC proc = Find(entry))
        LhEntry<PPLArcCall>(proc)(x, y, cx, cy);
}

VokText LibraryHandle::QueryText(const char* entry)
{
    FARPROC proc = Find(entry);
    const char* answer = proc ? LhEntry<PPLTextQuery>(proc)() : nullptr;
    // Converting here frees the caller from caring how long the module keeps its buffer.
    return answer ? AnsiText(answer).ToWide() : VokText(u"");
}

VokText LibraryHandle::QueryTextOf(const char* entry, const char16_t* argument)
{
    FARPROC proc = Find(entry);
    if (!proc)
        return VokText(u"");
    AnsiText narrow(argument ? argument : u"");
    // narrow has to live until the answer is converted, as a module may return a pointer into its
    // argument.
    const char* answer = LhEntry<PPLTextQueryOf>(proc)(narrow.CStr());
    return answer ? AnsiText(answer).ToWide() : VokText(u"");
}

void LibraryHandle::PPLInitialise(int32_t corner, double width, double height, double unitFactor,
                                  double outputScale, double originX, double originY)
{
    if (FARPROC proc = Find("PPLInitialise"))
        LhEntry<PPLInitialiseCall>(proc)(corner, width, height, unitFactor, outputScale, originX, originY);
}

void LibraryHandle::PPLSetDecimalPlaces(int32_t places)
{
    if (FARPROC proc = Find("PPLSetDecimalPlaces"))
        LhEntry<PPLIntArgCall>(proc)(places);
}

void LibraryHandle::PPLMainUnit(int32_t unit)
{
    if (FARPROC proc = Find("PPLMainUnit"))
        LhEntry<PPLIntArgCall>(proc)(unit);
}

void LibraryHandle::PPLSuppressRemarks(int32_t flag)
{
    double v = flag;
    CallWithList("PPLSuppressRemarks", nullptr, 1, &v);
}

void LibraryHandle::PPLAutoReload(int32_t next, int32_t firstSheet)
{
    if (FARPROC proc = Find("PPLAutoReload"))
        LhEntry<PPLTwoIntCall>(proc)(next, firstSheet);
}

int32_t LibraryHandle::PPLFileCreate(const char16_t* path, int32_t binary)
{
    FARPROC proc = Find("PPLFileCreate");
    if (!proc)
        return 0;
    AnsiText narrow(path ? path : u"");
    // Any non-zero answer becomes 1; 0 stands for a zero answer as well as for a missing entry.
    return LhEntry<PPLFileCreateCall>(proc)(narrow.CStr(), binary) != 0 ? 1 : 0;
}

int32_t LibraryHandle::PPLFileErase(const char16_t* path)
{
    FARPROC proc = Find("PPLFileErase");
    if (!proc)
        return 0;
    AnsiText narrow(path ? path : u"");
    return LhEntry<PPLTextIntCall>(proc)(narrow.CStr()) != 0 ? 1 : 0;
}

int32_t LibraryHandle::PPLFileClose()
{
    FARPROC proc = Find("PPLFileClose");
    // Unlike PPLFileCreate and PPLFileErase, this does not reduce the module's answer to 0 or 1.
    return proc ? static_cast<int32_t>(LhEntry<PPLIntCall>(proc)()) : 0;
}

void LibraryHandle::PPLSheetRange(int32_t first, int32_t last)
{
    // List values are doubles, which hold every 32-bit whole number exactly.
    double v[2] = {static_cast<double>(first), static_cast<double>(last)};
    CallWithList("PPLSheetRange", nullptr, 2, v);
}

void LibraryHandle::PPLProgramStart(int32_t count, const double* values, const char16_t* title)
{
    CallWithList("PPLProgramStart", title, count, values);
}

void LibraryHandle::PPLActivateLathe(int32_t lathe, double radius)
{
    double v[2] = {static_cast<double>(lathe), radius};
    CallWithList("PPLActivateLathe", nullptr, 2, v);
}

void LibraryHandle::PPLProgramEnd(int32_t twoTables, int32_t parkCentral, double tableGap)
{
    if (FARPROC proc = Find("PPLProgramEnd"))
        LhEntry<PPLProgramEndCall>(proc)(twoTables, parkCentral, tableGap);
}

void LibraryHandle::PPLPark(double x, double y)
{
    // Looked up directly, not through Find: a module without PPLPark is served by the remark and
    // traverse below, so the entry is not listed as missing.
    FARPROC proc = m_module ? GetProcAddress(m_module, "PPLPark") : nullptr;
    if (proc) {
        LhEntry<PPLPointCall>(proc)(x, y);
        return;
    }
    PPLRemark(u"PARK");
    PPLTraverseTo(x, y);
}

void LibraryHandle::PPLAtHome(int32_t corner)
{
    if (FARPROC proc = Find("PPLAtHome"))
        LhEntry<PPLIntArgCall>(proc)(corner);
}

// x and y keep the caller's values when the entry is missing, so they need to be set beforehand.
void LibraryHandle::PPLAtCorner(int32_t corner, double* x, double* y)
{
    if (FARPROC proc = Find("PPLAtCorner"))
        LhEntry<LhCorner>(proc)(corner, x, y);
}

void LibraryHandle::PPLSetHome(double x, double y)
{
    double v[2] = {x, y};
    CallWithList("PPLSetHome", nullptr, 2, v);
}

void LibraryHandle::PPLAt(double x, double y)
{
    double v[2] = {x, y};
    CallWithList("PPLAt", nullptr, 2, v);
}

void LibraryHandle::Remark(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    // Longer output is cut to 1023 characters plus the terminator.
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    PPLRemark(AnsiText(text).ToWide().CStr());
}

int32_t LibraryHandle::PPLSkipSubs()
{
    // A module without the entry leaves this 0 in the list, and it becomes the answer.
    double v = 0.0;
    CallWithList("PPLSkipSubs", nullptr, 1, &v);
    return static_cast<int32_t>(ListValue(0));
}

void LibraryHandle::PPLPartStart(const double* nineValues, const char16_t* name)
{
    // Nine values are read from the array whatever the module uses. A null name becomes an empty
    // text, so SetText still runs.
    CallWithList("PPLPartStart", name ? name : u"", 9, nineValues);
}

void LibraryHandle::PPLPartNumber(int32_t number, int32_t count)
{
    double v[2] = {static_cast<double>(number), static_cast<double>(count)};
    CallWithList("PPLPartNumber", nullptr, 2, v);
}

void LibraryHandle::PPLIslandStart(double x, double y, double width, double height)
{
    double v[4] = {x, y, width, height};
    CallWithList("PPLIslandStart", nullptr, 4, v);
}

void LibraryHandle::PPLClockwiseArcTo(double x, double y, double cx, double cy)
{
    CallArc("PPLClockwiseArcTo", x, y, cx, cy);
}

void LibraryHandle::PPLAnticlockwiseArcTo(double x, double y, double cx, double cy)
{
    CallArc("PPLAnticlockwiseArcTo", x, y, cx, cy);
}

void LibraryHandle::PPLPos(double* x, double* y)
{
    // The current position goes in, so both pointers must refer to set values; they are
    // overwritten only when the entry was found.
    double v[2] = {*x, *y};
    if (CallWithList("PPLPos", nullptr, 2, v)) {
        *x = ListValue(0);
        *y = ListValue(1);
    }
}

int32_t LibraryHandle::PPLToolRaise()
{
    // The 1 passed in is also the answer when the entry is missing, while a list that could not be
    // created gives 0.
    double v = 1.0;
    CallWithList("PPLToolRaise", nullptr, 1, &v);
    return static_cast<int32_t>(ListValue(0));
}

int32_t LibraryHandle::PPLToolLower()
{
    double v = 1.0;
    CallWithList("PPLToolLower", nullptr, 1, &v);
    return static_cast<int32_t>(ListValue(0));
}

void LibraryHandle::PPLLeadInStart(int32_t kind, double length)
{
    if (FARPROC proc = Find("PPLLeadInStart"))
        LhEntry<PPLIntDoubleCall>(proc)(kind, length);
}

void LibraryHandle::PPLLeadOutStart(int32_t kind, double length)
{
    if (FARPROC proc = Find("PPLLeadOutStart"))
        LhEntry<PPLIntDoubleCall>(proc)(kind, length);
}

void LibraryHandle::PPLSetKerf(int32_t side, int32_t islandKind, int32_t sectionSide)
{
    if (FARPROC proc = Find("PPLSetKerf"))
        LhEntry<PPLKerfCall>(proc)(side, islandKind, sectionSide);
}

void LibraryHandle::PPLSetBevel(int32_t bevel)
{
    if (FARPROC proc = Find("PPLSetBevel"))
        LhEntry<PPLIntArgCall>(proc)(bevel);
}

int32_t LibraryHandle::PPLMaxDecimalPlaces()
{
    // A module without the entry is taken to allow 3 places.
    double v = 3.0;
    CallWithList("PPLMaxDecimalPlaces", nullptr, 1, &v);
    return static_cast<int32_t>(ListValue(0));
}

bool LibraryHandle::ConditionSupported(const char16_t* toolCode, const char16_t* condition)
{
    // The module is asked even when the condition is null or empty; the result is then false.
    VokText answer = PPLConditionSupport(toolCode);
    return condition && *condition && answer.Find(condition, 1, false) > 0;
}

void LibraryHandle::PPLText(const char16_t* text, double x, double y, double size, double angle, double length)
{
    if (FARPROC proc = Find("PPLText")) {
        AnsiText narrow(text ? text : u"");
        LhEntry<PPLTextOutCall>(proc)(narrow.CStr(), x, y, size, angle, length);
    }
}

int32_t LibraryHandle::PPLTextCapability(const char16_t* toolCode)
{
    FARPROC proc = Find("PPLTextCapability");
    if (!proc)
        return 0;
    AnsiText narrow(toolCode ? toolCode : u"");
    // The call form is that of PPLFileErase, but the number is passed on instead of being reduced
    // to 0 or 1.
    return static_cast<int32_t>(LhEntry<PPLTextIntCall>(proc)(narrow.CStr()));
}
