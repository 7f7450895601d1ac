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

// A running SHA-256 like Sha256Hasher whose hashing runs on a thread of its own: Update hands
// a copy of the bytes over and returns, so that the caller goes on receiving and writing
// while they are hashed. Finish waits for everything handed over and gives what a
// Sha256Hasher fed the same bytes gives. One thread feeds it. The hashing runs on a thread of
// the process's pool from the second piece on; a body of one piece is hashed on the
// caller's thread in Finish.
class Sha256Pipe {
public:
    Sha256Pipe();
    // Stops the thread after the piece it is hashing; pieces not hashed yet are dropped.
    ~Sha256Pipe();
    Sha256Pipe(const Sha256Pipe&) = delete;
    Sha256Pipe& operator=(const Sha256Pipe&) = delete;

    bool IsValid() const { return m_hasher.IsValid(); }
    // Feeds bytes; does nothing when the hasher is not valid. Waits while every piece of the
    // queue is still to be hashed.
    void Update(const void* data, size_t size);
    // As Sha256Hasher::Finish. Call once.
    std::string Finish();

private:
    static const int kPieces = 8;
    struct Piece {
        std::unique_ptr<char[]> bytes;
        size_t capacity = 0;
        size_t size = 0;
    };
    static DWORD WINAPI Run(void* self);
    void HashQueued();  // on the caller's thread, when no thread hashes

    Sha256Hasher m_hasher;
    Piece m_pieces[kPieces];
    int m_first = 0;   // the next piece to hash
    int m_queued = 0;  // pieces handed over and not hashed yet (the first one included)
    bool m_finishing = false;
    bool m_stopping = false;
    bool m_hashing = false;     // a pool thread hashes the queue (the caller's flag)
    HANDLE m_ended = nullptr;   // set when that thread is done with the pipe
    CRITICAL_SECTION m_lock;
    CONDITION_VARIABLE m_queuedChanged;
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
