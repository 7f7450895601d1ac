#!/usr/bin/env python3
"""A scripted lobby server on 127.0.0.1 speaking the suite's packet framing (docs/wire.md).

    lobby_server.py start --dir STATE --scenario PORT=NAME[:ARG[:ARG]] [--scenario ...]
                          [--lifetime SECONDS]
    lobby_server.py stop  --dir STATE
    lobby_server.py run   --dir STATE --scenario ... [--lifetime SECONDS]

Each PORT (on 127.0.0.1) plays one scenario with every connection it accepts:
  echo               answers every packet with the same packet
  raw_echo           sends back every byte as it comes, without reading packets or logging
                     them (for timing)
  send:N:SIZE        sends N packets right after accepting (main 1, sub 1..N, SIZE data bytes,
                     byte j of packet k being (k + j) % 251), then echoes
  burst:N:SIZE       the same N packets in one write, then echoes
  drip:N:SIZE        the same N packets written one byte at a time, then echoes
  limits             sends packets of 0, 1, 16383 and 16384 data bytes (main 2, the sub
                     command being the size), then echoes
  close              closes right after accepting
  close_after:N      echoes N packets, then closes
  close_mid          sends one whole packet (main 3, sub 1, 4 bytes), then the head of a
                     packet of 100 data bytes and 10 of them, then closes
  reset              sends one packet (main 3, sub 2), then resets the connection
  stall              reads and logs packets, answers nothing, keeps the connection open
  deaf               reads nothing and sends nothing, keeps the connection open
  bad:KIND           sends one whole packet (main 4, sub 1), then a head that is refused:
                     KIND small (size 7), big (size 16393), version (version 2) or check
                     (a wrong check byte), followed by 16 bytes, and keeps the connection
  backlog            listens without accepting and fills its queue with a connection of its
                     own, so that a further connection attempt gets no answer
  refuse             nothing listens on the port

Every packet received is logged to STATE/packets.log as
    PORT CONN recv main=M sub=S size=N
and every packet sent by a scenario (not the echoes) as "PORT CONN send ...", with
"PORT CONN open" and "PORT CONN closed REASON" around each connection (CONN counts the
connections of the port from 1). "start" runs the server in the background (STATE/server.pid)
and returns once every listening port accepts; the server ends by itself after --lifetime
seconds (default 600) or on "stop". Standard library only.
"""
import argparse
import os
import signal
import socket
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kivo_wire  # noqa: E402
import peer_process  # noqa: E402

LOG_LOCK = threading.Lock()
LOG = None


def log(text):
    if LOG:
        with LOG_LOCK:
            LOG.write(text + "\n")
            LOG.flush()


def pattern(k, size):
    return bytes((k + j) % 251 for j in range(size))


class Connection:
    """One accepted connection of a scenario port."""

    def __init__(self, port, number, conn, ending):
        self.port = port
        self.number = number
        self.conn = conn
        self.ending = ending
        self.reader = kivo_wire.PacketReader()

    def note(self, text):
        log("%d %d %s" % (self.port, self.number, text))

    def send(self, main, sub, data=b""):
        self.conn.sendall(kivo_wire.packet(main, sub, data))
        self.note("send main=%d sub=%d size=%d" % (main, sub, len(data)))

    def packets(self):
        """Yields received packets until the peer closes or the server ends."""
        while not self.ending.is_set():
            try:
                data = self.conn.recv(65536)
            except socket.timeout:
                continue
            if not data:
                return
            for main, sub, body in self.reader.feed(data):
                self.note("recv main=%d sub=%d size=%d" % (main, sub, len(body)))
                yield main, sub, body

    def echo(self, count=None):
        done = 0
        for main, sub, body in self.packets():
            self.conn.sendall(kivo_wire.packet(main, sub, body))
            done += 1
            if count is not None and done >= count:
                return


def numbered(args, count, defaults):
    values = list(defaults)
    for i, text in enumerate(args[:count]):
        values[i] = int(text)
    return values


