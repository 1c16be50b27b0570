"""Synthesises the sounds (sound/*.mp3): effects of the board and the shell, and the looping music.

Everything is computed here from recipes (damped partials, filtered noise, plucked strings) at
22050 samples a second, mono, then encoded with lame. The music is a calm pentatonic tune on a
plucked string over a soft drone; its tails wrap around to the start so the loop has no seam.
"""
import math
import os
import subprocess
import tempfile
import wave

RATE = 22050


class Noise:
    """Deterministic white noise in -1..1."""

    def __init__(self, seed=1):
        self.x = seed

    def __call__(self):
        self.x = (self.x * 1103515245 + 12345) & 0x7FFFFFFF
        return self.x / 0x3FFFFFFF - 1.0


def buffer(seconds):
    return [0.0] * int(seconds * RATE)


def add_partials(buf, start, partials, attack=0.002):
    """partials: (frequency, amplitude, decay seconds); an exponential decay after a short attack."""
    s0 = int(start * RATE)
    for freq, amp, decay in partials:
        w = 2 * math.pi * freq / RATE
        length = min(len(buf) - s0, int(decay * 7 * RATE))
        a = int(attack * RATE) or 1
        k = math.exp(-1.0 / (decay * RATE))
        env = amp
        for i in range(max(0, length)):
            rise = i / a if i < a else 1.0
            buf[s0 + i] += env * rise * math.sin(w * i)
            env *= k


def add_noise(buf, start, seconds, amp, decay, lowpass, seed=3, highpass=0.0):
    """A burst of filtered noise: lowpass (two poles) and highpass (one pole) cut-offs in Hz."""
    noise = Noise(seed)
    s0 = int(start * RATE)
    a_lp = 1 - math.exp(-2 * math.pi * lowpass / RATE)
    a_hp = math.exp(-2 * math.pi * highpass / RATE) if highpass else 0
    lp0 = lp = hp_prev_in = hp = 0.0
    k = math.exp(-1.0 / (decay * RATE))
    env = amp
    for i in range(min(int(seconds * RATE), len(buf) - s0)):
        lp0 += a_lp * (noise() - lp0)  # two poles, so the noise is dull, never a hiss
        lp += a_lp * (lp0 - lp)
        if highpass:
            hp = a_hp * (hp + lp - hp_prev_in)
            hp_prev_in = lp
            v = hp
        else:
            v = lp
        buf[s0 + i] += env * v
        env *= k


def add_sweep(buf, start, seconds, f0, f1, amp, decay):
    s0 = int(start * RATE)
    phase = 0.0
    k = math.exp(-1.0 / (decay * RATE))
    env = amp
    n = int(seconds * RATE)
    for i in range(min(n, len(buf) - s0)):
        freq = f0 * (f1 / f0) ** (i / n)
        phase += 2 * math.pi * freq / RATE
        a = min(1.0, i / (0.004 * RATE))
        buf[s0 + i] += env * a * (math.sin(phase) * 0.8 + 0.2 * math.sin(2 * phase))
        env *= k


def pluck(buf, start, freq, amp, seconds=2.5, brightness=0.5, seed=5, wrap=False):
    """A plucked string (a delay line with a damped average), added at start; wraps round when asked."""
    n = max(2, int(RATE / freq))
    noise = Noise(seed)
    line = [noise() for _ in range(n)]
    # a softer pluck: smooth the excitation a little
    for _ in range(2):
        line = [(line[i - 1] + line[i] * 2 + line[(i + 1) % n]) / 4 for i in range(n)]
    s0 = int(start * RATE)
    decay = 0.996 + 0.003 * (1 - brightness)
    idx = 0
    total = int(seconds * RATE)
    fade = int(0.05 * RATE)
    for i in range(total):
        j = s0 + i
        if j >= len(buf):
            if not wrap:
                break
            j -= len(buf)
        nxt = (idx + 1) % n
        v = line[idx]
        line[idx] = decay * 0.5 * (line[idx] + line[nxt])
        idx = nxt
        tail = 1.0 if i < total - fade else (total - i) / fade
        buf[j] += amp * v * tail


def normalise(buf, peak):
    m = max(1e-9, max(abs(v) for v in buf))
    return [v * peak / m for v in buf]


