// The entry points a post-processor plug-in exports: each forwards to the
// module's current generator, which the plug-in's own generator factory
// makes in Create. Without a generator every entry does nothing and answers
// its default.
#ifndef VOK_MANUFACTURE_POSTPROCESSORS_POSTPROCESSORMODULE_H
#define VOK_MANUFACTURE_POSTPROCESSORS_POSTPROCESSORMODULE_H

#include "manufacture/nc/NCGenerator.h"

// Supplied by each plug-in.
NCGenerator* NewModuleGenerator(DataPasser* passer);
const char* ModuleDescription();
const char* ModuleExtension();

#endif
