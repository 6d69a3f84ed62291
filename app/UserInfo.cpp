// Users: the stored user record, password hashing and the single-login lock.

#include <windows.h>
#include <bcrypt.h>
#include <cstring>

#include "app/UserInfo.h"
#include "app/LoginDlg.h"
#include "app/PasswordKdf.h"
#include "app/ProductKey.h"
#include "app/ProgramPaths.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokHeap.h"
#include "core/VokPath.h"
#include "persist/FileLock.h"
#include "persist/RegistryKey.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "persist/VokFile.h"

namespace {

// New hashes: "PBKDF2-SHA256$iterations$salt$hash", PBKDF2-HMAC-SHA256 over
// the password's UTF-8 bytes.
const char16_t kUserPbkdf2Tag[] = u"PBKDF2-SHA256$";
// Goes into each new hash and is also the threshold in UserHashIsCurrent: raising it makes stored
// hashes with fewer iterations outdated, so that Authenticate renews them at the next successful
// login.
const uint32_t kUserPbkdf2Iterations = 600000;
// Limits on what a record may ask for: a tampered record must not stall the
// login for long.
const uint32_t kUserPbkdf2MaxIterations = 10000000;
// Sizes the salt array in UserHashParts. UserParseHash refuses longer salts before anything is
// written to that array.
const int32_t kUserPbkdf2MaxSaltBytes = 64;
// The older "S256$rounds$salt$hash" form, iterated SHA-256 over the UTF-16
// bytes: still verified, replaced at the next login.
const char16_t kUserOldHashTag[] = u"S256$";
const uint32_t kUserOldHashMaxRounds = 1000000;
// Length of the salt in new hashes, the shortest salt accepted in a PBKDF2 record and the exact
// length required in the old form.
const int32_t kUserSaltBytes = 16;
const int32_t kUserDigestBytes = 32;
// UserRandomHex gives two digits for each byte, so the stored secret is 32 characters long.
const int32_t kUserSecretBytes = 16;
// Longest password field taken from a file.
const int32_t kUserMaxPasswordUnits = 4096;

// The old reversible form: a 16-byte key text and one mask each for even
// and odd positions. Every byte is at least 0x80 and so are key XOR mask,
// so that no ASCII character becomes a terminator.
const uint8_t kUserLegacyKey[16] = {0xB7, 0xC2, 0x9E, 0xA5, 0xF1, 0x8B, 0xD4, 0xE9,
                                    0x93, 0xAC, 0xCF, 0xB1, 0x86, 0xDA, 0xE3, 0x98};
const uint8_t kUserLegacyMaskEven = 0x2D;
const uint8_t kUserLegacyMaskOdd = 0x4B;

// These signatures must match the BCrypt exports exactly: the addresses come from GetProcAddress
// through a cast, so the compiler cannot notice a wrong parameter.
typedef NTSTATUS(WINAPI* UserOpenAlgFn)(BCRYPT_ALG_HANDLE*, LPCWSTR, LPCWSTR, ULONG);
typedef NTSTATUS(WINAPI* UserCloseAlgFn)(BCRYPT_ALG_HANDLE, ULONG);
typedef NTSTATUS(WINAPI* UserCreateHashFn)(BCRYPT_ALG_HANDLE, BCRYPT_HASH_HANDLE*, PUCHAR, ULONG,
                                           PUCHAR, ULONG, ULONG);
typedef NTSTATUS(WINAPI* UserHashDataFn)(BCRYPT_HASH_HANDLE, PUCHAR, ULONG, ULONG);
typedef NTSTATUS(WINAPI* UserFinishHashFn)(BCRYPT_HASH_HANDLE, PUCHAR, ULONG, ULONG);
typedef NTSTATUS(WINAPI* UserDestroyHashFn)(BCRYPT_HASH_HANDLE);
typedef NTSTATUS(WINAPI* UserGenRandomFn)(BCRYPT_ALG_HANDLE, PUCHAR, ULONG, ULONG);

// The system's cryptography library, loaded on first use.
struct UserCrypto
{
    // Says that loading was tried, not that it worked; the pointers below tell which functions
    // were found.
    bool loaded;
    UserOpenAlgFn openAlg;
    UserCloseAlgFn closeAlg;
    UserCreateHashFn createHash;
    UserHashDataFn hashData;
    UserFinishHashFn finishHash;
    UserDestroyHashFn destroyHash;
    UserGenRandomFn genRandom;
};

// The static starts zeroed, so a function that could not be found stays null and callers must test
// a pointer before they use it. The library is not unloaded, because the pointers are kept for the
// rest of the run.
UserCrypto* UserCryptoGet()
{
    static UserCrypto crypto = {};
    if (!crypto.loaded) {
        // Set before the attempt, so that a failed load is not repeated at each call.
        crypto.loaded = true;
        HMODULE module = LoadLibraryW(reinterpret_cast<LPCWSTR>(u"bcrypt.dll"));
        if (module) {
            crypto.openAlg = reinterpret_cast<UserOpenAlgFn>(
                reinterpret_cast<void*>(GetProcAddress(module, "BCryptOpenAlgorithmProvider")));
            crypto.closeAlg = reinterpret_cast<UserCloseAlgFn>(
                reinterpret_cast<void*>(GetProcAddress(module, "BCryptCloseAlgorithmProvider")));
            crypto.createHash = reinterpret_cast<UserCreateHashFn>(
                reinterpret_cast<void*>(GetProcAddress(module, "BCryptCreateHash")));
            crypto.hashData = reinterpret_cast<UserHashDataFn>(
                reinterpret_cast<void*>(GetProcAddress(module, "BCryptHashData")));
            crypto.finishHash = reinterpret_cast<UserFinishHashFn>(
                reinterpret_cast<void*>(GetProcAddress(module, "BCryptFinishHash")));
            crypto.destroyHash = reinterpret_cast<UserDestroyHashFn>(
                reinterpret_cast<void*>(GetProcAddress(module, "BCryptDestroyHash")));
            crypto.genRandom = reinterpret_cast<UserGenRandomFn>(
                reinterpret_cast<void*>(GetProcAddress(module, "BCryptGenRandom")));
        }
    }
    return &crypto;
}

// Fills n bytes from the system's random generator. Returns false when the function was not found
// or reports an error; the buffer must not be used then.
bool UserRandomBytes(uint8_t* out, int32_t n)
{
    UserCrypto* crypto = UserCryptoGet();
    if (!crypto->genRandom)
        return false;
    // The flag selects the system's generator, which is why the algorithm handle is null. A
    // negative NTSTATUS is a failure, so zero and above count as success.
    return crypto->genRandom(nullptr, out, ULONG(n), BCRYPT_USE_SYSTEM_PREFERRED_RNG) >= 0;
}

// One SHA-256 run over up to three blocks.
class UserSha256
{
public:
    // Opens the SHA-256 provider only when all six functions it needs were found. Hash and the
    // destructor can therefore rely on the pointers as soon as m_alg is set.
    UserSha256() : m_alg(nullptr)
    {
        UserCrypto* crypto = UserCryptoGet();
        if (crypto->openAlg && crypto->createHash && crypto->hashData && crypto->finishHash &&
            crypto->destroyHash && crypto->closeAlg &&
            crypto->openAlg(&m_alg, reinterpret_cast<LPCWSTR>(u"SHA256"), nullptr, 0) < 0)
            m_alg = nullptr;
    }
    ~UserSha256()
    {
        if (m_alg)
            UserCryptoGet()->closeAlg(m_alg, 0);
    }
    bool IsReady() const { return m_alg != nullptr; }

