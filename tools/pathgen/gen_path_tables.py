#!/usr/bin/env python3
"""Writes waves/path_tables.h: the six drawn paths of the path waves.

Each path is a smooth spline through its fixed points (every 25th point and the last) plus a few
hand-placed bend points, cut into equal arc lengths between fixed points, rounded to pixels,
bent to touch its extent exactly, then nudged pixel by pixel until every step is legal.
Rerun by hand from the repository root: python3 tools/pathgen/gen_path_tables.py
(then clang-format -i waves/path_tables.h, which leaves it unchanged). With --out FILE it writes
there instead (the build's check compares that with the committed table). Plain Python 3, no
modules beyond the standard library; the output is the same on every run.
"""

import math
import os
import sys

MIN_STEP = 2.8
MAX_STEP = 6.8
MAX_AXIS_STEP = 6
END_MARKER = (1000, 1000)

# name: (points, fixed points as (index, x, y), extent (x min, x max, y min, y max),
#        bend points as {after fixed index: [(x, y), ...]}: extra spline knots that shape a bend
#        the fixed points alone do not pin down; they carry no index)
PATHS = {
    "path_1": (
        256,
        [(0, 5, 127), (25, 106, 128), (50, 185, 191), (75, 111, 254), (100, 73, 170),
         (125, 176, 146), (150, 275, 170), (175, 360, 224), (200, 445, 271), (225, 537, 321),
         (250, 622, 380), (255, 639, 394)],
        (5, 639, 124, 394),
        {},
    ),
    "path_2": (
        200,
        [(0, 297, 43), (25, 306, 145), (50, 275, 240), (75, 187, 200), (100, 243, 126),
         (125, 319, 174), (150, 318, 279), (175, 322, 378), (199, 325, 475)],
        (183, 325, 43, 475),
        {75: [(183, 180)]},
    ),
    "path_3": (
        418,
        [(0, 4, 374), (25, 107, 378), (50, 205, 365), (75, 305, 333), (100, 392, 285),
         (125, 478, 221), (150, 504, 136), (175, 414, 84), (200, 311, 108), (225, 205, 129),
         (250, 141, 194), (275, 186, 294), (300, 272, 357), (325, 369, 382), (350, 477, 376),
         (375, 552, 319), (400, 605, 226), (417, 638, 166)],
        (4, 638, 83, 384),
        {},
    ),
    "path_4": (
        197,
        [(0, 303, 39), (25, 304, 141), (50, 308, 248), (75, 259, 334), (100, 184, 417),
         (125, 282, 424), (150, 386, 421), (175, 488, 415), (196, 537, 475)],
        (184, 537, 39, 475),
        {},
    ),
    "path_5": (
        681,
        [(0, 2, 62), (25, 82, 125), (50, 144, 208), (75, 145, 309), (100, 144, 415),
         (125, 63, 459), (150, 33, 368), (175, 116, 318), (200, 218, 336), (225, 306, 395),
         (250, 384, 461), (275, 487, 460), (300, 504, 364), (325, 434, 293), (350, 336, 289),
         (375, 349, 376), (400, 442, 353), (425, 454, 258), (450, 353, 233), (475, 285, 304),
         (500, 336, 388), (525, 435, 420), (550, 537, 454), (575, 603, 398), (600, 599, 289),
         (625, 589, 188), (650, 565, 100), (675, 464, 62), (680, 448, 51)],
        (2, 603, 51, 471),
        {550: [(590, 438)], 575: [(604, 350)]},
    ),
    "path_6": (
        735,
        [(0, 29, 474), (25, 39, 371), (50, 111, 296), (75, 212, 280), (100, 298, 332),
         (125, 369, 407), (150, 469, 422), (175, 553, 364), (200, 583, 265), (225, 528, 175),
         (250, 433, 131), (275, 339, 100), (300, 232, 88), (325, 137, 123), (350, 110, 223),
         (375, 143, 325), (400, 226, 384), (425, 324, 387), (450, 402, 322), (475, 425, 212),
         (500, 351, 143), (525, 248, 160), (550, 251, 266), (575, 347, 271), (600, 302, 209),
         (625, 321, 225), (650, 347, 304), (675, 430, 364), (700, 533, 385), (725, 615, 446),
         (734, 636, 477)],
        (27, 636, 88, 477),
        {0: [(26, 425)],
         575: [(358, 248), (347, 220), (325, 207)],
         600: [(292, 203), (290, 190), (298, 180), (311, 178), (322, 186), (324, 200)]},
    ),
}


