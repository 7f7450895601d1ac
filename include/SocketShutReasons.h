// Why a connection ended, as the socket component (ITCPSocketSink::OnEventTCPSocketShut) and
// the download socket (IWEBSocketSink::OnSocketShut) report it. Both use the same values; the
// download socket gives only 1, 2 and 4.
#pragma once

#define SHUT_REASON_NORMAL       1    // closed on this side: nothing to report (the download
                                      // socket tells it only when its owner asks)
#define SHUT_REASON_REMOTE       2    // the peer ended the stream (for the socket component: at
                                      // a packet boundary)
#define SHUT_REASON_BAD_PACKET   3    // the peer sent a head that breaks the framing
#define SHUT_REASON_EXCEPTION    4    // a receive or a send failed; for the download socket
                                      // also an unusable header or nothing within the idle time
#define SHUT_REASON_TRUNCATED    5    // the peer ended the stream inside a packet
