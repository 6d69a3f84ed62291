// NCGenerator: the base of the NC code generators. Every post-processor call
// lands on one operation of the module's current generator; the base holds
// what all dialects share (set-up, transform, position, output channel,
// cutting state, tool data) and the dialects override the hooks.
#ifndef VOK_MANUFACTURE_NC_NCGENERATOR_H
#define VOK_MANUFACTURE_NC_NCGENERATOR_H

#include <windows.h>

#include <cstdarg>
#include <cstdint>

#include "core/AnsiText.h"
#include "core/VokText.h"
#include "manufacture/nc/NCArgList.h"
#include "manufacture/nc/NCTransform.h"

// Only pointers to DataPasser appear below, so the forward declaration is enough and files using
// this header need not include its definition.
class DataPasser;

// An abstract class. Text from Write, WriteLine and the remark calls runs through Output, which
// gathers it in m_lineBuffer, and finished lines pass on to WriteMainText, which picks the
// deferred or the main file by m_channel. FileCreate must have opened a program before lines reach
// a file, and FileClose puts the result under its name.
class NCGenerator
{
public:
    explicit NCGenerator(DataPasser* toolData);
    // The object holds raw file handles and the names of temporary files. Two copies would close
    // the same handles and delete the same files, so copying is ruled out.
    NCGenerator(const NCGenerator&) = delete;
    NCGenerator& operator=(const NCGenerator&) = delete;

