/*
 * Exposes a C interface whose calls all reach one module-wide generator, g_generator, which Create
 * makes and Destroy deletes. Calls with plain arguments go through G_DO or an inline null test.
 * Most calls that carry an NCArgList go through WithList, which lends the list to the generator
 * for the length of one operation. Answers travel back as the return value, through value 0 of the
 * list, or both. The identity entries and Prefix never touch the generator, so they can be called
 * before Create.
 */
#include "manufacture/postprocessors/PostProcessorModule.h"

#include <cstring>

#include "manufacture/nc/DataPasser.h"
#include "manufacture/nc/PostProcessorCalls.h"

namespace {

// The single generator that the entries share; null before Create and after Destroy, which is the
// state the guards in the entries test for.
NCGenerator* g_generator = nullptr;

// Runs an operation that reads its argument list on the current generator.
template <typename Op>
void WithList(NCArgList* list, Op op)
{
    // Without a generator the operation is not run at all, so the lambdas below do not read the
    // list in that case.
    if (!g_generator)
        return;
    // The list belongs to the caller, so the generator holds it only while op runs. Overrides read
    // it through Args(), as the word-address ProgramStart does for its title text.
    g_generator->SetArgs(list);
    op(g_generator);
    // Clearing the pointer keeps a later call that brings no list, such as PPLLineTo, from seeing
    // the values of this one.
    g_generator->SetArgs(nullptr);
}

// Writes an answer back into the caller's list. A null list is accepted, and the caller then has
// only the return value to go by.
void SetValue0(NCArgList* list, double v)
{
    if (list)
        *list->Value(0) = v;
}

} // namespace

// C linkage keeps the exported names free of C++ mangling, so they can be looked up by their plain
// text.
#define PPL_EXPORT extern "C" VOK_PPLCALL

// The description pointer is carried as an integer because the identity entries share one intptr_t
// signature; the caller has to cast it back to text.
PPL_EXPORT intptr_t IsVokPostProcessor(intptr_t) { return reinterpret_cast<intptr_t>(ModuleDescription()); }
PPL_EXPORT intptr_t FileVersion(intptr_t) { return kPostProcessorVersion; }

PPL_EXPORT intptr_t Create(intptr_t passer)
{
    // The earlier generator goes first, so a repeated Create without Destroy neither leaks nor
    // leaves two generators alive together.
    delete g_generator;
    g_generator = NewModuleGenerator(reinterpret_cast<DataPasser*>(passer));
    // A factory that returns null gives 0 here, and the guarded entries then behave as they do
    // before Create.
    return g_generator ? 1 : 0;
}

PPL_EXPORT intptr_t Destroy(intptr_t)
{
    delete g_generator;
    // Resetting the pointer makes later calls fall into the null guards, and a second Destroy
    // deletes null, which does nothing.
    g_generator = nullptr;
    return 0;
}

PPL_EXPORT intptr_t Extension(intptr_t) { return reinterpret_cast<intptr_t>(ModuleExtension()); }
PPL_EXPORT intptr_t Prefix(intptr_t) { return 0; }

// The do/while form makes the macro one statement, so the semicolon after it fits anywhere. Commas
// inside the call's own parentheses do not split the macro argument, and the call's arguments are
// not evaluated when there is no generator.
#define G_DO(call)        \
    do {                  \
        if (g_generator)  \
            g_generator->call; \
    } while (0)

