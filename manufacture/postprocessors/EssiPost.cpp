// The ESSI post-processor: relative ESSI code for profile cutting machines,
// opened by the program number as a remark.
#include "manufacture/nc/ESSIGen.h"
#include "manufacture/postprocessors/PostProcessorModule.h"

namespace {

class EssiProgramGen : public ESSIGen
{
public:
    explicit EssiProgramGen(DataPasser* passer) : ESSIGen(passer) {}

    void ProgramStart(int32_t programNumber) override
    {
        Remark("PROGRAM %i", programNumber);
        if (Args() && Args()->text)
            Remark("%s", Args()->text);
    }
    const char* ToolSupport() override { return "CT1,CT2,MT1"; }
};

} // namespace

NCGenerator* NewModuleGenerator(DataPasser* passer) { return new EssiProgramGen(passer); }
const char* ModuleDescription() { return "ESSI"; }
const char* ModuleExtension() { return "esi"; }
