// JobSheetObject, JobPartObject and JobToolObject: the data objects of nested
// sheets, of the parts placed on them and of the tools that worked a sheet,
// read from the sheet, placed part, stored part and the sheet's tool work
// that the report context points at.
#ifndef VOK_REPORTS_LAYOUT_JOBNESTOBJECTS_H
#define VOK_REPORTS_LAYOUT_JOBNESTOBJECTS_H

#include "reports/layout/TextObject.h"

class PartPosition;
class SheetArchive;
class StoredPart;
class ToolWork;

class JobSheetObject : public TextObject
{
public:
    enum : int32_t {
        FieldName = 45, FieldMaterial = 48, FieldGauge = 49, FieldWidth = 56, FieldHeight = 57,
        FieldPartCount = 299
    };

    JobSheetObject(int32_t id, const char16_t* caption, const char16_t* name, uint32_t flags)
        : TextObject(id, caption, name, flags) {}
    TextObject* Clone() const override;
    VokText GetText(int32_t field, int32_t index, const ObjectProperties* properties) const override;
    double GetNumber(int32_t field, int32_t index, const ObjectProperties* properties) const override;
    uint32_t GetUnit(int32_t field) const override;

private:
    SheetArchive* Sheet() const;
};

class JobPartObject : public TextObject
{
public:
    enum : int32_t {
        FieldNumber = 21, FieldWidth = 73, FieldHeight = 74, FieldIndex = 81, FieldName = 114,
        FieldMaterial = 181, FieldPieces = 208
    };

    JobPartObject(int32_t id, const char16_t* caption, const char16_t* name, uint32_t flags)
        : TextObject(id, caption, name, flags) {}
    TextObject* Clone() const override;
    VokText GetText(int32_t field, int32_t index, const ObjectProperties* properties) const override;
    double GetNumber(int32_t field, int32_t index, const ObjectProperties* properties) const override;
    uint32_t GetUnit(int32_t field) const override;

private:
    PartPosition* Position() const;
    StoredPart* Stored() const;
};

// A field of the current tool of the current sheet's tool work; outside the
// tool rows the tool work's own (traverse) figures.
class JobToolObject : public TextObject
{
public:
    enum : int32_t {
        FieldLength = 86, FieldTime = 87, FieldCount = 88, FieldMachine = 91,
        FieldDescription = 92, FieldToolName = 391, FieldCutCode = 392
    };

    JobToolObject(int32_t id, const char16_t* caption, const char16_t* name, uint32_t flags)
        : TextObject(id, caption, name, flags) {}
    TextObject* Clone() const override;
    VokText GetText(int32_t field, int32_t index, const ObjectProperties* properties) const override;
    double GetNumber(int32_t field, int32_t index, const ObjectProperties* properties) const override;
    uint32_t GetUnit(int32_t field) const override;

private:
    ToolWork* Work() const;
};

#endif
