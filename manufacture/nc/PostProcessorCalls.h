// The post-processor call set: the module entries and the PPL entries that a
// post-processor plug-in exports by name, with their argument forms. A
// list-form entry takes one NCArgList; the others have typed parameters.
#ifndef VOK_MANUFACTURE_NC_POSTPROCESSORCALLS_H
#define VOK_MANUFACTURE_NC_POSTPROCESSORCALLS_H

#include <cstdint>

#include "manufacture/nc/NCArgList.h"

// The Windows calling convention of every exported entry.
#if defined(__x86_64__) && defined(__GNUC__)
#define VOK_PPLCALL __attribute__((ms_abi))
#else
#define VOK_PPLCALL
#endif

class DataPasser;

// The interface version a module answers from FileVersion.
const int32_t kPostProcessorVersion = 16;

// Module entries: one pointer-sized argument, a pointer-sized answer.
typedef intptr_t(VOK_PPLCALL* PPLModuleEntry)(intptr_t);

// The argument forms of the PPL entries.
typedef void(VOK_PPLCALL* PPLVoidCall)();
typedef intptr_t(VOK_PPLCALL* PPLIntCall)();
typedef double(VOK_PPLCALL* PPLDoubleCall)();
typedef const char*(VOK_PPLCALL* PPLTextQuery)();
typedef const char*(VOK_PPLCALL* PPLTextQueryOf)(const char*);
typedef intptr_t(VOK_PPLCALL* PPLListCall)(NCArgList*);
typedef void(VOK_PPLCALL* PPLTextCall)(const char*);
typedef intptr_t(VOK_PPLCALL* PPLTextIntCall)(const char*);
typedef intptr_t(VOK_PPLCALL* PPLFileCreateCall)(const char*, int32_t);
typedef void(VOK_PPLCALL* PPLIntArgCall)(int32_t);
typedef void(VOK_PPLCALL* PPLTwoIntCall)(int32_t, int32_t);
typedef void(VOK_PPLCALL* PPLPointCall)(double, double);
typedef void(VOK_PPLCALL* PPLArcCall)(double, double, double, double);
typedef void(VOK_PPLCALL* PPLInitialiseCall)(int32_t, double, double, double, double, double, double);
typedef void(VOK_PPLCALL* PPLProgramEndCall)(int32_t, int32_t, double);
typedef void(VOK_PPLCALL* PPLAtCornerCall)(int32_t, double*, double*);
typedef void(VOK_PPLCALL* PPLIntDoubleCall)(int32_t, double);
typedef void(VOK_PPLCALL* PPLKerfCall)(int32_t, int32_t, int32_t);
typedef void(VOK_PPLCALL* PPLTextOutCall)(const char*, double, double, double, double, double);
typedef void(VOK_PPLCALL* PPLTorchesCall)(int32_t, double, const char*);
typedef void(VOK_PPLCALL* PPLSubroutineCallCall)(int32_t, double, double, double);
typedef NCArgList*(VOK_PPLCALL* PPLParseCall)(const char*, int32_t*);
typedef NCArgList*(VOK_PPLCALL* PPLParseBinaryCall)(const void*, int32_t*, int32_t);
typedef void(VOK_PPLCALL* PPLDiscardCall)(NCArgList*);
typedef intptr_t(VOK_PPLCALL* PPLPositionCall)(const char*, const char*);

// The number of list values of each fixed-size list-form call.
const int32_t kPPLPartStartValues = 9;
const int32_t kPPLIslandStartValues = 4;
const int32_t kPPLSectionValues = 4;
const int32_t kPPLCutStartValues = 11;
const int32_t kPPLTubeStartValues = 5;
const int32_t kPPLTubeEndValues = 12;

#endif
