#!/usr/bin/env python3
"""Runs nginx (nginx-light) on 127.0.0.1 as a static file server for tests.

    nginx_peer.py start --dir STATE --root WWW --http PORT [--https PORT:CERT:KEY]...
                        [--lifetime SECONDS]
    nginx_peer.py stop  --dir STATE
    nginx_peer.py run   (the same options as start; stays in the foreground)

STATE is a folder of the caller's (in its build folder) that receives nginx.conf, the pid
files, error.log, access.log and nginx's temporary folders, so nothing outside it is touched
and no root privileges are needed for ports above 1023. WWW is served as it is, with HTTP/1.1
keep-alive, sendfile and no caching headers of its own. --http and --https may be given more
than once; every listener is bound to 127.0.0.1 only. An https listener uses the certificate
and key files given (PEM).

"start" runs a supervisor in the background and returns 0 once every port accepts
connections (1 when nginx does not come up within 10 seconds; error.log says why). The
supervisor stops nginx after --lifetime seconds (default 900) even when "stop" is never
called, so that no server outlives a test run. "stop" ends the supervisor and nginx and
returns 0 (also when nothing was running).

The access log has one line per request: "$request $status $body_bytes_sent", so that a test
can count what a client fetched.
"""
import argparse
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import peer_process  # noqa: E402

NGINX = os.environ.get("NGINX", "/usr/sbin/nginx")


def write_config(args):
    state = os.path.abspath(args.dir)
    root = os.path.abspath(args.root)
    for sub in ("temp/body", "temp/proxy", "temp/fastcgi", "temp/uwsgi", "temp/scgi"):
        os.makedirs(os.path.join(state, sub), exist_ok=True)
    servers = []
    plain = ["listen 127.0.0.1:%d;" % int(port) for port in args.http or []]
    if plain:
        servers.append(server_block(plain, root, None))
    for https_option in args.https or []:
        port, cert, key = https_option.split(":", 2)
        servers.append(server_block(["listen 127.0.0.1:%d ssl;" % int(port)], root,
                                    (os.path.abspath(cert), os.path.abspath(key))))
    user = "user root root;\n" if os.geteuid() == 0 else ""
    conf = """%(user)sdaemon off;
master_process on;
worker_processes 2;
pid %(state)s/nginx.pid;
error_log %(state)s/error.log warn;
events { worker_connections 256; }
http {
    default_type application/octet-stream;
    log_format counts '$request $status $body_bytes_sent';
    access_log %(state)s/access.log counts;
    client_body_temp_path %(state)s/temp/body;
    proxy_temp_path %(state)s/temp/proxy;
    fastcgi_temp_path %(state)s/temp/fastcgi;
    uwsgi_temp_path %(state)s/temp/uwsgi;
    scgi_temp_path %(state)s/temp/scgi;
    sendfile on;
    tcp_nopush on;
    keepalive_timeout 30s;
    keepalive_requests 10000;
    etag off;
    if_modified_since off;
%(servers)s
}
""" % {"user": user, "state": state, "servers": "\n".join(servers)}
    path = os.path.join(state, "nginx.conf")
    with open(path, "w") as f:
        f.write(conf)
    return path


def server_block(listen_lines, root, tls):
    lines = ["    server {"]
    lines += ["        " + l for l in listen_lines]
    lines.append("        server_name localhost 127.0.0.1;")
    lines.append("        root %s;" % root)
    if tls:
        lines.append("        ssl_certificate %s;" % tls[0])
        lines.append("        ssl_certificate_key %s;" % tls[1])
    lines.append("    }")
    return "\n".join(lines)


def ports_of(args):
    ports = [int(p) for p in args.http or []]
    ports += [int(https_option.split(":", 1)[0]) for https_option in args.https or []]
    return ports


def supervise(args):
    """Runs nginx in the foreground until the lifetime ends or a signal arrives."""
    state = os.path.abspath(args.dir)
    conf = write_config(args)
    log = open(os.path.join(state, "supervisor.log"), "a")
    nginx = subprocess.Popen([NGINX, "-p", state, "-e", os.path.join(state, "error.log"),
                              "-c", conf], stdout=log, stderr=log)
    stopping = {"now": False}

    def stop(signum, frame):
        stopping["now"] = True

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    deadline = time.time() + float(args.lifetime)
    while not stopping["now"] and time.time() < deadline and nginx.poll() is None:
        time.sleep(0.2)
    if nginx.poll() is None:
        nginx.send_signal(signal.SIGQUIT)  # graceful: finish the open responses
        try:
            nginx.wait(5)
        except subprocess.TimeoutExpired:
            nginx.kill()
            nginx.wait()
    return 0


def start(args):
    state = os.path.abspath(args.dir)
    os.makedirs(state, exist_ok=True)
    stop(args)
    if peer_process.refuse_busy_ports("nginx_peer", ports_of(args)):
        return 1
    command = [sys.executable, os.path.abspath(__file__), "run"] + forward_options(args)
    return peer_process.start_and_wait(
        command, state, "supervisor", ports_of(args),
        "nginx_peer: nginx did not come up; see %s/error.log" % state, lambda: stop(args),
        output=None)


def forward_options(args):
    options = ["--dir", args.dir, "--root", args.root, "--lifetime", str(args.lifetime)]
    for port in args.http or []:
        options += ["--http", str(port)]
    for https_option in args.https or []:
        options += ["--https", https_option]
    return options


def stop(args):
    return peer_process.stop_by_pid_file(args.dir, "supervisor", seconds=8)


def main(argv):
    parser = argparse.ArgumentParser(description="nginx on 127.0.0.1 for tests")
    parser.add_argument("command", choices=["start", "stop", "run"])
    parser.add_argument("--dir", required=True)
    parser.add_argument("--root")
    parser.add_argument("--http", action="append")
    parser.add_argument("--https", action="append")
    parser.add_argument("--lifetime", type=float, default=900)
    args = parser.parse_args(argv)
    if args.command == "stop":
        return stop(args)
    if not args.root or not (args.http or args.https):
        parser.error("start and run need --root and at least one --http or --https")
    if args.command == "start":
        return start(args)
    return supervise(args)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