    // Hashes the blocks as one continuous run of bytes, so the borders between them do not affect
    // the digest. Each call makes its own hash object, which lets one instance serve many runs.
    // The output is valid only when the result is true.
    bool Hash(const void* a, uint32_t na, const void* b, uint32_t nb, const void* c, uint32_t nc,
              uint8_t out[32])
    {
        if (!m_alg)
            return false;
        UserCrypto* crypto = UserCryptoGet();
        BCRYPT_HASH_HANDLE hash = nullptr;
        if (crypto->createHash(m_alg, &hash, nullptr, 0, nullptr, 0, 0) < 0)
            return false;
        bool ok = true;
        const void* blocks[3] = {a, b, c};
        uint32_t sizes[3] = {na, nb, nc};
        for (int i = 0; i < 3 && ok; ++i) {
            // An empty block is skipped, so its pointer may be null, as UserDeriveOld passes it
            // for the third block.
            if (sizes[i])
                ok = crypto->hashData(hash, static_cast<PUCHAR>(const_cast<void*>(blocks[i])),
                                      sizes[i], 0) >= 0;
        }
        ok = ok && crypto->finishHash(hash, out, 32, 0) >= 0;
        // Reached after a failed step too, so the hash object does not leak.
        crypto->destroyHash(hash);
        return ok;
    }

private:
    BCRYPT_ALG_HANDLE m_alg;
};

// Appends two upper-case digits for each byte, high half first: 0x3F becomes "3F".
void UserAppendHex(VokText& text, const uint8_t* bytes, int32_t n)
{
    static const char16_t digits[] = u"0123456789ABCDEF";
    for (int32_t i = 0; i < n; ++i) {
        text.AppendChar(digits[bytes[i] >> 4]);
        text.AppendChar(digits[bytes[i] & 15]);
    }
}

// Takes both cases, although UserAppendHex writes upper case only; -1 marks any other character.
int UserHexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

// Exactly n bytes from 2n hexadecimal digits.
bool UserParseHex(const char16_t* s, int32_t length, uint8_t* out, int32_t n)
{
    // The length is tested before the loop reads: 16 bytes need exactly 32 characters. A bad digit
    // further on returns false with the bytes before it already written.
    if (length != n * 2)
        return false;
    for (int32_t i = 0; i < n; ++i) {
        int hi = UserHexDigit(s[2 * i]);
        int lo = UserHexDigit(s[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out[i] = uint8_t(hi * 16 + lo);
    }
    return true;
}

// The old form: SHA-256 of salt and password, then rounds - 1 times of the
// previous digest, salt and password.
bool UserDeriveOld(const char16_t* plain, const uint8_t* salt, int32_t saltBytes, uint32_t rounds,
                   uint8_t out[32])
{
    UserSha256 sha;
    // Length in bytes without the terminator: a password of 8 UTF-16 units counts as 16 bytes. A
    // null password is treated as an empty one.
    uint32_t plainBytes = uint32_t(VokStrLen(plain ? plain : u"")) * 2;
    const char16_t* p = plain ? plain : u"";
    if (!sha.Hash(salt, uint32_t(saltBytes), p, plainBytes, nullptr, 0, out))
        return false;
    // The run above was the first round, so rounds = 1 skips this loop and rounds = 3 passes it
    // twice. The previous digest now comes before salt and password; changing that order would
    // make stored old hashes fail.
    for (uint32_t i = 1; i < rounds; ++i) {
        // The digest goes to a second buffer because out is still an input of the same run.
        uint8_t next[32];
        if (!sha.Hash(out, 32, salt, uint32_t(saltBytes), p, plainBytes, next))
            return false;
        memcpy(out, next, 32);
    }
    return true;
}

// Converts the password to UTF-8 and derives 32 bytes from it. Null and empty passwords both go in
// with length zero. When the conversion or the allocation fails, the result is false and out is
// not written.
bool UserDerivePbkdf2(const char16_t* plain, const uint8_t* salt, int32_t saltBytes,
                      uint32_t iterations, uint8_t out[32])
{
    const char16_t* p = plain ? plain : u"";
    int32_t units = VokStrLen(p);
    int32_t bytes = 0;
    char* utf8 = nullptr;
    if (units > 0) {
        // The first call only measures, the second one below fills the buffer. The unit count is
        // passed explicitly, so no terminator is counted or written.
        bytes = WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<LPCWSTR>(p), units, nullptr, 0,
                                    nullptr, nullptr);
        if (bytes <= 0)
            return false;
        utf8 = static_cast<char*>(VokHeap::Instance()->Alloc(uint64_t(bytes)));
        if (!utf8)
            return false;
        WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<LPCWSTR>(p), units, utf8, bytes, nullptr,
                            nullptr);
    }
    bool ok = DerivePbkdf2Sha256(reinterpret_cast<const uint8_t*>(utf8), size_t(bytes), salt,
                                 size_t(saltBytes), iterations, out, kUserDigestBytes);
    if (utf8) {
        // The buffer holds the password in plain form and is overwritten before the heap can hand
        // it out again.
        SecureZeroMemory(utf8, size_t(bytes));
        VokHeap::Instance()->Free(utf8);
    }
    return ok;
}

// What a stored hash text says, once it is known to be well formed.
struct UserHashParts
{
    // Selects the derivation in UserHashMatches: true for PBKDF2, false for the old iterated form.
    bool pbkdf2;
    uint32_t rounds;
    // Number of salt bytes in use; the rest of the array is left unset.
    int32_t saltBytes;
    uint8_t salt[kUserPbkdf2MaxSaltBytes];
    uint8_t digest[kUserDigestBytes];
};

bool UserHasTag(const char16_t* s, int32_t length, const char16_t* tag)
{
    int32_t n = VokStrLen(tag);
    // The length test must come first, as it keeps memcmp from reading past the end of a short
    // text.
    return length >= n && memcmp(s, tag, size_t(n) * sizeof(char16_t)) == 0;
}

// "tag" "rounds" "$" salt "$" digest, in hexadecimal; the whole text or nothing.
bool UserParseHash(const VokText& hash, UserHashParts* parts)
{
    // Callers that only want the verdict pass null, and the fields then go into this local. After
    // a false result the caller's parts may be half filled and must not be used.
    UserHashParts local;
    UserHashParts& out = parts ? *parts : local;
    const char16_t* s = hash.CStr();
    int32_t length = hash.Length();
    uint32_t maxRounds;
    int32_t minSalt;
    int32_t maxSalt;
    int32_t i;
    if (UserHasTag(s, length, kUserPbkdf2Tag)) {
        out.pbkdf2 = true;
        maxRounds = kUserPbkdf2MaxIterations;
        // PBKDF2 records may carry 16 to 64 salt bytes, which is 32 to 128 digits; the old form
        // below allows 16 bytes only.
        minSalt = kUserSaltBytes;
        maxSalt = kUserPbkdf2MaxSaltBytes;
        i = VokStrLen(kUserPbkdf2Tag);
    } else if (UserHasTag(s, length, kUserOldHashTag)) {
        out.pbkdf2 = false;
        maxRounds = kUserOldHashMaxRounds;
        minSalt = maxSalt = kUserSaltBytes;
        i = VokStrLen(kUserOldHashTag);
    } else {
        return false;
    }
    uint32_t n = 0;
    int32_t digits = 0;
    // Eight digits at most keep n at or below 99999999, so it cannot overflow 32 bits. A ninth
    // digit ends the loop and then fails the test for "$".
    for (; i < length && s[i] >= u'0' && s[i] <= u'9' && digits < 8; ++i, ++digits)
        n = n * 10 + uint32_t(s[i] - u'0');
    // Refuses a missing number, zero rounds, a count above the limit of the form and a number not
    // followed by "$".
    if (digits == 0 || n < 1 || n > maxRounds || i >= length || s[i] != u'$')
        return false;
    ++i;
    int32_t saltEnd = i;
    while (saltEnd < length && s[saltEnd] != u'$')
        ++saltEnd;
    // The digit count is checked before decoding, since it decides how much goes into the fixed
    // salt array: 32 digits give 16 bytes, 33 are refused as odd.
    int32_t saltDigits = saltEnd - i;
    if (saltEnd >= length || saltDigits % 2 != 0 || saltDigits < minSalt * 2 ||
        saltDigits > maxSalt * 2)
        return false;
    out.saltBytes = saltDigits / 2;
    out.rounds = n;
    // The digest must fill the rest of the text with exactly 64 digits, so anything appended to a
    // valid hash makes it invalid.
    return UserParseHex(s + i, saltDigits, out.salt, out.saltBytes) &&
           UserParseHex(s + saltEnd + 1, length - saltEnd - 1, out.digest, kUserDigestBytes);
}

bool UserHashIsWellFormed(const VokText& hash)
{
    return UserParseHash(hash, nullptr);
}

// The current kind with at least the current work factor.
bool UserHashIsCurrent(const VokText& hash)
{
    UserHashParts parts;
    // A PBKDF2 hash with 200000 iterations, for example, is well formed and can be checked, but is
    // not current.
    return UserParseHash(hash, &parts) && parts.pbkdf2 && parts.rounds >= kUserPbkdf2Iterations;
}

// "PBKDF2-SHA256$iterations$salt$hash"; empty when no hash could be made.
VokText UserMakeHash(const char16_t* plain)
{
    uint8_t salt[kUserSaltBytes];
    uint8_t digest[kUserDigestBytes];
    VokText result;
    // Without a random salt or a digest the empty result is returned. UserHashIsWellFormed refuses
    // an empty text, so it cannot be stored as a hash by accident.
    if (!UserRandomBytes(salt, kUserSaltBytes) ||
        !UserDerivePbkdf2(plain, salt, kUserSaltBytes, kUserPbkdf2Iterations, digest))
        return result;
    // Produces "PBKDF2-SHA256$600000$"; 32 salt digits, another "$" and 64 digest digits follow,
    // which is the form UserParseHash expects.
    result.Format(u"%s%u$", kUserPbkdf2Tag, kUserPbkdf2Iterations);
    UserAppendHex(result, salt, kUserSaltBytes);
    result.AppendChar(u'$');
    UserAppendHex(result, digest, kUserDigestBytes);
    SecureZeroMemory(digest, sizeof(digest));
    return result;
}

// The work of one check of a new hash, for a name nobody has or a hash that
// cannot be read: a wrong guess costs the same whatever made it wrong.
void UserSpendDerivation(const char16_t* plain)
{
    uint8_t salt[kUserSaltBytes] = {};
    uint8_t digest[kUserDigestBytes];
    // Salt length and iteration count are those of UserMakeHash, so a change of the work factor
    // carries over to this path. The digest is thrown away.
    UserDerivePbkdf2(plain, salt, kUserSaltBytes, kUserPbkdf2Iterations, digest);
    SecureZeroMemory(digest, sizeof(digest));
}

// Compares every byte whatever the first difference.
bool UserSameDigest(const uint8_t* a, const uint8_t* b, int32_t n)
{
    // Volatile makes each update count as an effect, so the compiler may not shorten the loop to
    // an early exit.
    volatile uint8_t diff = 0;
    for (int32_t i = 0; i < n; ++i)
        diff = uint8_t(diff | (a[i] ^ b[i]));
    return diff == 0;
}

// Reads rounds and salt from the stored hash, derives a digest from the given password with them
// and compares the two. An empty or unreadable hash matches no password, not even an empty one.
bool UserHashMatches(const VokText& hash, const char16_t* plain)
{
    UserHashParts parts;
    if (!UserParseHash(hash, &parts)) {
        UserSpendDerivation(plain);
        return false;
    }
    uint8_t digest[kUserDigestBytes];
    bool derived = parts.pbkdf2
                       ? UserDerivePbkdf2(plain, parts.salt, parts.saltBytes, parts.rounds, digest)
                       : UserDeriveOld(plain, parts.salt, parts.saltBytes, parts.rounds, digest);
    bool same = UserSameDigest(parts.digest, digest, kUserDigestBytes);
    SecureZeroMemory(digest, sizeof(digest));
    // The derivation's own result takes part, so a failed derivation is a mismatch whatever the
    // digest buffer held.
    return derived && same;
}

VokText UserRandomHex(int32_t bytes)
{
    uint8_t block[32];
    VokText text;
    // The fixed block limits a call to 32 bytes. A larger request or a failing generator gives an
    // empty text, which callers must test; 16 bytes give 32 digits.
    if (bytes > 32 || !UserRandomBytes(block, bytes))
        return text;
    UserAppendHex(text, block, bytes);
    return text;
}

void UserWipe(VokText& text)
{
    // Wipes the whole capacity and not just the current length, because a longer earlier text may
    // have left characters behind the end.
    if (text.Capacity() > 0)
        SecureZeroMemory(text.CStr(), size_t(text.Capacity()) * 2);
    text.Clear();
}

// The 32-bit check word over the rights, the id, the name and the stored
// password field.
uint32_t UserCheckWord(uint32_t rights, int32_t id, const char16_t* name, int32_t nameLength,
                       const char16_t* password, int32_t passwordLength)
{
    // Example: id 5 with rights 0x10 starts as 0x15. The name "AB" adds 0x41 in the lowest byte
    // and 0x42 in the next, giving 0x4254 with an empty password field. The fifth character starts
    // again at the lowest byte, and only the low byte of each unit counts.
    uint32_t word = uint32_t(id) | rights;
    for (int32_t k = 0; k < nameLength; ++k)
        word ^= uint32_t(name[k] & 0xFF) << (8 * (k % 4));
    for (int32_t k = 0; k < passwordLength; ++k)
        word ^= uint32_t(password[k] & 0xFF) << (8 * (k % 4));
    return word;
}

VokText UserWindowsName()
{
    // Room for the 256 characters Windows allows in a user name, plus the terminator. When the
    // call fails the returned name is empty.
    char16_t buffer[257];
    DWORD size = 257;
    VokText name;
    if (GetUserNameW(reinterpret_cast<LPWSTR>(buffer), &size))
        name = buffer;
    return name;
}

VokText UserComputerName()
{
    // The Windows constant does not include the terminator, hence the extra unit.
    char16_t buffer[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    VokText name;
    if (GetComputerNameW(reinterpret_cast<LPWSTR>(buffer), &size))
        name = buffer;
    return name;
}

// The owner text of an existing lock file: its first line.
VokText UserLockOwner(const VokText& lockPath)
{
    VokText path(lockPath);
    path.ReplaceChar(u'/', u'\\');
    VokText owner;
    // Sharing is as wide as possible, because the process that holds the lock may still have the
    // file open. If the open fails, the owner text is simply empty.
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(path.CStr()), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return owner;
    char16_t buffer[257];
    DWORD done = 0;
    // Reads at most 512 of the 514 bytes, which is 256 units; halving the byte count drops an odd
    // last byte.
    if (ReadFile(h, buffer, sizeof(buffer) - 2, &done, nullptr)) {
        int32_t n = int32_t(done / 2);
        // A byte order mark at the start is not part of the owner's name.
        int32_t i = (n > 0 && buffer[0] == 0xFEFF) ? 1 : 0;
        for (; i < n && buffer[i] != u'\r' && buffer[i] != u'\n' && buffer[i] != 0; ++i)
            owner.AppendChar(buffer[i]);
    }
    CloseHandle(h);
    return owner;
}

// Names compare exactly, case included.
bool UserSameName(const VokText& a, const VokText& b)
{
    return a.Length() == b.Length() &&
           memcmp(a.CStr(), b.CStr(), size_t(a.Length()) * sizeof(char16_t)) == 0;
}

Storable* UserInfoFactory()
{
    // The id is only a starting value; Serialise replaces it with the one from the file.
    return new UserInfo(0);
}

} // namespace

// ---- UserInfo ------------------------------------------------------------------

UserInfo::UserInfo(int32_t id)
    : m_lock(nullptr), m_rights(DefaultRights), m_id(id), m_singleLogin(0), m_legacy(0),
      m_checkFailed(0)
{
    // This account gets its name and rights here and not from a user file: Save refuses its id and
    // ReadUserFile drops any record that carries it.
    if (id == AdministratorId) {
        m_name = u"Administrator";
        m_rights = RightAdministrator;
    }
}

UserInfo::~UserInfo()
{
    // The lock must go with the object, or the user file would stay locked after a logout by
    // destruction.
    Unlock();
    UserWipe(m_entered);
}

uint32_t UserInfo::ClassId() const
{
    return StorableId;
}

// Works in place and undoes itself: XOR with the same key and mask a second time restores the
// text. Both depend on the position, so the call must start at the first unit of the password
// field.
void UserInfo::LegacyScramble(char16_t* units, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        uint8_t mask = (i % 2) ? kUserLegacyMaskOdd : kUserLegacyMaskEven;
        units[i] = char16_t(units[i] ^ kUserLegacyKey[i % 16] ^ mask);
    }
}

