#include "file_download.h"

#include <windows.h>

#include <deque>

#include "digest_pool.h"
#include "http_transfer.h"
#include "install_files.h"
#include "launcher_log.h"
#include "text_util.h"
#include "update_worker.h"
#include "worker_messages.h"

// The files are fetched one after the other on the caller's thread, and the digest of each
// received file is taken by the digest pool while the next ones are fetched: hashing is
// slower than the transfer, and one file's digest cannot be split. What the window and the
// log get stays what one file after the other gives. A file's status text waits until
// every file before it verified, and anything else the later files have to say (a failed
// try, the end of the run) waits for the files before them too. When a file fails its
// check, the files begun after it are dropped and fetched again after its further tries.

namespace {

const int kTriesPerFile = 3;

// What one try of one file gave before its digest.
struct TryResult {
    bool created = false;      // the ".download" file could be made
    bool transferred = false;  // the whole body arrived and was written
    uint64_t bytes = 0;        // bytes received
    std::wstring error;
};

// A file begun whose outcome the window and the log do not know yet.
struct Begun {
    size_t k = 0;             // its place in the update list
    std::wstring status;      // its status text, posted once every file before it verified
    bool statusPosted = false;
    uint64_t doneBefore = 0;  // the bytes-done counter when its first try began
    int ticket = -1;          // the digest of its first try's file; -1 while it is fetched
};

// How a step of the run came out.
enum class Step {
    Done,     // the file came through; the run goes on with the next one
    Rewound,  // an earlier file failed its check and came through on a later try: the
              // files after it are to be fetched again, from the one k names now
    Ended,    // the run ends here with `result`
};

class DownloadRun {
public:
    DownloadRun(InternetSession& session, const std::vector<ManifestEntry>& selected,
                const std::vector<size_t>& toUpdate, uint64_t totalBytes,
                std::vector<std::wstring>& downloaded, UpdateResult& result)
        : m_session(session), m_selected(selected), m_toUpdate(toUpdate),
          m_totalBytes(totalBytes), m_downloaded(downloaded), m_result(result),
          m_pool(DigestPool::ThreadsForThisMachine()),
          m_window(2 * (size_t)DigestPool::ThreadsForThisMachine())
    {
    }
    ~DownloadRun() { DropFrom(0); }

    bool Run();

private:
    const ManifestEntry& Entry(size_t k) const { return m_selected[m_toUpdate[k]]; }
    std::wstring Download(size_t k) const { return LauncherPath(Entry(k).path) + L".download"; }

    Step BeginFile(size_t& k);
    Step SettleFirst(size_t& k);
    Step SettleAllButLast(size_t& k);
    Step TriesAfterFailure(size_t& k, int attempt, const TryResult& failed);
    TryResult TryOnce(size_t k);
    void DropFrom(size_t index);

    InternetSession& m_session;
    const std::vector<ManifestEntry>& m_selected;
    const std::vector<size_t>& m_toUpdate;
    const uint64_t m_totalBytes;
    std::vector<std::wstring>& m_downloaded;
    UpdateResult& m_result;

