#!/usr/bin/env python3
"""Writes the demo's event sounds 1.wav .. 15.wav into a folder: short,
distinct chimes (two or three notes each), 16-bit mono at 22050 Hz."""
import math
import struct
import sys
import wave
from pathlib import Path

RATE = 22050


def note(frequency, seconds):
    count = int(RATE * seconds)
    fade = max(1, int(RATE * 0.01))
    for i in range(count):
        envelope = min(1.0, i / fade, (count - i) / fade)
        yield int(12000 * envelope * math.sin(2 * math.pi * frequency * i / RATE))


def main():
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    base = [392, 440, 494, 523, 587, 659, 698, 784, 880, 988, 1047, 1175, 1319, 1397, 1568]
    for n in range(1, 16):
        first = base[n - 1]
        notes = [(first, 0.12), (first * (1.5 if n % 2 else 1.25), 0.12)]
        if n % 3 == 0:
            notes.append((first * 2, 0.16))
        samples = [s for frequency, seconds in notes for s in note(frequency, seconds)]
        with wave.open(str(folder / f"{n}.wav"), "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(RATE)
            out.writeframes(struct.pack(f"<{len(samples)}h", *samples))


if __name__ == "__main__":
    main()
