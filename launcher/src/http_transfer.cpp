/*
 * Fetches one URL at a time through WinINet and passes the body on in chunks. Transfer opens the
 * request, checks the status and runs the read loop; HttpGetToString and HttpGetToFile differ in
 * the sink they give it, which stores each chunk and says whether to go on. Failures come back as
 * false with a message in `error`. The calls block, so cancelling works through a flag looked at
 * between chunks, and progress goes to the window as posted messages.
 */
#include "http_transfer.h"

#include <cwchar>
#include <vector>

#include "launcher_state.h"
#include "text_util.h"

namespace {

// Under Wine every InternetReadFile call costs a fixed time of its own: 256 KiB a call takes
// what is waiting in a quarter of the calls that 64 KiB needs.
const DWORD kReadChunk = 262144;
// The files must come from the server on each request: a cached copy of an older one would fail
// the size or digest check on every try.
const DWORD kRequestFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                            INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_UI |
                            INTERNET_FLAG_PRAGMA_NOCACHE;

void SetTimeoutOption(HINTERNET handle, DWORD option, DWORD value)
{
    InternetSetOptionW(handle, option, &value, sizeof value);
}

// What a sink says after it took one chunk.
enum class SinkVerdict { Continue, Fail, EndHere };

// The Content-Length the server announced, when it announced one.
bool AnnouncedLength(HINTERNET request, uint64_t& length)
{
    // The size is in bytes and leaves out one character, 64 - 2 = 62, so the zeroed array stays
    // terminated. A text that does not start with a number leaves `end` at `text` and counts as no
    // length.
    wchar_t text[32] = {};
    DWORD size = sizeof text - sizeof(wchar_t);
    if (!HttpQueryInfoW(request, HTTP_QUERY_CONTENT_LENGTH, text, &size, nullptr))
        return false;
    wchar_t* end = nullptr;
    length = wcstoull(text, &end, 10);
    return end != text;
}

// Runs one GET and calls `sink(data, size)` for each chunk. True means that the body ended
// normally or that the sink answered EndHere; on Fail the sink has set the message itself. Once
// the request is open, every way out has to close it.
template <class Sink>
bool Transfer(InternetSession& session, const std::wstring& url, std::wstring& error, Sink sink)
{
    if (session.Handle() == nullptr) {
        error = L"网络组件初始化失败";
        return false;
    }
    HINTERNET request =
        InternetOpenUrlW(session.Handle(), url.c_str(), nullptr, 0, kRequestFlags, 0);
    if (request == nullptr) {
        error = FormatText(128, L"连接失败(错误 %lu)", GetLastError());
        return false;
    }

    bool ok = false;
    DWORD status = 0;
    DWORD statusSize = sizeof status;
    // A status that cannot be read does not stop the transfer; a status that was read must be
    // exactly 200, so the text of an error page never reaches the sink.
    if (HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status,
                       &statusSize, nullptr) &&
        status != HTTP_STATUS_OK) {
        error = FormatText(128, L"服务器返回 HTTP %lu", status);
        InternetCloseHandle(request);
        return false;
    }

    std::vector<char> buffer(kReadChunk);
    uint64_t received = 0;
    // Opening the request may have taken seconds, so a cancel made meanwhile is honoured before
    // the first read.
    if (IsCancelRequested()) {
        error = L"已取消";
    } else {
        for (;;) {
            DWORD read = 0;
            if (!InternetReadFile(request, buffer.data(), kReadChunk, &read)) {
                error = FormatText(128, L"下载中断(错误 %lu)", GetLastError());
                break;
            }
            if (read == 0) {
                // WinINet ends a body that the server cut short like a complete one; a body
                // shorter than its announced length is an interrupted transfer.
                uint64_t announced = 0;
                if (AnnouncedLength(request, announced) && received < announced) {
                    error = FormatText(128, L"下载中断(错误 %lu)",
                                       (unsigned long)ERROR_INTERNET_CONNECTION_RESET);
                    break;
                }
                ok = true;
                break;
            }
            received += read;
            SinkVerdict verdict = sink(buffer.data(), read);
            if (verdict == SinkVerdict::Fail)
                break;
            if (verdict == SinkVerdict::EndHere) {
                ok = true;
                break;
            }
            // Looked at after the sink has taken the chunk, so a cancelled transfer may leave part
            // of the body in the file or string.
            if (IsCancelRequested()) {
                error = L"已取消";
                break;
            }
        }
    }
    InternetCloseHandle(request);
    return ok;
}

}  // namespace

