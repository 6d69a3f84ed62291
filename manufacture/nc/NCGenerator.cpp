/*
 * Base for NC output dialects: it turns cutting, tool and sheet calls into remarks, state changes
 * and calls to output hooks that do nothing here. Initialise resets the modes and the transform,
 * whose sheet position the home, arc and feed calculations then read. Calls in list form take
 * their input from m_args, and feeds, dwells and limits come from m_toolData; both may be null.
 * Kerf and lead calls mainly record state, and ProgramEnd must run before ProgramEndFinish, which
 * relies on the values it stores.
 */
#include "manufacture/nc/NCGenerator.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "manufacture/nc/DataPasser.h"
#include "manufacture/nc/NCAngle.h"

// The tool data is held but not deleted by the destructor, so it must outlive the generator. Cut
// kind 3 means no cut yet, since the cut starts set 0, 1 or 2. The invalid file handles tell the
// destructor that nothing is open.
NCGenerator::NCGenerator(DataPasser* toolData)
    : m_unitFactor(1.0), m_outputScale(1.0), m_decimals(0), m_decimalMultiplier(1.0), m_mainUnit(0),
      m_homeX(0.0), m_homeY(0.0), m_positionFixed(0), m_firstSheet(-1), m_lastSheet(0), m_programNumber(0),
      m_programFlags(0), m_mainFile(INVALID_HANDLE_VALUE), m_mainBinary(0), m_writeFailed(0),
      m_deferredFile(INVALID_HANDLE_VALUE), m_channel(0), m_minLineLength(2), m_wordSpacing(0), m_nextBlock(1),
      m_blockIncrement(1), m_remarksSuppressed(0), m_motionMode(0), m_unitMode(0), m_dialectKerf(0),
      m_kerfSide(0), m_islandKind(0), m_sectionSide(0), m_bevel(0), m_currentFeed(0.0), m_slowCorner1(0),
      m_slowCorner2(0), m_toolLowered(0), m_leadInActive(0), m_leadOutActive(0), m_leadKind(0),
      m_leadValue(0.0), m_lastLeadValue(0.0), m_ripCutActive(0), m_multiTorchSet(0), m_torchCount(0),
      m_torchSpacing(0.0), m_torchText(nullptr), m_twoTables(0), m_parkCentral(0), m_tableGap(0.0),
      m_paused(0), m_latheKind(0), m_latheValue(0.0), m_expandCount(0), m_cutFlag(0), m_cutKind(3),
      m_lastCutKind(3), m_partNumber(0), m_partCount(0), m_readerMotion(-1), m_readerComment(0),
      m_toolData(toolData), m_args(nullptr)
{
    m_remarkOpen[0] = m_remarkOpen[1] = 0;
    m_toolCode[0] = 0;
    for (double& v : m_tubeStart)
        v = 0.0;
    for (int32_t& v : m_cutInt)
        v = 0;
    for (double& v : m_cutReal)
        v = 0.0;
    // Gives the transform a usable 3000 by 1500 sheet, so position queries work even before
    // Initialise.
    m_transform.Init(0, 3000.0, 1500.0, 0.0, 0.0);
    m_transform.MoveTo(0.0, 0.0);
}

// Files a program left open are let go: the temporary NC file and the
// deferred lines are deleted, and the target keeps what it held.
NCGenerator::~NCGenerator()
{
    // The handle is closed first because Windows normally refuses to delete a file that is still
    // open.
    if (m_mainFile != INVALID_HANDLE_VALUE) {
        CloseHandle(m_mainFile);
        m_mainFile = INVALID_HANDLE_VALUE;
        DeleteFileW(m_mainTempName.CStr());
    }
    DiscardDeferredOutput();
}

// ---- Hooks with no output in the base ----

