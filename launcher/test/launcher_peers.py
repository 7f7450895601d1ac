#!/usr/bin/env python3
"""Starts and stops the servers of the launcher's tests (a CTest fixture).

    launcher_peers.py start TESTS_DIR
    launcher_peers.py stop  TESTS_DIR

Under TESTS_DIR (the folder of the test programs) it uses:
    vorlo_www/     the document root that the tests fill with update trees
    vorlo_peers/   state: tls/ (two test authorities), nginx/, fault/, ports.ini

and runs, on free ports of 127.0.0.1:18080-18099 (the launcher tests' range):
    nginx: plain http, https with a certificate of the "trusted" test authority (which the
    tests add to their Wine prefix's Root store), and https with one of the "untrusted" one;
    the scripted fault server on the same root.

ports.ini ([Ports] Http, Https, HttpsUntrusted, Fault) tells the tests where they are. Both
servers end by themselves after 15 minutes should the cleanup never run.
"""
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PEERS = os.path.join(HERE, "..", "..", "tests", "peers")
sys.path.insert(0, PEERS)
from peer_process import fixture_main, free_ports, run_peer as peer  # noqa: E402

PORT_RANGE = range(18080, 18100)
LIFETIME = "900"


def stop(tests_dir):
    state = os.path.join(tests_dir, "vorlo_peers")
    peer("nginx_peer.py", "stop", "--dir", os.path.join(state, "nginx"))
    peer("http_fault_server.py", "stop", "--dir", os.path.join(state, "fault"))
    return 0


def start(tests_dir):
    state = os.path.join(tests_dir, "vorlo_peers")
    www = os.path.join(tests_dir, "vorlo_www")
    tls = os.path.join(state, "tls")
    stop(tests_dir)
    # Every run starts from an empty document root and empty request logs.
    shutil.rmtree(www, ignore_errors=True)
    os.makedirs(www, exist_ok=True)
    for log in ("nginx/access.log", "fault/requests.log"):
        try:
            os.remove(os.path.join(state, log))
        except FileNotFoundError:
            pass
    for name in ("trusted", "untrusted"):
        if peer("make_test_ca.py", "--dir", tls, "--name", name, "--host", "localhost") != 0:
            return 1
    for attempt in range(3):
        http, https, untrusted, fault = free_ports(PORT_RANGE, 4, "launcher_peers", reuse_address=True)
        ok = peer("nginx_peer.py", "start", "--dir", os.path.join(state, "nginx"), "--root", www,
                  "--lifetime", LIFETIME, "--http", str(http),
                  "--https", "%d:%s:%s" % (https, os.path.join(tls, "trusted-server.pem"),
                                           os.path.join(tls, "trusted-server.key")),
                  "--https", "%d:%s:%s" % (untrusted, os.path.join(tls, "untrusted-server.pem"),
                                           os.path.join(tls, "untrusted-server.key"))) == 0
        ok = ok and peer("http_fault_server.py", "start", "--dir", os.path.join(state, "fault"),
                         "--port", str(fault), "--root", www, "--lifetime", LIFETIME) == 0
        if ok:
            with open(os.path.join(state, "ports.ini"), "w") as f:
                f.write("[Ports]\r\nHttp=%d\r\nHttps=%d\r\nHttpsUntrusted=%d\r\nFault=%d\r\n"
                        % (http, https, untrusted, fault))
            print("launcher peers: http %d, https %d, untrusted https %d, fault %d"
                  % (http, https, untrusted, fault))
            return 0
        stop(tests_dir)  # a port was taken meanwhile; choose again
    return 1


def main(argv):
    return fixture_main(argv, __doc__, start, stop)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
