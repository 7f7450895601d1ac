#!/usr/bin/env python3
"""Makes a test certificate authority and a server certificate signed by it, with openssl.

    make_test_ca.py --dir OUT --name NAME [--host localhost]... [--days N]

Writes into OUT:
    NAME-ca.key, NAME-ca.pem, NAME-ca.der   the authority (CA:TRUE, keyCertSign)
    NAME-server.key, NAME-server.pem        a TLS server certificate for the --host names
                                            (DNS names; 127.0.0.1 is added as an IP name)

Existing files are kept when the server certificate is still valid for a day, so repeated
test runs do not re-make them. A Windows test trusts the authority by adding NAME-ca.der to
its user's "Root" certificate store; every other name stays untrusted there. Note that
Wine's TLS name check matches DNS names only, so clients should connect to "localhost".
Exit code 0 on success, 1 when openssl fails.
"""
import argparse
import os
import subprocess
import sys


def openssl(*args):
    result = subprocess.run(["openssl"] + list(args), stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT)
    if result.returncode != 0:
        sys.stderr.write(result.stdout.decode(errors="replace"))
        raise SystemExit(1)


def still_valid(cert):
    if not os.path.exists(cert):
        return False
    return subprocess.run(["openssl", "x509", "-checkend", "86400", "-noout", "-in", cert],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


def main(argv):
    parser = argparse.ArgumentParser(description="test CA and server certificate")
    parser.add_argument("--dir", required=True)
    parser.add_argument("--name", required=True)
    parser.add_argument("--host", action="append")
    parser.add_argument("--days", type=int, default=30)
    args = parser.parse_args(argv)

    os.makedirs(args.dir, exist_ok=True)
    base = os.path.join(args.dir, args.name)
    ca_key, ca_pem, ca_der = base + "-ca.key", base + "-ca.pem", base + "-ca.der"
    srv_key, srv_pem, srv_csr = base + "-server.key", base + "-server.pem", base + "-server.csr"
    if still_valid(srv_pem) and still_valid(ca_pem) and os.path.exists(ca_der):
        return 0

    days = str(args.days)
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", ca_key, "-out", ca_pem,
            "-days", days, "-subj", "/CN=%s test authority" % args.name,
            "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    openssl("x509", "-in", ca_pem, "-outform", "DER", "-out", ca_der)

    hosts = args.host or ["localhost"]
    names = ",".join(["DNS:%s" % h for h in hosts] + ["IP:127.0.0.1"])
    extensions = base + "-server.ext"
    with open(extensions, "w") as f:
        f.write("subjectAltName=%s\nextendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n"
                "keyUsage=critical,digitalSignature,keyEncipherment\n" % names)
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", srv_key, "-out", srv_csr,
            "-subj", "/CN=%s" % hosts[0])
    openssl("x509", "-req", "-in", srv_csr, "-CA", ca_pem, "-CAkey", ca_key, "-CAcreateserial",
            "-out", srv_pem, "-days", days, "-extfile", extensions)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