// Layout: name, password field (UTF-16 always), rights, id, single login,
// rights mask | check word | password hash, login secret. The password field
// of records written now holds random filler so that readers that know no
// hash accept no password.
void UserInfo::Serialise(StoreArchive& archive)
{
    if (archive.IsWriting()) {
        VokText filler = UserRandomHex(16);
        // Keeps the password field from being empty when no random bytes are available.
        if (filler.IsEmpty())
            filler = u"-";
        // A record without a secret gets one when it is written, since AutoLoginToken gives no
        // token without it. Saving can therefore change the object.
        if (m_secret.IsEmpty())
            m_secret = UserRandomHex(kUserSecretBytes);
        archive.TransferText(m_name);
        // The stored count includes the terminator: 32 filler digits are written as 33 units, or
        // 66 bytes.
        int32_t count = filler.Length() + 1;
        archive.Transfer(count);
        archive.TransferBytes(filler.CStr(), uint32_t(count) * 2);
        uint32_t rights = m_rights;
        uint32_t mask = StoredRightsMask;
        archive.Transfer(rights);
        archive.Transfer(m_id);
        archive.Transfer(m_singleLogin);
        archive.Transfer(mask);
        archive.NextSection();
        // Must cover exactly the filler written above, because the reader computes the word again
        // from the password field it finds.
        uint32_t check = UserCheckWord(m_rights, m_id, m_name.CStr(), m_name.Length(),
                                       filler.CStr(), filler.Length());
        archive.Transfer(check);
        archive.NextSection();
        archive.TransferText(m_hash);
        archive.TransferText(m_secret);
        archive.EndObject();
        // The hash is now part of what was written, so the record no longer counts as converted
        // from the old form.
        m_legacy = 0;
        return;
    }

    m_checkFailed = 0;
    m_legacy = 0;
    archive.TransferText(m_name);
    int32_t count = 0;
    char16_t* units = nullptr;
    int32_t unitCount = 0;
    if (archive.Transfer(count) && count > 0) {
        // The count comes from the file and is limited before memory is allocated for it.
        if (count > kUserMaxPasswordUnits) {
            archive.RaiseError(StoreArchive::ErrorDamaged);
        } else if (archive.CountFits(count, 2)) {
            units = static_cast<char16_t*>(VokHeap::Instance()->Alloc(uint64_t(count) * 2));
            if (units && archive.TransferBytes(units, uint32_t(count) * 2)) {
                // The last unit is replaced by a terminator whatever the file had there, and the
                // length used for the check word leaves it out.
                unitCount = count - 1;
                units[unitCount] = 0;
            }
        }
    }
    uint32_t fileRights = 0;
    uint32_t mask = 0;
    int32_t id = m_id;
    archive.Transfer(fileRights);
    archive.Transfer(id);
    archive.Transfer(m_singleLogin);
    archive.Transfer(mask);
    m_id = id;
    archive.NextSection();
    uint32_t check = 0;
    archive.Transfer(check);
    archive.NextSection();
    VokText hash;
    VokText secret;
    archive.TransferText(hash);
    archive.TransferText(secret);

    // Files of version 1 are exempt from the comparison. For the others the word is computed from
    // the values as read, before any mask is applied or the password is unscrambled.
    if (archive.FileVersionFound() != 1 &&
        check != UserCheckWord(fileRights, id, m_name.CStr(), m_name.Length(), units ? units : u"",
                               unitCount))
        m_checkFailed = 1;
    // A record that stores no mask of its own is read with the old set of rights.
    if (mask == 0)
        mask = OldRightsMask;
    // With the check failed, the line below clears every right the mask covers.
    if (m_checkFailed)
        fileRights = 0;
    // Bits inside the mask come from the file, the others keep the object's value: file rights
    // 0x05 with mask 0x0F and present rights 0x32 give 0x35.
    m_rights = (fileRights & mask) | (m_rights & ~mask);

    // Cleared first, so that a hash text accepted by neither branch below leaves no password that
    // could match.
    UserWipe(m_hash);
    m_secret = secret;
    if (UserHashIsWellFormed(hash)) {
        m_hash = hash;
    } else if (hash.IsEmpty() && units && !m_checkFailed) {
        // The old reversible form: hashed now, stored hashed at the next save
        // or login. A hash text that cannot be read is damage, and leaves
        // the user without a password.
        LegacyScramble(units, unitCount);
        // The text is in plain form here and is hashed like a new password. Clearing the secret
        // makes the next write create a fresh one, and the legacy flag makes NeedsNewPasswordHash
        // ask for that write.
        m_hash = UserMakeHash(units);
        m_secret.Clear();
        m_legacy = 1;
    }
    if (units) {
        // The units may hold the unscrambled password, so the whole block is overwritten before it
        // is freed.
        SecureZeroMemory(units, size_t(count) * 2);
        VokHeap::Instance()->Free(units);
    }
    // Raised only after the fields are filled, so that ReadUserFile can still keep the user,
    // without rights, when this is the only error.
    if (m_checkFailed)
        archive.RaiseError(StoreArchive::ErrorDamaged);
    archive.EndObject();
}

