#!/usr/bin/env python3
"""A scripted TCP peer on 127.0.0.1: proxies that answer handshakes wrongly or awkwardly, and
a slow echo.

    tcp_fault_server.py start --dir STATE --scenario PORT=NAME [--scenario ...]
                                [--lifetime SECONDS]
    tcp_fault_server.py stop  --dir STATE
    tcp_fault_server.py run   --scenario PORT=NAME [...] [--lifetime SECONDS]

Each PORT (on 127.0.0.1) plays one scenario:
  socks4_reject      SOCKS 4: the request is answered 0, 91 (rejected)
  socks4_split       SOCKS 4: granted, the 8-byte answer sent in pieces; then a real tunnel
  socks5_method2     SOCKS 5: asks for method 2 (user name and password) whatever was offered
  socks5_fail        SOCKS 5: no authentication, then reply code 1 (general failure)
  socks5_domain      SOCKS 5: succeeds with a domain-name bound address, every answer in
                     pieces; then a real tunnel
  http_407           HTTP: "407 Proxy Authentication Required" with "Content-Length: 200"
  http_split         HTTP: "200 Connection established" in pieces; then a real tunnel
  silent             accepts the connection and never answers (closes after 60 s)
  echo_late          reads nothing for 1 s, then echoes everything back until the client
                     closes
  echo_request       HTTP: answers 200 with the request header it got as the body
  no_accept          a listener whose queue is kept full, so that a connection attempt is
                     never answered

A tunnel connects to the target the client asked for (127.0.0.1 only) and relays both ways.
"start" runs the server in the background (STATE/server.pid, STATE/server.log) and returns
once every port accepts connections; the server ends by itself after --lifetime seconds
(default 900). Standard library only.
"""
import argparse
import os
import signal
import socket
import struct
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import peer_process  # noqa: E402

LOG_LOCK = threading.Lock()
LOG = None


def log(text):
    if LOG:
        with LOG_LOCK:
            LOG.write(text + "\n")
            LOG.flush()


def receive_exactly(conn, size):
    data = b""
    while len(data) < size:
        part = conn.recv(size - len(data))
        if not part:
            raise ConnectionError("closed")
        data += part
    return data


def send_in_pieces(conn, data, piece=2, pause=0.05):
    for i in range(0, len(data), piece):
        conn.sendall(data[i:i + piece])
        time.sleep(pause)


def relay(a, b):
    def pump(src, dst):
        try:
            while True:
                data = src.recv(65536)
                if not data:
                    break
                dst.sendall(data)
        except OSError:
            pass
        finally:
            for s in (src, dst):
                try:
                    s.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
    t = threading.Thread(target=pump, args=(b, a), daemon=True)
    t.start()
    pump(a, b)
    t.join(5)


def tunnel(conn, address, port):
    if not address.startswith("127."):
        raise ConnectionError("target outside loopback")
    target = socket.create_connection((address, port), timeout=10)
    target.settimeout(None)
    relay(conn, target)
    target.close()


def read_socks4(conn):
    head = receive_exactly(conn, 8)
    while receive_exactly(conn, 1) != b"\0":
        pass
    port = struct.unpack(">H", head[2:4])[0]
    return socket.inet_ntoa(head[4:8]), port


def read_socks5_request(conn):
    head = receive_exactly(conn, 4)
    if head[3] != 1:
        raise ConnectionError("address type %d" % head[3])
    address = socket.inet_ntoa(receive_exactly(conn, 4))
    port = struct.unpack(">H", receive_exactly(conn, 2))[0]
    return address, port


def read_socks5_greeting(conn):
    head = receive_exactly(conn, 2)
    return receive_exactly(conn, head[1])


def read_http_request(conn):
    data = b""
    while b"\r\n\r\n" not in data:
        part = conn.recv(1024)
        if not part:
            raise ConnectionError("closed")
        data += part
    target = data.split(b" ")[1].decode()
    address, _, port = target.rpartition(":")
    return address, int(port)


