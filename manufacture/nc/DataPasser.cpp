/*
 * Gives the do-nothing answers, 0 or null, that hold until a derived class overrides them.
 */
#include "manufacture/nc/DataPasser.h"

#include <windows.h>

int32_t DataPasser::GetValue(const char*, const char*, double*) { return 0; }
int32_t DataPasser::GetValueAt(const char*, int32_t, double*) { return 0; }
const char* DataPasser::GetText(const char*, const char*) { return nullptr; }
const char* DataPasser::GetTextAt(const char*, int32_t) { return nullptr; }
int32_t DataPasser::Reserved() { return 0; }
int32_t DataPasser::SetText(const char*, const char*, double) { return 0; }

// Text has to come from the process heap; nulling it lets Release run twice.
void DataPasser::Release()
{
    if (Text)
        HeapFree(GetProcessHeap(), 0, Text);
    Text = nullptr;
}
