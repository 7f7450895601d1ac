"""The suite's TCP packet framing (docs/wire.md, section 1), for the scripted servers.

A packet is an 8-byte head and its data:
    byte 0      version, 1
    byte 1      check: the eight head bytes add up to 0 modulo 256
    bytes 2-3   packet size, head and data, 8..16392 (little-endian)
    bytes 4-5   main command
    bytes 6-7   sub command
followed by size - 8 data bytes (at most 16384). Standard library only.
"""
import struct

VERSION = 1
HEAD_SIZE = 8
MAX_DATA = 16384
MAX_PACKET = HEAD_SIZE + MAX_DATA


class FramingError(Exception):
    """The peer sent a head that breaks the framing."""


def check_byte(version, size, main, sub):
    rest = bytes([version]) + struct.pack("<HHH", size, main, sub)
    return (256 - sum(rest) % 256) % 256


def head(main, sub, data_size, version=VERSION, check=None, size=None):
    """A head; version, check and size may be forced to make malformed heads."""
    if size is None:
        size = HEAD_SIZE + data_size
    if check is None:
        check = check_byte(version, size, main, sub)
    return struct.pack("<BBHHH", version, check, size, main, sub)


def packet(main, sub, data=b""):
    if len(data) > MAX_DATA:
        raise ValueError("data over %d bytes" % MAX_DATA)
    return head(main, sub, len(data)) + bytes(data)


def parse_head(raw):
    """(size, main, sub) of a received head; FramingError when it is refused."""
    version, check, size, main, sub = struct.unpack("<BBHHH", raw)
    if version != VERSION:
        raise FramingError("version %d" % version)
    if check != check_byte(version, size, main, sub):
        raise FramingError("check byte %d" % check)
    if size < HEAD_SIZE or size > MAX_PACKET:
        raise FramingError("packet size %d" % size)
    return size, main, sub


class PacketReader:
    """Cuts a byte stream into packets, whatever the pieces it arrives in."""

    def __init__(self):
        self.buffer = b""

    def feed(self, data):
        """The whole packets now complete, as (main, sub, data)."""
        self.buffer += data
        packets = []
        while len(self.buffer) >= HEAD_SIZE:
            size, main, sub = parse_head(self.buffer[:HEAD_SIZE])
            if len(self.buffer) < size:
                break
            packets.append((main, sub, self.buffer[HEAD_SIZE:size]))
            self.buffer = self.buffer[size:]
        return packets

    def pending(self):
        """Bytes of a packet begun but not complete."""
        return len(self.buffer)
