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

HERE = os.path.dirname(os.path.abspath(__file__))
PEERS = os.path.join(HERE, "..", "..", "..", "tests", "peers")
sys.path.insert(0, PEERS)
from peer_process import fixture_main, free_ports, run_peer as peer  # noqa: E402

PORT_RANGE = range(18250, 18300)
LIFETIME = "600"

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


def start(tests_dir):
    state = os.path.join(tests_dir, "commons_peers")
    os.makedirs(state, exist_ok=True)
    stop(tests_dir)
    ports = free_ports(PORT_RANGE, 2 + len(SERVER_SCENARIOS), "commons_peers")
    tiny, micro = ports[:2]
    server_ports = ports[2:]
    server_args = []
    for port, (_, spec) in zip(server_ports, SERVER_SCENARIOS):
        server_args += ["--scenario", "%d=%s" % (port, spec)]
    if peer("lobby_server.py", "start", "--dir", os.path.join(state, "server"), "--lifetime", LIFETIME,
            *server_args):
        return 1
    if peer("proxy_peers.py", "start", "--dir", os.path.join(state, "proxies"), "--http", str(tiny),
            "--socks5-auth", "%d:kivo:pa55" % micro, "--lifetime", LIFETIME):
        return 1
    with open(os.path.join(state, "ports.ini"), "w") as f:
        f.write("[Ports]\r\nHttpProxy=%d\r\nSocks5Auth=%d\r\n" % (tiny, micro))
        for port, (key, _) in zip(server_ports, SERVER_SCENARIOS):
            f.write("%s=%d\r\n" % (key, port))
    return 0


def stop(tests_dir):
    state = os.path.join(tests_dir, "commons_peers")
    peer("proxy_peers.py", "stop", "--dir", os.path.join(state, "proxies"))
    peer("lobby_server.py", "stop", "--dir", os.path.join(state, "server"))
    return 0


def main(argv):
    return fixture_main(argv, __doc__, start, stop)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