void NCGenerator::LineOutput(double, double, const char*) {}
void NCGenerator::ClockwiseArcOutput(double, double, double, double, const char*) {}
void NCGenerator::AnticlockwiseArcOutput(double, double, double, double, const char*) {}
void NCGenerator::Dwell(double) {}
void NCGenerator::Pause() {}
void NCGenerator::OptionalStop() {}
void NCGenerator::KerfLeft() {}
void NCGenerator::KerfRight() {}
void NCGenerator::KerfOff() {}
void NCGenerator::BeforeTraverse() {}
void NCGenerator::AfterTraverse() {}
void NCGenerator::BevelLeft() {}
void NCGenerator::BevelRight() {}
void NCGenerator::BevelOff() {}
void NCGenerator::IslandStart() {}
void NCGenerator::SubroutineStart(int32_t) {}
void NCGenerator::SubroutineEnd() {}
void NCGenerator::SubroutineCall(int32_t, double, double, double) {}
void NCGenerator::AutoReload(int32_t, int32_t) {}
void NCGenerator::TraverseTo(double, double, const char*) {}
void NCGenerator::Text(const char*, double, double, double, double, double) {}
void NCGenerator::ToolSelect(const char*) {}
void NCGenerator::ToolDeselect() {}
void NCGenerator::ToolOn() {}
void NCGenerator::ToolOff() {}
void NCGenerator::OverBurn() {}
void NCGenerator::DoHeightEnable() {}
void NCGenerator::DoHeightDisable() {}
void NCGenerator::DoHeightFreeze() {}
void NCGenerator::DoHeightThaw() {}
void NCGenerator::StitchStart() {}
void NCGenerator::StitchEnd() {}
void NCGenerator::ScrapSlit() {}
void NCGenerator::HoleSlit() {}
void NCGenerator::DoIgnoreSwitchOff() {}
void NCGenerator::PrimaryShear() {}
void NCGenerator::SecondaryShear() {}
void NCGenerator::CropScrap() {}
void NCGenerator::CropPart() {}

int32_t NCGenerator::MoreToolPasses() { return 0; }
int32_t NCGenerator::Vaporise() { return 0; }
int32_t NCGenerator::Rounding() { return 0; }
int32_t NCGenerator::SinglePass() { return 0; }
int32_t NCGenerator::SectionalProcessing() { return 0; }
const char* NCGenerator::ToolSupport() { return nullptr; }
const char* NCGenerator::GlobalSupport(const char*) { return nullptr; }
const char* NCGenerator::DetailSupport(const char*) { return nullptr; }
const char* NCGenerator::ConditionSupport(const char*) { return nullptr; }
const char* NCGenerator::FeatureSupport() { return nullptr; }
int32_t NCGenerator::TextCapability(const char*) { return 0; }
const char* NCGenerator::QuestionSupport() { return nullptr; }
const char* NCGenerator::ConstraintSupport() { return nullptr; }
const char* NCGenerator::OutputSupport() { return nullptr; }
// Zero makes MultipleTorches write the torch set-up as a remark.
int32_t NCGenerator::MultiTorchCapability() { return 0; }
int32_t NCGenerator::SkipSubs() { return 0; }
int32_t NCGenerator::Binary() { return 0; }
const char* NCGenerator::OptionSupport() { return nullptr; }
double NCGenerator::LargePipePickupAngle() { return 0.0; }
const char* NCGenerator::VersionSupport() { return nullptr; }
int32_t NCGenerator::MaxDecimalPlaces() { return 3; }

void NCGenerator::CountEmptyLines()
{
    // With an empty list the write lands in the shared zero of NCArgList and is lost without harm.
    if (m_args)
        *m_args->Value(0) = 0.0;
}

// The text reader is left to the dialects: the base finds no more words.
bool NCGenerator::IsWordStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
NCArgList* NCGenerator::Parse(const char*, int32_t*) { return nullptr; }

NCArgList* NCGenerator::ParseBinary(const void*, int32_t* counter)
{
    // The counter advances by one on each call even though no list is returned.
    if (counter)
        ++*counter;
    return nullptr;
}

// ---- Tool data ----

double NCGenerator::ToolValue(const char* code, double defaultValue, int32_t thickness, int32_t* found)
{
    // Without tool data the default is returned and found is 0. Callers that pass found replace
    // the value themselves when it comes back 0.
    double value = defaultValue;
    int32_t answered = 0;
    if (m_toolData)
        answered = m_toolData->GetValueAt(code, thickness, &value);
    if (found)
        *found = answered;
    return value;
}

double NCGenerator::ToolValueByCondition(const char* code, double defaultValue, const char* condition,
                                         int32_t* found)
{
    double value = defaultValue;
    int32_t answered = 0;
    if (m_toolData)
        answered = m_toolData->GetValue(code, condition, &value);
    if (found)
        *found = answered;
    return value;
}

const char* NCGenerator::ToolText(const char* code, int32_t thickness)
{
    return m_toolData ? m_toolData->GetTextAt(code, thickness) : nullptr;
}

const char* NCGenerator::ToolTextByCondition(const char* code, const char* condition)
{
    return m_toolData ? m_toolData->GetText(code, condition) : nullptr;
}

double NCGenerator::ToolFeed() { return ToolValue("TI03", 0.0, 0, nullptr); }
double NCGenerator::PierceSize() { return ToolValue("TI06", 0.0, 0, nullptr); }