    uint64_t m_doneBytes = 0;
    DigestPool m_pool;
    const size_t m_window;       // files begun and not settled, at most
    std::deque<Begun> m_begun;   // in list order
};

bool DownloadRun::Run()
{
    size_t k = 0;
    for (;;) {
        bool last = k == m_toUpdate.size();
        if (!m_begun.empty() && (last || m_begun.size() >= m_window)) {
            if (SettleFirst(k) == Step::Ended)
                return false;
            continue;
        }
        if (last)
            return true;
        if (IsCancelRequested()) {
            // The files before this one come first; then the run ends.
            if (!m_begun.empty()) {
                if (SettleFirst(k) == Step::Ended)
                    return false;
                continue;
            }
            m_result = Cancelled;
            return false;
        }
        if (BeginFile(k) == Step::Ended)
            return false;
    }
}

// The first try of file k, its digest left to the pool when its body arrived whole.
Step DownloadRun::BeginFile(size_t& k)
{
    const ManifestEntry& entry = Entry(k);
    Begun begun;
    begun.k = k;
    begun.doneBefore = m_doneBytes;
    // Every file before it will have its manifest size counted once it verified.
    begun.status = FormatText(1024, L"正在下载更新 (%u/%u)  %s / %s\r\n%s", (unsigned)(k + 1),
                              (unsigned)m_toUpdate.size(), FormatSize(m_doneBytes).c_str(),
                              FormatSize(m_totalBytes).c_str(), entry.path.c_str());
    if (m_begun.empty()) {
        PostStatus(begun.status);
        begun.statusPosted = true;
    }
    m_begun.push_back(begun);
    EnsureParentDirectory(LauncherPath(entry.path));

    TryResult first = TryOnce(k);
    bool rightSize = first.transferred && first.bytes == entry.size;
    if (rightSize && !IsCancelRequested()) {
        m_begun.back().ticket = m_pool.Submit(Download(k));
        ++k;
        return Step::Done;
    }
    // The try failed, or a cancel came while it ran: what the files before it have to say
    // comes first, and one of them may take the run back before it.
    Step before = SettleAllButLast(k);
    if (before != Step::Done)
        return before;
    if (rightSize) {
        // Whatever its digest, a cancel after the try ends the run.
        DeleteFileW(Download(k).c_str());
        m_begun.clear();
        m_result = Cancelled;
        return Step::Ended;
    }
    return TriesAfterFailure(k, 1, first);
}

// Settles every begun file but the last one, the caller's own, in order.
Step DownloadRun::SettleAllButLast(size_t& k)
{
    while (m_begun.size() > 1) {
        Step step = SettleFirst(k);
        if (step != Step::Done)
            return step;
    }
    return Step::Done;
}

// The oldest begun file, whose first try transferred its whole body: its digest decides.
Step DownloadRun::SettleFirst(size_t& k)
{
    Begun& first = m_begun.front();
    const ManifestEntry& entry = Entry(first.k);
    std::string digest = m_pool.Wait(first.ticket);
    first.ticket = -1;
    if (digest == entry.sha256) {
        m_downloaded.push_back(Download(first.k));
        m_begun.pop_front();
        if (!m_begun.empty() && !m_begun.front().statusPosted) {
            PostStatus(m_begun.front().status);
            m_begun.front().statusPosted = true;
        }
        return Step::Done;
    }
    // The later files began on the belief that this one was good: they are dropped, and
    // the run goes on from this file's next try.
    DropFrom(1);
    k = first.k;
    TryResult failed;
    failed.created = true;
    failed.transferred = true;
    failed.bytes = entry.size;
    failed.error = L"文件校验失败";
    Step step = TriesAfterFailure(k, 1, failed);
    return step == Step::Done ? Step::Rewound : step;
}

// File k, the only one begun, after its try `attempt` failed: the rest of its tries one by
// one, then what comes after them.
Step DownloadRun::TriesAfterFailure(size_t& k, int attempt, const TryResult& failed)
{
    const ManifestEntry& entry = Entry(k);
    std::wstring download = Download(k);
    uint64_t doneBefore = m_begun.front().doneBefore;
    TryResult result = failed;
    bool verified = false;
    for (;;) {
        if (!result.created) {
            WriteLog(L"下载 %s 失败(第 %d 次)：%s", entry.path.c_str(), attempt,
                     L"无法创建临时文件");
            break;
        }
        std::wstring error = result.error;
        if (result.transferred && error.empty())
            error = L"文件校验失败";
        WriteLog(L"下载 %s 失败(第 %d 次)：%s", entry.path.c_str(), attempt, error.c_str());
        DeleteFileW(download.c_str());
        m_doneBytes = doneBefore;
        // A broken connection is not tried again; a body that did not verify is.
        if (!result.transferred || ++attempt > kTriesPerFile || IsCancelRequested())
            break;
        result = TryOnce(k);
        if (result.transferred && result.bytes == entry.size &&
            m_pool.Wait(m_pool.Submit(download)) == entry.sha256) {
            verified = true;
            break;
        }
    }
    m_begun.clear();
    if (IsCancelRequested()) {
        DeleteFileW(download.c_str());
        m_result = Cancelled;
        return Step::Ended;
    }
    if (!verified) {
        m_result = TrySkipUpdate();
        return Step::Ended;
    }
    m_downloaded.push_back(download);
    ++k;
    return Step::Done;
}

// One try: the body into a new ".download" file, counted in the bytes done.
TryResult DownloadRun::TryOnce(size_t k)
{
    const ManifestEntry& entry = Entry(k);
    TryResult result;
    HANDLE file = CreateFileW(Download(k).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return result;
    result.created = true;
    std::wstring url = g_launcher.updateBaseUrl + L"files/" + Utf8ToWide(entry.sha256) + L".bin";
    DownloadContext context(false);
    context.file = file;
    context.doneBytes = &m_doneBytes;
    context.totalBytes = m_totalBytes;
    context.expectedBytes = entry.size;
    result.transferred = HttpGetToFile(m_session, url, context, result.error);
    result.bytes = context.fileBytes;
    CloseHandle(file);
    return result;
}

// Drops the begun files from the index on: their digests are waited for (nobody may read a
// file deleted under it) and their ".download" files deleted.
void DownloadRun::DropFrom(size_t index)
{
    while (m_begun.size() > index) {
        Begun& dropped = m_begun.back();
        if (dropped.ticket >= 0)
            m_pool.Wait(dropped.ticket);
        DeleteFileW(Download(dropped.k).c_str());
        m_begun.pop_back();
    }
}

}  // namespace

bool DownloadUpdates(InternetSession& session, const std::vector<ManifestEntry>& selected,
                     const std::vector<size_t>& toUpdate, uint64_t totalBytes,
                     std::vector<std::wstring>& downloaded, UpdateResult& result)
{
    DownloadRun run(session, selected, toUpdate, totalBytes, downloaded, result);
    return run.Run();
}
