// ESSIGen: the ESSI dialect of profile cutting machines: code numbers and
// moves written as signed whole numbers in units of the last decimal, and
// remarks as comment blocks between the codes 3 and 4. A created generator
// derives from it and writes the program start.
#ifndef VOK_MANUFACTURE_NC_ESSIGEN_H
#define VOK_MANUFACTURE_NC_ESSIGEN_H

#include "manufacture/nc/NCGenerator.h"

class ESSIGen : public NCGenerator
{
public:
    explicit ESSIGen(DataPasser* toolData) : NCGenerator(toolData) { m_readerComment = 0; }

    void LineOutput(double x, double y, const char* code) override;
    void ClockwiseArcOutput(double x, double y, double cx, double cy, const char* code) override;
    void AnticlockwiseArcOutput(double x, double y, double cx, double cy, const char* code) override;
    void SetFeed(double feed) override;
    void Pause() override;
    void OptionalStop() override;
    void KerfLeft() override;
    void KerfRight() override;
    void KerfOff() override;
    void SetDecimalPlaces(int32_t places) override;
    void ProgramEndCode() override;
    const char* RemarkOpen() override;
    const char* RemarkClose() override;
    void MetricUnits() override;
    void InchUnits() override;
    void RelativeMotion() override;
    void AbsoluteMotion() override;
    void TraverseTo(double x, double y, const char* code) override;
    // A remark is one line inside the comment block: line ends go, and a
    // remark reading as a block code is marked so it cannot end the block.
    void CleanRemarkText(AnsiText* text) override;
    // Reads one ESSI line: moves become line (6) and arc (7) records in sheet
    // coordinates, lines of a comment block remark records; codes give none.
    NCArgList* Parse(const char* line, int32_t* position) override;
    NCArgList* ParseLine(const char* line, int32_t* position);
    NCArgList* ParseArc(const char* line, int32_t* position);

    virtual void WriteNumber(const char* prefix, double value);
    virtual void WriteX(double value) { WriteNumber("", value); }
    virtual void WriteY(double value) { WriteNumber("", value); }
    virtual void WriteI(double value) { WriteNumber("", value); }
    virtual void WriteJ(double value) { WriteNumber("", value); }

protected:
    void ArcOutput(double x, double y, double cx, double cy, const char* direction);
};

#endif
