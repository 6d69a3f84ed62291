// SharedSection: a named section of shared memory (page-file backed), mapped
// whole into this process. A new mapping is marked empty (first byte 255).
#ifndef VOK_GUI_SUPPORT_SHAREDSECTION_H
#define VOK_GUI_SUPPORT_SHAREDSECTION_H

#include <cstdint>

class IpcValue;

class SharedSection
{
public:
    SharedSection() : m_size(0), m_view(nullptr), m_mapping(nullptr) {}
    ~SharedSection() { Close(); }
    SharedSection(const SharedSection&) = delete;
    SharedSection& operator=(const SharedSection&) = delete;

    // Creates the section (create) or opens an existing one of that name,
    // then maps it. False on failure, with nothing left open. A size below
    // 1 is refused.
    bool Open(const char16_t* name, int32_t size, bool create);
    void Close();

    int32_t Size() const { return m_size; }
    uint8_t* Address() const { return m_view; }
    bool IsOpen() const { return m_view != nullptr; }

    // Marks the section as holding no value.
    void MarkEmpty();
    // The value at the start of the section, bounded by the section's size;
    // false when there is none or it is bad or larger than the section.
    bool ReadValue(IpcValue& value) const;
    // False when the value is empty or does not fit.
    bool WriteValue(const IpcValue& value);

private:
    int32_t m_size;
    uint8_t* m_view;
    void* m_mapping;
};

#endif
