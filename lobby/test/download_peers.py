#!/usr/bin/env python3
"""Starts and stops the web servers of the client download window's tests (a CTest fixture).

    download_peers.py start TESTS_DIR
    download_peers.py stop  TESTS_DIR

TESTS_DIR is the folder of the test program; it holds lobbytest_installer.exe, the tests' own
installer. On free ports of 127.0.0.1:18410-18419 it runs nginx (key Http) on the document root
TESTS_DIR/download_www and the scripted fault server (key Fault) on the same root; ports.ini in
TESTS_DIR/download_peers tells the tests where they are ([Ports]).

Signing: TESTS_DIR/download_peers/sign holds two code-signing authorities made with openssl,
"trusted" (the tests add trusted-ca.der to the Root store of their own Wine prefix) and
"stranger" (trusted nowhere), each with a code-signing certificate; osslsigncode signs with them.

Every case is a folder of the document root that the tests use as the web server's base
address. Its faults.json makes the fault server answer "DownLoad.aspx" (whatever the kind id)
with a redirection to the case's installer, as the web site's download page does:

    signed     KivoSetup.exe signed by the trusted authority (nginx)
    query      the same file, redirected to with a query after its name
    lobby      LobbySetup.exe, the same, for the lobby's own update (nginx)
    unsigned   KivoSetup.exe as built (nginx)
    tampered   KivoSetup.exe signed, then one byte of its DOS stub changed (nginx)
    stranger   KivoSetup.exe signed by the stranger authority (nginx)
    missing    a name nginx does not have: 404
    cut        the signed installer through the fault server, connection dropped halfway
    slow       the signed installer through the fault server, 4096 bytes every 40 ms
    device     a body through the fault server whose path ends in the device name "CON"
    cutretry   the signed installer through the fault server, dropped halfway while the rules
               file cutretry/files/faults.json is there (a test removes it to let a retry through)

The servers end by themselves after 15 minutes should the cleanup never run.
"""
import json
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "peers"))
from peer_fixture import fixture_main  # noqa: E402

INSTALLER = "lobbytest_installer.exe"