bool UserInfo::SetRights(uint32_t values, uint32_t mask, const UserInfo& acting)
{
    // The acting user decides, not the one being changed. Bits outside the mask stay as they are.
    if (!acting.IsAdministrator())
        return false;
    m_rights = (values & mask) | (m_rights & ~mask);
    return true;
}

bool UserInfo::SetSingleLogin(bool on, const UserInfo& acting)
{
    if (!acting.IsAdministrator())
        return false;
    m_singleLogin = on ? 1 : 0;
    return true;
}

uint32_t UserInfo::GrantableRights(const UserInfo& acting)
{
    return acting.IsAdministrator() ? 0xFFFF : 0;
}

bool UserInfo::SetPassword(const char16_t* plain)
{
    // Hash and secret are both made before either is assigned, so a failure leaves the old
    // password in force. The new secret also changes AutoLoginToken, and tokens stored earlier
    // stop matching.
    VokText hash = UserMakeHash(plain);
    VokText secret = UserRandomHex(kUserSecretBytes);
    if (hash.IsEmpty() || secret.IsEmpty())
        return false;
    m_hash = hash;
    m_secret = secret;
    m_legacy = 0;
    return true;
}

bool UserInfo::CheckPassword(const char16_t* plain) const
{
    return UserHashMatches(m_hash, plain);
}