    // The table of operations, in the order dialects override them.
    virtual char* BlockNumberText();
    // Moves the text collected on channel 1 into the main output. The channel has to be set back
    // from 1 first; while it is still 1 the call does nothing and the deferred text stays where it
    // is.
    virtual void CopyDeferredOutput();
    virtual void LineOutput(double x, double y, const char* code);
    virtual void ClockwiseArcOutput(double x, double y, double cx, double cy, const char* code);
    virtual void AnticlockwiseArcOutput(double x, double y, double cx, double cy, const char* code);
    // No base behaviour exists for this one, nor for SetDecimalPlaces, ProgramStart and
    // ProgramEndCode. A dialect must define all four before it can be instantiated.
    virtual void SetFeed(double feed) = 0;
    virtual void SetPosition(double x, double y);
    virtual void Dwell(double time);
    virtual void Pause();
    virtual void OptionalStop();
    virtual void KerfLeft();
    virtual void KerfRight();
    virtual void KerfOff();
    virtual void BeforeTraverse();
    virtual void AfterTraverse();
    virtual double ToolFeed();
    // Appends text to the line buffer and writes out the lines that already end in a line feed;
    // the rest waits for later calls. Non-zero flush also writes an unfinished remainder. Null
    // text adds no characters.
    virtual void Output(const char* text, int32_t flush);
    // Returns 1 when every line was copied, which includes an input with no lines, and 0 when the
    // input cannot be opened or a write fails.
    virtual int32_t AppendFile(HANDLE out, const char* name);
    // Returns 1 for a line, even an empty one, and 0 only at the end of the file, so callers must
    // test the result and not the text.
    virtual int32_t ReadFileLine(HANDLE in, AnsiText* text);
    // Adds the line ending to the caller's text itself, so that text is two characters longer
    // afterwards.
    virtual int32_t WriteFileLine(HANDLE out, AnsiText* text);
    virtual void BevelLeft();
    virtual void BevelRight();
    virtual void BevelOff();
    virtual bool IsWordStart(char c);
    virtual ~NCGenerator();
    virtual void SlowCorner(double angle, double second);
    virtual void SetDecimalPlaces(int32_t places) = 0;
    virtual void Initialise(int32_t corner, double width, double height, double unitFactor, double outputScale,
                            double originX, double originY);
    // Returns 1 only when the finished file has taken its name. No open program, a write that
    // failed earlier, or a failed replacement all give 0.
    virtual int32_t FileClose();
    // Non-zero binary writes bytes as they come; zero turns each line feed into a carriage return
    // and line feed. Returns 0 when the name is null, empty or too long, or no temporary file
    // could be opened.
    virtual int32_t FileCreate(const char* name, int32_t binary);
    // Gives up the program being written whatever name is passed, since the open file is closed
    // and its temporary file deleted before the names decide what follows.
    virtual int32_t FileErase(const char* name);
    virtual void ProgramStart(int32_t programNumber) = 0;
    virtual void PartStart();
    virtual void TubeStart();
    virtual void TubeEnd();
    virtual void IslandStart();
    virtual void EdgeCutStart();
    virtual void WasteCutStart();
    virtual void HoleCutStart();
    virtual void EdgeCutEnd();
    virtual void WasteCutEnd();
    virtual void HoleCutEnd();
    virtual void ProgramEndCode() = 0;
    virtual void SubroutineStart(int32_t number);
    virtual void SubroutineEnd();
    virtual void SubroutineCall(int32_t number, double a, double b, double c);
    // Does not end the line, so several calls can build one; a line feed in the text ends it. A
    // null format still closes an open remark block.
    virtual void Write(const char* format, ...);
    virtual void WriteLine(const char* format, ...);
    virtual void WriteEmptyLine();
    virtual void Remark(const char* format, ...);
    // Writes the opening mark as well as returning it, and settles the remark form through
    // SetRemarkFlag. Flag 0 means each remark is closed at once; non-zero keeps a block open until
    // the next Write or WriteLine.
    virtual const char* RemarkOpen();
    // An override must return the mark it writes: ParseRemark takes its first character and cuts
    // the remark at the last place it occurs. With the base mark, "SHEET 1) X" is read as "SHEET
    // 1".
    virtual const char* RemarkClose();
    virtual void AutoReload(int32_t next, int32_t firstSheet);
    virtual void MetricUnits();
    virtual void InchUnits();
    virtual void RelativeMotion();
    virtual void AbsoluteMotion();
    virtual void TraverseTo(double x, double y, const char* code);
    virtual void LineTo(double x, double y);
    virtual void ClockwiseArcTo(double x, double y, double cx, double cy);
    virtual void AnticlockwiseArcTo(double x, double y, double cx, double cy);
    virtual void ClockwiseCircle(double cx, double cy);
    virtual void AnticlockwiseCircle(double cx, double cy);
    virtual void Text(const char* text, double x, double y, double size, double angle, double length);
    virtual void ToolSelect(const char* code);
    virtual void ToolDeselect();
    virtual void ToolOn();
    virtual void ToolOff();
    virtual void LeadInStart(int32_t kind, double value);
    virtual void LeadInEnd();
    virtual void OverBurn();
    virtual void LeadOutStart(int32_t kind, double value);
    virtual void LeadOutEnd();
    virtual void DoHeightEnable();
    virtual void DoHeightDisable();
    virtual void DoHeightFreeze();
    virtual void DoHeightThaw();
    virtual void Pierce(double x, double y);
    virtual void Cross(double x, double y);
    virtual double PierceSize();
    virtual void StitchStart();
    virtual void StitchEnd();
    virtual void MultipleTorches(int32_t count, double spacing, const char* text);
    virtual void SuppressRemarks(int32_t flag);
    virtual void Park(double x, double y);
    virtual void ProgramEnd(int32_t twoTables, int32_t parkCentral, double tableGap);
    virtual void ProgramEndFinish();
    virtual int32_t ToolRaise();
    virtual int32_t ToolLower();
    virtual int32_t MoreToolPasses();
    virtual int32_t Vaporise();
    virtual int32_t Rounding();
    virtual int32_t SinglePass();
    virtual int32_t SectionalProcessing();
    virtual const char* ToolSupport();
    virtual const char* GlobalSupport(const char* code);
    virtual const char* DetailSupport(const char* code);
    virtual const char* ConditionSupport(const char* code);
    virtual const char* FeatureSupport();
    virtual int32_t TextCapability(const char* code);
    virtual const char* QuestionSupport();
    virtual const char* ConstraintSupport();
    virtual const char* OutputSupport();
    virtual int32_t MultiTorchCapability();
    virtual int32_t SkipSubs();
    virtual NCArgList* Parse(const char* line, int32_t* position);
    virtual NCArgList* ParseBinary(const void* data, int32_t* counter);
    virtual int32_t Binary();
    // Takes everything from the position to the end of the line and moves the position there. A
    // position outside the line gives nullptr and stays unchanged.
    virtual NCArgList* ParseRemark(const char* line, int32_t* position);
    // The base form skips the rest of the line and returns nullptr; a dialect overrides it to make
    // something of such text.
    virtual NCArgList* ParseOther(const char* line, int32_t* position);
    virtual double Pos(double* x, double* y);
    virtual void RipCutStart();
    virtual void RipCutEnd();
    virtual double ArcLength(double x, double y, double cx, double cy, int32_t clockwise);
    // The list is separated by commas and starts with the output: "all.nc,a.nc,b.nc" writes a.nc
    // and then b.nc into all.nc. Names are used as they stand, blanks included. The handle in out
    // stays open, even after a failed input, and the caller closes it.
    virtual int32_t CombineFiles(const char* list, HANDLE* out);
    virtual int32_t CombineNC(const char* list);
    virtual const char* OptionSupport();
    virtual void SectionStart();
    virtual void SectionEnd();
    virtual void ItemData();
    virtual char* ItemValueAt(int32_t n);
    virtual char* ItemValue(const char* name, int32_t ignoreCase);
    virtual void ScrapSlit();
    virtual void HoleSlit();
    virtual double LargePipePickupAngle();
    virtual void DoIgnoreSwitchOff();
    virtual void PartNumber();
    virtual void PrimaryShear();
    virtual void SecondaryShear();
    virtual void CropScrap();
    virtual void CropPart();
    virtual const char* VersionSupport();
    virtual int32_t MaxDecimalPlaces();
    virtual void CountEmptyLines();
    // Makes a formatted remark text safe for the dialect's remark form: the
    // base form is "(TEXT)", so parentheses inside and inner line ends go.
    virtual void CleanRemarkText(AnsiText* text);

