// LibraryHandle: one loaded post-processor module. Finds entries by name at
// the moment of each call, converts texts to narrow ANSI texts for the call,
// keeps the argument list of the last list-form call and lists the entries
// the module lacks.
#ifndef VOK_MANUFACTURE_NC_LIBRARYHANDLE_H
#define VOK_MANUFACTURE_NC_LIBRARYHANDLE_H

#include <windows.h>

#include <cstdint>

#include "core/VokText.h"
#include "manufacture/nc/NCArgList.h"
#include "manufacture/nc/PostProcessorCalls.h"

class LibraryHandle
{
public:
    // Loads the module file; a file that does not load leaves no module, and
    // every entry is then missing.
    explicit LibraryHandle(const char16_t* path);
    ~LibraryHandle();
    LibraryHandle(const LibraryHandle&) = delete;
    LibraryHandle& operator=(const LibraryHandle&) = delete;

    bool IsModuleLoaded() const { return m_module != nullptr; }
    const VokText& Path() const { return m_path; }
    VokText FileName() const;

    // A module entry with one pointer-sized argument; null when missing
    // (with a message unless quiet).
    intptr_t Call(const char* entry, intptr_t argument, bool quiet);
    // Builds a fresh argument list (code -1) and calls the list-form entry;
    // 1 when the entry was found. Answers are read from ArgList() afterwards.
    int32_t CallWithList(const char* entry, const char16_t* text, int32_t count, const double* values);
    NCArgList* ArgList() { return m_args; }
    // Reading entries: one record for what starts at the position, which
    // advances (null: nothing there); the caller discards every record.
    NCArgList* PPLParse(const char* line, int32_t* position);
    void PPLDiscard(NCArgList* record);
    // A query entry without arguments answering a double; 1 when found.
    int32_t CallDouble(const char* entry, double* answer);
    // An entry of two doubles (corner turns, points).
    void CallTwoDoubles(const char* entry, double a, double b) { CallPoint(entry, a, b); }
    double ListValue(int32_t i) { return m_args ? m_args->Get(i) : 0.0; }

    void SetListMissing(bool on) { m_listMissing = on ? 1 : 0; }
    VokText MissingEntries() const;

    // Program and file entries.
    void PPLInitialise(int32_t corner, double width, double height, double unitFactor, double outputScale,
                       double originX, double originY);
    void PPLSetDecimalPlaces(int32_t places);
    void PPLMainUnit(int32_t unit);
    void PPLMetricUnits() { CallVoid("PPLMetricUnits"); }
    void PPLInchUnits() { CallVoid("PPLInchUnits"); }
    void PPLRelativeMotion() { CallVoid("PPLRelativeMotion"); }
    void PPLAbsoluteMotion() { CallVoid("PPLAbsoluteMotion"); }
    void PPLActiveFeatures(const char16_t* features) { CallText("PPLActiveFeatures", features); }
    void PPLUserResponses(const char16_t* responses) { CallWithList("PPLUserResponses", responses, 0, nullptr); }
    void PPLSuppressRemarks(int32_t flag);
    void PPLAutoReload(int32_t next, int32_t firstSheet);
    int32_t PPLFileCreate(const char16_t* path, int32_t binary);
    int32_t PPLFileErase(const char16_t* path);
    int32_t PPLFileClose();
    void PPLSheetRange(int32_t first, int32_t last);
    void PPLProgramStart(int32_t count, const double* values, const char16_t* title);
    void PPLActivateLathe(int32_t lathe, double radius);
    void PPLProgramEnd(int32_t twoTables, int32_t parkCentral, double tableGap);
    // Without a PPLPark the module gets a "PARK" remark and a traverse.
    void PPLPark(double x, double y);
    void PPLAtHome(int32_t corner);
    void PPLAtCorner(int32_t corner, double* x, double* y);
    void PPLSetHome(double x, double y);
    void PPLAt(double x, double y);
    void PPLRemark(const char16_t* remark) { CallText("PPLRemark", remark); }
    void Remark(const char* format, ...);
    void PPLSubroutineEnd() { CallWithList("PPLSubroutineEnd", nullptr, 0, nullptr); }
    int32_t PPLSkipSubs();

    // Part, contour and cut entries.
    void PPLPartStart(const double* nineValues, const char16_t* name);
    void PPLPartNumber(int32_t number, int32_t count);
    void PPLItemData(const char16_t* data) { CallWithList("PPLItemData", data, 0, nullptr); }
    void PPLIslandStart(double x, double y, double width, double height);

    // Motion and tool entries.
    void PPLTraverseTo(double x, double y) { CallPoint("PPLTraverseTo", x, y); }
    void PPLLineTo(double x, double y) { CallPoint("PPLLineTo", x, y); }
    void PPLClockwiseArcTo(double x, double y, double cx, double cy);
    void PPLAnticlockwiseArcTo(double x, double y, double cx, double cy);
    void PPLClockwiseCircle(double cx, double cy) { CallPoint("PPLClockwiseCircle", cx, cy); }
    void PPLAnticlockwiseCircle(double cx, double cy) { CallPoint("PPLAnticlockwiseCircle", cx, cy); }
    void PPLPierce(double x, double y) { CallPoint("PPLPierce", x, y); }
    // The module may move the position; (x, y) is updated in place.
    void PPLPos(double* x, double* y);
    void PPLToolSelect(const char16_t* code) { CallText("PPLToolSelect", code); }
    void PPLToolDeselect() { CallVoid("PPLToolDeselect"); }
    void PPLToolOn() { CallVoid("PPLToolOn"); }
    void PPLToolOff() { CallVoid("PPLToolOff"); }
    int32_t PPLToolRaise();
    int32_t PPLToolLower();
    void PPLLeadInStart(int32_t kind, double length);
    void PPLLeadInEnd() { CallVoid("PPLLeadInEnd"); }
    void PPLLeadOutStart(int32_t kind, double length);
    void PPLLeadOutEnd() { CallVoid("PPLLeadOutEnd"); }
    void PPLSetKerf(int32_t side, int32_t islandKind, int32_t sectionSide);
    void PPLSetBevel(int32_t bevel);
    void PPLText(const char16_t* text, double x, double y, double size, double angle, double length);
    // 0 when the module cannot mark texts with the tool (or lacks the entry).
    int32_t PPLTextCapability(const char16_t* toolCode);

    // Queries; a missing entry answers an empty text or 0.
    VokText PPLToolSupport() { return QueryText("PPLToolSupport"); }
    VokText PPLGlobalSupport(const char16_t* code) { return QueryTextOf("PPLGlobalSupport", code); }
    VokText PPLDetailSupport(const char16_t* code) { return QueryTextOf("PPLDetailSupport", code); }
    VokText PPLConditionSupport(const char16_t* code) { return QueryTextOf("PPLConditionSupport", code); }
    VokText PPLFeatureSupport() { return QueryText("PPLFeatureSupport"); }
    VokText PPLVersionSupport() { return QueryText("PPLVersionSupport"); }
    int32_t PPLMaxDecimalPlaces();
    bool ConditionSupported(const char16_t* toolCode, const char16_t* condition);

private:
    FARPROC Find(const char* entry);
    void CallVoid(const char* entry);
    void CallText(const char* entry, const char16_t* text);
    void CallPoint(const char* entry, double x, double y);
    void CallArc(const char* entry, double x, double y, double cx, double cy);
    VokText QueryText(const char* entry);
    VokText QueryTextOf(const char* entry, const char16_t* argument);

    VokText m_path;
    HMODULE m_module;
    VokText m_missing;
    NCArgList* m_args;
    int32_t m_listMissing;
};

#endif
