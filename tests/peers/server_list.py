#!/usr/bin/env python3
"""Writes the lobby's server list (ServerInfo.INI) and its default-server setting
(ClientConnection.ini [Server] DefaultServer) into an installation folder, in the forms the lobby
reads: each server's section named by the MD5 of its name, its name and host name scrambled as
the lobby scrambles them.

    server_list.py FOLDER NAME=PORT [NAME=PORT ...] [--default NAME] [--codepage gbk]

Every server is 127.0.0.1 (address and host name). Standard library only.
"""
import argparse
import configparser
import hashlib
import os
import random
import sys


def scrambled(text):
    """The lobby's reversible scramble: eight key words (the first the length), each text word
    stored as its key word and the word xor the key, as hex, padded to a multiple of eight."""
    key = [len(text)] + [random.randrange(0x10000) for _ in range(7)]
    positions = (len(text) + 7) & ~7
    out = []
    for i in range(positions):
        word = ord(text[i]) if i < len(text) else random.randrange(0x10000)
        out.append("%04X%04X" % (key[i % 8], word ^ key[i % 8]))
    return "".join(out)


def section(name, codepage):
    return hashlib.md5(name.encode(codepage)).hexdigest().upper()


def write_ini(path, sections):
    lines = []
    for name, values in sections:
        lines.append("[%s]" % name)
        lines += ["%s=%s" % kv for kv in values]
    with open(path, "w", encoding="ascii", newline="\r\n") as f:
        f.write("\n".join(lines) + "\n")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("servers", nargs="+", metavar="NAME=PORT")
    parser.add_argument("--default")
    parser.add_argument("--codepage", default="gbk")
    args = parser.parse_args(argv)
    servers = [(n, int(p)) for n, _, p in (s.partition("=") for s in args.servers)]
    address = 0x0100007F  # 127.0.0.1 as the lobby keeps it (network order read as a number)
    sections = [("ServerInfo", [("ItemCount", str(len(servers)))] +
                 [("ItemDescribe%d" % (i + 1), scrambled(n)) for i, (n, _) in enumerate(servers)])]
    for name, port in servers:
        sections.append((section(name, args.codepage), [("ServerPort", str(port)),
                         ("ServerAddr", str(address)), ("ServerDomain", scrambled("127.0.0.1"))]))
    write_ini(os.path.join(args.folder, "ServerInfo.INI"), sections)
    connection = os.path.join(args.folder, "ClientConnection.ini")
    config = configparser.ConfigParser(interpolation=None)
    config.optionxform = str
    if os.path.exists(connection):
        config.read(connection, encoding="utf-8-sig")
    if not config.has_section("Server"):
        config.add_section("Server")
    config.set("Server", "DefaultServer", args.default or servers[0][0])
    with open(connection, "w", encoding="ascii", newline="\r\n") as f:
        config.write(f, space_around_delimiters=False)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
