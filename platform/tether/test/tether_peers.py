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

HERE = os.path.dirname(os.path.abspath(__file__))
PEERS = os.path.join(HERE, "..", "..", "..", "tests", "peers")
sys.path.insert(0, PEERS)
from peer_process import fixture_main, free_ports, run_peer as peer  # noqa: E402

PORT_RANGE = range(18200, 18250)
LIFETIME = "600"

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


def start(tests_dir):
    state = os.path.join(tests_dir, "tether_peers")
    os.makedirs(state, exist_ok=True)
    stop(tests_dir)
    ports = free_ports(PORT_RANGE, 3 + len(SERVER_SCENARIOS) + len(FAULT_SCENARIOS),
                       "tether_peers")
    tiny, socks, micro = ports[:3]
    server_ports = ports[3:3 + len(SERVER_SCENARIOS)]
    fault_ports = ports[3 + len(SERVER_SCENARIOS):]

    server_args = []
    for port, (_, spec) in zip(server_ports, SERVER_SCENARIOS):
        server_args += ["--scenario", "%d=%s" % (port, spec)]
    if peer("lobby_server.py", "start", "--dir", os.path.join(state, "server"), "--lifetime", LIFETIME,
            *server_args):
        return 1
    if peer("proxy_peers.py", "start", "--dir", os.path.join(state, "proxies"), "--http", str(tiny),
            "--socks", str(socks), "--socks5-auth", "%d:kivo:pa55" % micro, "--lifetime", LIFETIME):
        return 1
    fault_args = []
    for port, (_, name) in zip(fault_ports, FAULT_SCENARIOS):
        fault_args += ["--scenario", "%d=%s" % (port, name)]
    if peer("tcp_fault_server.py", "start", "--dir", os.path.join(state, "faults"), "--lifetime", LIFETIME,
            *fault_args):
        return 1

    with open(os.path.join(state, "ports.ini"), "w") as f:
        f.write("[Ports]\r\nHttpProxy=%d\r\nSocks=%d\r\nSocks5Auth=%d\r\n" % (tiny, socks, micro))
        for port, (key, _) in zip(server_ports, SERVER_SCENARIOS):
            f.write("%s=%d\r\n" % (key, port))
        for port, (key, _) in zip(fault_ports, FAULT_SCENARIOS):
            f.write("%s=%d\r\n" % (key, port))
    return 0


def stop(tests_dir):
    state = os.path.join(tests_dir, "tether_peers")
    peer("tcp_fault_server.py", "stop", "--dir", os.path.join(state, "faults"))
    peer("proxy_peers.py", "stop", "--dir", os.path.join(state, "proxies"))
    peer("lobby_server.py", "stop", "--dir", os.path.join(state, "server"))
    return 0


def main(argv):
    return fixture_main(argv, __doc__, start, stop)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