// ---- Set-up, units and motion ----

void NCGenerator::Initialise(int32_t corner, double width, double height, double unitFactor, double outputScale,
                             double originX, double originY)
{
    // Zero means no mode announced yet, so the next unit or motion call writes its remark even if
    // the previous program ended in the same mode.
    m_motionMode = 0;
    m_unitMode = 0;
    m_toolCode[0] = 0;
    m_dialectKerf = 0;
    m_kerfSide = 0;
    m_bevel = 0;
    m_currentFeed = 0.0;
    m_unitFactor = unitFactor;
    // Keeps the scale above zero; 0 or a negative scale becomes 0.001.
    m_outputScale = outputScale < 0.001 ? 0.001 : outputScale;
    m_transform.Init(corner, width, height, originX, originY);
    // The sheet position starts at the sheet's origin until the caller states one.
    m_transform.SetAbsolute();
    m_transform.MoveTo(0.0, 0.0);
    // The transform is now relative while m_motionMode is still 0, so the first RelativeMotion
    // call still writes its remark.
    m_transform.SetRelative();
    m_readerComment = 0;
    m_leadInActive = 0;
    m_leadOutActive = 0;
    m_positionFixed = 0;
    m_nextBlock = 1;
}

void NCGenerator::SetPosition(double x, double y)
{
    WriteLine("G92");
    m_transform.MoveTo(x, y);
}

void NCGenerator::SlowCorner(double angle, double)
{
    int32_t found = 0;
    double limit1 = ToolValue("TI11", 360.0, 0, &found);
    // An absent limit becomes 360, which no angle up to a full turn exceeds. With TI11 at 60 and
    // TI49 absent, an angle of 90 sets the first flag and clears the second.
    if (!found)
        limit1 = 360.0;
    double limit2 = ToolValue("TI49", 360.0, 0, &found);
    if (!found)
        limit2 = 360.0;
    m_slowCorner1 = angle > limit1 ? 1 : 0;
    m_slowCorner2 = angle > limit2 ? 1 : 0;
}

void NCGenerator::MetricUnits()
{
    // Unit mode is 1 for inch, 2 for metric and 0 for none yet; repeating the current unit writes
    // nothing.
    if (m_unitMode != 2) {
        Remark("METRIC");
        m_unitMode = 2;
    }
}

void NCGenerator::InchUnits()
{
    if (m_unitMode != 1) {
        Remark("INCH");
        m_unitMode = 1;
    }
}

void NCGenerator::RelativeMotion()
{
    // The transform is switched on every call, but the remark appears only on a change of mode.
    // Initialise sets the transform without touching the mode, so the two can differ.
    m_transform.SetRelative();
    if (m_motionMode != 1) {
        Remark("RELATIVE");
        m_motionMode = 1;
    }
}

void NCGenerator::AbsoluteMotion()
{
    m_transform.SetAbsolute();
    if (m_motionMode != 2) {
        Remark("ABSOLUTE");
        m_motionMode = 2;
    }
}

void NCGenerator::LineTo(double x, double y)
{
    // ToolOn is called before every cutting move, not once per contour, so an override must cope
    // with the tool being on already.
    ToolOn();
    LineOutput(x, y, nullptr);
}

void NCGenerator::ClockwiseArcTo(double x, double y, double cx, double cy)
{
    ToolOn();
    ClockwiseArcOutput(x, y, cx, cy, nullptr);
}

void NCGenerator::AnticlockwiseArcTo(double x, double y, double cx, double cy)
{
    ToolOn();
    AnticlockwiseArcOutput(x, y, cx, cy, nullptr);
}

void NCGenerator::ClockwiseCircle(double cx, double cy)
{
    ToolOn();
    // The current position is passed as the end point, so start and end coincide and the dialect
    // has to read the move as a full turn.
    ClockwiseArcOutput(m_transform.SheetX(), m_transform.SheetY(), cx, cy, nullptr);
}

void NCGenerator::AnticlockwiseCircle(double cx, double cy)
{
    ToolOn();
    AnticlockwiseArcOutput(m_transform.SheetX(), m_transform.SheetY(), cx, cy, nullptr);
}

// ---- Parts, cuts and sections ----

void NCGenerator::PartStart()
{
    const char* name = (m_args && m_args->text) ? m_args->text : "";
    // Compared before the name is stored, so consecutive starts of the same part write one remark.
    // A missing list or text counts as an empty name.
    if (std::strcmp(name, m_partName.CStr()) != 0)
        Remark("PART %s", name);
    m_partName = name;
}

