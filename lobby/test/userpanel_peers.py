#!/usr/bin/env python3
"""Starts and stops the scripted lobby server of the bind e-mail dialog's tests (a CTest
fixture).

    userpanel_peers.py start TESTS_DIR
    userpanel_peers.py stop  TESTS_DIR

On free ports of 127.0.0.1:18420-18429 it runs tests/peers/lobby_server.py with the logon
scenario (key Bind), whose store TESTS_DIR/userpanel_peers/server/bind_store.json the tests
write (the e-mail code request and the bind request of lobby_server_bindemail.py read it), and a
port where nothing listens (key Refuse). TESTS_DIR/userpanel_peers/ports.ini tells the tests the
ports ([Ports]); the server logs every packet to TESTS_DIR/userpanel_peers/server/packets.log.
The server ends by itself after 10 minutes should the cleanup never run.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "peers"))
from peer_fixture import fixture_main  # noqa: E402

# Key in ports.ini, lobby-server scenario.
SERVER_SCENARIOS = [
    ("Bind", "logon:bind_store.json"),
    ("Refuse", "refuse"),
]


def plan(p):
    p.peer("lobby_server.py", "server", *p.scenarios(SERVER_SCENARIOS))


if __name__ == "__main__":
    sys.exit(fixture_main(sys.argv[1:], __doc__, "userpanel_peers", range(18420, 18430), plan,
                          lifetime=600))
