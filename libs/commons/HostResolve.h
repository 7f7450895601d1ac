// Host-name lookups of the lobby-server connection with a bound on the wait: the lookup runs
// on a thread of its own, and the caller waits at most the given time for its answer. A
// lookup that takes longer counts as failed; its thread ends by itself later.
#pragma once
#include <winsock2.h>

namespace commons {

// How long the connection waits for one lookup.
const DWORD HOST_LOOKUP_WAIT = 3000;

// The first IPv4 address (network order) of the ANSI host name, or INADDR_NONE when the name
// cannot be looked up within dwWait milliseconds.
DWORD LookUpHostWithin(const char* pszHostName, DWORD dwWait = HOST_LOOKUP_WAIT);

} // namespace commons
