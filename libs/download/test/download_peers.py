#!/usr/bin/env python3
"""Starts and stops the servers of the download tests (a CTest fixture).

    download_peers.py start TESTS_DIR
    download_peers.py stop  TESTS_DIR

Under TESTS_DIR (the folder of the test programs) it makes:
    core_www/     the document root: files/a.exe (40000 bytes), new/a.exe (12345 bytes),
                  zero.bin (empty), big.bin (6 MiB less a few bytes, byte i is i % 251), dir/index.html, and faults.json with the fault server's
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

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "tests", "peers"))
from peer_fixture import fixture_main  # noqa: E402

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
    write_file(os.path.join(www, "big.bin"), bytes(range(251)) * (6 * 1024 * 1024 // 251))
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


def plan(p):
    www = os.path.join(p.tests_dir, "core_www")
    nginx = p.port("Nginx")
    make_www(www, nginx)
    p.peer("nginx_peer.py", "nginx", "--root", www, "--http", str(nginx))
    p.peer("http_fault_server.py", "fault", "--port", str(p.port("Fault")), "--root", www)
    p.peer("proxy_peers.py", "proxies", "--http", str(p.port("HttpProxy")),
           "--socks", str(p.port("Socks")), "--socks5-auth", "%d:kivo:pa55" % p.port("Socks5Auth"))
    p.peer("tcp_fault_server.py", "tcp", *p.scenarios([(name, name) for name in SCENARIOS]))


if __name__ == "__main__":
    sys.exit(fixture_main(sys.argv[1:], __doc__, "core_peers", range(18100, 18190), plan,
                          lifetime=900))
