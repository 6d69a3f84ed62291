// wFileTime: a Windows FILETIME (100-nanosecond intervals since 1601, UTC),
// laid out as the platform has it so that it is stored and passed as it stands.
#ifndef VOK_CORE_WFILETIME_H
#define VOK_CORE_WFILETIME_H

#include <cstdint>

struct _FILETIME;
class wSystemTime;
class VokText;

class wFileTime
{
public:
    // With now the current UTC time, else 0.
    explicit wFileTime(bool now = false);
    // 0 when the system time cannot be converted.
    explicit wFileTime(const wSystemTime& time);

    bool IsNull() const { return m_low == 0 && m_high == 0; }
    uint64_t Get() const { return (uint64_t(m_high) << 32) | m_low; }
    void Set(uint64_t value);
    void Clear() { m_low = 0; m_high = 0; }
    void Copy(const wFileTime& other) { *this = other; }
    // -1, 0 or 1.
    int32_t Compare(const wFileTime& other) const;
    // Converts in place to local time; unchanged (and false) when that fails.
    bool ToLocal();

    _FILETIME* Raw() { return reinterpret_cast<_FILETIME*>(this); }
    const _FILETIME* Raw() const { return reinterpret_cast<const _FILETIME*>(this); }

private:
    uint32_t m_low;
    uint32_t m_high;
};

static_assert(sizeof(wFileTime) == 8, "wFileTime is one FILETIME");

// Display text of a byte count: "<number> bytes", "Kb", "Mb" or "Gb" with
// 2 decimals (the larger units step at 1,024,000 and 1,024,000,000 bytes).
VokText SizeText(int64_t bytes);

#endif
