// Entry point of every test program.
#include "testing/VokTest.h"

std::string VokTestNarrow(const char16_t* s)
{
    std::string out;
    if (!s)
        return "(null)";
    for (; *s; ++s) {
        char16_t c = *s;
        if (c >= 0x20 && c < 0x7f)
            out += static_cast<char>(c);
        else {
            char buf[12];
            snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
            out += buf;
        }
    }
    return out;
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
