/*
 * Hashes files on background threads and hands each digest back by ticket. A submission stores a
 * job and queues its ticket; a worker, or the collecting thread if no worker was quicker, takes it
 * off the queue, reads the file and marks it done, and collecting removes the job. One lock guards
 * the queue, jobs and counters but is released while a file is read, so several can be hashed at
 * once.
 */
#include "digest_pool.h"

#include <algorithm>

DigestPool::DigestPool(int threads) : m_maxThreads(threads < 1 ? 1 : threads)
{
    InitializeCriticalSection(&m_lock);
    InitializeConditionVariable(&m_submitted);
    InitializeConditionVariable(&m_finished);
}

DigestPool::~DigestPool()
{
    EnterCriticalSection(&m_lock);
    // Set under the lock so that a worker cannot test the flag, miss the wake and then sleep for
    // good.
    m_stopping = true;
    LeaveCriticalSection(&m_lock);
    WakeAllConditionVariable(&m_submitted);
    for (HANDLE thread : m_threads) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    DeleteCriticalSection(&m_lock);
}

int DigestPool::ThreadsForThisMachine()
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    int threads = (int)info.dwNumberOfProcessors - 1;
    // One processor gives 0, raised to 1; eight give 7, lowered to 4.
    return std::max(1, std::min(4, threads));
}

int DigestPool::Submit(const std::wstring& path)
{
    EnterCriticalSection(&m_lock);
    int ticket = m_nextTicket++;
    m_jobs[ticket].path = path;
    m_waiting.push_back(ticket);
    // The new ticket is already counted: with one idle thread and one ticket waiting no thread
    // starts, with two waiting one does.
    if ((int)m_waiting.size() > m_idle && (int)m_threads.size() < m_maxThreads) {
        HANDLE thread = CreateThread(nullptr, 0, &DigestPool::Run, this, 0, nullptr);
        // Without a thread the file is read by whoever waits for it.
        if (thread != nullptr)
            m_threads.push_back(thread);
    }
    LeaveCriticalSection(&m_lock);
    WakeConditionVariable(&m_submitted);
    return ticket;
}

void DigestPool::ReadOnThisThread(int ticket, Job& job, FileDigester& digester)
{
    m_waiting.erase(std::find(m_waiting.begin(), m_waiting.end(), ticket));
    // Must be set before the lock is released, or Wait would take a job that a worker is reading
    // and look for a ticket no longer queued.
    job.begun = true;
    std::wstring path = job.path;
    LeaveCriticalSection(&m_lock);
    std::string digest = digester.Digest(path);
    EnterCriticalSection(&m_lock);
    // The map's nodes stay where they are while other jobs come and go.
    job.digest = digest;
    job.done = true;
}

std::string DigestPool::Wait(int ticket)
{
    EnterCriticalSection(&m_lock);
    auto found = m_jobs.find(ticket);
    if (found == m_jobs.end()) {
        LeaveCriticalSection(&m_lock);
        return std::string();
    }
    Job& job = found->second;
    if (!job.begun)
        ReadOnThisThread(ticket, job, m_callerDigester);
    // Workers wake this wait for any finished job, so it checks its own job again.
    while (!job.done)
        SleepConditionVariableCS(&m_finished, &m_lock, INFINITE);
    std::string digest = job.digest;
    m_jobs.erase(found);
    LeaveCriticalSection(&m_lock);
    return digest;
}

DWORD WINAPI DigestPool::Run(void* self)
{
    DigestPool& pool = *(DigestPool*)self;
    FileDigester digester;
    EnterCriticalSection(&pool.m_lock);
    for (;;) {
        ++pool.m_idle;
        while (pool.m_waiting.empty() && !pool.m_stopping)
            SleepConditionVariableCS(&pool.m_submitted, &pool.m_lock, INFINITE);
        --pool.m_idle;
        if (pool.m_stopping)
            break;
        int ticket = pool.m_waiting.front();
        pool.ReadOnThisThread(ticket, pool.m_jobs[ticket], digester);
        LeaveCriticalSection(&pool.m_lock);
        WakeAllConditionVariable(&pool.m_finished);
        EnterCriticalSection(&pool.m_lock);
    }
    LeaveCriticalSection(&pool.m_lock);
    return 0;
}
