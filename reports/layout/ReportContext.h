// ReportContext: the records that are current while data objects are asked
// for values (the job and the object, an item for instance).
#ifndef VOK_REPORTS_LAYOUT_REPORTCONTEXT_H
#define VOK_REPORTS_LAYOUT_REPORTCONTEXT_H

#include <cstdint>

class ReportContext
{
public:
    explicit ReportContext(void* job = nullptr) : job(job) {}

    void Reset()
    {
        job = nullptr;
        object = nullptr;
        sideWord = 0;
        partIndex = -1;
        sheet = nullptr;
        position = nullptr;
        storedPart = nullptr;
        copyNumber = 0;
        viewSource = nullptr;
    }
    void ResetForJob(void* newJob)
    {
        Reset();
        job = newJob;
    }
    void SetObject(void* newObject, int32_t side)
    {
        object = newObject;
        sideWord = side;
    }
    void* GetJob() const { return job; }
    void* GetObject() const { return object; }
    int32_t GetSide() const { return sideWord; }
    // The part of the object's item a row stands for; -1: the whole item.
    void SetPartIndex(int32_t index) { partIndex = index; }
    int32_t GetPartIndex() const { return partIndex; }
    // The nested sheet and, for a part on it, the placed part (its index on
    // the sheet in the part index) with its stored part.
    void SetSheet(void* newSheet) { sheet = newSheet; }
    void SelectNestPart(void* newSheet, void* newPosition, void* newStoredPart, int32_t index)
    {
        sheet = newSheet;
        position = newPosition;
        storedPart = newStoredPart;
        partIndex = index;
    }
    void* GetSheet() const { return sheet; }
    // Which copy of a part placed several times a row stands for, from 0.
    void SetCopy(int32_t copy) { copyNumber = copy; }
    int32_t GetCopy() const { return copyNumber; }
    void* GetPosition() const { return position; }
    void* GetStoredPart() const { return storedPart; }
    // The drawing a drawable worksheet prints from.
    void SetViewSource(void* source) { viewSource = source; }
    void* GetViewSource() const { return viewSource; }

private:
    void* job;
    void* object = nullptr;
    int32_t sideWord = 0;
    int32_t partIndex = -1;
    void* sheet = nullptr;
    void* position = nullptr;
    void* storedPart = nullptr;
    int32_t copyNumber = 0;
    void* viewSource = nullptr;
};

#endif
