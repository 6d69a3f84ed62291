// iniStruct: an entry of an INI file bound to a program variable (a text, a
// number, an option word, or a whole section held as a list).
#ifndef VOK_PERSIST_INISTRUCT_H
#define VOK_PERSIST_INISTRUCT_H

#include <cstdint>

#include "core/RGBColour.h"
#include "core/VokText.h"

template <class T> class DynArray;
template <class T> class DynPtrArray;

// An entry names a section and a key. The entries do not own their variables
// or lists; the owner keeps them alive as long as the entry.
class iniStruct
{
public:
    iniStruct(const char16_t* section, const char16_t* key);

    // The variable's value as the text written after the '='.
    virtual VokText GetValueText() const;
    // Sets the variable from a value text; null sets the entry's default.
    virtual void SetValueText(const char16_t* text);
    virtual ~iniStruct();
    // Puts the entry into the file's lines.
    virtual void WriteTo(DynPtrArray<VokText>& lines);
    // Finds the entry in the file's lines and sets the variable from it, or
    // to its default when it is not there.
    virtual void ReadFrom(DynPtrArray<VokText>& lines);

    const VokText& Section() const { return m_section; }
    const VokText& Key() const { return m_key; }

    // Index of the first line equal to "[section]" ignoring case, or -1.
    static int32_t FindSection(DynPtrArray<VokText>& lines, const VokText& section);
    // Index of the first line from start whose text before its first '='
    // equals the key ignoring case; a line starting with '[' ends the
    // search. -1 when there is none.
    static int32_t FindKey(DynPtrArray<VokText>& lines, const VokText& key, int32_t start);

protected:
    VokText m_section;
    VokText m_key;

private:
    iniStruct(const iniStruct&) = delete;
    iniStruct& operator=(const iniStruct&) = delete;
};

class iniString : public iniStruct
{
public:
    iniString(const char16_t* section, const char16_t* key, VokText* variable,
              const char16_t* defaultText);
    VokText GetValueText() const override;
    void SetValueText(const char16_t* text) override;

private:
    VokText* m_variable;
    VokText m_default;
};

class iniInteger : public iniStruct
{
public:
    iniInteger(const char16_t* section, const char16_t* key, int32_t* variable,
               int32_t defaultValue);
    VokText GetValueText() const override;
    void SetValueText(const char16_t* text) override;

    // Skips to the first number of the text (quoted parts kept together) and
    // takes its sign and digits off the text; 0 when there is none. Values
    // beyond 32 bits are held at the nearest end of the range.
    static int32_t TakeValue(VokText& text);

private:
    int32_t* m_variable;
    int32_t m_default;
};

class iniReal : public iniStruct
{
public:
    iniReal(const char16_t* section, const char16_t* key, double* variable, double defaultValue);
    VokText GetValueText() const override;
    void SetValueText(const char16_t* text) override;

private:
    double* m_variable;
    double m_default;
};

class iniHex : public iniStruct
{
public:
    iniHex(const char16_t* section, const char16_t* key, uint32_t* variable,
           uint32_t defaultValue);
    VokText GetValueText() const override;
    void SetValueText(const char16_t* text) override;

private:
    uint32_t* m_variable;
    uint32_t m_default;
};

// A colour stored as its red, green and blue numbers.
class iniColor : public iniStruct
{
public:
    iniColor(const char16_t* section, const char16_t* key, RGBColour* variable,
             RGBColour defaultColour);
    VokText GetValueText() const override;
    void SetValueText(const char16_t* text) override;

private:
    RGBColour* m_variable;
    RGBColour m_default;
};

// An index into a table of option words, stored as the word.
class iniStrOpt : public iniStruct
{
public:
    iniStrOpt(const char16_t* section, const char16_t* key, const char16_t* const* words,
              int32_t* variable, int32_t wordCount, int32_t defaultIndex);
    VokText GetValueText() const override;
    void SetValueText(const char16_t* text) override;

private:
    int32_t* m_variable;
    int32_t m_default;
    int32_t m_wordCount;
    const char16_t* const* m_words;
};

// A whole section: every non-empty line of it is one entry of a list.
class iniBlock : public iniStruct
{
public:
    explicit iniBlock(const char16_t* section);
    void WriteTo(DynPtrArray<VokText>& lines) override;
    void ReadFrom(DynPtrArray<VokText>& lines) override;

    // The index-th line of the section's content; empty past the end.
    virtual VokText GetEntry(int32_t index) const;
    // Adds one line read from the file at index (index < 0 appends); null
    // is the call for a missing or empty section.
    virtual void AddEntry(const char16_t* text, int32_t index);
    // Empties the bound list before reading.
    virtual void ClearEntries();
};

class iniStringList : public iniBlock
{
public:
    iniStringList(const char16_t* section, DynPtrArray<VokText>* list);
    VokText GetEntry(int32_t index) const override;
    void AddEntry(const char16_t* text, int32_t index) override;
    void ClearEntries() override;

private:
    DynPtrArray<VokText>* m_list;
};

class iniStringArray : public iniBlock
{
public:
    iniStringArray(const char16_t* section, DynArray<VokText>* list);
    VokText GetEntry(int32_t index) const override;
    void AddEntry(const char16_t* text, int32_t index) override;
    void ClearEntries() override;

private:
    DynArray<VokText>* m_list;
};

// A section of key=value lines held as two parallel lists.
class iniEquBlock : public iniBlock
{
public:
    iniEquBlock(const char16_t* section, DynPtrArray<VokText>* keys, DynPtrArray<VokText>* values,
                const char16_t* defaultKey, const char16_t* defaultValue);
    VokText GetEntry(int32_t index) const override;
    void AddEntry(const char16_t* text, int32_t index) override;
    void ClearEntries() override;

private:
    DynPtrArray<VokText>* m_keys;
    DynPtrArray<VokText>* m_values;
    VokText m_defaultKey;
    VokText m_defaultValue;
};

#endif
