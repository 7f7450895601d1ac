// Digests of closed files taken on threads of their own, several files at once, each one
// collected by the ticket its submission gave. The update's downloads hand every received
// file over and go on receiving the next while earlier ones are read back and hashed.
// One thread submits and collects.
#pragma once

#include <windows.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "sha256.h"

class DigestPool {
public:
    // At most `threads` files are read at once by the pool (at least one); its threads start
    // as files are submitted, never more than there are files waiting.
    explicit DigestPool(int threads);
    // Waits for the files the threads are reading; files not begun yet are dropped.
    ~DigestPool();
    DigestPool(const DigestPool&) = delete;
    DigestPool& operator=(const DigestPool&) = delete;

    // Queues the digest of a file that nobody writes any more; returns its ticket.
    int Submit(const std::wstring& path);
    // Waits for the file of the ticket and gives what Sha256File gives for it. A file that no
    // thread has begun is read on the caller's thread. Each ticket is collected once; an
    // unknown ticket gives an empty string.
    std::string Wait(int ticket);

    // One processor is left for the transfer; more than four readers gain nothing here.
    static int ThreadsForThisMachine();

private:
    struct Job {
        std::wstring path;
        std::string digest;
        bool begun = false;
        bool done = false;
    };
    static DWORD WINAPI Run(void* self);
    void ReadOnThisThread(int ticket, Job& job, FileDigester& digester);  // holds m_lock

    const int m_maxThreads;
    std::vector<HANDLE> m_threads;
    int m_idle = 0;               // threads waiting for a file
    std::map<int, Job> m_jobs;    // submitted and not collected
    std::deque<int> m_waiting;    // tickets no thread has begun, oldest first
    int m_nextTicket = 0;
    bool m_stopping = false;
    FileDigester m_callerDigester;  // for files read on a caller's thread
    CRITICAL_SECTION m_lock;
    CONDITION_VARIABLE m_submitted;
    CONDITION_VARIABLE m_finished;
};
