// NCArgList: the list of numbers and a text that carries the list-form
// post-processor calls and the reader's parse results across the module
// boundary; its layout is fixed (values, text, code, count).
#ifndef VOK_MANUFACTURE_NC_NCARGLIST_H
#define VOK_MANUFACTURE_NC_NCARGLIST_H

#include <cstdint>

struct NCArgList
{
    double* values;
    char* text;
    int32_t code;
    int32_t count;

    // Code -1 marks a list built by a caller. Allocated on the process heap,
    // which the program and every plug-in share.
    static NCArgList* Create(int32_t code, int32_t count);
    // Frees the values, the text and the list; null is allowed.
    static void Free(NCArgList* list);

    // The address of value i; any i out of range gives one shared zero
    // (reads give 0, writes are absorbed).
    double* Value(int32_t i);
    double Get(int32_t i) { return *Value(i); }
    int32_t Code() const { return code; }
    int32_t Grow(int32_t n);
    // With t null answers the current text; otherwise keeps a copy of t.
    const char* SetText(const char* t);
};

#endif
