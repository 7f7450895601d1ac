// What the channel tests and their peer program say to each other.
#pragma once
#include <windows.h>

// Packets of the peer.
#define PEER_MAIN_HELLO      1    // queued, no data: the peer's channel is up
#define PEER_MAIN_REPORT     3    // queued; data: the LRESULT of every raw message sent
#define PEER_MAIN_QUIT       9    // to the peer: end now

// An echo carries the packet's sub command and data unchanged; its main command is the
// packet's (below 256) with these bits, so that even the largest packet can be echoed.
#define PEER_ECHO_BIT        0x1000    // this is an echo
#define PEER_IN_SEND_BIT     0x0100    // the peer's sink ran inside the sender's call
#define PEER_ECHO_MAIN(wMain, bInSend) WORD(PEER_ECHO_BIT | ((bInSend) ? PEER_IN_SEND_BIT : 0) | ((wMain) & 0xFF))

// Peer programs end by themselves after this time.
#define PEER_LIFETIME_MS     30000
