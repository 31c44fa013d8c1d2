/*
 * Provides SHA-256 hashing and AES-CBC decryption for the archive code through the Windows CNG
 * functions, bound by name from bcrypt.dll. Bcrypt() binds all ten functions once, on first use,
 * and keeps either the full set or none, so Provider needs only one null check before opening an
 * algorithm. Sha256 and AesCbcDecryptor each hold a State that owns a Provider plus the hash or
 * key made from it. State's destructor releases the hash or key first, and then its Provider
 * member closes the algorithm. Every negative status becomes an ArchiveError, so callers never see
 * an NTSTATUS.
 */
#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <type_traits>
#include <vector>

#include "core/system_library_win32.h"
#include "standins/archive/archive_crypto.h"
#include "standins/archive/archive_error.h"

namespace standins::archive {

namespace {

// Every crypto failure, missing provider included, surfaces as a general archive error carrying
// the message given.
[[noreturn]] void CryptoFailure(const char* what)
{
    throw ArchiveError(ErrorCode::General, what);
}

// The provider's functions, bound by name: the library must load on systems without it, where
// only encrypted archives cannot be read.
struct BcryptFunctions
{
    decltype(&::BCryptOpenAlgorithmProvider) OpenAlgorithmProvider = nullptr;
    decltype(&::BCryptCloseAlgorithmProvider) CloseAlgorithmProvider = nullptr;
    decltype(&::BCryptCreateHash) CreateHash = nullptr;
    decltype(&::BCryptHashData) HashData = nullptr;
    decltype(&::BCryptFinishHash) FinishHash = nullptr;
    decltype(&::BCryptDestroyHash) DestroyHash = nullptr;
    decltype(&::BCryptSetProperty) SetProperty = nullptr;
    decltype(&::BCryptGenerateSymmetricKey) GenerateSymmetricKey = nullptr;
    decltype(&::BCryptDecrypt) Decrypt = nullptr;
    decltype(&::BCryptDestroyKey) DestroyKey = nullptr;
};

const BcryptFunctions& Bcrypt()
{
    // A function-local static, so the binding runs once and its initialisation is thread-safe
    // under C++11 and later.
    static const BcryptFunctions functions = [] {
        BcryptFunctions bound;
        // With no library loaded, every pointer stays null and the Provider constructor throws on
        // first use.
        const HMODULE library = core::LoadSystemLibrary(L"bcrypt.dll");
        if (library == nullptr)
            return bound;
        // Casts through void* so one lambda can assign GetProcAddress's result to each typed
        // pointer.
        const auto bind = [library](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                reinterpret_cast<void*>(::GetProcAddress(library, name)));
        };
        bind(bound.OpenAlgorithmProvider, "BCryptOpenAlgorithmProvider");
        bind(bound.CloseAlgorithmProvider, "BCryptCloseAlgorithmProvider");
        bind(bound.CreateHash, "BCryptCreateHash");
        bind(bound.HashData, "BCryptHashData");
        bind(bound.FinishHash, "BCryptFinishHash");
        bind(bound.DestroyHash, "BCryptDestroyHash");
        bind(bound.SetProperty, "BCryptSetProperty");
        bind(bound.GenerateSymmetricKey, "BCryptGenerateSymmetricKey");
        bind(bound.Decrypt, "BCryptDecrypt");
        bind(bound.DestroyKey, "BCryptDestroyKey");
        const bool complete = bound.OpenAlgorithmProvider && bound.CloseAlgorithmProvider &&
                              bound.CreateHash && bound.HashData && bound.FinishHash &&
                              bound.DestroyHash && bound.SetProperty &&
                              bound.GenerateSymmetricKey && bound.Decrypt && bound.DestroyKey;
        // A partial set is dropped, so a non-null OpenAlgorithmProvider implies the other nine are
        // bound too.
        return complete ? bound : BcryptFunctions{};
    }();
    return functions;
}

// NTSTATUS values below zero are errors; success and informational values pass.
void Check(NTSTATUS status, const char* what)
{
    if (status < 0)
        CryptoFailure(what);
}

class Provider
{
public:
    // Throws when the provider couldn't be bound or the algorithm can't be opened. In that case no
    // destructor runs, and the handle is never closed.
    Provider(const wchar_t* algorithm, const char* what)
    {
        if (Bcrypt().OpenAlgorithmProvider == nullptr)
            CryptoFailure(what);
        Check(Bcrypt().OpenAlgorithmProvider(&handle, algorithm, nullptr, 0), what);
    }
    ~Provider()
    {
        if (handle != nullptr)
            Bcrypt().CloseAlgorithmProvider(handle, 0);
    }
    Provider(const Provider&) = delete;
    Provider& operator=(const Provider&) = delete;