def play(name, conn):
    if name == "socks4_reject":
        read_socks4(conn)
        conn.sendall(bytes([0, 91, 0, 0, 0, 0, 0, 0]))
    elif name == "socks4_split":
        address, port = read_socks4(conn)
        send_in_pieces(conn, bytes([0, 90, 0, 0, 0, 0, 0, 0]), piece=3)
        tunnel(conn, address, port)
    elif name == "socks5_method2":
        read_socks5_greeting(conn)
        conn.sendall(bytes([5, 2]))
        time.sleep(2)
    elif name == "socks5_fail":
        read_socks5_greeting(conn)
        conn.sendall(bytes([5, 0]))
        read_socks5_request(conn)
        conn.sendall(bytes([5, 1, 0, 1, 0, 0, 0, 0, 0, 0]))
    elif name == "socks5_domain":
        methods = read_socks5_greeting(conn)
        if 2 in methods:
            send_in_pieces(conn, bytes([5, 2]), piece=1)
            receive_exactly(conn, 1)
            user = receive_exactly(conn, receive_exactly(conn, 1)[0])
            receive_exactly(conn, receive_exactly(conn, 1)[0])
            log("socks5_domain user %s" % user.decode(errors="replace"))
            send_in_pieces(conn, bytes([1, 0]), piece=1)
        else:
            send_in_pieces(conn, bytes([5, 0]), piece=1)
        address, port = read_socks5_request(conn)
        bound = b"proxy.example"
        send_in_pieces(conn, bytes([5, 0, 0, 3, len(bound)]) + bound + struct.pack(">H", 4321), piece=3)
        tunnel(conn, address, port)
    elif name == "http_407":
        read_http_request(conn)
        conn.sendall(b"HTTP/1.1 407 Proxy Authentication Required\r\n"
                     b"Proxy-Authenticate: Basic realm=\"test\"\r\nContent-Length: 200\r\n\r\n")
        time.sleep(1)
    elif name == "http_split":
        address, port = read_http_request(conn)
        send_in_pieces(conn, b"HTTP/1.0 200 Connection established\r\n\r\n", piece=5)
        tunnel(conn, address, port)
    elif name == "silent":
        time.sleep(60)
    elif name == "echo_request":
        data = b""
        while b"\r\n\r\n" not in data:
            part = conn.recv(4096)
            if not part:
                raise ConnectionError("closed")
            data += part
        head = data[:data.index(b"\r\n\r\n") + 4]
        conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n" % len(head) + head)
        time.sleep(1)
    elif name == "echo_late":
        time.sleep(1)
        while True:
            data = conn.recv(65536)
            if not data:
                break
            conn.sendall(data)
    else:
        raise ConnectionError("unknown scenario " + name)


def never_accept(listener, port, ending):
    """Fills the listener's queue with connections of its own and accepts nothing, so that
    later connection attempts get no answer."""
    listener.listen(0)
    fillers = []
    for _ in range(4):
        filler = socket.socket()
        filler.setblocking(False)
        try:
            filler.connect(("127.0.0.1", port))
        except BlockingIOError:
            pass
        fillers.append(filler)
    ending.wait()
    for filler in fillers:
        filler.close()
    listener.close()


def serve(port, name, ending):
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", port))
    if name == "no_accept":
        never_accept(listener, port, ending)
        return
    listener.listen(16)
    listener.settimeout(0.2)
    while not ending.is_set():
        try:
            conn, _ = listener.accept()
        except socket.timeout:
            continue
        conn.settimeout(30)

        def handle(conn=conn):
            try:
                log("%d %s: connection" % (port, name))
                play(name, conn)
            except (OSError, ConnectionError) as error:
                log("%d %s: %s" % (port, name, error))
            finally:
                conn.close()
        threading.Thread(target=handle, daemon=True).start()
    listener.close()


def parse_scenarios(values):
    result = []
    for value in values or []:
        port, _, name = value.partition("=")
        result.append((int(port), name))
    return result


def run(args):
    global LOG
    if args.log:
        LOG = open(args.log, "a")
    ending = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: ending.set())
    threads = [threading.Thread(target=serve, args=(port, name, ending), daemon=True)
               for port, name in parse_scenarios(args.scenario)]
    for t in threads:
        t.start()
    ending.wait(args.lifetime)
    ending.set()
    for t in threads:
        t.join(2)
    return 0


def start(args):
    state = os.path.abspath(args.dir)
    os.makedirs(state, exist_ok=True)
    stop(args)
    command = [sys.executable, os.path.abspath(__file__), "run", "--lifetime", str(args.lifetime),
               "--log", os.path.join(state, "server.log")]
    for value in args.scenario or []:
        command += ["--scenario", value]
    ports = [port for port, name in parse_scenarios(args.scenario) if name != "no_accept"]
    return peer_process.start_and_wait(
        command, state, "server", ports,
        "tcp_fault_server: did not come up; see %s/server.err" % state, lambda: stop(args))


def stop(args):
    return peer_process.stop_by_pid_file(args.dir, "server")


def main(argv):
    parser = argparse.ArgumentParser(description="scripted TCP peer on 127.0.0.1")
    parser.add_argument("command", choices=["start", "stop", "run"])
    parser.add_argument("--dir")
    parser.add_argument("--scenario", action="append")
    parser.add_argument("--log")
    parser.add_argument("--lifetime", type=float, default=900)
    args = parser.parse_args(argv)
    if args.command in ("start", "stop") and not args.dir:
        parser.error("start and stop need --dir")
    if args.command == "stop":
        return stop(args)
    if args.command == "start":
        return start(args)
    return run(args)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