void NCGenerator::TubeStart()
{
    if (!m_args)
        return;
    for (int32_t i = 0; i < 5; ++i)
        m_tubeStart[i] = m_args->Get(i);
    // The fourth value is kept as a whole number, cut towards zero: 2.9 is stored as 2.
    m_tubeStart[3] = static_cast<double>(static_cast<int32_t>(m_args->Get(3)));
}

// Layouts of the cut value lists: 0 edge cut, 1 waste cut, 2 tube end. Each
// entry is the destination of one list value: 1-5 integers, 11-17 reals,
// 20 the last ended cut kind.
void NCGenerator::FillCutValues(int32_t layout)
{
    // In layout 0, list value 2 has code 11 and goes to m_cutReal[0], while value 6 has code 3 and
    // goes to m_cutInt[2]. Code 0 skips the value. A destination missing from a layout keeps its
    // earlier content, as m_cutInt[4] does after layout 0.
    static const int32_t kLayouts[3][12] = {
        {1, 2, 11, 12, 13, 14, 3, 4, 15, 16, 17, 0},
        {1, 2, 11, 12, 13, 14, 3, 15, 16, 5, 17, 0},
        {1, 2, 11, 12, 13, 14, 3, 4, 20, 15, 5, 17},
    };
    if (!m_args)
        return;
    for (int32_t i = 0; i < 12; ++i) {
        int32_t to = kLayouts[layout][i];
        // Get answers 0 beyond the end of the list, so a short list clears the remaining
        // destinations of the layout.
        double v = m_args->Get(i);
        if (to >= 1 && to <= 5)
            m_cutInt[to - 1] = static_cast<int32_t>(v);
        else if (to >= 11 && to <= 17)
            m_cutReal[to - 11] = v;
        else if (to == 20)
            m_lastCutKind = static_cast<int32_t>(v);
    }
}

// Leaves m_cutKind alone, but layout 2 takes m_lastCutKind from list value 8. The flag is set to 1
// here, where edge and waste cuts clear it.
void NCGenerator::TubeEnd()
{
    m_partName = (m_args && m_args->text) ? m_args->text : "";
    FillCutValues(2);
    m_cutFlag = 1;
}

void NCGenerator::EdgeCutStart()
{
    m_cutKind = 0;
    m_partName = (m_args && m_args->text) ? m_args->text : "";
    FillCutValues(0);
    m_cutFlag = 0;
}

void NCGenerator::WasteCutStart()
{
    m_cutKind = 1;
    m_partName = (m_args && m_args->text) ? m_args->text : "";
    FillCutValues(1);
    m_cutFlag = 0;
}

void NCGenerator::HoleCutStart()
{
    m_cutKind = 2;
    m_partName = (m_args && m_args->text) ? m_args->text : "";
    // Hole cuts bring only this flag, so m_cutInt and m_cutReal still hold the values of the cut
    // before.
    m_cutFlag = m_args ? static_cast<int32_t>(m_args->Get(0)) : 0;
}

void NCGenerator::EdgeCutEnd() { m_lastCutKind = 0; }
void NCGenerator::WasteCutEnd() { m_lastCutKind = 1; }
void NCGenerator::HoleCutEnd() { m_lastCutKind = 2; }
void NCGenerator::RipCutStart() { m_ripCutActive = 1; }
void NCGenerator::RipCutEnd() { m_ripCutActive = 0; }

void NCGenerator::SectionStart()
{
    if (!m_args)
        return;
    // The casts are required: %i expects an int in a variable argument list, and Get returns a
    // double.
    Remark("SectionStart: %i/%i from %1.2f to %1.2f\n", static_cast<int32_t>(m_args->Get(0)),
           static_cast<int32_t>(m_args->Get(1)), m_args->Get(2), m_args->Get(3));
}

void NCGenerator::SectionEnd()
{
    if (!m_args)
        return;
    Remark("SectionEnd: %i/%i from %1.2f to %1.2f\n", static_cast<int32_t>(m_args->Get(0)),
           static_cast<int32_t>(m_args->Get(1)), m_args->Get(2), m_args->Get(3));
}

// Stores the comma-separated name=value pairs that ItemValue and ItemValueAt search later; a
// missing text empties them.
void NCGenerator::ItemData() { m_itemData = (m_args && m_args->text) ? m_args->text : ""; }

void NCGenerator::PartNumber()
{
    if (!m_args)
        return;
    m_partNumber = static_cast<int32_t>(m_args->Get(0));
    m_partCount = static_cast<int32_t>(m_args->Get(1));
}