# ---- spline --------------------------------------------------------------------------------


def catmull_rom(p0, p1, p2, p3, t):
    """Centripetal Catmull-Rom between p1 and p2: no cusps or self-loops inside a segment."""

    def knot(ti, a, b):
        return ti + max(math.dist(a, b), 1e-6) ** 0.5

    t0 = 0.0
    t1 = knot(t0, p0, p1)
    t2 = knot(t1, p1, p2)
    t3 = knot(t2, p2, p3)
    u = t1 + (t2 - t1) * t

    def lerp(a, b, ta, tb):
        wa = (tb - u) / (tb - ta)
        wb = (u - ta) / (tb - ta)
        return (wa * a[0] + wb * b[0], wa * a[1] + wb * b[1])

    a1 = lerp(p0, p1, t0, t1)
    a2 = lerp(p1, p2, t1, t2)
    a3 = lerp(p2, p3, t2, t3)
    b1 = lerp(a1, a2, t0, t2)
    b2 = lerp(a2, a3, t1, t3)
    return lerp(b1, b2, t1, t2)


def dense_curve(knots, per_segment=400):
    """Samples the spline through knots; returns (samples, sample index of each knot)."""
    ext = [(2 * knots[0][0] - knots[1][0], 2 * knots[0][1] - knots[1][1])] + knots
    ext += [(2 * knots[-1][0] - knots[-2][0], 2 * knots[-1][1] - knots[-2][1])]
    samples = []
    knot_at = []
    for k in range(len(knots) - 1):
        knot_at.append(len(samples))
        for s in range(per_segment):
            samples.append(catmull_rom(ext[k], ext[k + 1], ext[k + 2], ext[k + 3],
                                       s / per_segment))
    knot_at.append(len(samples))
    samples.append(knots[-1])
    return samples, knot_at


def resample(fixed, bends):
    """Points at equal arc length between consecutive fixed points, as floats."""
    knots = []
    fixed_knot = []
    for index, x, y in fixed:
        fixed_knot.append(len(knots))
        knots.append((float(x), float(y)))
        knots.extend((float(bx), float(by)) for bx, by in bends.get(index, []))
    samples, knot_at = dense_curve(knots)
    points = []
    for k in range(len(fixed) - 1):
        lo = knot_at[fixed_knot[k]]
        hi = knot_at[fixed_knot[k + 1]]
        run = samples[lo:hi + 1]
        lengths = [0.0]
        for a, b in zip(run, run[1:]):
            lengths.append(lengths[-1] + math.dist(a, b))
        steps = fixed[k + 1][0] - fixed[k][0]
        j = 0
        for s in range(steps):
            want = lengths[-1] * s / steps
            while lengths[j + 1] < want:
                j += 1
            f = (want - lengths[j]) / max(lengths[j + 1] - lengths[j], 1e-12)
            points.append((run[j][0] + f * (run[j + 1][0] - run[j][0]),
                           run[j][1] + f * (run[j + 1][1] - run[j][1])))
    points.append((float(fixed[-1][1]), float(fixed[-1][2])))
    return points


# ---- extent --------------------------------------------------------------------------------


def smoothstep(t):
    return t * t * (3 - 2 * t)