bool UserInfo::NeedsNewPasswordHash() const
{
    // The flag is needed beside the hash test: after a conversion the hash in memory is already
    // current while the file still has the old form.
    return m_legacy != 0 || !UserHashIsCurrent(m_hash);
}

void UserInfo::SetEnteredPassword(const char16_t* plain)
{
    // Wiped before the assignment, which might otherwise move to another buffer and leave the
    // previous password in released memory.
    UserWipe(m_entered);
    m_entered = plain;
}

void UserInfo::ClearEnteredPassword()
{
    UserWipe(m_entered);
}

bool UserInfo::SetPasswordHash(const VokText& hash)
{
    // Works like SetPassword for a hash that already exists. The account gets a new secret here
    // too, and a malformed or empty hash leaves it unchanged.
    VokText secret = UserRandomHex(kUserSecretBytes);
    if (!UserHashIsWellFormed(hash) || secret.IsEmpty())
        return false;
    m_hash = hash;
    m_secret = secret;
    m_legacy = 0;
    return true;
}

bool UserInfo::TakeAccount(const UserInfo& stored, const UserInfo& acting)
{
    // This object is the person logging in, with name and entered password; stored is a record of
    // the store. The name is compared first, so the slow derivation runs only for records of that
    // name.
    if (!UserSameName(m_name, stored.m_name) || !stored.CheckPassword(m_entered.CStr()))
        return false;
    AdoptAccount(stored, acting);
    return true;
}

void UserInfo::AdoptAccount(const UserInfo& stored, const UserInfo& acting)
{
    // The name is not copied because the callers have matched it already. Rights and single login
    // follow only when the acting user is an administrator.
    m_id = stored.m_id;
    m_hash = stored.m_hash;
    m_secret = stored.m_secret;
    if (acting.IsAdministrator()) {
        m_rights = stored.m_rights;
        m_singleLogin = stored.m_singleLogin;
    }
}

bool UserInfo::Lock(void* window, const char16_t* userFile)
{
    // A lock already held counts as success, so a repeated call does not compete with itself.
    if (m_lock)
        return true;
    VokText owner = UserWindowsName();
    // Tries again for as long as the person chooses Retry. The owner is read anew for each
    // message, since another user may have taken the lock in between.
    for (;;) {
        m_lock = CreateLockFile(userFile, nullptr, u".LOK", owner.IsEmpty() ? nullptr : owner.CStr());
        if (m_lock)
            return true;
        VokText text;
        text.Format(u"%s \"%s\" %s \"%s\"", UiText(1871), m_name.CStr(), UiText(6260),
                    UserLockOwner(LockFileName(userFile, u".LOK")).CStr());
        if (UiMessageBox(text.CStr(), UiText(6259), MB_ICONERROR | MB_RETRYCANCEL, 0, window) !=
            IDRETRY)
            return false;
    }
}

void UserInfo::Unlock()
{
    if (m_lock)
        ReleaseLockFile(m_lock);
}

// Hashes the secret followed by Windows user, computer name and password hash. The token therefore
// fits only this account on this computer and changes with the password. Without a secret or a
// hash it is empty.
VokText UserInfo::AutoLoginToken() const
{
    VokText token;
    if (m_secret.IsEmpty() || m_hash.IsEmpty())
        return token;
    VokText machine = UserWindowsName();
    // The line breaks keep the parts apart: "ab" with "c" and "a" with "bc" would otherwise give
    // the same input.
    machine.AppendChar(u'\n');
    machine.Append(UserComputerName());
    machine.AppendChar(u'\n');
    machine.Append(m_hash);
    uint8_t digest[32];
    UserSha256 sha;
    if (!sha.Hash(m_secret.CStr(), uint32_t(m_secret.Length()) * 2, machine.CStr(),
                  uint32_t(machine.Length()) * 2, nullptr, 0, digest))
        return token;
    // Only the first 20 of the 32 bytes are used, which makes a token of 40 digits.
    UserAppendHex(token, digest, 20);
    return token;
}

VokText UserInfo::DisplayName() const
{
    // The user's own name goes first, then the Windows user name, and the computer name only when
    // Windows gives no user.
    if (!m_name.IsEmpty())
        return m_name;
    VokText result;
    VokText windowsName = UserWindowsName();
    if (!windowsName.IsEmpty())
        result.Format(u"%s \"%s\"", UiText(1871), windowsName.CStr());
    else
        result.Format(u"%s \"%s\"", UiText(3594), UserComputerName().CStr());
    return result;
}

void UserInfo::Clear()
{
    // The lock goes first, while the object still describes the user who took it. The name stays
    // as it is; StartUp empties it itself before a login.
    Unlock();
    m_rights = 0;
    m_id = 0;
    UserWipe(m_hash);
    m_secret.Clear();
    UserWipe(m_entered);
}

UserInfo& CurrentUser()
{
    // One object for the whole program, made at the first call; callers share and change it
    // through the reference.
    static UserInfo user(0);
    return user;
}