def run(*command):
    result = subprocess.run(list(command), stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if result.returncode != 0:
        sys.stderr.write("download_peers: %s failed:\n%s" % (command[0],
                                                             result.stdout.decode(errors="replace")))
        raise SystemExit(1)


def still_valid(cert):
    return os.path.exists(cert) and subprocess.run(
        ["openssl", "x509", "-checkend", "86400", "-noout", "-in", cert],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


def make_authority(folder, name):
    """NAME-ca.pem/.der/.key (CA:TRUE) and NAME-code.pem/.key (codeSigning), kept while valid."""
    base = os.path.join(folder, name)
    ca_key, ca_pem, ca_der = base + "-ca.key", base + "-ca.pem", base + "-ca.der"
    code_key, code_pem, code_csr = base + "-code.key", base + "-code.pem", base + "-code.csr"
    if still_valid(ca_pem) and still_valid(code_pem) and os.path.exists(ca_der):
        return code_pem, code_key
    run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", ca_key,
        "-out", ca_pem, "-days", "30", "-subj", "/CN=Kivo %s code test authority" % name,
        "-addext", "basicConstraints=critical,CA:TRUE",
        "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    run("openssl", "x509", "-in", ca_pem, "-outform", "DER", "-out", ca_der)
    extensions = base + "-code.ext"
    with open(extensions, "w") as f:
        f.write("basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                "extendedKeyUsage=codeSigning\n")
    run("openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", code_key, "-out", code_csr,
        "-subj", "/CN=Kivo %s installer publisher" % name)
    run("openssl", "x509", "-req", "-in", code_csr, "-CA", ca_pem, "-CAkey", ca_key,
        "-CAcreateserial", "-out", code_pem, "-days", "30", "-extfile", extensions)
    return code_pem, code_key


def sign(source, target, cert, key):
    if os.path.exists(target):
        os.remove(target)
    run("osslsigncode", "sign", "-certs", cert, "-key", key, "-h", "sha256",
        "-n", "Kivo test installer", "-in", source, "-out", target)


def tamper(path):
    """Changes one byte of the DOS stub's text: covered by the signature, harmless to run."""
    with open(path, "rb") as f:
        data = bytearray(f.read())
    at = data.find(b"This program cannot be run")
    if at < 0:
        raise SystemExit("download_peers: no DOS stub text in %s" % path)
    data[at] ^= 0x20
    with open(path, "wb") as f:
        f.write(bytes(data))


def redirect(www, case, target):
    folder = os.path.join(www, case)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "faults.json"), "w") as f:
        json.dump({"DownLoad.aspx": {"redirect": target}}, f)


def plan(p):
    www = os.path.join(p.tests_dir, "download_www")
    signing = p.peer_dir("sign")
    os.makedirs(signing, exist_ok=True)
    source = os.path.join(p.tests_dir, INSTALLER)
    if not os.path.isfile(source):
        raise SystemExit("download_peers: %s is missing (build the tests first)" % source)
    trusted = make_authority(signing, "trusted")
    stranger = make_authority(signing, "stranger")

    shutil.rmtree(www, ignore_errors=True)
    os.makedirs(www)
    for log in ("nginx/access.log", "fault/requests.log"):
        try:
            os.remove(p.peer_dir(log))
        except FileNotFoundError:
            pass
    http, fault = p.port("Http"), p.port("Fault")

    def files(case, name="KivoSetup.exe"):
        folder = os.path.join(www, case, "files")
        os.makedirs(folder, exist_ok=True)
        return os.path.join(folder, name)

    nginx = "http://127.0.0.1:%d" % http
    via_fault = "http://127.0.0.1:%d" % fault
    sign(source, files("signed"), *trusted)
    redirect(www, "signed", "%s/signed/files/KivoSetup.exe" % nginx)
    redirect(www, "query", "%s/signed/files/KivoSetup.exe?v=2&from=lobby" % nginx)
    sign(source, files("lobby", "LobbySetup.exe"), *trusted)
    redirect(www, "lobby", "%s/lobby/files/LobbySetup.exe" % nginx)
    shutil.copyfile(source, files("unsigned"))
    redirect(www, "unsigned", "%s/unsigned/files/KivoSetup.exe" % nginx)
    sign(source, files("tampered"), *trusted)
    tamper(files("tampered"))
    redirect(www, "tampered", "%s/tampered/files/KivoSetup.exe" % nginx)
    sign(source, files("stranger"), *stranger)
    redirect(www, "stranger", "%s/stranger/files/KivoSetup.exe" % nginx)
    redirect(www, "missing", "%s/missing/files/KivoSetup.exe" % nginx)

    size = os.path.getsize(files("signed"))
    sign(source, files("cut"), *trusted)
    redirect(www, "cut", "%s/_fault/drop_after=%d/cut/files/KivoSetup.exe" % (via_fault, size // 2))
    sign(source, files("slow"), *trusted)
    redirect(www, "slow", "%s/_fault/drip_bytes=4096,drip_ms=40/slow/files/KivoSetup.exe"
             % via_fault)
    redirect(www, "device", "%s/_fault/body_size=64/device/CON" % via_fault)
    # Cut while its rules file is there (the fault server reads it on every request).
    sign(source, files("cutretry"), *trusted)
    redirect(www, "cutretry", "%s/cutretry/files/KivoSetup.exe" % via_fault)
    with open(os.path.join(www, "cutretry", "files", "faults.json"), "w") as f:
        json.dump({"KivoSetup.exe": {"drop_after": size // 2}}, f)

    p.peer("nginx_peer.py", "nginx", "--root", www, "--http", str(http))
    p.peer("http_fault_server.py", "fault", "--port", str(fault), "--root", www)


if __name__ == "__main__":
    sys.exit(fixture_main(sys.argv[1:], __doc__, "download_peers", range(18410, 18420), plan,
                          lifetime=900, reuse_address=True))