    // Tool items by code.
    double ToolValue(const char* code, double defaultValue, int32_t thickness, int32_t* found);
    double ToolValueByCondition(const char* code, double defaultValue, const char* condition, int32_t* found);
    const char* ToolText(const char* code, int32_t thickness);
    const char* ToolTextByCondition(const char* code, const char* condition);
    // This reader and the four after it pass a null found pointer, so their callers get just a
    // number, with nothing to tell a default from a stored value.
    double EdgeApproach() { return ToolValue("TI02", 0.0, 0, nullptr); }
    double HeightFreeze() { return ToolValue("TI17", 0.0, 0, nullptr); }
    double HeightThaw() { return ToolValue("TI18", 0.0, 0, nullptr); }
    double TextSize() { return ToolValue("TI22", 0.0, 0, nullptr); }
    // The default passed here is 1000000.0, unlike the 0.0 of the readers above, so code testing
    // for 0 will not recognise it.
    double IslandElementValue() { return ToolValue("TI286", 1000000.0, 0, nullptr); }

    double CurrentFeed() const { return m_currentFeed; }
    void SetHome(double x, double y);
    void GoHome();
    void RemarkNumber(int32_t n);
    void WriteEndM02();
    void AtHome(int32_t corner);
    void CornerPosition(int32_t corner, double* x, double* y) const;
    bool IsAtHome() const;
    bool IsAtPosition(double x, double y) const;
    void ApplyKerf();
    void ApplyBevel();
    int32_t FeedChanged(double feed, double factor);
    double ReducedFeed(double x, double y);
    bool SelectCurrentTool();
    bool ToolCodeStartsWith(const char* text) const;
    bool ToolCodeContains(const char* text) const;
    bool IsFeatureActive(int32_t n) const;
    // Does nothing when the file is already open. Failure is not reported, so m_deferredFile has
    // to be tested afterwards.
    void OpenDeferredFile();
    // Drops the collected text without writing it to the program; CopyDeferredOutput also uses it
    // once the text is in memory.
    void DiscardDeferredOutput();

    // Setters of the module's forwarding calls.
    void SetKerf(int32_t side, int32_t islandKind, int32_t sectionSide);
    void SetBevel(int32_t bevel) { m_bevel = bevel; }
    void SetMainUnit(int32_t unit) { m_mainUnit = unit; }
    void SetLathe(int32_t kind, double value);
    void SetExpand(int32_t count) { m_expandCount = count; }
    void SetSheetRange();
    // Null counts as empty text here and in the next two setters, so the members can be read
    // without a null test.
    void SetActiveFeatures(const char* text) { m_activeFeatures = text ? text : ""; }
    void SetUserResponses(const char* text) { m_userResponses = text ? text : ""; }
    void SetPrePierced(const char* text) { m_prePierced = text ? text : ""; }
    void MoveTo(double x, double y) { m_transform.MoveTo(x, y); }
    void SetPositionFixed(bool fixed) { m_positionFixed = fixed ? 1 : 0; }
    // Keeps the pointer only, so the record must stay alive for as long as Args() is used.
    void SetArgs(NCArgList* args) { m_args = args; }
    NCArgList* Args() { return m_args; }
    void SetProgramNumber(int32_t number, int32_t flags);