def play(name, args, c):
    if name == "echo":
        c.echo()
    elif name == "raw_echo":
        while not c.ending.is_set():
            try:
                data = c.conn.recv(65536)
            except socket.timeout:
                continue
            if not data:
                return
            c.conn.sendall(data)
    elif name in ("send", "burst", "drip"):
        count, size = numbered(args, 2, (1, 16))
        stream = [kivo_wire.packet(1, k, pattern(k, size)) for k in range(1, count + 1)]
        if name == "send":
            for piece in stream:
                c.conn.sendall(piece)
        elif name == "burst":
            c.conn.sendall(b"".join(stream))
        else:
            for byte in b"".join(stream):
                c.conn.sendall(bytes([byte]))
                time.sleep(0.001)
        for k in range(1, count + 1):
            c.note("send main=1 sub=%d size=%d" % (k, size))
        c.echo()
    elif name == "limits":
        for size in (0, 1, kivo_wire.MAX_DATA - 1, kivo_wire.MAX_DATA):
            c.send(2, size % 65536, pattern(size % 251, size))
        c.echo()
    elif name == "close":
        pass
    elif name == "close_after":
        (count,) = numbered(args, 1, (1,))
        c.echo(count)
    elif name == "close_mid":
        c.send(3, 1, b"\x01\x02\x03\x04")
        c.conn.sendall(kivo_wire.head(3, 2, 100) + bytes(10))
        c.note("send main=3 sub=2 size=100 (10 sent)")
        time.sleep(0.2)
    elif name == "reset":
        c.send(3, 2)
        time.sleep(0.2)
        c.conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
    elif name == "stall":
        for _ in c.packets():
            pass
    elif name == "deaf":
        c.ending.wait()
    elif name == "bad":
        kind = args[0] if args else "big"
        c.send(4, 1, b"good")
        if kind == "small":
            raw = kivo_wire.head(4, 2, 0, size=7)
        elif kind == "big":
            raw = kivo_wire.head(4, 2, 0, size=kivo_wire.MAX_PACKET + 1)
        elif kind == "version":
            raw = kivo_wire.head(4, 2, 0, version=2)
        else:
            good = kivo_wire.head(4, 2, 0)
            raw = good[:1] + bytes([(good[1] + 1) % 256]) + good[2:]
        c.conn.sendall(raw + bytes(range(16)))
        c.note("send bad head %s" % kind)
        for _ in c.packets():
            pass
    else:
        raise ValueError("unknown scenario " + name)


def serve(port, scenario, ending):
    parts = scenario.split(":")
    name, args = parts[0], parts[1:]
    if name == "refuse":
        return
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", port))
    if name == "backlog":
        # With a backlog of 0 Linux keeps one connection waiting for accept; later SYNs are
        # dropped, so the client's attempt hears nothing until its own time limit.
        listener.listen(0)
        filler = socket.create_connection(("127.0.0.1", port), timeout=5)
        log("%d 0 backlog filled" % port)
        ending.wait()
        filler.close()
        listener.close()
        return
    listener.listen(16)
    listener.settimeout(0.2)
    number = 0
    while not ending.is_set():
        try:
            conn, _ = listener.accept()
        except socket.timeout:
            continue
        number += 1
        conn.settimeout(0.5)
        conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        c = Connection(port, number, conn, ending)

        def handle(c=c):
            reason = "done"
            c.note("open")
            try:
                play(name, args, c)
            except kivo_wire.FramingError as error:
                reason = "bad packet: %s" % error
            except OSError as error:
                reason = "error: %s" % error
            finally:
                if name != "raw_echo" and c.reader.pending():
                    reason += " (%d bytes of a packet pending)" % c.reader.pending()
                c.note("closed %s" % reason)
                try:
                    c.conn.close()
                except OSError:
                    pass

        threading.Thread(target=handle, daemon=True).start()
    listener.close()


def parse_scenarios(items):
    result = []
    for item in items:
        port, _, scenario = item.partition("=")
        result.append((int(port), scenario))
    return result


def run(args):
    global LOG
    state = os.path.abspath(args.dir)
    os.makedirs(state, exist_ok=True)
    LOG = open(os.path.join(state, "packets.log"), "a")
    ending = threading.Event()

    def stop(signum, frame):
        ending.set()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    threads = []
    for port, scenario in parse_scenarios(args.scenario):
        t = threading.Thread(target=serve, args=(port, scenario, ending), daemon=True)
        t.start()
        threads.append(t)
    ending.wait(float(args.lifetime))
    ending.set()
    for t in threads:
        t.join(2)
    return 0


def listening_ports(args):
    return [port for port, scenario in parse_scenarios(args.scenario)
            if scenario.split(":")[0] not in ("refuse",)]


def start(args):
    state = os.path.abspath(args.dir)
    os.makedirs(state, exist_ok=True)
    stop(args)
    open(os.path.join(state, "packets.log"), "w").close()
    command = [sys.executable, os.path.abspath(__file__), "run", "--dir", state,
               "--lifetime", str(args.lifetime)]
    for item in args.scenario:
        command += ["--scenario", item]
    # A backlog port is ready once its own connection is logged; probing it would use it up.
    plain = [p for p, scenario in parse_scenarios(args.scenario)
             if scenario.split(":")[0] not in ("refuse", "backlog")]
    backlog = [p for p, scenario in parse_scenarios(args.scenario) if scenario.split(":")[0] == "backlog"]

    def ready():
        with open(os.path.join(state, "packets.log")) as f:
            text = f.read()
        return (all("%d 0 backlog filled" % p in text for p in backlog)
                and all(peer_process.port_open(p) for p in plain))

    return peer_process.start_and_wait(
        command, state, "server", ready,
        "lobby_server: a port did not come up; see %s/server.out" % state, lambda: stop(args),
        output=".out")


def stop(args):
    return peer_process.stop_by_pid_file(args.dir, "server", seconds=8)


def main(argv):
    parser = argparse.ArgumentParser(description="scripted lobby server on 127.0.0.1")
    parser.add_argument("command", choices=["start", "stop", "run"])
    parser.add_argument("--dir", required=True)
    parser.add_argument("--scenario", action="append", default=[])
    parser.add_argument("--lifetime", type=float, default=600)
    args = parser.parse_args(argv)
    if args.command == "stop":
        return stop(args)
    if args.command == "start":
        return start(args)
    return run(args)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
