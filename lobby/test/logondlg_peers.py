#!/usr/bin/env python3
"""Starts and stops the scripted lobby server of the logon dialog tests (a CTest fixture).

    logondlg_peers.py start TESTS_DIR
    logondlg_peers.py stop  TESTS_DIR

On free ports of 127.0.0.1:18380-18389 it runs tests/peers/lobby_server.py with the logon
scenario on one port (key Logon), reading the account store
TESTS_DIR/logondlg_peers/server/logon_store.json (the tests write it). TESTS_DIR/logondlg_peers/
ports.ini tells the tests the port ([Ports]); the server logs every packet to
TESTS_DIR/logondlg_peers/server/packets.log. The server ends by itself after 10 minutes should
the cleanup never run.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "peers"))
from peer_fixture import fixture_main  # noqa: E402

# Key in ports.ini, lobby-server scenario.
SERVER_SCENARIOS = [
    ("Logon", "logon:logon_store.json"),
]


def plan(p):
    p.peer("lobby_server.py", "server", *p.scenarios(SERVER_SCENARIOS))


if __name__ == "__main__":
    sys.exit(fixture_main(sys.argv[1:], __doc__, "logondlg_peers", range(18380, 18390), plan,
                          lifetime=600))