    BCRYPT_ALG_HANDLE handle = nullptr;
};

}  // namespace

struct Sha256::State
{
    Provider provider{BCRYPT_SHA256_ALGORITHM, "SHA-256 is not available"};
    BCRYPT_HASH_HANDLE hash = nullptr;
    ~State()
    {
        if (hash != nullptr)
            Bcrypt().DestroyHash(hash);
    }
};

// State's Provider member opens SHA-256 first, then this creates the hash object on that provider.
Sha256::Sha256() : m_state(std::make_unique<State>())
{
    Check(Bcrypt().CreateHash(m_state->provider.handle, &m_state->hash, nullptr, 0, nullptr, 0, 0),
          "SHA-256 is not available");
}

Sha256::~Sha256() = default;

void Sha256::Update(const std::uint8_t* data, std::size_t size)
{
    // HashData takes a non-const buffer, hence the cast; size is narrowed to ULONG.
    Check(Bcrypt().HashData(m_state->hash, const_cast<PUCHAR>(data), static_cast<ULONG>(size), 0),
          "SHA-256 failed");
}

Sha256Digest Sha256::Finish()
{
    Sha256Digest digest{};
    // Writes the full digest size; the hash can't take further data after this.
    Check(Bcrypt().FinishHash(m_state->hash, digest.data(), static_cast<ULONG>(digest.size()), 0),
          "SHA-256 failed");
    return digest;
}

struct AesCbcDecryptor::State
{
    Provider provider{BCRYPT_AES_ALGORITHM, "AES is not available"};
    BCRYPT_KEY_HANDLE key = nullptr;
    AesBlock iv{};
    ~State()
    {
        if (key != nullptr)
            Bcrypt().DestroyKey(key);
    }
};

AesCbcDecryptor::AesCbcDecryptor(const AesKey& key, const AesBlock& iv)
    : m_state(std::make_unique<State>())
{
    m_state->iv = iv;
    // The chaining mode is set on the provider before the key is made, so the key uses CBC. The
    // sizeof of the wide string literal counts its terminating null.
    Check(
        Bcrypt().SetProperty(m_state->provider.handle, BCRYPT_CHAINING_MODE,
                             reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(BCRYPT_CHAIN_MODE_CBC)),
                             sizeof(BCRYPT_CHAIN_MODE_CBC), 0),
        "AES is not available");
    // A local copy, since GenerateSymmetricKey takes a non-const pointer and the caller's key is
    // const.
    AesKey secret = key;
    Check(Bcrypt().GenerateSymmetricKey(m_state->provider.handle, &m_state->key, nullptr, 0,
                                        secret.data(), static_cast<ULONG>(secret.size()), 0),
          "AES is not available");
}

AesCbcDecryptor::~AesCbcDecryptor() = default;

// Decrypts in place, one piece at a time, carrying the chain from one call to the next. For
// example, for a 48-byte piece, bytes 32 to 47 become the IV for the next piece.
void AesCbcDecryptor::Decrypt(std::uint8_t* data, std::size_t size)
{
    // Only whole 16-byte AES blocks can be decrypted; any remainder means the data is corrupt.
    if (size % 16 != 0)
        throw ArchiveError(ErrorCode::DataCorrupt, "encrypted data is not whole blocks");
    if (size == 0)
        return;
    // The chaining value of the next piece is this piece's last encrypted block; it is kept
    // here rather than relying on the provider to update the one it is handed.
    AesBlock next{};
    // Taken before the buffer is overwritten with plaintext, since afterwards the last ciphertext
    // block is gone.
    std::copy(data + size - next.size(), data + size, next.begin());
    // A copy is handed to the provider, so whatever it does to its IV buffer leaves the stored one
    // alone.
    AesBlock iv = m_state->iv;
    std::vector<std::uint8_t> plain(size);
    ULONG written = 0;
    Check(Bcrypt().Decrypt(m_state->key, data, static_cast<ULONG>(size), nullptr, iv.data(),
                           static_cast<ULONG>(iv.size()), plain.data(),
                           static_cast<ULONG>(plain.size()), &written, 0),
          "AES decryption failed");
    // A short output is treated as a failure, even when the status reported success.
    if (written != size)
        CryptoFailure("AES decryption failed");
    std::copy(plain.begin(), plain.end(), data);
    m_state->iv = next;
}

}  // namespace standins::archive