    // Reading NC text: the position advances within the line.
    static bool IsBlank(char c) { return (c >= 1 && c <= 32) || c == 127; }
    // Blanks are the codes 1 to 32 and 127, so tabs and line ends are skipped too. A position
    // outside the line is left alone, and the scan stops at the end of the line at the latest.
    static void SkipBlanks(const char* line, int32_t* position);
    // An optional sign ("-" negates) and decimal digits; 0 without digits.
    static int32_t ReadInteger(const char* line, int32_t* position);

    // Readers for dialects and tests.
    NCTransform& Transform() { return m_transform; }
    const NCTransform& Transform() const { return m_transform; }
    double UnitFactor() const { return m_unitFactor; }
    double OutputScale() const { return m_outputScale; }
    int32_t MotionMode() const { return m_motionMode; }
    int32_t UnitMode() const { return m_unitMode; }
    int32_t MainUnit() const { return m_mainUnit; }
    double HomeX() const { return m_homeX; }
    double HomeY() const { return m_homeY; }
    int32_t FirstSheet() const { return m_firstSheet; }
    int32_t LastSheet() const { return m_lastSheet; }
    int32_t ProgramNumber() const { return m_programNumber; }
    int32_t ProgramFlags() const { return m_programFlags; }
    const AnsiText& PartName() const { return m_partName; }
    int32_t PartNumberValue() const { return m_partNumber; }
    int32_t PartCount() const { return m_partCount; }
    const AnsiText& ItemDataText() const { return m_itemData; }
    const AnsiText& LineBuffer() const { return m_lineBuffer; }
    int32_t CutKind() const { return m_cutKind; }
    int32_t LastCutKind() const { return m_lastCutKind; }
    // Counts from 1: CutInteger(1) reads m_cutInt[0], while 0 or 6 gives 0 instead of reading
    // outside the array. CutReal and TubeStartValue work the same way with their own limits.
    int32_t CutInteger(int32_t i) const { return (i >= 1 && i <= 5) ? m_cutInt[i - 1] : 0; }
    double CutReal(int32_t i) const { return (i >= 1 && i <= 7) ? m_cutReal[i - 1] : 0.0; }
    int32_t CutFlag() const { return m_cutFlag; }
    double TubeStartValue(int32_t i) const { return (i >= 1 && i <= 5) ? m_tubeStart[i - 1] : 0.0; }
    int32_t KerfSide() const { return m_kerfSide; }
    int32_t Bevel() const { return m_bevel; }
    // An index of 1 reads the first flag; any other value reads the second.
    bool SlowCornerFlag(int32_t i) const { return (i == 1 ? m_slowCorner1 : m_slowCorner2) != 0; }
    bool LeadInActive() const { return m_leadInActive != 0; }
    bool LeadOutActive() const { return m_leadOutActive != 0; }
    double LeadValue() const { return m_leadValue; }
    double LastLeadValue() const { return m_lastLeadValue; }
    bool RipCutActive() const { return m_ripCutActive != 0; }
    bool RemarksSuppressed() const { return m_remarksSuppressed != 0; }
    // Speaks of the NC file only; an open deferred file does not count.
    bool IsFileOpen() const { return m_mainFile != INVALID_HANDLE_VALUE; }

    // Channel 1 sends lines to the deferred file and keeps a remark state of its own. Finish the
    // current line before switching, because the line buffer is shared by the channels.
    void SetChannel(int32_t channel) { m_channel = channel; }
    // When on, Output puts a space before each piece added to a line already begun: Write("G01")
    // and Write("X5") give "G01 X5".
    void SetWordSpacing(int32_t on) { m_wordSpacing = on; }
    // A printf format that receives one integer, the next block number. Null or empty text turns
    // block numbers off.
    void SetBlockNumberFormat(const char* format) { m_blockFormat = format ? format : ""; }
    void SetBlockIncrement(int32_t step) { m_blockIncrement = step; }
    void SetCurrentToolCode(const char* code);
    // Points into the object itself, so the text seen through it changes with the current tool
    // code.
    const char* CurrentToolCode() const { return m_toolCode; }
    void SetCurrentFeed(double feed) { m_currentFeed = feed; }
    void SetParseOther(int32_t on) { m_parseOther = on; }

protected:
    // Uses up args; the caller still has to call va_end and must not read from args again.
    void FormatAndOutput(const char* format, va_list args);
    // Takes a va_list because a function with "..." cannot hand its arguments on to another such
    // function. A dialect's own Remark can call this one.
    void VRemark(const char* format, va_list args);
    // Each channel has its own flag, so a block left open in deferred text does not make the main
    // output close one.
    bool RemarkFlag() const { return m_remarkOpen[m_channel ? 1 : 0] != 0; }
    void SetRemarkFlag(int32_t on) { m_remarkOpen[m_channel ? 1 : 0] = on; }
    // The result tells whether there was a file to write to, not whether the write worked. Failed
    // writes show up in m_writeFailed.
    bool WriteMainText(const char* text, int32_t length);
    // Closes the handle only. The temporary file and its name remain, and the caller then moves or
    // deletes the file.
    void CloseMainFile();
    void FillCutValues(int32_t layout);
    void DecimalMultiplier(double m) { m_decimalMultiplier = m; }