PPL_EXPORT void PPLInitialise(int32_t corner, double width, double height, double unitFactor, double scale,
                              double originX, double originY)
{
    G_DO(Initialise(corner, width, height, unitFactor, scale, originX, originY));
}
PPL_EXPORT void PPLSetDecimalPlaces(int32_t places) { G_DO(SetDecimalPlaces(places)); }
PPL_EXPORT void PPLMainUnit(int32_t unit) { G_DO(SetMainUnit(unit)); }
PPL_EXPORT void PPLMetricUnits() { G_DO(MetricUnits()); }
PPL_EXPORT void PPLInchUnits() { G_DO(InchUnits()); }
PPL_EXPORT void PPLRelativeMotion() { G_DO(RelativeMotion()); }
PPL_EXPORT void PPLAbsoluteMotion() { G_DO(AbsoluteMotion()); }
PPL_EXPORT void PPLActiveFeatures(const char* text) { G_DO(SetActiveFeatures(text)); }
PPL_EXPORT intptr_t PPLUserResponses(NCArgList* list)
{
    // The text is handed over directly as well as through the list, and a null list becomes a null
    // text instead of being dereferenced.
    WithList(list, [&](NCGenerator* g) { g->SetUserResponses(list ? list->text : nullptr); });
    return 0;
}
PPL_EXPORT intptr_t PPLSuppressRemarks(NCArgList* list)
{
    // List values are doubles, so the cast drops any fraction: 1.0 becomes 1.
    WithList(list, [&](NCGenerator* g) { g->SuppressRemarks(static_cast<int32_t>(list->Get(0))); });
    return 0;
}
PPL_EXPORT void PPLAutoReload(int32_t next, int32_t first) { G_DO(AutoReload(next, first)); }
PPL_EXPORT intptr_t PPLFileCreate(const char* path, int32_t binary)
{
    return g_generator ? g_generator->FileCreate(path, binary) : 0;
}
PPL_EXPORT intptr_t PPLFileErase(const char* path) { return g_generator ? g_generator->FileErase(path) : 0; }
PPL_EXPORT intptr_t PPLFileClose() { return g_generator ? g_generator->FileClose() : 0; }
PPL_EXPORT intptr_t PPLSheetRange(NCArgList* list)
{
    // The lambda captures nothing; the values reach SetSheetRange only through the list that
    // WithList has set.
    WithList(list, [](NCGenerator* g) { g->SetSheetRange(); });
    return 0;
}
PPL_EXPORT intptr_t PPLProgramStart(NCArgList* list)
{
    WithList(list, [&](NCGenerator* g) {
        // The numbers are set before ProgramStart runs, so an override that writes the program
        // head already finds them in place. Value 0 serves both calls: with 7 there, the
        // word-address generator writes the remark PROGRAM 7.
        g->SetProgramNumber(static_cast<int32_t>(list->Get(0)), static_cast<int32_t>(list->Get(4)));
        g->ProgramStart(static_cast<int32_t>(list->Get(0)));
    });
    return 0;
}
PPL_EXPORT intptr_t PPLActivateLathe(NCArgList* list)
{
    WithList(list, [&](NCGenerator* g) { g->SetLathe(static_cast<int32_t>(list->Get(0)), list->Get(1)); });
    return 0;
}
PPL_EXPORT void PPLProgramEnd(int32_t twoTables, int32_t parkCentral, double gap)
{
    if (!g_generator)
        return;
    // The end of a program runs in three steps in this order, and the two later ones take no
    // arguments, so they depend on what the generator itself holds.
    g_generator->ProgramEnd(twoTables, parkCentral, gap);
    g_generator->ProgramEndCode();
    g_generator->ProgramEndFinish();
}
PPL_EXPORT void PPLPark(double x, double y) { G_DO(Park(x, y)); }
PPL_EXPORT void PPLAtHome(int32_t corner) { G_DO(AtHome(corner)); }
PPL_EXPORT void PPLAtCorner(int32_t corner, double* x, double* y)
{
    // Both coordinates are outputs, so the call is dropped unless there is room for each; the
    // caller's variables then keep their old values.
    if (g_generator && x && y)
        g_generator->CornerPosition(corner, x, y);
}
PPL_EXPORT intptr_t PPLSetHome(NCArgList* list)
{
    WithList(list, [&](NCGenerator* g) { g->SetHome(list->Get(0), list->Get(1)); });
    return 0;
}
PPL_EXPORT intptr_t PPLAt(NCArgList* list)
{
    WithList(list, [&](NCGenerator* g) {
        // The position is marked fixed only after the move, and both calls run while the list is
        // still set. PPLSetHome passes the same two values without moving or marking.
        g->MoveTo(list->Get(0), list->Get(1));
        g->SetPositionFixed(true);
    });
    return 0;
}
PPL_EXPORT void PPLRemark(const char* text)
{
    // The text is passed as an argument and not as the format, so a percent sign in a remark is
    // written as it stands.
    if (g_generator && text)
        g_generator->Remark("%s", text);
}
PPL_EXPORT intptr_t PPLSubroutineEnd(NCArgList*)
{
    G_DO(SubroutineEnd());
    return 0;
}
PPL_EXPORT intptr_t PPLSkipSubs(NCArgList* list)
{
    // This question bypasses WithList, so the generator does not see the list. The answer is
    // written even without a generator, in which case 0 replaces whatever value 0 held.
    int32_t answer = g_generator ? g_generator->SkipSubs() : 0;
    SetValue0(list, answer);
    return answer;
}
PPL_EXPORT intptr_t PPLPartStart(NCArgList* list)
{
    WithList(list, [](NCGenerator* g) { g->PartStart(); });
    return 0;
}
PPL_EXPORT intptr_t PPLPartNumber(NCArgList* list)
{
    WithList(list, [](NCGenerator* g) { g->PartNumber(); });
    return 0;
}
PPL_EXPORT intptr_t PPLItemData(NCArgList* list)
{
    WithList(list, [](NCGenerator* g) { g->ItemData(); });
    return 0;
}
PPL_EXPORT intptr_t PPLIslandStart(NCArgList* list)
{
    WithList(list, [](NCGenerator* g) { g->IslandStart(); });
    return 0;
}
PPL_EXPORT void PPLTraverseTo(double x, double y) { G_DO(TraverseTo(x, y, nullptr)); }
PPL_EXPORT void PPLLineTo(double x, double y) { G_DO(LineTo(x, y)); }
PPL_EXPORT void PPLClockwiseArcTo(double x, double y, double cx, double cy) { G_DO(ClockwiseArcTo(x, y, cx, cy)); }
PPL_EXPORT void PPLAnticlockwiseArcTo(double x, double y, double cx, double cy)
{
    G_DO(AnticlockwiseArcTo(x, y, cx, cy));
}
PPL_EXPORT void PPLClockwiseCircle(double cx, double cy) { G_DO(ClockwiseCircle(cx, cy)); }
PPL_EXPORT void PPLAnticlockwiseCircle(double cx, double cy) { G_DO(AnticlockwiseCircle(cx, cy)); }
PPL_EXPORT void PPLPierce(double x, double y) { G_DO(Pierce(x, y)); }
PPL_EXPORT intptr_t PPLPos(NCArgList* list)
{
    // Pointers into the list are passed instead of copies, so the generator can change values 0
    // and 1 and the caller finds the result in its own list.
    WithList(list, [&](NCGenerator* g) { g->Pos(list->Value(0), list->Value(1)); });
    return 0;
}
PPL_EXPORT void PPLToolSelect(const char* code)
{
    if (!g_generator)
        return;
    // The code is made current first, so ToolSelect and anything it asks about the current tool
    // work with the new code.
    g_generator->SetCurrentToolCode(code);
    g_generator->ToolSelect(code);
}
PPL_EXPORT void PPLToolDeselect() { G_DO(ToolDeselect()); }
PPL_EXPORT void PPLToolOn() { G_DO(ToolOn()); }
PPL_EXPORT void PPLToolOff() { G_DO(ToolOff()); }
PPL_EXPORT intptr_t PPLToolRaise(NCArgList* list)
{
    // Answered in the same two ways as PPLSkipSubs, with the value written after the generator has
    // acted.
    int32_t answer = g_generator ? g_generator->ToolRaise() : 0;
    SetValue0(list, answer);
    return answer;
}
PPL_EXPORT intptr_t PPLToolLower(NCArgList* list)
{
    int32_t answer = g_generator ? g_generator->ToolLower() : 0;
    SetValue0(list, answer);
    return answer;
}
PPL_EXPORT void PPLLeadInStart(int32_t kind, double length) { G_DO(LeadInStart(kind, length)); }
PPL_EXPORT void PPLLeadInEnd() { G_DO(LeadInEnd()); }
PPL_EXPORT void PPLLeadOutStart(int32_t kind, double length) { G_DO(LeadOutStart(kind, length)); }
PPL_EXPORT void PPLLeadOutEnd() { G_DO(LeadOutEnd()); }
PPL_EXPORT void PPLSetKerf(int32_t side, int32_t kind, int32_t section) { G_DO(SetKerf(side, kind, section)); }
PPL_EXPORT void PPLSetBevel(int32_t bevel) { G_DO(SetBevel(bevel)); }
// The caller gets a pointer and no ownership: the word-address generator returns a string literal
// here, which must not be freed. Null means there is no generator.
PPL_EXPORT const char* PPLToolSupport() { return g_generator ? g_generator->ToolSupport() : nullptr; }
PPL_EXPORT const char* PPLGlobalSupport(const char* code)
{
    return g_generator ? g_generator->GlobalSupport(code) : nullptr;
}
PPL_EXPORT const char* PPLDetailSupport(const char* code)
{
    return g_generator ? g_generator->DetailSupport(code) : nullptr;
}
PPL_EXPORT const char* PPLConditionSupport(const char* code)
{
    return g_generator ? g_generator->ConditionSupport(code) : nullptr;
}
PPL_EXPORT const char* PPLFeatureSupport() { return g_generator ? g_generator->FeatureSupport() : nullptr; }
PPL_EXPORT const char* PPLVersionSupport() { return g_generator ? g_generator->VersionSupport() : nullptr; }
PPL_EXPORT intptr_t PPLMaxDecimalPlaces(NCArgList* list)
{
    // The number is delivered only in value 0, since the return value is 0 in either case. Without
    // a generator the caller's value is left as it was, unlike in PPLToolRaise.
    if (g_generator)
        SetValue0(list, g_generator->MaxDecimalPlaces());
    return 0;
}
// A parse that does not move the position ends the line, so a reader never
// asks for the same word twice.
PPL_EXPORT NCArgList* PPLParse(const char* line, int32_t* position)
{
    if (!g_generator || !line || !position)
        return nullptr;
    int32_t before = *position;
    int32_t length = static_cast<int32_t>(std::strlen(line));
    // This is how a reading loop ends: for a line of length 4, position 4 yields null. An empty
    // line ends at once, because 0 is already its length, and the position is left unchanged.
    if (before < 0 || before >= length)
        return nullptr;
    NCArgList* record = g_generator->Parse(line, position);
    // With length 4 and a start of 2, only 3 and 4 are accepted as new positions. Any other would
    // repeat a word or index past the terminator, so the record is dropped and the position set to
    // 4, which makes the next call return null.
    if (*position <= before || *position > length) {
        NCArgList::Free(record);
        *position = length;
        return nullptr;
    }
    // The record now belongs to the caller, who hands it back through PPLDiscard.
    return record;
}
// Lists made by PPLParse are released here, so that the module that allocated them also frees
// them.
PPL_EXPORT void PPLDiscard(NCArgList* list) { NCArgList::Free(list); }