def fade_edges(buf, fade_in=0.002, fade_out=0.03):
    a, b = int(fade_in * RATE), int(fade_out * RATE)
    for i in range(min(a, len(buf))):
        buf[i] *= i / a
    for i in range(min(b, len(buf))):
        buf[len(buf) - 1 - i] *= i / b
    return buf


# ---------------------------------------------------------------- the effects
def wood_knock(buf, t, amp=1.0, pitch=1.0, seed=3):
    """A wooden piece set down on a wooden board: a short dull click and the board's body."""
    add_noise(buf, t, 0.05, 0.9 * amp, 0.006, 3500 * pitch, seed)
    add_partials(buf, t, [(520 * pitch, 0.55 * amp, 0.030), (1270 * pitch, 0.35 * amp, 0.018),
                          (2150 * pitch, 0.18 * amp, 0.010), (180 * pitch, 0.35 * amp, 0.05)], attack=0.0008)


def bell(buf, t, f, amp, decay=0.6):
    add_partials(buf, t, [(f, amp, decay), (f * 2.0, amp * 0.35, decay * 0.6), (f * 2.76, amp * 0.2, decay * 0.45),
                          (f * 5.4, amp * 0.08, decay * 0.25)], attack=0.004)


def s_put():
    b = buffer(0.28)
    wood_knock(b, 0.0)
    return b


def s_eat():
    b = buffer(0.42)
    wood_knock(b, 0.0, 0.7, 1.35, seed=9)   # the piece strikes the captured one
    wood_knock(b, 0.075, 1.0, 0.95, seed=4)  # and lands
    add_noise(b, 0.075, 0.12, 0.25, 0.04, 1200, seed=11)
    return b


def s_king():
    b = buffer(0.95)
    for t in (0.0, 0.2):
        bell(b, t, 880, 0.5, 0.35)
        bell(b, t, 1320, 0.3, 0.30)
    return b


def s_kill():
    b = buffer(2.4)
    add_partials(b, 0.0, [(110, 0.8, 0.9), (164, 0.45, 0.8), (263, 0.35, 0.6), (341, 0.25, 0.5), (452, 0.15, 0.4),
                          (611, 0.08, 0.3), (880, 0.12, 0.25), (1320, 0.06, 0.18)], attack=0.01)
    add_noise(b, 0.0, 0.25, 0.6, 0.05, 400, seed=21)
    wood_knock(b, 0.0, 1.0, 0.7)
    return b


def s_draw():
    b = buffer(1.4)
    bell(b, 0.0, 659.3, 0.5, 0.55)
    bell(b, 0.28, 523.3, 0.5, 0.7)
    return b


def s_forbidden():
    b = buffer(0.3)
    add_sweep(b, 0.0, 0.22, 240, 150, 0.8, 0.07)
    add_noise(b, 0.0, 0.03, 0.3, 0.008, 1500, seed=13)
    return b


def s_undo():
    b = buffer(0.4)
    add_noise(b, 0.0, 0.22, 0.5, 0.09, 1800, seed=17, highpass=500)
    add_sweep(b, 0.02, 0.2, 900, 520, 0.45, 0.08)
    wood_knock(b, 0.2, 0.6, 1.1)
    return b


PENTA = [0, 2, 4, 7, 9]


def note_freq(degree, octave, root=293.66):
    """Frequency of a degree of the pentatonic scale on D, octave 0 around D4."""
    o, d = divmod(degree, 5)
    return root * 2 ** (octave + o + PENTA[d] / 12)


def s_start():
    b = buffer(1.6)
    for i, d in enumerate((0, 1, 2, 3, 4, 5)):
        pluck(b, i * 0.075, note_freq(d, 0), 0.5, 1.4, seed=30 + i)
    bell(b, 0.45, note_freq(5, 0), 0.25, 0.5)
    return b


def s_over():
    b = buffer(1.2)
    add_partials(b, 0.0, [(90, 0.9, 0.12), (140, 0.5, 0.1)], attack=0.002)  # the stamp's thump
    add_noise(b, 0.0, 0.08, 0.6, 0.02, 900, seed=19)
    bell(b, 0.05, 1046.5, 0.3, 0.45)
    bell(b, 0.05, 1568.0, 0.18, 0.35)
    return b


