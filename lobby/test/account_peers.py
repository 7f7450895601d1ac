#!/usr/bin/env python3
"""Starts and stops the scripted lobby server of the account service tests (a CTest fixture).

    account_peers.py start TESTS_DIR
    account_peers.py stop  TESTS_DIR

On free ports of 127.0.0.1:18390-18399 it runs tests/peers/lobby_server.py with the logon
scenario (whose main 3 speaks the account services) on one port (key Service), reading the
account store TESTS_DIR/account_peers/server/service_store.json (the tests write it), a port
where nothing listens (key Refuse) and one that closes every connection at once (key Close).
TESTS_DIR/account_peers/ports.ini tells the tests the ports ([Ports]); the server logs every
packet to TESTS_DIR/account_peers/server/packets.log. The server ends by itself after 10 minutes
should the cleanup never run.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "peers"))
from peer_fixture import fixture_main  # noqa: E402

# Key in ports.ini, lobby-server scenario.
SERVER_SCENARIOS = [
    ("Service", "logon:service_store.json"),
    ("Refuse", "refuse"),
    ("Close", "close"),
]


def plan(p):
    p.peer("lobby_server.py", "server", *p.scenarios(SERVER_SCENARIOS))


if __name__ == "__main__":
    sys.exit(fixture_main(sys.argv[1:], __doc__, "account_peers", range(18390, 18400), plan,
                          lifetime=600))
