// JobSheetObject and JobPartObject: the data objects of nested sheets and of
// the parts placed on them, read from the sheet, placed part and stored part
// that the report context points at.
#ifndef VOK_REPORTS_LAYOUT_JOBNESTOBJECTS_H
#define VOK_REPORTS_LAYOUT_JOBNESTOBJECTS_H

#include "reports/layout/TextObject.h"

class PartPosition;
class SheetArchive;
class StoredPart;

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

#endif
