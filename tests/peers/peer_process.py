"""Process lifecycle shared by the scripted test peers and the CTest fixture scripts.

A peer's "start" runs the peer itself again in the background (its "run" command), notes the
process id in STATE/NAME.pid and returns once the peer's ports accept connections; its "stop"
ends the process that file names: SIGTERM, a few seconds to finish, then SIGKILL. The fixture
scripts of the tests start peers through peer_fixture.py.

    port_open(port)              True when 127.0.0.1:port accepts a connection
    refuse_busy_ports(who, ports)
                                 True (after saying so) when one of ports already accepts
    start_background(command, state_dir, name, output=".err")
                                 runs command in a session of its own, writes NAME.pid
    wait_until(ready, process, seconds=10)
    wait_for_ports(ports, process, seconds=10)
                                 waits until ready() (or every port) holds; False when the time
                                 runs out or the process ends first
    start_and_wait(command, state_dir, name, ready, failure, stop, output=".err")
                                 the two above as a peer's "start" uses them: its exit code
    stop_by_pid_file(state_dir, name, seconds=5)
                                 ends the process of NAME.pid and removes the file
    port_free(port, reuse_address=False)
                                 True when 127.0.0.1:port can be bound now
    run_peer(script, *args)      runs a peer script of this folder, returns its exit code

Standard library only.
"""
import os
import re
import signal
import socket
import subprocess
import sys
import time

PEERS_DIR = os.path.dirname(os.path.abspath(__file__))


def port_open(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=0.5):
            return True
    except OSError:
        return False


def refuse_busy_ports(who, ports):
    """Says "WHO: port N is already in use" on stderr and returns True when one of ports
    already accepts connections (a server of someone else's would answer the tests)."""
    for port in ports:
        if port_open(port):
            print("%s: port %d is already in use" % (who, port), file=sys.stderr)
            return True
    return False


def start_background(command, state_dir, name, output=".err"):
    """Starts command with its input from /dev/null and its output and errors appended to
    STATE_DIR/NAME+OUTPUT (thrown away when output is None), in a session of its own so that
    the caller's terminal and process group do not take it down with them. Writes its process
    id to STATE_DIR/NAME.pid and returns the Popen."""
    if output is None:
        sink = subprocess.DEVNULL
    else:
        sink = open(os.path.join(state_dir, name + output), "a")
    try:
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=sink, stderr=sink,
                                   start_new_session=True)
    finally:
        if output is not None:
            sink.close()  # the child has its own copy
    with open(os.path.join(state_dir, name + ".pid"), "w") as f:
        f.write(str(process.pid))
    return process


def wait_until(ready, process, seconds=10):
    deadline = time.time() + seconds
    while time.time() < deadline:
        if ready():
            return True
        if process.poll() is not None:
            break
        time.sleep(0.1)
    return False


def wait_for_ports(ports, process, seconds=10):
    return wait_until(lambda: all(port_open(p) for p in ports), process, seconds)


def start_and_wait(command, state_dir, name, ready, failure, stop, output=".err"):
    """Starts command as start_background does and waits up to 10 seconds until it is ready:
    ready is the list of ports that must accept connections, or a function that says so.
    Returns 0 then; otherwise says failure on stderr, calls stop() and returns 1."""
    process = start_background(command, state_dir, name, output)
    if callable(ready):
        up = wait_until(ready, process)
    else:
        up = wait_for_ports(ready, process)
    if up:
        return 0
    print(failure, file=sys.stderr)
    stop()
    return 1


def stop_by_pid_file(state_dir, name, seconds=5):
    """Ends the process named in STATE_DIR/NAME.pid, if any: SIGTERM, then SIGKILL when it is
    still there after the given seconds. The file is removed first, so a second stop finds
    nothing to do; a file that holds no plain process number is just removed. Returns 0, the
    exit code of a peer's "stop" (which succeeds also when nothing was running)."""
    pid_file = os.path.join(os.path.abspath(state_dir), name + ".pid")
    if not os.path.exists(pid_file):
        return 0
    with open(pid_file) as f:
        text = f.read().strip()
    os.remove(pid_file)
    pid = int(text) if re.fullmatch(r"[0-9]+", text) else 0
    if pid <= 0:
        return 0
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        return 0
    deadline = time.time() + seconds
    while time.time() < deadline:
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            return 0
        time.sleep(0.1)
    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    return 0


def port_free(port, reuse_address=False):
    """True when 127.0.0.1:port can be bound now. With reuse_address a port whose old
    connections linger in TIME_WAIT counts as free."""
    probe = socket.socket()
    try:
        if reuse_address:
            probe.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        probe.bind(("127.0.0.1", port))
        return True
    except OSError:
        return False
    finally:
        probe.close()


def run_peer(script, *args):
    return subprocess.call([sys.executable, os.path.join(PEERS_DIR, script)] + list(args))
