#!/usr/bin/env python3
"""Starts and stops the scripted lobby server of the game-list tests (a CTest fixture).

    gamelist_peers.py start TESTS_DIR
    gamelist_peers.py stop  TESTS_DIR

On free ports of 127.0.0.1:18430-18439 it runs tests/peers/lobby_server.py with the logon
scenario (key List), whose store TESTS_DIR/gamelist_peers/server/gamelist_store.json the tests
write (accounts and the "game_list" of lobby_server_gamelist.py), and a port where nothing
listens (key Refuse). TESTS_DIR/gamelist_peers/ports.ini tells the tests the ports ([Ports]);
the server logs every packet to TESTS_DIR/gamelist_peers/server/packets.log. The server ends
by itself after 10 minutes should the cleanup never run.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "peers"))
from peer_fixture import fixture_main  # noqa: E402

# Key in ports.ini, lobby-server scenario.
SERVER_SCENARIOS = [
    ("List", "logon:gamelist_store.json"),
    ("Refuse", "refuse"),
]


def plan(p):
    p.peer("lobby_server.py", "server", *p.scenarios(SERVER_SCENARIOS))


if __name__ == "__main__":
    sys.exit(fixture_main(sys.argv[1:], __doc__, "gamelist_peers", range(18430, 18440), plan,
                          lifetime=600))
