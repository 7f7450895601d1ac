#!/usr/bin/env python3
"""Writes files of pseudo-random bytes for the launcher benchmarks.

    make_bench_files.py DIR COUNT MIN_BYTES MAX_BYTES [SEED]

Files are DIR/dNN/fNNNNN.bin, 100 per folder, sizes spread evenly between MIN and MAX,
the same for the same seed. Existing files of the right size are kept.
"""
import os
import random
import sys


def main(argv):
    folder, count, low, high = argv[0], int(argv[1]), int(argv[2]), int(argv[3])
    rng = random.Random(int(argv[4]) if len(argv) > 4 else 1)
    total = 0
    for i in range(count):
        size = rng.randint(low, high)
        sub = os.path.join(folder, "d%02d" % (i // 100))
        os.makedirs(sub, exist_ok=True)
        path = os.path.join(sub, "f%05d.bin" % i)
        if not (os.path.exists(path) and os.path.getsize(path) == size):
            with open(path, "wb") as f:
                f.write(rng.randbytes(size))
        else:
            rng.randbytes(size)  # keep the sequence the same
        total += size
    print(total)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
