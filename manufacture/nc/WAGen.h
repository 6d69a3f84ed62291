// WAGen: the word-address (G-code) dialect: G and M codes for moves, units,
// motion mode, cutter compensation and stops, coordinates with a decimal
// point. A created generator derives from it and writes the program start.
#ifndef VOK_MANUFACTURE_NC_WAGEN_H
#define VOK_MANUFACTURE_NC_WAGEN_H

#include "manufacture/nc/NCGenerator.h"

class WAGen : public NCGenerator
{
public:
    explicit WAGen(DataPasser* toolData) : NCGenerator(toolData) {}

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
    void MetricUnits() override;
    void InchUnits() override;
    void RelativeMotion() override;
    void AbsoluteMotion() override;
    void TraverseTo(double x, double y, const char* code) override;

    virtual void WriteNumber(const char* letter, double value);
    virtual void WriteX(double value) { WriteNumber("X", value); }
    virtual void WriteY(double value) { WriteNumber("Y", value); }
    virtual void WriteI(double value) { WriteNumber("I", value); }
    virtual void WriteJ(double value) { WriteNumber("J", value); }

protected:
    void ArcOutput(double x, double y, double cx, double cy, const char* code);
    bool IsShortMove(double x, double y) const;
};

#endif
