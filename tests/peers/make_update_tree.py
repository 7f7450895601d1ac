#!/usr/bin/env python3
"""Makes the launcher's update tree from a folder of files.

    make_update_tree.py SOURCE OUTPUT [options]

SOURCE is the installation as it should be; every file under it becomes one manifest entry,
its path relative to SOURCE with backslashes, in sorted order. OUTPUT receives:

    manifest.txt             "Vorlo-manifest 1", then one line per file:
                             <sha256> TAB <size> TAB <flags>[@<game>] TAB <path>
    files/<sha256>.bin       the body of every distinct file, named by its SHA-256
    ClientConnection.sha256  with --connection-ini: the INI's SHA-256 (64 lowercase hex
                             digits), a line feed, then the INI byte for byte

Options:
    --flags PATH=FLAGS   flags field of one entry (default "-"), for example "o" (keep an
                         existing file) or "@xiangqi.exe" (belongs to that game) or
                         "o@Game.EXE"; PATH as in the manifest, / or \\ both accepted; repeatable
    --game PREFIX=GAME   every entry whose path starts with PREFIX gets "@GAME" (repeatable)
    --connection-ini F   also write ClientConnection.sha256 from the file F
    --bom                start the manifest with a UTF-8 byte-order mark
    --crlf               end the manifest's lines with CR LF
    --slashes            write paths with / instead of \\
    --comment TEXT       put "# TEXT" lines before the header (repeatable)
    --clean              delete OUTPUT first

The manifest and its digests are written from this description of the format, apart from the
launcher's own code, so that a mistake on one side shows up on the other.
Standard library only. Exit code 0 on success, 2 on bad arguments.
"""
import argparse
import hashlib
import os
import shutil
import sys


def sha256_of(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def collect(source):
    entries = []
    for root, dirs, files in os.walk(source):
        dirs.sort()
        for name in sorted(files):
            full = os.path.join(root, name)
            rel = os.path.relpath(full, source).replace(os.sep, "\\")
            entries.append((rel, full))
    entries.sort(key=lambda item: item[0])
    return entries


def parse_pairs(values, what):
    pairs = {}
    for value in values or []:
        if "=" not in value:
            sys.exit("%s needs KEY=VALUE: %r" % (what, value))
        key, _, rest = value.partition("=")
        pairs[key.replace("/", "\\")] = rest
    return pairs


def main(argv):
    parser = argparse.ArgumentParser(description="Make a launcher update tree.")
    parser.add_argument("source")
    parser.add_argument("output")
    parser.add_argument("--flags", action="append")
    parser.add_argument("--game", action="append")
    parser.add_argument("--connection-ini")
    parser.add_argument("--bom", action="store_true")
    parser.add_argument("--crlf", action="store_true")
    parser.add_argument("--slashes", action="store_true")
    parser.add_argument("--comment", action="append")
    parser.add_argument("--clean", action="store_true")
    args = parser.parse_args(argv)

    flags = parse_pairs(args.flags, "--flags")
    games = parse_pairs(args.game, "--game")
    if args.clean and os.path.isdir(args.output):
        shutil.rmtree(args.output)
    os.makedirs(os.path.join(args.output, "files"), exist_ok=True)

    newline = b"\r\n" if args.crlf else b"\n"
    lines = [b"# " + c.encode("utf-8") for c in args.comment or []]
    lines.append(b"Vorlo-manifest 1")
    for rel, full in collect(args.source) if os.path.isdir(args.source) else []:
        digest = sha256_of(full)
        size = os.path.getsize(full)
        field = flags.get(rel, "-")
        for prefix, game in games.items():
            if rel.lower().startswith(prefix.lower()) and "@" not in field:
                field = field + "@" + game
        path = rel.replace("\\", "/") if args.slashes else rel
        lines.append(b"\t".join([digest.encode(), str(size).encode(), field.encode("utf-8"),
                                 path.encode("utf-8")]))
        body = os.path.join(args.output, "files", digest + ".bin")
        if not os.path.exists(body):
            shutil.copyfile(full, body)
    text = newline.join(lines) + newline
    if args.bom:
        text = b"\xef\xbb\xbf" + text
    with open(os.path.join(args.output, "manifest.txt"), "wb") as f:
        f.write(text)

    if args.connection_ini:
        with open(args.connection_ini, "rb") as f:
            ini = f.read()
        with open(os.path.join(args.output, "ClientConnection.sha256"), "wb") as f:
            f.write(hashlib.sha256(ini).hexdigest().encode() + b"\n" + ini)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