InternetSession::InternetSession()
{
    m_handle = InternetOpenW(L"VorloLauncher/1.0", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr,
                             0);
    if (m_handle == nullptr)
        return;
    // Options set on the session handle are inherited by the requests opened from it, so Transfer
    // sets none of its own.
    SetTimeoutOption(m_handle, INTERNET_OPTION_CONNECT_RETRIES, 1);
    SetTimeoutOption(m_handle, INTERNET_OPTION_CONNECT_TIMEOUT, 5000);
    SetTimeoutOption(m_handle, INTERNET_OPTION_RECEIVE_TIMEOUT, 5000);
    SetTimeoutOption(m_handle, INTERNET_OPTION_SEND_TIMEOUT, 5000);
}

InternetSession::~InternetSession()
{
    Close();
}

// May be called before the destructor runs: the null handle prevents a second close, and makes a
// later Transfer fail with its message about initialisation.
void InternetSession::Close()
{
    if (m_handle != nullptr) {
        InternetCloseHandle(m_handle);
        m_handle = nullptr;
    }
}

DownloadContext::DownloadContext(bool takeDigest)
    : hasher(takeDigest ? Sha256Hasher() : Sha256Hasher(nullptr))
{
}

int ProgressPermille(uint64_t done, uint64_t total)
{
    if (total == 0)
        return 0;
    // 500 of 2000 bytes give 250; 3000 of 2000 would give 1500 and are held at 1000. The division
    // comes last, since done / total would be 0 until the end.
    uint64_t permille = done * 1000 / total;
    return permille > 1000 ? 1000 : (int)permille;
}

bool HttpGetToString(InternetSession& session, const std::wstring& url, std::string& body,
                     std::wstring& error)
{
    return Transfer(session, url, error, [&](const char* data, DWORD size) {
        body.append(data, size);
        // Tested after appending: a body of 16777215 bytes passes and one of 16777216 fails. On
        // failure `body` keeps what was appended so far.
        if (body.size() >= kMemoryBodyLimit) {
            if (error.empty())
                error = L"写入失败";
            return SinkVerdict::Fail;
        }
        return SinkVerdict::Continue;
    });
}

bool HttpGetToFile(InternetSession& session, const std::wstring& url, DownloadContext& context,
                   std::wstring& error)
{
    return Transfer(session, url, error, [&](const char* data, DWORD size) {
        // With 100 bytes expected and 90 received, a chunk of 20 is dropped whole and fileBytes
        // becomes 110. EndHere makes the function return true, so the caller must compare
        // fileBytes with the expected size. The default of UINT64_MAX sets no limit.
        if (context.fileBytes + size > context.expectedBytes) {
            // Longer than the file can be: keep the disk from filling and let the size check
            // fail. The counter still shows that more arrived than expected.
            context.fileBytes += size;
            return SinkVerdict::EndHere;
        }
        DWORD written = 0;
        if (!WriteFile(context.file, data, size, &written, nullptr) || written != size) {
            if (error.empty())
                error = L"写入失败";
            return SinkVerdict::Fail;
        }
        // Digest and counters move only after a complete write, so they describe what is in the
        // file. Bytes added to the run's counter are not taken back here when the try fails later.
        context.hasher.Update(data, size);
        context.fileBytes += size;
        if (context.doneBytes)
            *context.doneBytes += size;

        DWORD now = GetTickCount();
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x64 is
        // 116 ms.
        if (now - context.lastProgressTick > 100) {
            uint64_t done = context.doneBytes ? *context.doneBytes : context.fileBytes;
            if (g_launcher.window)
                PostMessageW(g_launcher.window, WM_LAUNCHER_PROGRESS,
                             (WPARAM)ProgressPermille(done, context.totalBytes), 0);
            context.lastProgressTick = now;
        }
        return SinkVerdict::Continue;
    });
}
