/*
 * Computes SHA-256 digests of buffers and files through CNG. Sha256Hasher creates a hash object
 * from a provider, takes bytes in Update and gives the hex text in Finish; FileDigester keeps one
 * provider and one read buffer and makes a new hasher for each file. An empty string stands for
 * failure, so callers must not treat it as a digest. Two threads must not share a FileDigester,
 * because they would read into the same buffer.
 */
#include "sha256.h"

#include <memory>

#ifndef NT_SUCCESS
#define NT_SUCCESS(status) (((NTSTATUS)(status)) >= 0)
#endif

static const DWORD kFileReadChunk = 262144;

static BCRYPT_ALG_HANDLE OpenSha256Provider()
{
    BCRYPT_ALG_HANDLE provider = nullptr;
    if (!NT_SUCCESS(BCryptOpenAlgorithmProvider(&provider, BCRYPT_SHA256_ALGORITHM, nullptr, 0)))
        return nullptr;
    return provider;
}

// The ownership flag makes the destructor close this provider; the other constructor leaves it
// false, so a borrowed one stays open.
Sha256Hasher::Sha256Hasher() : m_provider(OpenSha256Provider()), m_ownsProvider(true)
{
    CreateHash();
}

Sha256Hasher::Sha256Hasher(BCRYPT_ALG_HANDLE provider) : m_provider(provider)
{
    CreateHash();
}

void Sha256Hasher::CreateHash()
{
    if (m_provider == nullptr)
        return;
    // Without a hash-object buffer CNG allocates the object itself (Windows 7 and later).
    if (!NT_SUCCESS(BCryptCreateHash(m_provider, &m_hash, nullptr, 0, nullptr, 0, 0))) {
        m_hash = nullptr;
        return;
    }
    m_valid = true;
}

Sha256Hasher::~Sha256Hasher()
{
    // The hash object is released before the provider it was made from.
    if (m_hash)
        BCryptDestroyHash(m_hash);
    if (m_provider && m_ownsProvider)
        BCryptCloseAlgorithmProvider(m_provider, 0);
}

void Sha256Hasher::Update(const void* data, size_t size)
{
    if (!m_valid || size == 0)
        return;
    // The length is cast to 32 bits, so a single call must stay below 4 GiB.
    BCryptHashData(m_hash, (PUCHAR)data, (ULONG)size, 0);
}

std::string Sha256Hasher::Finish()
{
    if (!m_valid)
        return std::string();
    UCHAR digest[32];
    if (!NT_SUCCESS(BCryptFinishHash(m_hash, digest, sizeof digest, 0)))
        return std::string();
    static const char kHex[] = "0123456789abcdef";
    std::string text(64, '0');
    for (int i = 0; i < 32; ++i) {
        // The high half of the byte comes first: 0xA7 gives "a" and then "7".
        text[i * 2] = kHex[digest[i] >> 4];
        text[i * 2 + 1] = kHex[digest[i] & 15];
    }
    return text;
}

std::string Sha256Hex(const void* data, size_t size)
{
    Sha256Hasher hasher;
    const char* bytes = (const char*)data;
    // BCryptHashData takes a 32-bit length; feed large buffers in pieces.
    while (size > 0) {
        // The limit is 1 GiB, so 2.5 GiB are fed as 1, 1 and 0.5 GiB.
        size_t piece = size > 0x40000000 ? 0x40000000 : size;
        hasher.Update(bytes, piece);
        bytes += piece;
        size -= piece;
    }
    return hasher.Finish();
}

std::string Sha256File(const std::wstring& path, uint64_t* bytesRead)
{
    FileDigester digester;
    return digester.Digest(path, bytesRead);
}

// Not zero-filled: a check of many small files would spend much of its time clearing it.
FileDigester::FileDigester() : m_buffer(new char[kFileReadChunk]), m_provider(OpenSha256Provider())
{
}

FileDigester::~FileDigester()
{
    if (m_provider)
        BCryptCloseAlgorithmProvider(m_provider, 0);
}

std::string FileDigester::Digest(const std::wstring& path, uint64_t* bytesRead)
{
    if (bytesRead)
        *bytesRead = 0;
    // Others may read, rename or delete the file meanwhile but not write to it; a file already
    // open for writing elsewhere cannot be opened here.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::string();
    Sha256Hasher hasher(m_provider);
    bool ok = true;
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file, m_buffer.get(), kFileReadChunk, &read, nullptr)) {
            ok = false;
            break;
        }
        // Success with zero bytes is the end of the file, so an empty file gets the digest of no
        // bytes and not an empty string.
        if (read == 0)
            break;
        hasher.Update(m_buffer.get(), read);
        if (bytesRead)
            *bytesRead += read;
    }
    CloseHandle(file);
    // After a read error the partial digest is dropped, while bytesRead keeps the count reached.
    return ok ? hasher.Finish() : std::string();
}
