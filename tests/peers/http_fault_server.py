#!/usr/bin/env python3
"""A scripted HTTP/1.1 server on 127.0.0.1 that misbehaves on request.

    http_fault_server.py start --dir STATE --port PORT --root WWW [--lifetime SECONDS]
    http_fault_server.py stop  --dir STATE
    http_fault_server.py run   --port PORT --root WWW [--log FILE] [--lifetime SECONDS]

It serves the files under WWW like a static server (keep-alive, Content-Length), except
where a behaviour is asked for, in one of two ways:

  1. In the path:  /_fault/<behaviour>/<path under WWW>
     for example   /_fault/drop_after=100,length=5000/case/files/x.bin
                   /_fault/body_size=16777216/any      (a generated body, no file needed)
  2. In a rules file "faults.json" in a folder of WWW or one of its parents: a JSON object
     from paths relative to that folder (without query) to behaviours, for example
     {"files/0a1b....bin": {"drip_bytes": 65536, "drip_ms": 100}}. This lets a test give one
     file of an otherwise normal tree a fault.

Behaviour keys (path form: "key=value" joined by commas; a key alone means 1):
  status=N          answer with status N and a short text body
  body_size=N       a generated body of N bytes (byte i is i % 251) instead of a file
  body=TEXT         this text as the body (path form: URL-encoded)
  extra=N           N more bytes ("X") after the body; announced in the length
  length=N|none     announce this Content-Length, or none at all (the body then ends with
                    the connection)
  chunked           send the body with Transfer-Encoding: chunked
  drop_after=N      close the connection after N body bytes
  stall_after=N     after N body bytes, send nothing for stall_ms (default 10000), then close
  drip_bytes=N      send the body N bytes at a time, drip_ms (default 100) apart
  header_delay_ms=M wait M ms before the status line
  split_header      send the header in pieces of 7 bytes, 20 ms apart
  redirect=URL      answer 302 (or status=) with this Location
  body_delay_ms=M   wait M ms between the header and the body (the body comes in a later
                    segment)
  extra_header=TEXT one more header line, as it stands (path form: URL-encoded)
  lower_headers     header names in lower case
  close             "Connection: close" after this answer
  flip_last         the body with its last byte changed (the same size, another digest)
  times=N           the behaviour holds for the first N requests of the path only; later
                    ones get the plain file

"start" runs the server in the background and returns 0 once the port accepts connections;
it writes STATE/server.pid and logs requests to STATE/requests.log. "stop" ends it. The
server ends by itself after --lifetime seconds (default 900), stalls included.

The request log has one line per request: "<method> <target> <status> <body bytes sent>".
Standard library only.
"""
import argparse
import json
import os
import signal
import sys
import threading
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import peer_process  # noqa: E402

FAULT_PREFIX = "/_fault/"


def parse_behaviour_text(text):
    behaviour = {}
    for part in filter(None, text.split(",")):
        key, sep, value = part.partition("=")
        behaviour[key] = urllib.parse.unquote(value) if sep else "1"
    return behaviour


def find_rule(root, rel_path):
    """The behaviour for a path from the nearest faults.json that names it, or {}."""
    parts = [p for p in rel_path.split("/") if p]
    for depth in range(len(parts) - 1, -1, -1):
        folder = os.path.join(root, *parts[:depth])
        rules_file = os.path.join(folder, "faults.json")
        if os.path.isfile(rules_file):
            try:
                with open(rules_file) as f:
                    rules = json.load(f)
            except (OSError, ValueError):
                continue
            key = "/".join(parts[depth:])
            if key in rules:
                return {k: str(v) for k, v in rules[key].items()}
    return {}


