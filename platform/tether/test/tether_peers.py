#!/usr/bin/env python3
"""Starts and stops the servers of the socket component's tests (a CTest fixture).

    tether_peers.py start TESTS_DIR
    tether_peers.py stop  TESTS_DIR

On free ports of 127.0.0.1:18200-18249 it runs the scripted lobby server with one port per
scenario (tests/peers/lobby_server.py), tinyproxy (HTTP CONNECT), danted (SOCKS 4 and 5),
microsocks (SOCKS 5 with user "kivo", password "pa55") and the scripted proxies of
tests/peers/tcp_fault_server.py. TESTS_DIR/tether_peers/ports.ini tells the tests where each
one is ([Ports], one key per scenario or proxy); TESTS_DIR/tether_peers/server/packets.log is
the lobby server's packet log. Every server ends by itself after 10 minutes should the cleanup
never run.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "tests", "peers"))
from peer_fixture import fixture_main  # noqa: E402

# Key in ports.ini, lobby-server scenario.
SERVER_SCENARIOS = [
    ("Echo", "echo"),
    ("Echo2", "echo"),
    ("Refuse", "refuse"),
    ("Backlog", "backlog"),
    ("Send50", "send:50:100"),
    ("Burst50", "burst:50:100"),
    ("Burst3", "burst:3:10"),
    ("Drip", "drip:3:20"),
    ("Limits", "limits"),
    ("Close", "close"),
    ("CloseAfter1", "close_after:1"),
    ("CloseMid", "close_mid"),
    ("Reset", "reset"),
    ("Stall", "stall"),
    ("Deaf", "deaf"),
    ("BadSmall", "bad:small"),
    ("BadBig", "bad:big"),
    ("BadVersion", "bad:version"),
    ("BadCheck", "bad:check"),
]
# Key in ports.ini, scripted proxy of tcp_fault_server.py.
FAULT_SCENARIOS = [
    ("Socks4Reject", "socks4_reject"),
    ("Socks5Method2", "socks5_method2"),
    ("Socks5Fail", "socks5_fail"),
    ("Socks5Domain", "socks5_domain"),
    ("Http407", "http_407"),
    ("HttpSplit", "http_split"),
    ("Silent", "silent"),
]


def plan(p):
    p.peer("lobby_server.py", "server", *p.scenarios(SERVER_SCENARIOS))
    p.peer("proxy_peers.py", "proxies", "--http", str(p.port("HttpProxy")),
           "--socks", str(p.port("Socks")), "--socks5-auth", "%d:kivo:pa55" % p.port("Socks5Auth"))
    p.peer("tcp_fault_server.py", "faults", *p.scenarios(FAULT_SCENARIOS))


if __name__ == "__main__":
    sys.exit(fixture_main(sys.argv[1:], __doc__, "tether_peers", range(18200, 18250), plan,
                          lifetime=600))
