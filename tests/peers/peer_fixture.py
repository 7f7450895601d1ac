"""The one starter of the tests' peer fixtures (CTest FIXTURES_SETUP / FIXTURES_CLEANUP).

A fixture script says only what is its own: the folder of its state under the tests' folder,
its range of ports, and a plan that names the ports the tests look up and the peers to run:

    def plan(p):                      # p is a Plan
        http = p.port("Http")         # a free port of the range, written to ports.ini as Http=N
        p.peer("nginx_peer.py", "nginx", "--root", www, "--http", str(http))

    sys.exit(fixture_main(sys.argv[1:], __doc__, "my_peers", range(18000, 18020), plan))

"start TESTS_DIR" stops whatever an earlier run left, calls plan, starts each peer in order with
"SCRIPT start --dir STATE/SUBDIR --lifetime SECONDS ARGS..." and, once all are up, writes
STATE/ports.ini ([Ports], one key a port) and STATE/peers.list (the peers, for stop). When a
peer fails to start (a port taken meanwhile) the started ones are stopped and the plan runs
again with fresh ports, three times at most. "stop TESTS_DIR" stops the listed peers in reverse
order and removes both files. Every peer ends by itself after its lifetime should the cleanup
never run. Standard library only.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from peer_process import port_free, run_peer  # noqa: E402

ATTEMPTS = 3


class Plan:
    def __init__(self, tests_dir, state_dir, port_range, who, lifetime, reuse_address):
        self.tests_dir = tests_dir
        self.state_dir = state_dir
        self._range = port_range
        self._who = who
        self._lifetime = str(lifetime)
        self._reuse_address = reuse_address
        self.ports = []   # (key, port) in the order asked for
        self.peers = []   # (script, state sub-folder, args)

    def port(self, key):
        """A port of the range that 127.0.0.1 can bind now and that no earlier key holds."""
        taken = {port for _, port in self.ports}
        for port in self._range:
            if port not in taken and port_free(port, self._reuse_address):
                self.ports.append((key, port))
                return port
        raise SystemExit("%s: no free port left in %d-%d for %s"
                         % (self._who, self._range[0], self._range[-1], key))

    def scenarios(self, pairs):
        """A port for each (key, scenario) pair and the scripted peer's options for them:
        ["--scenario", "PORT=SCENARIO", ...]."""
        options = []
        for key, scenario in pairs:
            options += ["--scenario", "%d=%s" % (self.port(key), scenario)]
        return options

    def peer(self, script, subdir, *args):
        """Runs SCRIPT start --dir STATE/SUBDIR --lifetime SECONDS ARGS... when the plan starts."""
        self.peers.append((script, subdir, list(args)))

    def peer_dir(self, subdir):
        return os.path.join(self.state_dir, subdir)

    def start_peer(self, script, subdir, args):
        return run_peer(script, "start", "--dir", self.peer_dir(subdir),
                        "--lifetime", self._lifetime, *args)


def _list_file(state_dir):
    return os.path.join(state_dir, "peers.list")


def _stop_peers(state_dir, peers):
    for script, subdir in reversed(peers):
        run_peer(script, "stop", "--dir", os.path.join(state_dir, subdir))


def stop(tests_dir, state_name):
    state_dir = os.path.join(tests_dir, state_name)
    listed = []
    try:
        with open(_list_file(state_dir)) as f:
            for line in f:
                script, _, subdir = line.rstrip("\n").partition(" ")
                if script and subdir:
                    listed.append((script, subdir))
    except FileNotFoundError:
        pass
    _stop_peers(state_dir, listed)
    for name in ("ports.ini", "peers.list"):
        try:
            os.remove(os.path.join(state_dir, name))
        except FileNotFoundError:
            pass
    return 0


def start(tests_dir, state_name, port_range, plan, lifetime, reuse_address):
    state_dir = os.path.join(tests_dir, state_name)
    os.makedirs(state_dir, exist_ok=True)
    stop(tests_dir, state_name)
    for _ in range(ATTEMPTS):
        p = Plan(tests_dir, state_dir, port_range, state_name, lifetime, reuse_address)
        plan(p)
        started = []
        for script, subdir, args in p.peers:
            if p.start_peer(script, subdir, args) != 0:
                break
            started.append((script, subdir))
        if len(started) == len(p.peers):
            with open(os.path.join(state_dir, "ports.ini"), "w") as f:
                f.write("[Ports]\r\n")
                for key, port in p.ports:
                    f.write("%s=%d\r\n" % (key, port))
            with open(_list_file(state_dir), "w") as f:
                for script, subdir in started:
                    f.write("%s %s\n" % (script, subdir))
            print("%s: %s" % (state_name, ", ".join("%s %d" % kp for kp in p.ports)))
            return 0
        _stop_peers(state_dir, started)  # a port was taken meanwhile; choose again
    print("%s: the peers could not be started" % state_name, file=sys.stderr)
    return 1


def fixture_main(argv, usage, state_name, port_range, plan, lifetime=600, reuse_address=False):
    """The command line of a fixture script: "start TESTS_DIR" or "stop TESTS_DIR" (made
    absolute); anything else prints usage on stderr and returns 2."""
    if len(argv) != 2 or argv[0] not in ("start", "stop"):
        print(usage, file=sys.stderr)
        return 2
    tests_dir = os.path.abspath(argv[1])
    if argv[0] == "stop":
        return stop(tests_dir, state_name)
    return start(tests_dir, state_name, port_range, plan, lifetime, reuse_address)