class GeneratedBody:
    """A body of n bytes where byte i is i % 251, made piece by piece as it is sent."""
    PATTERN = bytes(i % 251 for i in range(251))

    def __init__(self, size, tail=b""):
        self.size = size
        self.tail = tail

    def __len__(self):
        return self.size + len(self.tail)

    def __add__(self, more):
        return GeneratedBody(self.size, self.tail + more)

    def __getitem__(self, part):
        start, stop, _ = part.indices(len(self))
        out = bytearray()
        position = start
        end = min(stop, self.size)
        while position < end:
            offset = position % 251
            piece = self.PATTERN[offset:offset + min(251 - offset, end - position)]
            out += piece
            position += len(piece)
        if stop > self.size:
            out += self.tail[max(start, self.size) - self.size:stop - self.size]
        return bytes(out)


class FaultHandler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "FaultServer/1"

    def log_message(self, format, *args):
        pass

    def record(self, status, sent):
        log = self.server.request_log
        if log:
            with self.server.log_lock:
                log.write("%s %s %d %d\n" % (self.command, self.path, status, sent))
                log.flush()

    def do_GET(self):
        target = urllib.parse.urlsplit(self.path).path
        target = urllib.parse.unquote(target)
        behaviour = {}
        if target.startswith(FAULT_PREFIX):
            behaviour_text, _, rest = target[len(FAULT_PREFIX):].partition("/")
            behaviour = parse_behaviour_text(behaviour_text)
            target = "/" + rest
        rel = target.lstrip("/")
        if not behaviour:
            behaviour = find_rule(self.server.root, rel)
        if "times" in behaviour:
            with self.server.log_lock:
                seen = self.server.requests_seen.get(rel, 0) + 1
                self.server.requests_seen[rel] = seen
            if seen > int(behaviour["times"]):
                behaviour = {}
        self.answer(rel, behaviour)

    def body_for(self, rel, behaviour):
        if "body" in behaviour:
            return behaviour["body"].encode("utf-8")
        if "body_size" in behaviour:
            return GeneratedBody(int(behaviour["body_size"]))
        full = os.path.realpath(os.path.join(self.server.root, rel))
        if not full.startswith(self.server.root + os.sep) or not os.path.isfile(full):
            return None
        with open(full, "rb") as f:
            return f.read()

    def answer(self, rel, behaviour):
        status = int(behaviour.get("status", "0") or 0)
        body = None
        if "redirect" in behaviour:
            status = status or 302
            body = b"moved"
        elif status:
            body = ("status %d" % status).encode()
        else:
            body = self.body_for(rel, behaviour)
            if body is None:
                status, body = 404, b"not found"
            else:
                status = 200
        if "flip_last" in behaviour and len(body) > 0:
            size = len(body)
            body = bytes(body[0:size - 1]) + bytes([body[size - 1:size][0] ^ 1])
        body = body + b"X" * int(behaviour.get("extra", "0"))

        headers = ["HTTP/1.1 %d %s" % (status, self.responses.get(status, ("?",))[0])]
        if "redirect" in behaviour:
            headers.append("Location: %s" % behaviour["redirect"])
        chunked = "chunked" in behaviour
        length = behaviour.get("length")
        close = "close" in behaviour or length == "none"
        if chunked:
            headers.append("Transfer-Encoding: chunked")
        elif length != "none":
            headers.append("Content-Length: %s" % (length if length else len(body)))
        headers.append("Content-Type: application/octet-stream")
        if close:
            headers.append("Connection: close")
        if "extra_header" in behaviour:
            headers.append(behaviour["extra_header"])
        if "lower_headers" in behaviour:
            headers = headers[:1] + [h.partition(":")[0].lower() + ":" + h.partition(":")[2]
                                     for h in headers[1:]]
        head = ("\r\n".join(headers) + "\r\n\r\n").encode()

        sent = 0
        try:
            delay = int(behaviour.get("header_delay_ms", "0"))
            if delay:
                self.server.sleep(delay / 1000.0)
            if "split_header" in behaviour:
                for i in range(0, len(head), 7):
                    self.wfile.write(head[i:i + 7])
                    self.wfile.flush()
                    self.server.sleep(0.02)
            else:
                self.wfile.write(head)
            body_delay = int(behaviour.get("body_delay_ms", "0"))
            if body_delay:
                self.wfile.flush()
                self.server.sleep(body_delay / 1000.0)
            sent = self.send_body(body, behaviour, chunked)
        except (BrokenPipeError, ConnectionResetError):
            close = True
        finally:
            self.record(status, sent)
        if close or "drop_after" in behaviour or "stall_after" in behaviour:
            self.close_connection = True

    def send_body(self, body, behaviour, chunked):
        limit = len(body)
        cut = None
        if "drop_after" in behaviour:
            cut = int(behaviour["drop_after"])
        if "stall_after" in behaviour:
            cut = int(behaviour["stall_after"])
        if cut is not None:
            limit = min(limit, cut)
        piece = int(behaviour.get("drip_bytes", "0")) or (64 * 1024)
        pause = int(behaviour.get("drip_ms", "100")) / 1000.0 if "drip_bytes" in behaviour else 0
        sent = 0
        while sent < limit:
            chunk = body[sent:min(limit, sent + piece)]
            if chunked:
                self.wfile.write(b"%x\r\n" % len(chunk) + chunk + b"\r\n")
            else:
                self.wfile.write(chunk)
            self.wfile.flush()
            sent += len(chunk)
            if pause and sent < limit:
                self.server.sleep(pause)
        if "stall_after" in behaviour:
            self.server.sleep(int(behaviour.get("stall_ms", "10000")) / 1000.0)
        elif chunked and cut is None:
            self.wfile.write(b"0\r\n\r\n")
        self.wfile.flush()
        return sent


