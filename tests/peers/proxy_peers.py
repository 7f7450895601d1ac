#!/usr/bin/env python3
"""Runs real proxies on 127.0.0.1 for tests: tinyproxy (HTTP CONNECT), danted (SOCKS 4 and
SOCKS 5 without authentication) and microsocks (SOCKS 5 with user name and password).

    proxy_peers.py start --dir STATE [--http PORT] [--socks PORT] [--socks5-auth PORT:USER:PASS]
                         [--lifetime SECONDS]
    proxy_peers.py stop  --dir STATE
    proxy_peers.py run   (the same options as start; stays in the foreground)

STATE is a folder of the caller's that receives the configuration files, pid files and logs;
nothing outside it is touched. Every proxy listens on 127.0.0.1 only and may connect to
127.0.0.1 only (tinyproxy: any port, no ConnectPort limit). Each option may be left out to
run fewer proxies. "start" runs a supervisor in the background and returns 0 once every port
accepts connections; the supervisor ends the proxies after --lifetime seconds (default 900)
or on "stop". Exit code 1 when a proxy does not come up (see STATE/*.log).
"""
import argparse
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import peer_process  # noqa: E402

TINYPROXY = os.environ.get("TINYPROXY", "/usr/bin/tinyproxy")
DANTED = os.environ.get("DANTED", "/usr/sbin/danted")
MICROSOCKS = os.environ.get("MICROSOCKS", "/usr/bin/microsocks")


def tinyproxy_config(state, port):
    path = os.path.join(state, "tinyproxy.conf")
    with open(path, "w") as f:
        f.write("Port %d\nListen 127.0.0.1\nTimeout 60\nMaxClients 32\n"
                "LogFile \"%s\"\nLogLevel Info\nAllow 127.0.0.1\n"
                % (port, os.path.join(state, "tinyproxy.log")))
    return path


def danted_config(state, port):
    path = os.path.join(state, "danted.conf")
    users = ""
    if os.geteuid() == 0:
        users = "user.privileged: root\nuser.unprivileged: nobody\n"
    with open(path, "w") as f:
        f.write("logoutput: %s\n"
                "internal: 127.0.0.1 port = %d\n"
                "external: 127.0.0.1\n"
                "socksmethod: none\n"
                "clientmethod: none\n"
                "%s"
                "client pass {\n  from: 127.0.0.0/8 to: 0.0.0.0/0\n}\n"
                "socks pass {\n  from: 127.0.0.0/8 to: 127.0.0.0/8\n  command: connect\n}\n"
                % (os.path.join(state, "danted.log"), port, users))
    return path


def commands(args):
    state = os.path.abspath(args.dir)
    result = []
    if args.http:
        result.append(("tinyproxy", [TINYPROXY, "-d", "-c", tinyproxy_config(state, args.http)]))
    if args.socks:
        result.append(("danted", [DANTED, "-f", danted_config(state, args.socks),
                                  "-p", os.path.join(state, "danted.pid")]))
    if args.socks5_auth:
        port, user, password = args.socks5_auth.split(":", 2)
        result.append(("microsocks", [MICROSOCKS, "-i", "127.0.0.1", "-p", port,
                                      "-u", user, "-P", password]))
    return result


def ports_of(args):
    ports = []
    if args.http:
        ports.append(args.http)
    if args.socks:
        ports.append(args.socks)
    if args.socks5_auth:
        ports.append(int(args.socks5_auth.split(":", 1)[0]))
    return ports


def supervise(args):
    state = os.path.abspath(args.dir)
    children = []
    for name, command in commands(args):
        log = open(os.path.join(state, name + ".out"), "a")
        children.append(subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=log,
                                         stderr=log, start_new_session=True))
    stopping = {"now": False}

    def stop(signum, frame):
        stopping["now"] = True

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    deadline = time.time() + float(args.lifetime)
    while not stopping["now"] and time.time() < deadline:
        if all(child.poll() is not None for child in children):
            break
        time.sleep(0.2)
    for child in children:
        if child.poll() is None:
            # danted forks helpers into its own session: end the whole group.
            try:
                os.killpg(child.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
    for child in children:
        try:
            child.wait(5)
        except subprocess.TimeoutExpired:
            try:
                os.killpg(child.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            child.wait()
    return 0


def forward_options(args):
    options = ["--dir", args.dir, "--lifetime", str(args.lifetime)]
    if args.http:
        options += ["--http", str(args.http)]
    if args.socks:
        options += ["--socks", str(args.socks)]
    if args.socks5_auth:
        options += ["--socks5-auth", args.socks5_auth]
    return options


def start(args):
    state = os.path.abspath(args.dir)
    os.makedirs(state, exist_ok=True)
    stop(args)
    if peer_process.refuse_busy_ports("proxy_peers", ports_of(args)):
        return 1
    command = [sys.executable, os.path.abspath(__file__), "run"] + forward_options(args)
    return peer_process.start_and_wait(
        command, state, "supervisor", ports_of(args),
        "proxy_peers: a proxy did not come up; see %s/*.out and *.log" % state,
        lambda: stop(args), output=None)


def stop(args):
    return peer_process.stop_by_pid_file(args.dir, "supervisor", seconds=8)


def main(argv):
    parser = argparse.ArgumentParser(description="real proxies on 127.0.0.1 for tests")
    parser.add_argument("command", choices=["start", "stop", "run"])
    parser.add_argument("--dir", required=True)
    parser.add_argument("--http", type=int)
    parser.add_argument("--socks", type=int)
    parser.add_argument("--socks5-auth")
    parser.add_argument("--lifetime", type=float, default=900)
    args = parser.parse_args(argv)
    if args.command == "stop":
        return stop(args)
    if args.command == "start":
        return start(args)
    return supervise(args)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
