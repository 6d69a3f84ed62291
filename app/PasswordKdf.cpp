// Built without the Win32 platform macros and outside unity builds: the
// Crypto++ headers must see the platform the library was built for. No
// Windows header may be included here.
#include "app/PasswordKdf.h"

#include <cryptopp/pwdbased.h>
#include <cryptopp/sha.h>

#include <cstring>

bool DerivePbkdf2Sha256(const uint8_t* password, size_t passwordBytes, const uint8_t* salt,
                        size_t saltBytes, uint32_t iterations, uint8_t* out, size_t outBytes)
{
    if (!out || outBytes == 0)
        return false;
    memset(out, 0, outBytes);
    if (iterations == 0 || (!password && passwordBytes) || (!salt && saltBytes))
        return false;
    static const uint8_t empty = 0;
    // The library reports its failures by exceptions; none leaves here.
    try {
        CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA256> kdf;
        kdf.DeriveKey(out, outBytes, 0, password ? password : &empty, passwordBytes,
                      salt ? salt : &empty, saltBytes, iterations, 0.0);
    } catch (...) {
        memset(out, 0, outBytes);
        return false;
    }
    return true;
}
