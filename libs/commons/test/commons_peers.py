#!/usr/bin/env python3
"""Starts and stops the servers of the mission-connection tests (a CTest fixture).

    commons_peers.py start TESTS_DIR
    commons_peers.py stop  TESTS_DIR

On free ports of 127.0.0.1:18250-18299 it runs the scripted lobby server with one port per
scenario (tests/peers/lobby_server.py), tinyproxy (HTTP CONNECT) and microsocks (SOCKS 5 with
user "kivo", password "pa55"). TESTS_DIR/commons_peers/ports.ini tells the tests where each
one is ([Ports], one key per scenario or proxy). Every server ends by itself after 10 minutes
should the cleanup never run.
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
    ("Refuse1", "refuse"),
    ("Refuse2", "refuse"),
    ("Refuse3", "refuse"),
    ("Refuse4", "refuse"),
    ("Backlog", "backlog"),
    ("Close", "close"),
    ("CloseAfter1", "close_after:1"),
    ("Send3", "send:3:10"),
]


def plan(p):
    p.peer("lobby_server.py", "server", *p.scenarios(SERVER_SCENARIOS))
    p.peer("proxy_peers.py", "proxies", "--http", str(p.port("HttpProxy")),
           "--socks5-auth", "%d:kivo:pa55" % p.port("Socks5Auth"))


if __name__ == "__main__":
    sys.exit(fixture_main(sys.argv[1:], __doc__, "commons_peers", range(18250, 18300), plan,
                          lifetime=600))
