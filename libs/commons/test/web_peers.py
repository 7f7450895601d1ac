#!/usr/bin/env python3
"""Starts and stops the web server of the web view tests (a CTest fixture).

    web_peers.py start TESTS_DIR
    web_peers.py stop  TESTS_DIR

On a free port of 127.0.0.1:18340-18349 it runs the scripted HTTP server
(tests/peers/http_fault_server.py) over TESTS_DIR/web_peers/www, which holds one small page,
"news.html". TESTS_DIR/web_peers/ports.ini tells the tests the port ([Ports] Http=N); the
server logs each request to TESTS_DIR/web_peers/server/requests.log. It ends by itself after
10 minutes should the cleanup never run.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "tests", "peers"))
from peer_fixture import fixture_main  # noqa: E402

PAGE = b"<html><head><title>news</title></head><body><p>news of the day</p></body></html>\n"


def plan(p):
    www = os.path.join(p.state_dir, "www")
    os.makedirs(www, exist_ok=True)
    with open(os.path.join(www, "news.html"), "wb") as f:
        f.write(PAGE)
    p.peer("http_fault_server.py", "server", "--port", str(p.port("Http")), "--root", www)


if __name__ == "__main__":
    sys.exit(fixture_main(sys.argv[1:], __doc__, "web_peers", range(18340, 18350), plan,
                          lifetime=600))
