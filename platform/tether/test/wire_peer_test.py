#!/usr/bin/env python3
"""The scripted servers' framing (tests/peers/kivo_wire.py) against the example and the rules
of docs/wire.md: the documented bytes, heads refused, and packets cut from any pieces."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tests", "peers"))
import kivo_wire  # noqa: E402


class WireTest(unittest.TestCase):
    def test_documented_example(self):
        self.assertEqual(kivo_wire.packet(1, 2, b"ABC"), bytes.fromhex("01F10B0001000200414243"))

    def test_heads_refused(self):
        cases = {
            "below the head": kivo_wire.head(1, 1, 0, size=7),
            "above the largest": kivo_wire.head(1, 1, 0, size=kivo_wire.MAX_PACKET + 1),
            "version": kivo_wire.head(1, 1, 0, version=2),
            "check": kivo_wire.head(1, 1, 0, check=0),
        }
        for name, raw in cases.items():
            with self.subTest(name):
                with self.assertRaises(kivo_wire.FramingError):
                    kivo_wire.PacketReader().feed(raw)

    def test_pieces(self):
        stream = b"".join(kivo_wire.packet(3, k, bytes([k]) * k) for k in range(0, 40))
        stream += kivo_wire.packet(9, 9, bytes(kivo_wire.MAX_DATA))
        for piece in (1, 7, 8, 9, 4096, len(stream)):
            with self.subTest(piece=piece):
                reader = kivo_wire.PacketReader()
                got = []
                for i in range(0, len(stream), piece):
                    got += reader.feed(stream[i:i + piece])
                self.assertEqual(41, len(got))
                self.assertEqual((3, 5, b"\x05" * 5), got[5])
                self.assertEqual(kivo_wire.MAX_DATA, len(got[40][2]))
                self.assertEqual(0, reader.pending())
        with self.assertRaises(ValueError):
            kivo_wire.packet(1, 1, bytes(kivo_wire.MAX_DATA + 1))


if __name__ == "__main__":
    unittest.main()