def bump(points, lo, hi, peak, axis, amount):
    """Moves points lo..hi along one axis by amount at peak, fading to nothing at lo and hi."""
    for i in range(lo + 1, hi):
        if i <= peak:
            w = smoothstep((i - lo) / (peak - lo))
        else:
            w = smoothstep((hi - i) / (hi - peak))
        p = list(points[i])
        p[axis] += amount * w
        points[i] = tuple(p)


def fit_extent(points, fixed_indices, extent):
    """Bends spans so that the path stays inside the extent and touches each of its four sides."""
    sides = [(0, extent[0], -1), (0, extent[1], 1), (1, extent[2], -1), (1, extent[3], 1)]
    spans = list(zip(fixed_indices, fixed_indices[1:]))
    for axis, limit, sign in sides:
        # Pull back every span that pokes outside; a bump can leave neighbours out, so repeat.
        for _ in range(50):
            moved = False
            for lo, hi in spans:
                inner = range(lo + 1, hi)
                if not inner:
                    continue
                peak = max(inner, key=lambda i: sign * points[i][axis])
                over = sign * (points[peak][axis] - limit)
                if over > 1e-9:
                    bump(points, lo, hi, peak, axis, -sign * (over + 1e-6))
                    moved = True
            if not moved:
                break
        # Unless a fixed point lies on the side, push the free point that comes closest onto it.
        if any(sign * (points[i][axis] - limit) > -1e-9 for i in fixed_indices):
            continue
        free = [i for i in range(len(points)) if i not in fixed_indices]
        best = max(free, key=lambda i: sign * points[i][axis])
        if abs(points[best][axis] - limit) < 1e-9:
            continue
        span = next((lo, hi) for lo, hi in spans if lo < best < hi)
        bump(points, span[0], span[1], best, axis, limit - points[best][axis])
        p = list(points[best])
        p[axis] = float(limit)
        points[best] = tuple(p)


# ---- pixels --------------------------------------------------------------------------------


def step_ok(a, b):
    dx = abs(a[0] - b[0])
    dy = abs(a[1] - b[1])
    if dx > MAX_AXIS_STEP or dy > MAX_AXIS_STEP:
        return False
    d = math.hypot(dx, dy)
    return MIN_STEP <= d <= MAX_STEP


def bad_steps(pixels):
    return [i for i in range(len(pixels) - 1) if not step_ok(pixels[i], pixels[i + 1])]


def inside(p, extent):
    return extent[0] <= p[0] <= extent[1] and extent[2] <= p[1] <= extent[3]


def touches(pixels, extent):
    xs = [p[0] for p in pixels]
    ys = [p[1] for p in pixels]
    return (min(xs), max(xs), min(ys), max(ys)) == tuple(extent)


def local_cost(pixels, ideal, i):
    """Broken steps around point i, then distance from the spline, then bending."""
    broken = 0
    for j in (i - 1, i):
        if 0 <= j < len(pixels) - 1 and not step_ok(pixels[j], pixels[j + 1]):
            broken += 1
    drift = (pixels[i][0] - ideal[i][0]) ** 2 + (pixels[i][1] - ideal[i][1]) ** 2
    bend = 0.0
    for j in (i - 1, i, i + 1):
        if 0 < j < len(pixels) - 1:
            bend += ((pixels[j - 1][0] - 2 * pixels[j][0] + pixels[j + 1][0]) ** 2 +
                     (pixels[j - 1][1] - 2 * pixels[j][1] + pixels[j + 1][1]) ** 2)
    return broken * 1000.0 + drift + 0.25 * bend


