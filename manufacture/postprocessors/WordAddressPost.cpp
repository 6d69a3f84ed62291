// The word-address post-processor: G-code for controls of the RS274 family,
// with G20/G21 for units and the program framed by a title remark and M02.
#include "manufacture/nc/WAGen.h"
#include "manufacture/postprocessors/PostProcessorModule.h"

namespace {

class WordAddressGen : public WAGen
{
public:
    explicit WordAddressGen(DataPasser* passer) : WAGen(passer) {}

    void ProgramStart(int32_t programNumber) override
    {
        Remark("PROGRAM %i", programNumber);
        if (Args() && Args()->text)
            Remark("%s", Args()->text);
        WriteLine("G17G40G49");
    }
    void MetricUnits() override
    {
        NCGenerator::MetricUnits();
        WriteLine("G21");
    }
    void InchUnits() override
    {
        NCGenerator::InchUnits();
        WriteLine("G20");
    }
    // Feed moves need a feed: the tool's, or 1000 per minute without one.
    void ToolOn() override
    {
        double feed = ToolFeed();
        SetFeed(feed > 0.0 ? feed : 1000.0);
    }
    // Arc centres are written as the motion mode gives them: absolute
    // centres in absolute mode, offsets from the arc's start in relative mode.
    void AbsoluteMotion() override
    {
        WAGen::AbsoluteMotion();
        WriteLine("G90.1");
    }
    void RelativeMotion() override
    {
        WAGen::RelativeMotion();
        WriteLine("G91.1");
    }
    const char* ToolSupport() override { return "CT1,CT2,CT3,MT1"; }
};

} // namespace

NCGenerator* NewModuleGenerator(DataPasser* passer) { return new WordAddressGen(passer); }
const char* ModuleDescription() { return "Word address (G-code)"; }
const char* ModuleExtension() { return "ngc"; }