void RegisterUserInfoClass()
{
    // Load and Save both come through here, so the flag keeps the class from being registered
    // twice.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterStorableClass(StorableRegistry::Instance(), UserInfoFactory, UserInfo::StorableId,
                          u"UserInfo");
}

// ---- UserStore ------------------------------------------------------------------

namespace {

VokText UserSystemPath(const VokText& path)
{
    // The store keeps its paths with forward slashes; this copy is for the Windows calls.
    VokText system(path);
    system.ReplaceChar(u'/', u'\\');
    return system;
}

bool UserIsFolder(const VokText& folder)
{
    if (folder.IsEmpty())
        return false;
    VokText path = UserSystemPath(folder);
    path.DropLastIf(u'\\');
    DWORD attributes = GetFileAttributesW(reinterpret_cast<LPCWSTR>(path.CStr()));
    // The first test is needed because the failure value has all bits set and would pass for a
    // folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool UserFileExists(const VokText& path)
{
    VokText system = UserSystemPath(path);
    return GetFileAttributesW(reinterpret_cast<LPCWSTR>(system.CStr())) != INVALID_FILE_ATTRIBUTES;
}

// A candidate file name is free when the file can be made and removed.
bool UserProbeFile(const VokText& path)
{
    VokText system = UserSystemPath(path);
    // CREATE_NEW fails if the name exists, so the probe cannot overwrite a user's file. It also
    // fails in a folder that cannot be written to.
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(system.CStr()), GENERIC_WRITE, 0, nullptr,
                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(h);
    DeleteFileW(reinterpret_cast<LPCWSTR>(system.CStr()));
    return true;
}

void UserErrorBox(const VokText& text, int32_t captionId, void* owner)
{
    UiMessageBox(text.CStr(), UiText(captionId), MB_ICONERROR | MB_OK, 0, owner);
}

} // namespace

UserStore::UserStore()
    : m_administrator(nullptr), m_loadCount(0), m_users(true), m_loginPrompt(nullptr),
      m_passwordPrompt(nullptr)
{
}

UserStore::~UserStore()
{
    // The store owns the user records and the Administrator object, so pointers handed out by it
    // end here at the latest.
    m_users.DeleteAll(true);
    delete m_administrator;
}

UserStore* UserStore::Instance()
{
    static UserStore store;
    return &store;
}

void UserStore::SetFolder(const char16_t* folder)
{
    // An empty folder brings back the default, because Folder then works out the path again. The
    // closing slash is needed since FileName appends the file name directly.
    m_folder = folder;
    if (!m_folder.IsEmpty())
        m_folder.EnsureLast(u'/', false);
}

const VokText& UserStore::Folder()
{
    // The path is worked out once and kept. If no program path is found, the member stays empty
    // and the next call tries again.
    if (m_folder.IsEmpty()) {
        VokText path;
        ProgramPaths::Instance()->GetPath(path, 9, nullptr, false, false, false, false);
        if (!path.IsEmpty()) {
            path.ReplaceChar(u'\\', u'/');
            path.EnsureLast(u'/', false);
            path.AppendStr(u"users/");
            m_folder = path;
        }
    }
    return m_folder;
}

void UserStore::SetSettingsKey(const char16_t* keyPath)
{
    m_settingsKey = keyPath;
    // The cached object holds the password hash from the previous key and has to be built again.
    // References from earlier Administrator calls are invalid after this.
    delete m_administrator;
    m_administrator = nullptr;
}

VokText UserStore::SettingsKey() const
{
    if (!m_settingsKey.IsEmpty())
        return m_settingsKey;
    return GetProductRegistryKey(u"COMMON", true);
}

VokText UserStore::AdministratorPasswordHash()
{
    VokText keyPath = SettingsKey();
    RegistryKey key(keyPath.CStr(), RegistryKey::ForReading);
    if (key.IsOpen()) {
        VokText hash = key.GetString(u"AdminPassword");
        // A damaged setting is treated like a missing one.
        if (UserHashIsWellFormed(hash))
            return hash;
    }
    // No password is built in: without the setting there is none.
    return VokText();
}

bool UserStore::SetAdministratorPassword(const char16_t* plain)
{
    // If no hash could be made the text is empty, and the called method refuses it before touching
    // the registry.
    return SetAdministratorPasswordHash(UserMakeHash(plain));
}

bool UserStore::SetAdministratorPasswordHash(const VokText& hash)
{
    if (!UserHashIsWellFormed(hash))
        return false;
    VokText keyPath = SettingsKey();
    RegistryKey key(keyPath.CStr(), RegistryKey::ForWriting);
    if (!key.SetString(u"AdminPassword", hash.CStr()))
        return false;
    // Dropped only after the registry took the new hash, so the cached object and the setting stay
    // in step.
    delete m_administrator;
    m_administrator = nullptr;
    return true;
}

UserInfo& UserStore::Administrator()
{
    // Built on first use. Without a valid setting SetPasswordHash refuses the empty text, and the
    // object keeps its rights but accepts no password.
    if (!m_administrator) {
        m_administrator = new UserInfo(UserInfo::AdministratorId);
        m_administrator->SetPasswordHash(AdministratorPasswordHash());
    }
    return *m_administrator;
}

bool UserStore::EnsureFolder()
{
    const VokText& folder = Folder();
    if (folder.IsEmpty())
        return false;
    if (UserIsFolder(folder))
        return true;
    VokText path = UserSystemPath(folder);
    path.DropLastIf(u'\\');
    // Creates the last level only, so the folder above it must exist.
    return CreateDirectoryW(reinterpret_cast<LPCWSTR>(path.CStr()), nullptr) != 0;
}

bool UserStore::FolderExists()
{
    return UserIsFolder(Folder());
}

bool UserStore::IsInactive()
{
    VokText keyPath = SettingsKey();
    RegistryKey key(keyPath.CStr(), RegistryKey::ForReading);
    // A missing key leaves user management switched on.
    return key.IsOpen() && key.GetDword(u"NoUserManagement") != 0;
}

VokText UserStore::FileName(int32_t id)
{
    VokText name;
    name.Format(u"%s%i%s", Folder().CStr(), id, u".idu");
    return name;
}

bool UserStore::ReadUserFile(const VokText& path)
{
    static const int32_t accepted[] = {1, -1};
    StoreArchive archive(path.CStr(), StoreArchive::Reading, 2, 0, accepted, false,
                         StoreArchive::TextModeDefault);
    Storable* object = archive.ReadNewObject();
    if (!object)
        return false;
    // The class id is compared before the cast, because static_cast does not check what kind of
    // object the archive delivered.
    if (object->ClassId() != UserInfo::StorableId) {
        delete object;
        return false;
    }
    UserInfo* user = static_cast<UserInfo*>(object);
    // A user whose check word failed is kept without rights; any other
    // damage drops the record.
    bool keep = !archive.HasError() ||
                (user->CheckFailed() && archive.ErrorBits() == StoreArchive::ErrorDamaged);
    if (archive.HasError())
        archive.ReportError(false, false);
    // Dropping this id keeps a user file from introducing the Administrator account.
    if (!keep || user->Id() == UserInfo::AdministratorId) {
        delete user;
        return false;
    }
    m_users.InsertAt(user, m_users.Count());
    return true;
}

int32_t UserStore::Load()
{
    // Calls are counted and only the first one reads the files; each Load needs its own Release.
    // The count is already 1 while the rest runs, which CreateUser below depends on.
    if (m_loadCount++ > 0)
        return m_users.Count();
    RegisterUserInfoClass();
    if (FolderExists()) {
        VokText pattern = UserSystemPath(Folder());
        pattern.AppendStr(u"*.idu");
        WIN32_FIND_DATAW found;
        HANDLE h = FindFirstFileW(reinterpret_cast<LPCWSTR>(pattern.CStr()), &found);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                // In a do loop, continue jumps to the condition, so FindNextFileW still moves on
                // to the next file.
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    continue;
                VokText name(reinterpret_cast<const char16_t*>(found.cFileName));
                // The pattern also finds longer extensions such as ".idux".
                if (!ExtensionOf(name.CStr()).EqualsNoCase(u".idu"))
                    continue;
                ReadUserFile(Folder() + name);
            } while (FindNextFileW(h, &found));
            FindClose(h);
        }
    }
    // No usable record was found, so a first user is set up with administrator rights. Its
    // password is the Administrator's hash from the registry, or one chosen in the prompt.
    if (m_users.Count() == 0) {
        UserInfo* first = CreateUser();
        if (first) {
            first->SetName(u"Administrator");
            // The acting user must be an administrator, otherwise SetRights would change nothing.
            first->SetRights(first->Rights() | UserInfo::RightAdministrator, UserInfo::AllRights,
                             Administrator());
            VokText hash = AdministratorPasswordHash();
            bool ready = !hash.IsEmpty() && first->SetPasswordHash(hash);
            if (!ready) {
                // No Administrator password is set yet: the person starting
                // the first user system chooses it; Cancel leaves no user.
                PasswordPrompt prompt = m_passwordPrompt ? m_passwordPrompt : RunChangeUserPassword;
                // In quiet mode a prompt appears only if one was installed. The chosen password
                // also becomes the Administrator's setting, and if that cannot be written the
                // first user is not kept.
                ready = (m_passwordPrompt || !IsUiQuiet()) && prompt(nullptr, *first) &&
                        SetAdministratorPasswordHash(first->PasswordHash());
            }
            // CreateUser leaves the record in memory only, so the file comes into being here.
            if (ready)
                Save(*first);
            else
                m_users.RemoveAt(m_users.Count() - 1, true);
        }
    }
    return m_users.Count();
}