def repair(pixels, ideal, fixed_indices, extent):
    """Nudges free points by a pixel or two until every step is legal."""
    fixed = set(fixed_indices)
    moves = [(dx, dy) for dx in range(-2, 3) for dy in range(-2, 3) if (dx, dy) != (0, 0)]
    for _ in range(200):
        bad = bad_steps(pixels)
        if not bad:
            return pixels
        for b in bad:
            for i in (b, b + 1, b - 1, b + 2):
                if i in fixed or not 0 <= i < len(pixels):
                    continue
                window = [j for j in range(i - 1, i + 2) if 0 <= j < len(pixels)]
                before = sum(local_cost(pixels, ideal, j) for j in window)
                keep = pixels[i]
                best = (before, keep)
                for dx, dy in moves:
                    cand = (keep[0] + dx, keep[1] + dy)
                    if not inside(cand, extent):
                        continue
                    pixels[i] = cand
                    if not touches(pixels, extent):
                        continue
                    cost = sum(local_cost(pixels, ideal, j) for j in window)
                    if cost < best[0] - 1e-9:
                        best = (cost, cand)
                pixels[i] = best[1]
                if step_ok(pixels[b], pixels[b + 1]):
                    break
    sys.exit("pathgen: could not repair steps %s" % bad_steps(pixels))


def build(name):
    count, fixed, extent, bends = PATHS[name]
    assert fixed[0][0] == 0 and fixed[-1][0] == count - 1
    fixed_indices = [f[0] for f in fixed]
    ideal = resample(fixed, bends)
    fit_extent(ideal, fixed_indices, extent)
    pixels = [(int(math.floor(x + 0.5)), int(math.floor(y + 0.5))) for x, y in ideal]
    pixels = [(min(max(x, extent[0]), extent[1]), min(max(y, extent[2]), extent[3]))
              for x, y in pixels]
    for index, x, y in fixed:
        pixels[index] = (x, y)
    if not touches(pixels, extent):
        sys.exit("pathgen: %s misses its extent" % name)
    pixels = repair(pixels, ideal, fixed_indices, extent)
    assert len(pixels) == count and touches(pixels, extent)
    return pixels


# ---- output --------------------------------------------------------------------------------

HEADER = """\
// The six drawn paths of the path waves: screen points an enemy's top-left corner visits in turn,
// then the end marker (1000, 1000). Generated by tools/pathgen/gen_path_tables.py (smooth splines
// through fixed points, rounded to pixels); do not edit by hand, rerun the generator.
#pragma once

#include <array>
#include <cstdint>

struct PathPoint {
    std::int32_t x;
    std::int32_t y;
};

inline constexpr PathPoint path_end_marker{1000, 1000};

// clang-format off
"""


def table_text(name, pixels):
    lines = ["inline constexpr std::array<PathPoint, %d> %s{{" % (len(pixels) + 1, name)]
    for start in range(0, len(pixels), 5):
        row = pixels[start:start + 5]
        body = " ".join("{%3d, %3d}," % p for p in row)
        lines.append("    %s // %d" % (body, start))
    lines.append("    {%d, %d}, // end marker" % END_MARKER)
    lines.append("}};")
    return "\n".join(lines) + "\n"


def spot_checks(name, pixels):
    """The first and last point and the marker, so a bad regeneration fails to compile."""
    last = len(pixels) - 1
    lines = []
    for i, p in ((0, pixels[0]), (last, pixels[last]), (last + 1, END_MARKER)):
        lines.append("static_assert(%s[%d].x == %d && %s[%d].y == %d);" %
                     (name, i, p[0], name, i, p[1]))
    return "\n".join(lines) + "\n"


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = os.path.join(root, "waves", "path_tables.h")
    if len(sys.argv) == 3 and sys.argv[1] == "--out":
        out = sys.argv[2]
    elif len(sys.argv) != 1:
        sys.exit("usage: gen_path_tables.py [--out FILE]")
    text = HEADER
    checks = ""
    for name in PATHS:
        pixels = build(name)
        text += "\n" + table_text(name, pixels)
        checks += spot_checks(name, pixels)
    text += "// clang-format on\n\n" + checks
    with open(out, "w") as f:
        f.write(text)
    print("wrote", out)


if __name__ == "__main__":
    main()
