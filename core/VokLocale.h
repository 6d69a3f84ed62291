// VokLocale: the user's number separators (decimal, thousands, time). The
// application fills them once at start-up; number texts read them from here.
#ifndef VOK_CORE_VOKLOCALE_H
#define VOK_CORE_VOKLOCALE_H

class VokLocale
{
public:
    // Decimal separator, '.' by default; setting 0 restores the default.
    static char16_t Decimal();
    static void SetDecimal(char16_t c);

    // Thousands separator; 0 (the default) means no grouping.
    static char16_t Thousands();
    static void SetThousands(char16_t c);

    // Time separator, ':' by default; setting 0 restores the default.
    static char16_t Time();
    static void SetTime(char16_t c);

    // Back to '.', none and ':'.
    static void Reset();
};

#endif
