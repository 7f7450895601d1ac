// Keeps "ClientConnection.ini" in step with the copy the update server publishes in
// "ClientConnection.sha256": the first line is the SHA-256 of the rest, and the rest is the
// complete new file. The local file is replaced only by a copy that differs, verifies, can be
// written and names a valid update address itself; every doubt keeps the local file.
#pragma once

#include <string>

#include "launcher_state.h"

class InternetSession;

// The digest file split at its first line feed.
struct DigestFile {
    std::string digest;     // text before the first line feed, one CR at its end removed
    bool hasBody = false;   // a line feed with at least one byte after it
    std::string body;       // everything after the first line feed, byte for byte
};

DigestFile SplitDigestFile(const std::string& bytes);

// Exactly 64 characters of "0123456789abcdef".
bool IsLowercaseDigest(const std::string& text);

// Sets updateBaseUrl for the run; returns Proceed, NeedsElevation, Failed (lastError set)
// or Cancelled.
UpdateResult SyncConnectionConfig(InternetSession& session);