void UserStore::Release()
{
    // A surplus Release must not push the count below zero, or the next Load would skip its
    // bookkeeping.
    if (m_loadCount <= 0) {
        m_loadCount = 0;
        return;
    }
    if (--m_loadCount > 0)
        return;
    // Runs when the last user of the list is done; record pointers taken from the store are
    // invalid afterwards. Going backwards keeps the remaining indexes valid.
    for (int32_t i = m_users.Count() - 1; i >= 0; --i)
        m_users.RemoveAt(i, true);
}

// Returns the first record with exactly this name. It belongs to the store and lives until the
// record is deleted or the last Release.
UserInfo* UserStore::FindByName(const VokText& name)
{
    for (int32_t i = 0; i < m_users.Count(); ++i) {
        if (UserSameName(m_users.At(i)->Name(), name))
            return m_users.At(i);
    }
    return nullptr;
}

UserInfo* UserStore::CreateUser()
{
    // Needs a loaded list, since the search below compares against it to tell which ids are in
    // use.
    if (m_loadCount <= 0 || !FolderExists())
        return nullptr;
    for (int32_t id = 0; id < INT32_MAX; ++id) {
        if (id == UserInfo::AdministratorId)
            continue;
        // An id is in use if a loaded record has it or its file exists, which also covers files
        // that could not be read. The lowest free one is taken, so the id of a deleted user can
        // return.
        bool taken = false;
        for (int32_t i = 0; i < m_users.Count() && !taken; ++i)
            taken = m_users.At(i)->Id() == id;
        VokText path = FileName(id);
        if (taken || UserFileExists(path))
            continue;
        // The name was free, so a failed probe points to the folder itself and trying further ids
        // would not help.
        if (!UserProbeFile(path))
            return nullptr;
        UserInfo* user = new UserInfo(id);
        user->SetName(UiText(6261));
        VokText password;
        password.Format(u"%i", id);
        if (!user->SetPassword(password.CStr())) {
            delete user;
            return nullptr;
        }
        // The list takes the record over, but no file exists until Save is called.
        m_users.InsertAt(user, m_users.Count());
        return user;
    }
    return nullptr;
}

bool UserStore::Save(UserInfo& user)
{
    // The Administrator's password lives in the registry, so that account is not written as a user
    // file.
    if (!FolderExists() || user.Id() == UserInfo::AdministratorId)
        return false;
    RegisterUserInfoClass();
    VokText path = FileName(user.Id());
    StoreArchive archive(path.CStr(), StoreArchive::Writing, 2, 0, nullptr, false,
                         StoreArchive::TextModeDefault);
    archive.WriteObject(&user);
    // Closed before the errors are tested, so that a failure while finishing the file counts as
    // well.
    bool closed = archive.CloseFile();
    return closed && !archive.HasError();
}

bool UserStore::Delete(UserInfo* user)
{
    if (!user)
        return false;
    VokText path = UserSystemPath(FileName(user->Id()));
    // The file goes first: if it cannot be deleted, the record stays in the list and both still
    // agree. After success the caller's pointer is invalid.
    if (!DeleteFileW(reinterpret_cast<LPCWSTR>(path.CStr())))
        return false;
    for (int32_t i = 0; i < m_users.Count(); ++i) {
        if (m_users.At(i) == user) {
            m_users.RemoveAt(i, true);
            break;
        }
    }
    return true;
}

// Compares the entered name and password with the stored records and copies the matching account
// into the user. It loads and releases the list itself, so it also works when nobody else has
// loaded it.
bool UserStore::Authenticate(UserInfo& user)
{
    Load();
    UserInfo* match = nullptr;
    bool named = false;
    for (int32_t i = 0; i < m_users.Count() && !match; ++i) {
        UserInfo* stored = m_users.At(i);
        named = named || UserSameName(stored->Name(), user.Name());
        // Records may share a name; each is tried until the password fits one.
        if (user.TakeAccount(*stored, Administrator()))
            match = stored;
    }
    // For a known name TakeAccount has already done a derivation, so the substitute is only needed
    // when no record has the name.
    if (!named)
        UserSpendDerivation(user.EnteredPassword().CStr());
    // An older hash moves to the current form while the password is at hand.
    if (match && match->NeedsNewPasswordHash() &&
        RenewPasswordHash(*match, user.EnteredPassword().CStr()))
        user.AdoptAccount(*match, Administrator());
    // Comes after the renewal, which needs the plain password. Release is last because match
    // points into the list.
    user.ClearEnteredPassword();
    Release();
    return match != nullptr;
}

