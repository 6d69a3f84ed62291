// PageObject, StringObject and RealObject: data objects that carry their
// value themselves instead of reading the report context: the page number
// and count, a fixed or given text (the layout's title), and a number that
// the owner sets (a task's sort order).
#ifndef VOK_REPORTS_LAYOUT_LAYOUTVALUEOBJECTS_H
#define VOK_REPORTS_LAYOUT_LAYOUTVALUEOBJECTS_H

#include "reports/layout/TextObject.h"

class PageObject : public TextObject
{
public:
    enum : int32_t { FieldPage = 12, FieldPageOfCount = 5035 };

    PageObject(int32_t id, const char16_t* caption, const char16_t* name)
        : TextObject(id, caption, name, 0x112) {}
    TextObject* Clone() const override;
    VokText GetText(int32_t field, int32_t index, const ObjectProperties* properties) const override;
    double GetNumber(int32_t field, int32_t index, const ObjectProperties* properties) const override;
    void SetLayoutPages(int32_t page, int32_t count) override { SetPage(page, count); }
    void SetPage(int32_t page, int32_t count)
    {
        pageNumber = page;
        pageCount = count;
    }

    int32_t pageNumber = 0;
    int32_t pageCount = 0;
};

class StringObject : public TextObject
{
public:
    enum : int32_t { FieldTitle = 11, FieldCaptionValue = 109 };

    StringObject(int32_t id, const char16_t* caption, const char16_t* name)
        : TextObject(id, caption, name, 0x100000) {}
    TextObject* Clone() const override;
    VokText GetText(int32_t field, int32_t index, const ObjectProperties* properties) const override;
    void ApplyProperties(const ObjectProperties* properties) override;
    // The pointer is a VokText owned elsewhere; null drops it.
    void SetLayoutPointer(const void* value) override
    {
        fixedText = static_cast<const VokText*>(value);
    }

    const VokText* fixedText = nullptr;   // not owned
    VokText ownText;
};

class RealObject : public TextObject
{
public:
    enum : int32_t { FieldSortOrder = 5298 };

    RealObject(int32_t id, const char16_t* caption, const char16_t* name)
        : TextObject(id, caption, name, 0x111) {}
    TextObject* Clone() const override;
    VokText GetText(int32_t field, int32_t index, const ObjectProperties* properties) const override;
    void SetLayoutReal(double v) override { value = v; }
    void SetValue(double v) { value = v; }

    double value = 0;
};

#endif