namespace {

// A heap copy of the characters [from, to) of text.
char* NcCopyRange(const char* from, const char* to)
{
    size_t n = static_cast<size_t>(to - from);
    // Allocated with malloc, so whoever receives the result of ItemValue or ItemValueAt must
    // release it with free. Null also stands for a failed allocation.
    char* out = static_cast<char*>(std::malloc(n + 1));
    if (!out)
        return nullptr;
    std::memcpy(out, from, n);
    out[n] = 0;
    return out;
}

// The value of a name=value pair: the text after the first "=" up to the
// next ",".
char* NcPairValue(const char* entry)
{
    const char* eq = std::strchr(entry, '=');
    const char* start = eq ? eq + 1 : entry;
    const char* end = std::strchr(start, ',');
    return NcCopyRange(start, end ? end : start + std::strlen(start));
}

} // namespace

char* NCGenerator::ItemValue(const char* name, int32_t ignoreCase)
{
    if (!name || m_itemData.IsEmpty())
        return nullptr;
    // Positions count from 1, hence the - 1 below. In "A=1,B=22" the name B is found at 5, and the
    // pair starting there yields "22".
    int32_t at = m_itemData.Find(name, ignoreCase != 0, 1);
    if (at <= 0)
        return nullptr;
    return NcPairValue(m_itemData.CStr() + at - 1);
}

char* NCGenerator::ItemValueAt(int32_t n)
{
    if (m_itemData.IsEmpty() || n <= 0)
        return nullptr;
    const char* data = m_itemData.CStr();
    const char* entry = data;
    const char* p = data;
    // Walks to entry n, counted from 1, and stops early at the end of the data. Asking for entry 3
    // of "A=1,B=22" therefore answers the last value, "22".
    for (int32_t taken = 0; taken < n && *p; ++taken) {
        entry = p;
        const char* comma = std::strchr(p, ',');
        if (!comma)
            break;
        p = comma + 1;
    }
    const char* end = std::strchr(entry, ',');
    const char* stop = end ? end : entry + std::strlen(entry);
    // The search is limited to this entry, so an entry without "=" is returned whole and does not
    // pick up the "=" of a later one.
    const char* eq = static_cast<const char*>(std::memchr(entry, '=', static_cast<size_t>(stop - entry)));
    return NcCopyRange(eq ? eq + 1 : entry, stop);
}

// ---- Tools, leads and torches ----

void NCGenerator::SetCurrentToolCode(const char* code)
{
    std::strncpy(m_toolCode, code ? code : "", sizeof(m_toolCode) - 1);
    // strncpy writes no terminator when the code fills the buffer; longer codes are cut to fit.
    m_toolCode[sizeof(m_toolCode) - 1] = 0;
}

bool NCGenerator::ToolCodeStartsWith(const char* text) const
{
    // A null text never matches, while an empty one matches every tool code.
    return text && std::strncmp(m_toolCode, text, std::strlen(text)) == 0;
}

bool NCGenerator::ToolCodeContains(const char* text) const { return text && std::strstr(m_toolCode, text); }

void NCGenerator::LeadInStart(int32_t kind, double value)
{
    // Lead-in and lead-out share the kind and value fields, so a new start overwrites the other's
    // data. m_lastLeadValue stays 0 during the lead and takes the value when it ends.
    m_leadValue = value;
    m_leadInActive = 1;
    m_leadKind = kind;
    m_lastLeadValue = 0.0;
}

void NCGenerator::LeadInEnd()
{
    m_leadInActive = 0;
    m_lastLeadValue = m_leadValue;
}

void NCGenerator::LeadOutStart(int32_t kind, double value)
{
    m_leadValue = value;
    m_leadOutActive = 1;
    m_leadKind = kind;
    m_lastLeadValue = 0.0;
}

void NCGenerator::LeadOutEnd()
{
    m_leadOutActive = 0;
    m_lastLeadValue = m_leadValue;
}

int32_t NCGenerator::ToolRaise()
{
    // Answers 1 only when the state really changes, as ToolLower does: two lowers in a row give 1,
    // then 0, so a caller can tell when output is needed.
    int32_t was = m_toolLowered;
    m_toolLowered = 0;
    return was ? 1 : 0;
}

int32_t NCGenerator::ToolLower()
{
    int32_t was = m_toolLowered;
    m_toolLowered = 1;
    return was ? 0 : 1;
}

