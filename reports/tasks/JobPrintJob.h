// Print tasks: one entry of what can be printed from a job (the nest
// printout, one kind of labels, one report file or one worksheet file) with
// its printer, page range, copies, sort order and selection. The print
// settings own them and keep their keys.
#ifndef VOK_REPORTS_TASKS_JOBPRINTJOB_H
#define VOK_REPORTS_TASKS_JOBPRINTJOB_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "reports/layout/LabelStruct.h"
#include "reports/print/NestObjectProperties.h"
#include "reports/tasks/FilterPromptEntry.h"

class IniFile;
class PrintSettings;

class JobPrintJob
{
public:
    JobPrintJob(PrintSettings* owner, int32_t kind, const VokText& title, double sortOrder);
    virtual ~JobPrintJob();

    virtual JobPrintJob* Clone() const;
    // Path of the printer definition file the task prints on; empty: none.
    virtual VokText GetPrinterDefinition() const;
    virtual void ReadSettings();
    // Writes only once the settings were read.
    virtual void WriteSettings();
    virtual bool IsPrintable() const;
    // Appends the files the task prints with; how many.
    virtual int32_t AddFiles(DynPtrArray<VokText>& list) const;
    // Writes the sort order into the task's layout file.
    virtual bool StoreSortOrder();

    bool IsAvailableFor(int32_t mask) const;
    // A bare name refers to the reports folder; a path to a vanished file
    // moves there when a file of that name is there.
    void ResolveLayoutPath(VokText& path) const;
    // A path into the reports folder becomes its bare name.
    void MakeLayoutPathRelative(VokText& path) const;
    // A new owner and a binding without keys: the task keeps its values but
    // reads and writes nothing of its own any more.
    void Rebind(PrintSettings* owner);
    // Kind, title, sort order and the five options.
    void CopyBase(const JobPrintJob& other);

    PrintSettings* Owner() const { return m_owner; }
    IniFile* Settings() const { return m_settings; }
    bool IsLoaded() const { return m_loaded != 0; }

    int32_t kind;
    VokText title;
    double sortOrder;
    int32_t selected = 1;
    int32_t firstPage = 1;
    // 0: to the last page.
    int32_t lastPage = 0;
    int32_t copies = 1;
    // The number printed on the first printed page.
    int32_t firstPageNumber = 1;

protected:
    PrintSettings* m_owner;
    IniFile* m_settings;
    int32_t m_loaded = 0;

private:
    JobPrintJob(const JobPrintJob&) = delete;
    JobPrintJob& operator=(const JobPrintJob&) = delete;
};

class NestPrintJob : public JobPrintJob
{
public:
    explicit NestPrintJob(PrintSettings* owner);
    ~NestPrintJob() override;

    JobPrintJob* Clone() const override;
    void ReadSettings() override;
    void WriteSettings() override;
    bool IsPrintable() const override;
    int32_t AddFiles(DynPtrArray<VokText>& list) const override;

    // The part report printed with each nest: only with one nest a page.
    JobPrintJob* GetListingReport() const;

    VokText perPageText;
    VokText listingTitle;
    int32_t listingTask = -1;
    int32_t nestsPerPage = 0;
    NestObjectProperties nestProperties;
    VokText zoneLayout;
    VokText fontText;
    // Percentage of the printable height given to the nest picture.
    int32_t nestHeight = 50;
    int32_t flatBed = 1;
    int32_t rotary = 0;
};

class ReportPrintJob : public JobPrintJob
{
public:
    // The kind follows the file's extension.
    ReportPrintJob(PrintSettings* owner, const VokText& title, const VokText& layoutFile,
                   double sortOrder);
    ~ReportPrintJob() override;

    JobPrintJob* Clone() const override;
    bool IsPrintable() const override;
    int32_t AddFiles(DynPtrArray<VokText>& list) const override;
    bool StoreSortOrder() override;

    // "placeholder=answer" pairs separated by "|".
    VokText GetFilterAnswersText() const;
    void SetFilterAnswersText(const VokText& text);

    DynPtrArray<FilterPromptEntry> filterAnswers{true};
    VokText layoutFile;
};

class LabelPrintJob : public JobPrintJob
{
public:
    enum : int32_t { LabelTypeCustom = 0, LabelTypeStandard = 1 };

    LabelPrintJob(PrintSettings* owner, int32_t kind, const char16_t* zoneLayoutName);
    ~LabelPrintJob() override;

    JobPrintJob* Clone() const override;
    VokText GetPrinterDefinition() const override;
    void ReadSettings() override;
    void WriteSettings() override;
    bool IsPrintable() const override;
    int32_t AddFiles(DynPtrArray<VokText>& list) const override;

    // The name the kind's own printer definition takes; empty for a kind
    // that is not a label kind.
    VokText CustomPrinterName() const;

    VokText customLayoutName;
    int32_t labelType = LabelTypeStandard;
    LabelStruct labelLayout;
    VokText zoneLayout;
    VokText defaultZonePath;
    VokText defaultZoneName;
    VokText zoneExtension;
    // The kind's own printer definition; empty: the label printer.
    VokText customPrinter;
    int32_t autoSize = 0;

private:
    void BindKeys();
};

class WorksheetPrintJob : public JobPrintJob
{
public:
    // An empty layout file becomes the reports folder's default worksheet.
    WorksheetPrintJob(PrintSettings* owner, int32_t kind, const VokText& title,
                      const VokText& layoutFile, double sortOrder);
    ~WorksheetPrintJob() override;

    JobPrintJob* Clone() const override;
    bool IsPrintable() const override;
    int32_t AddFiles(DynPtrArray<VokText>& list) const override;
    bool StoreSortOrder() override;

    VokText layoutFile;
    VokText defaultLayoutName;
};

#endif
