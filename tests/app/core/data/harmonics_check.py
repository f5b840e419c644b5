"""Checks harmonic amplitudes against numpy.

Input: pairs of lines, 64 samples then 31 amplitudes (harmonics 1..31). The amplitudes must equal
sqrt(S^2 + C^2) / 32 of the sine and cosine sums at 5.625 * k degrees per sample with pi taken as
3.1415, and, within the error that this pi brings, the magnitudes of numpy's FFT.
"""
import sys

import numpy as np

lines = open(sys.argv[1]).read().split("\n")
lines = [l for l in lines if l.strip()]
count = 0
for w_line, a_line in zip(lines[0::2], lines[1::2]):
    x = np.array([float(v) for v in w_line.split()])
    got = np.array([float(v) for v in a_line.split()])
    k = np.arange(1, 32)[:, None]
    i = np.arange(64)[None, :]
    angle = i * 5.625 * k * 3.1415 / 180.0
    want = np.hypot(np.sin(angle) @ x, np.cos(angle) @ x) / 32.0
    if not np.allclose(got, want, rtol=1e-9, atol=1e-9):
        print("mismatch with the sums:", np.max(np.abs(got - want)))
        sys.exit(1)
    fft = np.abs(np.fft.fft(x))[1:32] / 32.0
    if np.max(np.abs(got - fft)) > 0.02 * np.max(np.abs(x)):
        print("too far from the FFT:", np.max(np.abs(got - fft)))
        sys.exit(1)
    count += 1
print("%d waveforms agree" % count)