void NCGenerator::Pierce(double x, double y)
{
    // Tool codes containing MT mark the point with a cross and skip the dwell and the tool
    // switching.
    if (ToolCodeContains("MT")) {
        Cross(x, y);
        return;
    }
    // Only the recorded side is cleared; KerfOff is not sent until ApplyKerf runs.
    m_kerfSide = 0;
    TraverseTo(x, y, nullptr);
    Remark("PIERCE");
    ToolOn();
    // The dwell is left out when TI104 is 1 or more. Without tool data both values are 0, so Dwell
    // is still called, with a time of 0.
    if (static_cast<int32_t>(ToolValue("TI104", 0.0, 0, nullptr)) == 0)
        Dwell(ToolValue("TI07", 0.0, 0, nullptr));
    ToolOff();
}

void NCGenerator::Cross(double x, double y)
{
    if (!m_toolData)
        return;
    // This is half the length of each stroke. With s = 2 at (10, 10) the lines run to (8, 10),
    // (12, 10), (10, 10), (10, 8) and (10, 12), so the cross ends above its centre. Zero or less
    // draws nothing.
    double s = ToolValue("TI23", 0.0, 0, nullptr);
    if (s <= 0.0)
        return;
    TraverseTo(x, y, nullptr);
    LineTo(x - s, y);
    LineTo(x + s, y);
    LineTo(x, y);
    LineTo(x, y - s);
    LineTo(x, y + s);
}

void NCGenerator::MultipleTorches(int32_t count, double spacing, const char* text)
{
    m_multiTorchSet = 1;
    m_torchCount = count;
    m_torchSpacing = spacing;
    m_torchText = text;
    // The torch data is recorded in any case; the remark is written only when the dialect reports
    // no multi-torch capability of its own.
    if (MultiTorchCapability() == 0)
        Remark("MULTITORCH %i %1.3f %s", count, spacing, text ? text : "");
}

void NCGenerator::SuppressRemarks(int32_t flag) { m_remarksSuppressed = flag; }

void NCGenerator::Park(double x, double y)
{
    Remark("PARK");
    TraverseTo(x, y, nullptr);
}

// ---- Program end and home ----

void NCGenerator::ProgramEnd(int32_t twoTables, int32_t parkCentral, double tableGap)
{
    m_twoTables = twoTables;
    m_parkCentral = parkCentral;
    m_tableGap = tableGap;
    // Cleared so that ProgramEndFinish calls Pause unless the flag is set again in between.
    m_paused = 0;
    m_channel = 0;
    // Deferred lines must go out before the closing remark, or they would follow the end of the
    // sheet.
    CopyDeferredOutput();
    Remark("END OF SHEET");
    if (!twoTables)
        return;
    // The positions that follow are measured on the sheet, so relative motion has to end first.
    AbsoluteMotion();
    if (parkCentral) {
        Remark("PARK CENTRAL");
        // Stops midway across the gap between the tables: width 3000 and gap 200 give x = 3100.
        TraverseTo(m_transform.Width() + tableGap / 2.0, m_homeY, nullptr);
    }
    // Bit 0 of the program flags moves the home position to the second table: width 3000, gap 200
    // and home x 0 give 3200. ProgramEndFinish then travels to this shifted home.
    if (m_programFlags & 1)
        m_homeX = m_transform.Width() + tableGap + m_homeX;
}

void NCGenerator::ProgramEndFinish()
{
    // Uses the table choice stored by ProgramEnd; a program for one table gets no pause, table
    // remark or homing.
    if (!m_twoTables)
        return;
    if (!m_paused)
        Pause();
    Remark((m_programFlags & 1) ? "TABLE 2" : "TABLE 1");
    // Skips the homing move when the position already equals home at output precision, unlike
    // GoHome, which writes it every time.
    if (!IsAtHome()) {
        Remark("HOME");
        TraverseTo(m_homeX, m_homeY, nullptr);
    }
}

void NCGenerator::SetHome(double x, double y)
{
    m_homeX = x;
    m_homeY = y;
}

void NCGenerator::GoHome()
{
    Remark("HOME");
    TraverseTo(m_homeX, m_homeY, nullptr);
}

void NCGenerator::RemarkNumber(int32_t n)
{
    if (n != 0)
        Remark("%i", n);
}

void NCGenerator::WriteEndM02() { WriteLine("M02"); }

// Corner bit 0 selects the top and bit 1 the right side. On a 3000 by 1500 sheet, corner 1 is (0,
// 1500) and corner 3 is (3000, 1500); other values give the origin.
void NCGenerator::CornerPosition(int32_t corner, double* x, double* y) const
{
    *x = (corner == 2 || corner == 3) ? m_transform.Width() : 0.0;
    *y = (corner == 1 || corner == 3) ? m_transform.Height() : 0.0;
}

