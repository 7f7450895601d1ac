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

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                                "peers"))
from peer_fixture import fixture_main  # noqa: E402
from peer_process import run_peer  # noqa: E402


def plan(p):
    www = os.path.join(p.tests_dir, "vorlo_www")
    tls = p.peer_dir("tls")
    # Every run starts from an empty document root and empty request logs.
    shutil.rmtree(www, ignore_errors=True)
    os.makedirs(www, exist_ok=True)
    for log in ("nginx/access.log", "fault/requests.log"):
        try:
            os.remove(p.peer_dir(log))
        except FileNotFoundError:
            pass
    for name in ("trusted", "untrusted"):
        if run_peer("make_test_ca.py", "--dir", tls, "--name", name, "--host", "localhost") != 0:
            raise SystemExit("launcher_peers: the test authorities could not be made")
    http, https, untrusted = p.port("Http"), p.port("Https"), p.port("HttpsUntrusted")
    p.peer("nginx_peer.py", "nginx", "--root", www, "--http", str(http),
           "--https", "%d:%s:%s" % (https, os.path.join(tls, "trusted-server.pem"),
                                    os.path.join(tls, "trusted-server.key")),
           "--https", "%d:%s:%s" % (untrusted, os.path.join(tls, "untrusted-server.pem"),
                                    os.path.join(tls, "untrusted-server.key")))
    p.peer("http_fault_server.py", "fault", "--port", str(p.port("Fault")), "--root", www)


if __name__ == "__main__":
    sys.exit(fixture_main(sys.argv[1:], __doc__, "vorlo_peers", range(18080, 18100), plan,
                          lifetime=900, reuse_address=True))
