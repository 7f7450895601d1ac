// SHA-256 digests through CNG (bcrypt), written as 64 lowercase hex digits.
#pragma once

#include <windows.h>
#include <bcrypt.h>

#include <cstdint>
#include <memory>
#include <string>

class Sha256Hasher {
public:
    Sha256Hasher();
    // With the SHA-256 provider of the caller, who keeps it open while the hasher lives (a
    // null provider gives a hasher that is not valid).
    explicit Sha256Hasher(BCRYPT_ALG_HANDLE provider);
    ~Sha256Hasher();
    Sha256Hasher(const Sha256Hasher&) = delete;
    Sha256Hasher& operator=(const Sha256Hasher&) = delete;

    bool IsValid() const { return m_valid; }
    // Feeds bytes; does nothing when the hasher is not valid.
    void Update(const void* data, size_t size);
    // The digest of everything fed, or an empty string when the hasher is not valid or
    // finishing fails. Call once.
    std::string Finish();

private:
    void CreateHash();

    BCRYPT_ALG_HANDLE m_provider = nullptr;
    BCRYPT_HASH_HANDLE m_hash = nullptr;
    bool m_ownsProvider = false;
    bool m_valid = false;
};

std::string Sha256Hex(const void* data, size_t size);
inline std::string Sha256Hex(const std::string& bytes)
{
    return Sha256Hex(bytes.data(), bytes.size());
}

// The digest of a file, or an empty string when it cannot be opened or read. bytesRead, when
// given, receives the number of content bytes read.
std::string Sha256File(const std::wstring& path, uint64_t* bytesRead = nullptr);

// Sha256File for many files one after the other on one thread: the read buffer and the
// algorithm provider are taken once and kept for all of them. Under Wine a buffer of the
// read size taken anew for every file costs more than reading a small file.
class FileDigester {
public:
    FileDigester();
    ~FileDigester();
    FileDigester(const FileDigester&) = delete;
    FileDigester& operator=(const FileDigester&) = delete;

    // What Sha256File gives for the path.
    std::string Digest(const std::wstring& path, uint64_t* bytesRead = nullptr);

private:
    std::unique_ptr<char[]> m_buffer;
    BCRYPT_ALG_HANDLE m_provider = nullptr;
};