void NCGenerator::AtHome(int32_t corner)
{
    // A fixed position blocks the whole call: no remark, and home and the current position stay as
    // they are.
    if (m_positionFixed)
        return;
    switch (corner) {
    case 1:
        Remark("HOME=TOP LEFT");
        break;
    case 2:
        Remark("HOME=BOTTOM RIGHT");
        break;
    case 3:
        Remark("HOME=TOP RIGHT");
        break;
    default:
        Remark("HOME=BOTTOM LEFT");
        break;
    }
    CornerPosition(corner, &m_homeX, &m_homeY);
    // The machine is taken to be standing at the corner, so the position is set without writing a
    // traverse.
    m_transform.MoveTo(m_homeX, m_homeY);
}

bool NCGenerator::IsAtHome() const
{
    double dx = m_transform.Round(m_transform.SheetX()) - m_transform.Round(m_homeX);
    double dy = m_transform.Round(m_transform.SheetY()) - m_transform.Round(m_homeY);
    // Both positions are rounded before subtracting, so differences too small to appear in the
    // output do not count. The outer rounding removes what floating-point subtraction leaves
    // behind.
    return m_transform.Round(Hypotenuse(dx, dy)) == 0.0;
}

bool NCGenerator::IsAtPosition(double x, double y) const
{
    // Each axis is tested separately and must differ by less than one step.
    return std::fabs(x - m_transform.SheetX()) < m_transform.Step() &&
           std::fabs(y - m_transform.SheetY()) < m_transform.Step();
}

double NCGenerator::Pos(double* x, double* y)
{
    double d = Hypotenuse(*x - m_transform.SheetX(), *y - m_transform.SheetY());
    // Points within ten steps snap to the current position, but the distance returned is the one
    // before snapping. With a step of 0.001, a point 0.004 away is replaced and 0.004 is answered.
    if (d < 10.0 * m_transform.Step()) {
        *x = m_transform.SheetX();
        *y = m_transform.SheetY();
    }
    return d;
}

double NCGenerator::ArcLength(double x, double y, double cx, double cy, int32_t clockwise)
{
    double a = DirectionAngle(m_transform.SheetY() - cy, m_transform.SheetX() - cx);
    double b = DirectionAngle(y - cy, x - cx);
    double r = Hypotenuse(x - cx, y - cy);
    // Normalising makes the sweep positive in the chosen direction: from 10 to 350 degrees is 340
    // anticlockwise and 20 clockwise. At radius 100, the 20 degrees measure about 34.9. An arc
    // ending where it starts measures 0.
    double sweep = NormaliseDegrees(clockwise ? a - b : b - a);
    return Radians(sweep) * r;
}

// ---- Kerf, bevel, feeds ----

void NCGenerator::SetKerf(int32_t side, int32_t islandKind, int32_t sectionSide)
{
    // Only records the choice; nothing is output until ApplyKerf runs.
    m_kerfSide = side;
    m_islandKind = islandKind;
    m_sectionSide = sectionSide;
}

void NCGenerator::ApplyKerf()
{
    // Sides are 1 left, 2 right and 0 off; any other value sends nothing.
    if (m_kerfSide == 1)
        KerfLeft();
    else if (m_kerfSide == 2)
        KerfRight();
    else if (m_kerfSide == 0)
        KerfOff();
}

void NCGenerator::ApplyBevel()
{
    if (m_bevel == 1)
        BevelLeft();
    else if (m_bevel == 2)
        BevelRight();
    else if (m_bevel == 0)
        BevelOff();
}

int32_t NCGenerator::FeedChanged(double feed, double factor)
{
    double v = m_unitFactor * feed;
    // A feed whose scaled value falls below 1 is ignored, and the current feed stays as it was.
    // The factor serves this test only and is not part of the returned feed.
    if (static_cast<int64_t>(v * factor) <= 0)
        return 0;
    // Taken before m_currentFeed is overwritten. Feeds are compared as whole output units, so with
    // unit factor 1 a change from 100.2 to 100.9 answers 0, though the new feed is still recorded.
    int64_t previous = static_cast<int64_t>(m_unitFactor * m_currentFeed);
    m_currentFeed = feed;
    if (static_cast<int64_t>(v) == previous)
        return 0;
    // A TI116 of 1 or more suppresses the answer after the feed has been recorded, so 0 does not
    // prove that the feed is unchanged.
    if (static_cast<int32_t>(ToolValue("TI116", 0.0, 0, nullptr)) != 0)
        return 0;
    return static_cast<int32_t>(v);
}

