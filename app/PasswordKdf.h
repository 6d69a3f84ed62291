// PBKDF2-HMAC-SHA256 through Crypto++, for the stored password hashes.
// A plain bridge: no Windows or Crypto++ type crosses it.
#ifndef VOK_APP_PASSWORDKDF_H
#define VOK_APP_PASSWORDKDF_H

#include <cstddef>
#include <cstdint>

// Fills out with outBytes derived bytes. False, with out cleared, for no
// iterations, no output or a failure inside the library.
bool DerivePbkdf2Sha256(const uint8_t* password, size_t passwordBytes, const uint8_t* salt,
                        size_t saltBytes, uint32_t iterations, uint8_t* out, size_t outBytes);

#endif