bool UserStore::RenewPasswordHash(UserInfo& stored, const char16_t* plain)
{
    // All three values are kept because Save can change the secret and the legacy flag while
    // writing, even if the file then fails to close properly.
    VokText previous(stored.m_hash);
    VokText secret(stored.m_secret);
    int32_t legacy = stored.m_legacy;
    // A record converted from the old form already has a current hash and only needs saving.
    if (!UserHashIsCurrent(stored.m_hash)) {
        VokText hash = UserMakeHash(plain);
        if (hash.IsEmpty())
            return false;
        stored.m_hash = hash;
    }
    if (Save(stored))
        return true;
    // The record keeps its old hash, and so does the user in memory.
    stored.m_hash = previous;
    stored.m_secret = secret;
    stored.m_legacy = legacy;
    return false;
}

VokText UserStore::LoginKeyPath(const char16_t* keyName)
{
    VokText path(keyName);
    if (path.Find(u"HKEY_") != 1) {
        // The maker's key with the given product name.
        VokText product = GetProductRegistryKey(nullptr, true);
        // Cuts the product name and one more character from the end, so that the given name can
        // take its place.
        product.DropLast(VokStrLen(ProductRegistryName) + 1);
        path = product + path;
    }
    path.EnsureLast(u'\\', false);
    path.AppendStr(u"Login");
    return path;
}

// Tries a stored token first, then the login prompt, until one succeeds, the person cancels or the
// attempts are used up. Without a key name the registry is neither read nor written. The caller
// must have loaded the list.
int32_t UserStore::Login(void* owner, const char16_t* caption, UserInfo& user, int32_t attempts,
                         const char16_t* keyName)
{
    VokText keyPath;
    VokText storedToken;
    VokText lastUser;
    if (keyName) {
        keyPath = LoginKeyPath(keyName);
        RegistryKey key(keyPath.CStr(), RegistryKey::ForReading);
        if (key.IsOpen()) {
            lastUser = key.GetString(u"Last User");
            storedToken = key.GetString(u"Auto Login");
            if (!lastUser.IsEmpty())
                user.SetName(lastUser.CStr());
        }
    }
    // Kept for comparison, since storedToken is cleared when it is refused and the registry is
    // updated only for a change.
    VokText originalToken(storedToken);

    if (m_users.Count() == 0) {
        // A list that was loaded but has no users is reported; one that was not loaded fails
        // without a message.
        if (m_loadCount > 0) {
            VokText text;
            text.Format(u"%s\n%s", UiText(6262), UiText(6263));
            UserErrorBox(text, 6264, owner);
        }
        return LoginFailed;
    }

    VokText dialogCaption(caption && *caption ? caption : UiText(1870));
    int32_t result = LoginFailed;
    bool cancelled = false;
    // A refused token costs one attempt: with 3 attempts it leaves two rounds of the prompt.
    for (int32_t attempt = 0; attempt < attempts && !cancelled && result == LoginFailed;
         ++attempt) {
        int32_t outcome = LoginFailed;
        if (keyName && !storedToken.IsEmpty() && !user.Name().IsEmpty()) {
            UserInfo* match = nullptr;
            for (int32_t i = 0; i < m_users.Count() && !match; ++i) {
                UserInfo* candidate = m_users.At(i);
                // Name, auto-login right and token must all fit. The token is computed from the
                // current record, so one stored before a password change is refused.
                if (UserSameName(candidate->Name(), user.Name()) &&
                    candidate->HasRights(UserInfo::RightAutoLogin) &&
                    candidate->AutoLoginToken().Equals(storedToken))
                    match = candidate;
            }
            if (match) {
                user.AdoptAccount(*match, Administrator());
                outcome = LoginAutomatic;
            } else {
                // With the token gone, the next round goes to the prompt.
                storedToken.Clear();
                UserErrorBox(VokText(UiText(6265)), 6259, owner);
            }
        } else {
            LoginPromptRequest request = {owner, dialogCaption.CStr(), &user, keyName != nullptr,
                                          false};
            LoginPrompt prompt = m_loginPrompt ? m_loginPrompt : RunLoginDialog;
            if (!prompt(request)) {
                user.ClearEnteredPassword();
                cancelled = true;
                break;
            }
            if (Authenticate(user))
                outcome = request.autoLogin ? LoginAutomatic : LoginDone;
            else
                UserErrorBox(VokText(UiText(6266)), 6259, owner);
        }
        // Runs after the account was adopted, because only then are the id and the single-login
        // flag known. A lock that cannot be had turns the login into a failure, and without the
        // token the next round asks again.
        if (outcome != LoginFailed && user.IsSingleLogin() &&
            !user.Lock(owner, FileName(user.Id()).CStr())) {
            storedToken.Clear();
            outcome = LoginFailed;
        }
        if (outcome == LoginFailed)
            user.ClearEnteredPassword();
        result = outcome;
    }

    // Nothing is written after a plain failure or a cancel, unless a token was refused on the way;
    // that one has to be removed.
    if (keyName && (result != LoginFailed || !storedToken.Equals(originalToken))) {
        RegistryKey key(keyPath.CStr(), RegistryKey::ForWriting);
        if (result == LoginAutomatic) {
            VokText token = user.AutoLoginToken();
            if (!token.Equals(originalToken))
                key.SetString(u"Auto Login", token.CStr());
        } else if (result == LoginDone || storedToken.IsEmpty()) {
            // A forgotten or unwanted token leaves the registry as well.
            key.DeleteValue(u"Auto Login");
        }
        // The name is remembered only after a successful login, so a mistyped one does not appear
        // next time.
        if (result != LoginFailed && !user.Name().Equals(lastUser))
            key.SetString(u"Last User", user.Name().CStr());
    }
    return result;
}

void UserStore::LogOut(UserInfo& user)
{
    user.Clear();
}

bool UserStore::ChangePassword(void* window, UserInfo& user, const char16_t* keyName)
{
    if (!FolderExists())
        return false;
    PasswordPrompt prompt = m_passwordPrompt ? m_passwordPrompt : RunChangeUserPassword;
    if (!prompt(window, user))
        return false;
    // The new hash must be in the file before the token is renewed, because the next login
    // compares the token with the stored record.
    if (!Save(user))
        return false;
    if (keyName) {
        VokText keyPath = LoginKeyPath(keyName);
        RegistryKey key(keyPath.CStr(), RegistryKey::ForWriting);
        // The password change made the stored token useless, so an existing one is replaced. Where
        // there is none, none is added, and auto login is not switched on by this.
        if (key.ValueExists(u"Auto Login"))
            key.SetString(u"Auto Login", user.AutoLoginToken().CStr());
    }
    return true;
}

bool UserStore::StartUp(UserInfo& user, void* owner, const char16_t* caption,
                        const char16_t* keyName)
{
    // With user management switched off there is no login, and the user receives all rights.
    if (IsInactive()) {
        user.SetRights(UserInfo::AllRights, UserInfo::AllRights, Administrator());
        return true;
    }
    Load();
    // Login fills in the last user from the registry when it has a key name; emptying the name
    // keeps an earlier user from showing up in the prompt.
    user.SetName(u"");
    user.ClearEnteredPassword();
    int32_t result = Login(owner, caption, user, 3, keyName);
    // The list can go now, since the user holds copies of the account's fields and no pointer into
    // it.
    Release();
    if (result == LoginFailed)
        user.Clear();
    return result != LoginFailed;
}