double NCGenerator::ReducedFeed(double x, double y)
{
    // Measured between rounded points, so the length matches the move as it is output.
    double d = Hypotenuse(m_transform.Round(x) - m_transform.Round(m_transform.SheetX()),
                          m_transform.Round(y) - m_transform.Round(m_transform.SheetY()));
    double f = ToolFeed();
    if (!m_toolData)
        return f;
    double shortMove = ToolValue("TI08", 0.0, 0, nullptr);
    // Moves of at least the TI08 length keep the full feed. A limit of 0 turns the reduction off
    // and also keeps the division below from dividing by zero.
    if (shortMove <= 0.0 || d >= shortMove)
        return f;
    int32_t found = 0;
    double drop = ToolValue("TI09", 100.0, 0, &found);
    if (!found)
        drop = 100.0;
    double lower = ToolValue("TI10", 5.0, 0, &found);
    if (!found)
        lower = 5.0;
    // The feed percentage falls with the square root of the relative length. A move a quarter of
    // the limit long with a drop of 60 gives 100 - 0.5 * 60 = 70 percent, so a feed of 3000
    // becomes 2100. The lower limit keeps very short moves from stopping.
    double p = 100.0 - (1.0 - std::sqrt(d / shortMove)) * drop;
    return (p > lower ? p : lower) * f / 100.0;
}

bool NCGenerator::SelectCurrentTool()
{
    static const char kLetters[] = "CMPBDTNGS";
    // Matched by index to kLetters, so both must change together: C allows numbers up to 8, so CT8
    // is accepted and CT9 refused.
    static const int32_t kHighest[] = {8, 10, 3, 3, 5, 0, 2, 5, 0};
    if (std::strlen(m_toolCode) < 2 || m_toolCode[1] != 'T')
        return false;
    const char* at = std::strchr(kLetters, m_toolCode[0]);
    if (!at || m_toolCode[0] == 0)
        return false;
    // A code without digits reads as number 0, which passes the upper limit of every letter.
    int32_t number = std::atoi(m_toolCode + 2);
    if (number > kHighest[at - kLetters])
        return false;
    char code[24] = "ST";
    // The limit leaves room for the ST prefix and the terminator: 2 + 21 + 1 fills the 24 bytes.
    // CT8 becomes STCT8.
    std::strncat(code, m_toolCode, sizeof(code) - 3);
    // The value is discarded; the call only passes the request to the tool data. True means that
    // the code is well formed, not that an entry was found.
    ToolValue(code, 0.0, 0, nullptr);
    return true;
}

bool NCGenerator::IsFeatureActive(int32_t n) const
{
    const char* p = m_activeFeatures.CStr();
    while (p && *p) {
        const char* comma = std::strchr(p, ',');
        size_t len = comma ? static_cast<size_t>(comma - p) : std::strlen(p);
        char entry[64];
        // Longer entries are compared by their first 63 characters, while the walk to the next
        // comma still uses the full list.
        if (len >= sizeof(entry))
            len = sizeof(entry) - 1;
        std::memcpy(entry, p, len);
        entry[len] = 0;
        const char* star = std::strstr(entry, "FT*");
        // Reads the number after "FT*" if present, otherwise from the third character on: "FT*7"
        // gives 7 and "FT12" gives 12.
        int32_t value = star ? std::atoi(star + 3) : (len > 2 ? std::atoi(entry + 2) : 0);
        if (value == n)
            return true;
        // Finds FT further inside an entry: for "XFT5" the first test reads "T5" as 0, and this
        // one finds 5.
        const char* ft = std::strstr(entry, "FT");
        if (ft && std::atoi(ft + 2) == n)
            return true;
        p = comma ? comma + 1 : nullptr;
    }
    return false;
}

void NCGenerator::SetLathe(int32_t kind, double value)
{
    m_latheKind = kind;
    m_latheValue = value;
}

void NCGenerator::SetSheetRange()
{
    if (!m_args)
        return;
    // Without a list the earlier range stays, which is -1 to 0 after construction; a missing
    // second value reads as 0.
    m_firstSheet = static_cast<int32_t>(m_args->Get(0));
    m_lastSheet = static_cast<int32_t>(m_args->Get(1));
}

void NCGenerator::SetProgramNumber(int32_t number, int32_t flags)
{
    // ProgramEnd and ProgramEndFinish test bit 0 of the flags for the second table, so the flags
    // must be set before the program is ended.
    m_programNumber = number;
    m_programFlags = flags;
}