    // Run set-up.
    double m_unitFactor;
    double m_outputScale;
    int32_t m_decimals;
    double m_decimalMultiplier;
    int32_t m_mainUnit;
    NCTransform m_transform;
    double m_homeX;
    double m_homeY;
    int32_t m_positionFixed;
    int32_t m_firstSheet;
    int32_t m_lastSheet;
    int32_t m_programNumber;
    int32_t m_programFlags;

    // Output.
    HANDLE m_mainFile;
    int32_t m_mainBinary;
    // Set by any failed write or a failed read of the deferred text, and cleared only by
    // FileCreate. One failure therefore makes FileClose drop the whole program.
    int32_t m_writeFailed;
    // The name the program gets at the end; until FileClose succeeds the text sits under
    // m_mainTempName.
    AnsiText m_mainFileName;
    VokText m_mainTempName;
    HANDLE m_deferredFile;
    AnsiText m_deferredFileName;
    int32_t m_channel;
    // Holds text that has no line feed yet. The whole line goes to the channel that is set when
    // its line feed arrives, not the one set when it was begun.
    AnsiText m_lineBuffer;
    // Counts the line feed: at 2 a bare "\n" is dropped, at 1 it is written.
    int32_t m_minLineLength;
    int32_t m_wordSpacing;
    AnsiText m_blockFormat;
    // Moves on only when a number is actually made, so dropped lines and lines marked "no block"
    // leave no gap in the numbering.
    int32_t m_nextBlock;
    int32_t m_blockIncrement;
    int32_t m_remarkOpen[2];
    int32_t m_remarksSuppressed;

    // Motion and cutting state.
    int32_t m_motionMode;
    int32_t m_unitMode;
    int32_t m_dialectKerf;
    int32_t m_kerfSide;
    int32_t m_islandKind;
    int32_t m_sectionSide;
    int32_t m_bevel;
    double m_currentFeed;
    int32_t m_slowCorner1;
    int32_t m_slowCorner2;
    // Room for 15 characters and the terminating zero.
    char m_toolCode[16];
    int32_t m_toolLowered;
    int32_t m_leadInActive;
    int32_t m_leadOutActive;
    int32_t m_leadKind;
    double m_leadValue;
    double m_lastLeadValue;
    int32_t m_ripCutActive;
    int32_t m_multiTorchSet;
    int32_t m_torchCount;
    double m_torchSpacing;
    // A bare pointer, unlike the AnsiText members, so the text it points to must stay valid while
    // it is in use.
    const char* m_torchText;
    int32_t m_twoTables;
    int32_t m_parkCentral;
    double m_tableGap;
    int32_t m_paused;
    int32_t m_latheKind;
    double m_latheValue;
    int32_t m_expandCount;

    // Values reported by the cutting calls.
    double m_tubeStart[5];
    int32_t m_cutInt[5];
    double m_cutReal[7];
    int32_t m_cutFlag;
    int32_t m_cutKind;
    int32_t m_lastCutKind;
    // Emptied by each FileCreate, even one that then fails.
    AnsiText m_partName;
    int32_t m_partNumber;
    int32_t m_partCount;
    AnsiText m_itemData;
    AnsiText m_activeFeatures;
    AnsiText m_userResponses;
    AnsiText m_prePierced;

    // Reader state.
    int32_t m_readerMotion;
    int32_t m_readerComment;
    // While set, the reader takes lines outside comment blocks as other text.
    int32_t m_parseOther = 0;

    DataPasser* m_toolData;
    NCArgList* m_args;
};

#endif
