/*
 * Builds, reads, grows and frees a number list with an optional text, all on the process heap.
 * Create leaves a zeroed list, Value and Grow work on the numbers, and SetText owns a private copy
 * of the text. Free must be the last call on a list.
 */
#include "manufacture/nc/NCArgList.h"

#include <windows.h>

#include <cstring>

namespace {
double g_ncArgZero = 0.0;
}

NCArgList* NCArgList::Create(int32_t code, int32_t count)
{
    if (count < 0)
        count = 0;
    NCArgList* list = static_cast<NCArgList*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(NCArgList)));
    if (!list)
        return nullptr;
    list->code = code;
    if (count > 0) {
        list->values = static_cast<double*>(
            HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(double) * static_cast<size_t>(count)));
        if (!list->values) {
            HeapFree(GetProcessHeap(), 0, list);
            return nullptr;
        }
        // The count is set only once the array exists, so a positive count implies valid values.
        list->count = count;
    }
    return list;
}

void NCArgList::Free(NCArgList* list)
{
    if (!list)
        return;
    if (list->values)
        HeapFree(GetProcessHeap(), 0, list->values);
    if (list->text)
        HeapFree(GetProcessHeap(), 0, list->text);
    HeapFree(GetProcessHeap(), 0, list);
}

double* NCArgList::Value(int32_t i)
{
    if (i >= 0 && i < count && values)
        return &values[i];
    // Cleared on each miss, so a value written through an earlier miss is not read back.
    g_ncArgZero = 0.0;
    return &g_ncArgZero;
}

int32_t NCArgList::Grow(int32_t n)
{
    if (count >= n)
        return count;
    size_t bytes = sizeof(double) * static_cast<size_t>(n);
    // A failed reallocation leaves the old block valid, so values and count stay as they were.
    // Success may move the block, which makes addresses from Value stale.
    double* grown = values ? static_cast<double*>(HeapReAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, values, bytes))
                           : static_cast<double*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, bytes));
    if (!grown)
        return count;
    values = grown;
    count = n;
    return count;
}

const char* NCArgList::SetText(const char* t)
{
    if (!t)
        return text;
    size_t n = std::strlen(t) + 1;
    // Copied before the old text is freed, so passing the list's own text works.
    char* copy = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, n));
    if (!copy)
        return text;
    std::memcpy(copy, t, n);
    if (text)
        HeapFree(GetProcessHeap(), 0, text);
    text = copy;
    return text;
}
