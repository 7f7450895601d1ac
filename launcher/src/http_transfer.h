// HTTP and HTTPS GET of static files from the update server through WinINet.
#pragma once

#include <windows.h>
#include <wininet.h>

#include <cstdint>
#include <string>

#include "sha256.h"

// One WinINet session per update run: user agent "VorloLauncher/1.0", the system's proxy
// settings, one connect retry and 5 s connect, receive and send time-outs.
class InternetSession {
public:
    InternetSession();
    ~InternetSession();
    InternetSession(const InternetSession&) = delete;
    InternetSession& operator=(const InternetSession&) = delete;

    HINTERNET Handle() const { return m_handle; }  // null when opening failed
    void Close();

private:
    HINTERNET m_handle = nullptr;
};

// One try of one file: the body goes into an open file and a running digest.
struct DownloadContext {
    // Without a digest the body is only written: the caller takes the digest of the closed
    // file itself.
    explicit DownloadContext(bool takeDigest = true);

    HANDLE file = INVALID_HANDLE_VALUE;
    Sha256Hasher hasher;                 // running digest of the bytes written; fed when valid
    uint64_t fileBytes = 0;              // bytes received in this try
    uint64_t* doneBytes = nullptr;       // the run's counter of bytes done in all files
    uint64_t totalBytes = 0;             // sum of the sizes of all files of the run
    DWORD lastProgressTick = 0;
    // The size the file must have. A body that grows past it is not written any further:
    // the transfer ends there and the caller's size check fails.
    uint64_t expectedBytes = UINT64_MAX;
};

// The largest body taken into memory is one byte less than this.
constexpr uint64_t kMemoryBodyLimit = 16777216;

// Appends the body to `body`; true when the whole body arrived.
bool HttpGetToString(InternetSession& session, const std::wstring& url, std::string& body,
                     std::wstring& error);

// Writes the body to context.file, feeds the hasher and posts progress to the window at
// most every 100 ms; true when the whole body was written.
bool HttpGetToFile(InternetSession& session, const std::wstring& url, DownloadContext& context,
                   std::wstring& error);

// Progress per mille of done over total bytes, at most 1000, and 0 when total is 0.
int ProgressPermille(uint64_t done, uint64_t total);