// Per-contour questions: the answer goes into value 0 and is returned.
#define PPL_LIST_ANSWER(entry, op)                                   \
    PPL_EXPORT intptr_t entry(NCArgList* list)                       \
    {                                                                \
        int32_t answer = 0;                                          \
        WithList(list, [&](NCGenerator* g) { answer = g->op(); });   \
        SetValue0(list, answer);                                     \
        return answer;                                               \
    }
// Unlike PPLSkipSubs, these questions go through WithList, so the generator can read the caller's
// values while it decides. Value 0 is overwritten only afterwards, and it becomes 0 when there is
// no generator.
PPL_LIST_ANSWER(PPLMoreToolPasses, MoreToolPasses)
PPL_LIST_ANSWER(PPLVaporise, Vaporise)
PPL_LIST_ANSWER(PPLRounding, Rounding)
PPL_LIST_ANSWER(PPLSinglePass, SinglePass)
PPL_LIST_ANSWER(PPLSectionalProcessing, SectionalProcessing)
PPL_LIST_ANSWER(PPLMultiTorchCapability, MultiTorchCapability)
#undef PPL_LIST_ANSWER

PPL_EXPORT void PPLDoHeightEnable() { G_DO(DoHeightEnable()); }
PPL_EXPORT void PPLDoHeightDisable() { G_DO(DoHeightDisable()); }
PPL_EXPORT void PPLDoHeightFreeze() { G_DO(DoHeightFreeze()); }
PPL_EXPORT void PPLDoHeightThaw() { G_DO(DoHeightThaw()); }
PPL_EXPORT intptr_t PPLDoIgnoreSwitchOff(NCArgList* list)
{
    WithList(list, [](NCGenerator* g) { g->DoIgnoreSwitchOff(); });
    return 0;
}
// The current tool's distances and sizes; 0 without a generator.
PPL_EXPORT double PPLHeightFreeze() { return g_generator ? g_generator->HeightFreeze() : 0.0; }
PPL_EXPORT double PPLHeightThaw() { return g_generator ? g_generator->HeightThaw() : 0.0; }
PPL_EXPORT double PPLEdgeApproach() { return g_generator ? g_generator->EdgeApproach() : 0.0; }
PPL_EXPORT double PPLTextSize() { return g_generator ? g_generator->TextSize() : 0.0; }
PPL_EXPORT double PPLPierceSize() { return g_generator ? g_generator->PierceSize() : 0.0; }
PPL_EXPORT double PPLCurrentFeed() { return g_generator ? g_generator->CurrentFeed() : 0.0; }
PPL_EXPORT void PPLSlowCorner(double before, double after) { G_DO(SlowCorner(before, after)); }
PPL_EXPORT intptr_t PPLStitchStart(NCArgList* list)
{
    WithList(list, [](NCGenerator* g) { g->StitchStart(); });
    return 0;
}
PPL_EXPORT intptr_t PPLStitchEnd(NCArgList* list)
{
    WithList(list, [](NCGenerator* g) { g->StitchEnd(); });
    return 0;
}
PPL_EXPORT void PPLText(const char* text, double x, double y, double size, double angle, double length)
{
    // A null text is dropped here, so the generator's Text always receives a string.
    if (g_generator && text)
        g_generator->Text(text, x, y, size, angle, length);
}
PPL_EXPORT intptr_t PPLTextCapability(const char* code)
{
    // A null code is answered like a missing generator, with 0, and the generator is not asked.
    return g_generator && code ? g_generator->TextCapability(code) : 0;
}
PPL_EXPORT void PPLMultipleTorches(int32_t count, double spacing, const char* code)
{
    // A null code is replaced by "MT", so the generator always receives a string.
    G_DO(MultipleTorches(count, spacing, code ? code : "MT"));
}