def s_click():
    b = buffer(0.09)
    add_partials(b, 0.0, [(1800, 0.6, 0.008), (3100, 0.3, 0.005), (700, 0.3, 0.012)], attack=0.0005)
    add_noise(b, 0.0, 0.01, 0.2, 0.002, 6000, seed=23)
    return b


def coin(b, t, amp, f=2400):
    add_partials(b, t, [(f, amp, 0.12), (f * 1.52, amp * 0.6, 0.09), (f * 2.31, amp * 0.35, 0.06), (f * 0.5, amp * 0.2, 0.05)],
                 attack=0.0008)


def s_coin_in():
    b = buffer(0.6)
    for i, (t, f) in enumerate(((0.0, 2200), (0.07, 2500), (0.14, 2900), (0.22, 3300))):
        coin(b, t, 0.45 + 0.1 * i, f)
    return b


def s_coin_out():
    b = buffer(0.45)
    coin(b, 0.0, 0.6, 2900)
    coin(b, 0.09, 0.45, 2200)
    return b


# ---------------------------------------------------------------- the music
def s_bgm():
    beat = 60 / 72.0           # 72 beats a minute
    bars = 20
    length = bars * 4 * beat   # about 67 seconds
    b = buffer(length)
    # a drone of the root and fifth that breathes slowly; whole periods so the loop joins
    for freq, amp in ((73.42, 0.05), (110.0, 0.03), (146.83, 0.025)):
        cycles = round(freq * length)
        f = cycles / length
        lfo_cycles = 5
        for i in range(len(b)):
            t = i / RATE
            b[i] += amp * (0.75 + 0.25 * math.sin(2 * math.pi * lfo_cycles * t / length)) * math.sin(2 * math.pi * f * t)
    # melody: five four-bar phrases walking the scale, each coming to rest on D or A
    phrases = [
        [0, 1, 2, 4, 3, 2, 1, 2, 3, 2, 1, 0],
        [2, 3, 4, 5, 4, 3, 4, 6, 5, 4, 3, 4],
        [5, 6, 7, 6, 5, 4, 3, 4, 5, 3, 2, 3],
        [4, 3, 2, 3, 1, 2, 0, 1, 2, 1, -1, 0],
        [0, 2, 1, 3, 2, 4, 3, 2, 1, 2, 1, 0],
    ]
    rhythm = [1, 1, 2, 1, 1, 2, 1, 1, 1, 1, 2, 2]  # sixteen beats a phrase
    bass = [0, 3, 2, 0]                           # one low note a bar: D, A, G, D
    t = 0.0
    seed = 100
    for p, pattern in enumerate(phrases):
        beats = 0.0
        for deg, dur in zip(pattern, rhythm):
            pluck(b, t + beats * beat, note_freq(deg, 0), 0.30, 3.0, brightness=0.3, seed=seed, wrap=True)
            seed += 1
            beats += dur
        for k, deg in enumerate(bass):
            pluck(b, t + k * 4 * beat, note_freq(deg, -1), 0.26, 3.6, brightness=0.1, seed=seed, wrap=True)
            pluck(b, t + (k * 4 + 2) * beat, note_freq(deg + 2, -1), 0.14, 3.0, brightness=0.1, seed=seed + 1, wrap=True)
            seed += 2
        t += 16 * beat
    return b


SOUNDS = {
    "put": s_put, "eat": s_eat, "king": s_king, "kill": s_kill, "draw": s_draw, "forbidden": s_forbidden,
    "undo": s_undo, "start": s_start, "over": s_over, "click": s_click, "coin_in": s_coin_in, "coin_out": s_coin_out,
}


def encode(samples, path, bitrate):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "sound.wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(b"".join(int(max(-1, min(1, v)) * 32767).to_bytes(2, "little", signed=True) for v in samples))
        subprocess.run(["lame", "--quiet", "-m", "m", "-b", str(bitrate), "--resample", "22.05", "--noreplaygain",
                        wav, path], check=True)


def write(resources):
    folder = os.path.join(resources, "sound")
    os.makedirs(folder, exist_ok=True)
    for name, recipe in SOUNDS.items():
        encode(fade_edges(normalise(recipe(), 0.7)), os.path.join(folder, name + ".mp3"), 48)
    # the music is quiet by design and keeps its loop seam clean (no fades)
    encode(normalise(s_bgm(), 0.32), os.path.join(folder, "bgm.mp3"), 32)