class FaultServer(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, port, root, log_path):
        super().__init__(("127.0.0.1", port), FaultHandler)
        self.root = os.path.realpath(root)
        self.request_log = open(log_path, "a") if log_path else None
        self.log_lock = threading.Lock()
        self.requests_seen = {}
        self.ending = threading.Event()

    def sleep(self, seconds):
        """A pause that ends early when the server shuts down."""
        self.ending.wait(seconds)


def run(args):
    server = FaultServer(args.port, args.root, args.log)

    def finish(*_):
        server.ending.set()
        threading.Thread(target=server.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, finish)
    timer = threading.Timer(args.lifetime, finish)
    timer.daemon = True
    timer.start()
    try:
        server.serve_forever(poll_interval=0.2)
    finally:
        server.ending.set()
        server.server_close()
    return 0


def start(args):
    state = os.path.abspath(args.dir)
    os.makedirs(state, exist_ok=True)
    stop(args)
    if peer_process.refuse_busy_ports("http_fault_server", [args.port]):
        return 1
    command = [sys.executable, os.path.abspath(__file__), "run", "--port", str(args.port),
               "--root", args.root, "--lifetime", str(args.lifetime),
               "--log", os.path.join(state, "requests.log")]
    return peer_process.start_and_wait(
        command, state, "server", [args.port],
        "http_fault_server: did not come up; see %s/server.err" % state, lambda: stop(args))


def stop(args):
    return peer_process.stop_by_pid_file(args.dir, "server")


def main(argv):
    parser = argparse.ArgumentParser(description="scripted HTTP fault server on 127.0.0.1")
    parser.add_argument("command", choices=["start", "stop", "run"])
    parser.add_argument("--dir")
    parser.add_argument("--port", type=int)
    parser.add_argument("--root")
    parser.add_argument("--log")
    parser.add_argument("--lifetime", type=float, default=900)
    args = parser.parse_args(argv)
    if args.command in ("start", "stop") and not args.dir:
        parser.error("start and stop need --dir")
    if args.command in ("start", "run") and (not args.port or not args.root):
        parser.error("start and run need --port and --root")
    if args.command == "stop":
        return stop(args)
    if args.command == "start":
        return start(args)
    return run(args)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
