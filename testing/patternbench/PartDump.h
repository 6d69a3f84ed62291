// PartDump: a canonical text of developed parts for stored expected
// results: one line per part, island, section and element, numbers rounded
// to 0.001 with -0 written as 0.
#ifndef VOK_TESTING_PATTERNBENCH_PARTDUMP_H
#define VOK_TESTING_PATTERNBENCH_PARTDUMP_H

#include <string>

#include "core/DynPtrArray.h"

class Part;

std::string DumpParts(DynPtrArray<Part>* parts);
std::string DumpPart(const Part& part);

#endif
