"""A small QR code writer (version 3, error correction level L, byte mode) for the share card.

The share card's code points at the download page; SHARE_URL is the one place that names it.
"""

SHARE_URL = "https://varnesh.example/download"

VERSION = 3
SIZE = 17 + 4 * VERSION          # 29 modules
DATA_CODEWORDS = 55              # version 3-L: one block of 55 data and 15 error correction codewords
ECC_CODEWORDS = 15
ALIGNMENT = 22                   # centre of the one alignment pattern of version 3
MASK = 0                         # (row + column) even


def _gf_tables():
    exp, log = [0] * 512, [0] * 256
    x = 1
    for i in range(255):
        exp[i] = x
        log[x] = i
        x <<= 1
        if x & 0x100:
            x ^= 0x11D
    for i in range(255, 512):
        exp[i] = exp[i - 255]
    return exp, log


EXP, LOG = _gf_tables()


def _mul(a, b):
    return 0 if a == 0 or b == 0 else EXP[LOG[a] + LOG[b]]


def reed_solomon(data, n):
    """The n error correction codewords of data (generator with roots 2^0 .. 2^(n-1))."""
    gen = [1]
    for i in range(n):
        nxt = [0] * (len(gen) + 1)
        for j, g in enumerate(gen):
            nxt[j] ^= g
            nxt[j + 1] ^= _mul(g, EXP[i])
        gen = nxt
    rem = [0] * n
    for byte in data:
        factor = byte ^ rem[0]
        rem = rem[1:] + [0]
        for j in range(n):
            rem[j] ^= _mul(gen[j + 1], factor)
    return rem


def _codewords(payload):
    bits = []

    def put(value, count):
        bits.extend((value >> (count - 1 - k)) & 1 for k in range(count))
    if len(payload) > DATA_CODEWORDS - 2:
        raise ValueError("text too long for a version 3 code")
    put(0b0100, 4)
    put(len(payload), 8)
    for b in payload:
        put(b, 8)
    capacity = DATA_CODEWORDS * 8
    put(0, min(4, capacity - len(bits)))
    while len(bits) % 8:
        bits.append(0)
    data = [int("".join(map(str, bits[i:i + 8])), 2) for i in range(0, len(bits), 8)]
    pad = 0xEC
    while len(data) < DATA_CODEWORDS:
        data.append(pad)
        pad ^= 0xEC ^ 0x11
    return data + reed_solomon(data, ECC_CODEWORDS)


def encode(text):
    """The module matrix (rows of booleans, True = dark) of text, without the quiet zone."""
    n = SIZE
    grid = [[False] * n for _ in range(n)]
    reserved = [[False] * n for _ in range(n)]

    def setf(x, y, dark):
        grid[y][x] = dark
        reserved[y][x] = True

    for i in range(n):  # timing patterns
        setf(6, i, i % 2 == 0)
        setf(i, 6, i % 2 == 0)
    for cx, cy in ((3, 3), (n - 4, 3), (3, n - 4)):  # finder patterns with their separators
        for dy in range(-4, 5):
            for dx in range(-4, 5):
                x, y = cx + dx, cy + dy
                if 0 <= x < n and 0 <= y < n:
                    d = max(abs(dx), abs(dy))
                    setf(x, y, d not in (2, 4))
    for dy in range(-2, 3):  # alignment pattern
        for dx in range(-2, 3):
            setf(ALIGNMENT + dx, ALIGNMENT + dy, max(abs(dx), abs(dy)) != 1)
    # format information: level L (binary 01) and the mask, BCH coded
    value = (1 << 3) | MASK
    rem = value
    for _ in range(10):
        rem = (rem << 1) ^ ((rem >> 9) * 0x537)
    fmt = ((value << 10) | rem) ^ 0x5412
    bit = lambda i: (fmt >> i) & 1 == 1
    for i in range(6):
        setf(8, i, bit(i))
    setf(8, 7, bit(6))
    setf(8, 8, bit(7))
    setf(7, 8, bit(8))
    for i in range(9, 15):
        setf(14 - i, 8, bit(i))
    for i in range(8):
        setf(n - 1 - i, 8, bit(i))
    for i in range(8, 15):
        setf(8, n - 15 + i, bit(i))
    setf(8, n - 8, True)  # the dark module

    stream = _codewords(text.encode("utf-8"))
    total = len(stream) * 8
    i = 0
    right = n - 1
    while right >= 1:
        if right == 6:
            right = 5
        upward = ((right + 1) & 2) == 0
        for vert in range(n):
            y = n - 1 - vert if upward else vert
            for j in range(2):
                x = right - j
                if reserved[y][x]:
                    continue
                dark = i < total and (stream[i >> 3] >> (7 - (i & 7))) & 1 == 1
                i += 1
                if (x + y) % 2 == 0:  # mask 0
                    dark = not dark
                grid[y][x] = dark
        right -= 2
    return grid


if __name__ == "__main__":
    for row in encode(SHARE_URL):
        print("".join("##" if m else "  " for m in row))
