#!/usr/bin/env python3
"""Starts and stops the servers of the download tests (a CTest fixture).

    download_peers.py start TESTS_DIR
    download_peers.py stop  TESTS_DIR

Under TESTS_DIR (the folder of the test programs) it makes:
    core_www/     the document root: files/a.exe (40000 bytes), new/a.exe (12345 bytes),
                  zero.bin (empty), dir/index.html, and faults.json with the fault server's
                  rules for fault/* and redirect/*
    core_peers/   state of every server, and ports.ini telling the tests where they are

and runs, on free ports of 127.0.0.1:18100-18189 (the tests keep 18198 and 18199 unused): nginx, the scripted HTTP fault server,
tinyproxy, danted (SOCKS 4 and 5), microsocks (SOCKS 5 with user "kivo", password "pa55")
and the scripted TCP peer with one port per scenario. File bodies: byte i of files/a.exe is
(i * 7 + 3) % 256, of new/a.exe (i * 11 + 5) % 256; generated fault bodies i % 251.
Every server ends by itself after 15 minutes should the cleanup never run.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PEERS = os.path.join(HERE, "..", "..", "..", "tests", "peers")
sys.path.insert(0, PEERS)
from peer_process import fixture_main, free_ports, run_peer as peer  # noqa: E402

PORT_RANGE = range(18100, 18190)
LIFETIME = "900"
SCENARIOS = ["socks4_reject", "socks4_split", "socks5_method2", "socks5_fail", "socks5_domain",
             "http_407", "http_split", "silent", "echo_late", "echo_request", "no_accept"]


def write_file(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def make_www(www, nginx_port):
    write_file(os.path.join(www, "files", "a.exe"), bytes((i * 7 + 3) % 256 for i in range(40000)))
    write_file(os.path.join(www, "new", "a.exe"), bytes((i * 11 + 5) % 256 for i in range(12345)))
    write_file(os.path.join(www, "zero.bin"), b"")
    write_file(os.path.join(www, "dir", "index.html"), b"index")
    rules = {
        "redirect/rel.exe": {"redirect": "/new/a.exe"},
        "redirect/late.exe": {"redirect": "/new/a.exe", "body_delay_ms": 300},
        "redirect/abs.exe": {"redirect": "http://127.0.0.1:%d/new/a.exe" % nginx_port},
        "redirect/nolocation.exe": {"status": 302, "extra_header": "Content-Location: /new/a.exe"},
        "redirect/loop.exe": {"redirect": "/redirect/loop.exe"},
        "redirect/close.exe": {"redirect": "/new/a.exe", "close": 1},
        "fault/lower.bin": {"lower_headers": 1, "body_size": 5000},
        "fault/split.bin": {"split_header": 1, "body_size": 3000},
        "fault/nolength.bin": {"length": "none", "body_size": 70000},
        "fault/extra.bin": {"length": 1000, "body_size": 4000},
        "fault/drop.bin": {"drop_after": 1000, "body_size": 5000},
        "fault/stall.bin": {"stall_after": 1000, "stall_ms": 8000, "body_size": 5000},
        "fault/chunked.bin": {"chunked": 1, "body_size": 3000},
        "fault/bighead.bin": {"extra_header": "X-Pad: " + "a" * 1100, "body_size": 10},
        "fault/etag.bin": {"extra_header": "ETag: \"kivo-0123456789-abcdefghijklmnopqrstuvwxyz\"",
                           "body_size": 10},
        "fault/drip.bin": {"drip_bytes": 700, "drip_ms": 20, "body_size": 9000},
    }
    with open(os.path.join(www, "faults.json"), "w") as f:
        json.dump(rules, f, indent=1)


def start(tests_dir):
    www = os.path.join(tests_dir, "core_www")
    state = os.path.join(tests_dir, "core_peers")
    os.makedirs(state, exist_ok=True)
    stop(tests_dir)
    ports = free_ports(PORT_RANGE, 5 + len(SCENARIOS), "download_peers")
    nginx, fault, tiny, socks, micro = ports[:5]
    make_www(www, nginx)
    if peer("nginx_peer.py", "start", "--dir", os.path.join(state, "nginx"), "--root", www,
            "--http", str(nginx), "--lifetime", LIFETIME):
        return 1
    if peer("http_fault_server.py", "start", "--dir", os.path.join(state, "fault"), "--port", str(fault),
            "--root", www, "--lifetime", LIFETIME):
        return 1
    if peer("proxy_peers.py", "start", "--dir", os.path.join(state, "proxies"), "--http", str(tiny),
            "--socks", str(socks), "--socks5-auth", "%d:kivo:pa55" % micro, "--lifetime", LIFETIME):
        return 1
    scenario_args = []
    for port, name in zip(ports[5:], SCENARIOS):
        scenario_args += ["--scenario", "%d=%s" % (port, name)]
    if peer("tcp_fault_server.py", "start", "--dir", os.path.join(state, "tcp"), "--lifetime", LIFETIME,
            *scenario_args):
        return 1
    with open(os.path.join(state, "ports.ini"), "w") as f:
        f.write("[Ports]\r\nNginx=%d\r\nFault=%d\r\nHttpProxy=%d\r\nSocks=%d\r\nSocks5Auth=%d\r\n"
                % (nginx, fault, tiny, socks, micro))
        for port, name in zip(ports[5:], SCENARIOS):
            f.write("%s=%d\r\n" % (name, port))
    return 0


def stop(tests_dir):
    state = os.path.join(tests_dir, "core_peers")
    peer("tcp_fault_server.py", "stop", "--dir", os.path.join(state, "tcp"))
    peer("proxy_peers.py", "stop", "--dir", os.path.join(state, "proxies"))
    peer("http_fault_server.py", "stop", "--dir", os.path.join(state, "fault"))
    peer("nginx_peer.py", "stop", "--dir", os.path.join(state, "nginx"))
    ports_ini = os.path.join(state, "ports.ini")
    if os.path.exists(ports_ini):
        os.remove(ports_ini)
    return 0


def main(argv):
    return fixture_main(argv, __doc__, start, stop)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
