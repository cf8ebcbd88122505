#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Helper of make-map.sh: places geographic lines on the map picture.

  make-map.py region        prints the lon/lat box to fetch (W/E/S/N)
  make-map.py fit           prints the fit of the town points and its residuals
  make-map.py draw DATADIR  prints ImageMagick drawing commands (MVG) for the
                            data that make-map.sh dumped into DATADIR

The towns' longitude and latitude are placed on the markers' centres by a
least-squares affine fit. The layout's points are not a true projection, so
the fit leaves residuals of several pixels; a smooth local correction that
fades out within a few dozen pixels moves each town onto its marker.
"""

import math
import os
import sys

WIDTH, HEIGHT = 768, 472

# Name, longitude E, latitude N, marker centre (layout corner + 2).
TOWNS = [
    ("Новокузнецк", 87.136, 53.757, 296, 133),
    ("Междуреченск", 88.06, 53.69, 449, 158),
    ("Осинники", 87.336, 53.62, 327, 183),
    ("Прокопьевск", 86.717, 53.883, 234, 108),
    ("Киселёвск", 86.65, 54.00, 220, 79),
    ("Калтан", 87.278, 53.521, 320, 213),
    ("Малиновка", 87.285, 53.45, 311, 250),
]

# Width of the correction's Gaussian bumps, in pixels.
CORRECTION_SIGMA = 35.0


def solve(matrix, rhs):
    """Gaussian elimination with partial pivoting; small dense systems only."""
    n = len(rhs)
    rows = [list(matrix[i]) + [rhs[i]] for i in range(n)]
    for col in range(n):
        pivot = max(range(col, n), key=lambda r: abs(rows[r][col]))
        rows[col], rows[pivot] = rows[pivot], rows[col]
        for r in range(n):
            if r != col:
                k = rows[r][col] / rows[col][col]
                rows[r] = [a - k * b for a, b in zip(rows[r], rows[col])]
    return [rows[i][n] / rows[i][i] for i in range(n)]


def least_squares(samples):
    """Fits value = a*lon + b*lat + c to (lon, lat, value) samples."""
    normal = [[0.0] * 3 for _ in range(3)]
    rhs = [0.0] * 3
    for lon, lat, value in samples:
        v = (lon, lat, 1.0)
        for i in range(3):
            rhs[i] += v[i] * value
            for j in range(3):
                normal[i][j] += v[i] * v[j]
    return solve(normal, rhs)


class Placement:
    def __init__(self):
        self.ax = least_squares([(t[1], t[2], t[3]) for t in TOWNS])
        self.ay = least_squares([(t[1], t[2], t[4]) for t in TOWNS])
        centres = [self.affine(t[1], t[2]) for t in TOWNS]
        gram = [[self.bump(p, q) for q in centres] for p in centres]
        self.centres = centres
        self.wx = solve(gram, [t[3] - c[0] for t, c in zip(TOWNS, centres)])
        self.wy = solve(gram, [t[4] - c[1] for t, c in zip(TOWNS, centres)])

    @staticmethod
    def bump(p, q):
        d2 = (p[0] - q[0]) ** 2 + (p[1] - q[1]) ** 2
        return math.exp(-d2 / (2 * CORRECTION_SIGMA**2))

    def affine(self, lon, lat):
        ax, ay = self.ax, self.ay
        return (ax[0] * lon + ax[1] * lat + ax[2], ay[0] * lon + ay[1] * lat + ay[2])

    def corrected(self, p):
        """Moves a point of the affine picture by the sum of the bumps."""
        x, y = p
        for c, wx, wy in zip(self.centres, self.wx, self.wy):
            b = self.bump(p, c)
            x += wx * b
            y += wy * b
        return (x, y)

    def __call__(self, lon, lat):
        return self.corrected(self.affine(lon, lat))

    def inverse_affine(self, x, y):
        (a, b, c), (d, e, f) = self.ax, self.ay
        det = a * e - b * d
        u, v = x - c, y - f
        return ((e * u - b * v) / det, (-d * u + a * v) / det)

    def min_jacobian(self, step=4, h=0.5):
        """Smallest Jacobian determinant of the correction over the picture;
        it must stay well above 0 or the map would fold over itself."""
        worst = math.inf
        for y in range(-40, HEIGHT + 40, step):
            for x in range(-40, WIDTH + 40, step):
                x1, y1 = self.corrected((x + h, y))
                x0, y0 = self.corrected((x - h, y))
                x3, y3 = self.corrected((x, y + h))
                x2, y2 = self.corrected((x, y - h))
                det = ((x1 - x0) * (y3 - y2) - (x3 - x2) * (y1 - y0)) / (4 * h * h)
                worst = min(worst, det)
        return worst


def read_segments(path):
    """Reads a GMT multi-segment ASCII file into (header, [(lon, lat)]) pairs."""
    segments, header, current = [], "", []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            if line.startswith(">"):
                if current:
                    segments.append((header, current))
                header, current = line, []
                continue
            lon, lat = line.split()[:2]
            current.append((float(lon), float(lat)))
    if current:
        segments.append((header, current))
    return segments


def densify(points, max_step=0.01):
    """Adds points along long straight pieces so that the correction bends them."""
    out = [points[0]]
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        n = max(1, int(math.hypot(x1 - x0, y1 - y0) / max_step))
        for i in range(1, n + 1):
            out.append((x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n))
    return out


def fmt(points):
    return " ".join(f"{x:.2f},{y:.2f}" for x, y in points)


def command_region(place):
    corners = [place.inverse_affine(x, y) for x in (0, WIDTH) for y in (0, HEIGHT)]
    lons = [c[0] for c in corners]
    lats = [c[1] for c in corners]
    margin = 0.3
    print(f"{min(lons) - margin:.2f}/{max(lons) + margin:.2f}/"
          f"{min(lats) - margin:.2f}/{max(lats) + margin:.2f}")


def command_fit(place):
    (a, b, c), (d, e, f) = place.ax, place.ay
    print(f"x = {a:.4f} * lon + {b:.4f} * lat + {c:.2f}")
    print(f"y = {d:.4f} * lon + {e:.4f} * lat + {f:.2f}")
    print("town            affine residual (px)   after correction (px)")
    worst = 0.0
    for t in TOWNS:
        ax_, ay_ = place.affine(t[1], t[2])
        cx, cy = place(t[1], t[2])
        worst = max(worst, math.hypot(cx - t[3], cy - t[4]))
        print(f"{t[0]:<14}  {ax_ - t[3]:+6.2f} {ay_ - t[4]:+6.2f}  "
              f"(|{math.hypot(ax_ - t[3], ay_ - t[4]):5.2f}|)   "
              f"{cx - t[3]:+.3f} {cy - t[4]:+.3f}")
    rms = math.sqrt(sum((place.affine(t[1], t[2])[0] - t[3]) ** 2 +
                        (place.affine(t[1], t[2])[1] - t[4]) ** 2 for t in TOWNS) / len(TOWNS))
    print(f"affine RMS residual {rms:.2f} px; after correction at most {worst:.4f} px")
    print(f"smallest Jacobian of the correction {place.min_jacobian():.3f}")


FONT_DIR = "/usr/share/fonts/truetype/dejavu"
FONTS = {
    "sans": f"{FONT_DIR}/DejaVuSans.ttf",
    "sans-bold": f"{FONT_DIR}/DejaVuSansCondensed-Bold.ttf",
    "serif-italic": f"{FONT_DIR}/DejaVuSerifCondensed-Italic.ttf",
}

PAPER = "#f9e9ec"
NEIGHBOUR = "#f6dde3"
OBLAST = "#efc3cf"
RIVER = "#b3476f"
BORDER = "#7d2749"
BORDER_BAND = "#e2a2b6"
GRID = "#d9a7b6"
INK = "#6b2343"
SETTLEMENT = "#b5577a"

NEIGHBOURS = ["RU.ALT", "RU.AL", "RU.KK", "RU.KYA", "RU.NVS", "RU.TOM"]

RIVER_WIDTH = {"1": 2.4, "2": 1.7, "3": 1.2, "4": 0.9}
GLOW = "#fbeef2"
GLOW_WIDTH = {"1": 12, "2": 9, "3": 6, "4": 4}

# Settlement dots of the seven towns, larger for the larger towns.
TOWN_RADIUS = [7, 5, 4.5, 6, 5, 4, 3.5]

# Lettering, placed on the sheet by hand away from the captions, values and
# markers that the program draws on top (they cover x 190..680, y 45..290):
# (text, font, size, x, y, rotation, colour, letter spacing).
NAMES = [
    ("КЕМЕРОВСКАЯ", "sans-bold", 14, 400, 318, 0, INK, 4),
    ("ОБЛАСТЬ", "sans-bold", 14, 400, 338, 0, INK, 4),
    ("АЛТАЙСКИЙ", "sans-bold", 13, 95, 345, 0, INK, 4),
    ("КРАЙ", "sans-bold", 13, 95, 364, 0, INK, 4),
    ("РЕСПУБЛИКА", "sans-bold", 11, 690, 280, 0, INK, 2),
    ("ХАКАСИЯ", "sans-bold", 11, 690, 296, 0, INK, 2),
    ("Кузнецкий Алатау", "serif-italic", 13, 705, 150, -70, INK, 2),
    ("Горная Шория", "serif-italic", 13, 548, 380, 0, INK, 2),
    ("Салаирский кряж", "serif-italic", 12, 118, 150, 62, INK, 1),
]

# Other settlements: name, longitude, latitude, where the name goes
# relative to the dot (dx, dy, anchor); None draws the dot alone.
OTHER_TOWNS = [
    ("Кузедеево", 87.17, 53.33, None),
    ("Шерегеш", 87.99, 52.92, (8, 4, "start")),
    ("Таштагол", 87.87, 52.76, (-8, 4, "end")),
]

# River names: text, x, y, rotation.
RIVER_NAMES = [
    ("Томь", 372, 22, -62),
    ("Кондома", 272, 345, -80),
    ("Мрас-Су", 508, 330, 84),
]


def text_command(text, font, size, x, y, rotation, colour, spacing, anchor="middle"):
    """Lettering with a halo of paper colour, as atlases print it over lines."""
    return ["push graphic-context", f"font '{FONTS[font]}'", f"font-size {size}",
            f"kerning {spacing}", f"text-anchor {anchor}", f"translate {x:.1f},{y:.1f}",
            f"rotate {rotation}", f"stroke '{PAPER}'", "stroke-width 3",
            "stroke-linejoin round", f"fill '{PAPER}'", f"text 0,0 '{text}'", "stroke none",
            f"fill '{colour}'", f"text 0,0 '{text}'", "pop graphic-context"]


def polygon_path(place, points):
    pts = [place(lon, lat) for lon, lat in densify(points)]
    return "M " + " L ".join(f"{x:.2f},{y:.2f}" for x, y in pts) + " Z"


def lines(place, segments):
    return [f"polyline {fmt(place(lon, lat) for lon, lat in densify(seg))}"
            for _, seg in segments]


def river_lines(place, rivers, widths):
    out = []
    for header, seg in sorted(rivers, key=lambda s: -int(s[0].split()[-1])):
        out.append(f"stroke-width {widths[header.split()[-1]]}")
        out.append(f"polyline {fmt(place(lon, lat) for lon, lat in densify(seg))}")
    return out


def graticule(place):
    """Meridians every degree and parallels every half degree, labelled at the
    bottom and right edges."""
    out = ["push graphic-context", "fill none", f"stroke '{GRID}'", "stroke-width 0.7"]
    labels = []
    for lon in range(84, 92):
        line = [place(lon, 52.0 + i * 0.01) for i in range(301)]
        out.append(f"polyline {fmt(line)}")
        bottom = min(line, key=lambda p: abs(p[1] - (HEIGHT - 6)))
        if 20 < bottom[0] < WIDTH - 40:
            labels.append((f"{lon}°", bottom[0] + 3, HEIGHT - 5, "start"))
    for half in range(104, 111):
        lat = half / 2
        line = [place(83.5 + i * 0.02, lat) for i in range(451)]
        out.append(f"polyline {fmt(line)}")
        right = min(line, key=lambda p: abs(p[0] - (WIDTH - 4)))
        if 20 < right[1] < HEIGHT - 20:
            text = f"{int(lat)}°" + ("30′" if half % 2 else "")
            labels.append((text, WIDTH - 5, right[1] - 3, "end"))
    out += ["pop graphic-context"]
    for text, x, y, anchor in labels:
        out += text_command(text, "sans", 9, x, y, 0, INK, 0, anchor)
    return out


LEGEND_X, LEGEND_Y = 626, 396


def legend(x, y):
    """A small key in the lower right corner, over Khakassia."""
    out = ["push graphic-context", f"fill '{PAPER}'", f"stroke '{INK}'", "stroke-width 0.8",
           f"rectangle {x},{y} {x + 134},{y + 68}", "pop graphic-context"]
    rows = [
        (["stroke-width 4", f"stroke '{BORDER_BAND}'"], ["stroke-width 1.4", f"stroke '{BORDER}'",
                                                         "stroke-dasharray 9 3 2 3"],
         "граница области"),
        ([], ["stroke-width 0.9", f"stroke '{BORDER}'", "stroke-dasharray 5 3"],
         "другие границы"),
        ([], ["stroke-width 1.6", f"stroke '{RIVER}'"], "реки"),
    ]
    for i, (under, over, text) in enumerate(rows):
        ly = y + 12 + i * 16
        for style in (under, over):
            if style:
                out += ["push graphic-context", "fill none"] + style
                out += [f"line {x + 8},{ly} {x + 36},{ly}", "pop graphic-context"]
        out += text_command(text, "sans", 10, x + 42, ly + 4, 0, INK, 0, "start")
    ly = y + 12 + 3 * 16
    out += ["push graphic-context", f"fill '{SETTLEMENT}'", f"stroke '{INK}'", "stroke-width 0.8",
            f"circle {x + 22},{ly} {x + 25},{ly}", "pop graphic-context"]
    out += text_command("города", "sans", 10, x + 42, ly + 4, 0, INK, 0, "start")
    return out


def command_draw(place, datadir):
    kem = read_segments(os.path.join(datadir, "RU.KEM.txt"))
    rivers = read_segments(os.path.join(datadir, "rivers.txt"))
    lakes = read_segments(os.path.join(datadir, "lakes.txt"))

    out = [f"viewbox 0 0 {WIDTH} {HEIGHT}", f"fill '{NEIGHBOUR}'", "stroke none",
           f"rectangle 0,0 {WIDTH},{HEIGHT}"]

    # The oblast in a deeper pink, its neighbours left pale.
    out += ["push graphic-context", f"fill '{OBLAST}'", "stroke none", "fill-rule evenodd",
            f"path '{' '.join(polygon_path(place, seg) for _, seg in kem)}'",
            "pop graphic-context"]

    # A pale glow along the rivers.
    out += ["push graphic-context", "fill none", f"stroke '{GLOW}'", "stroke-opacity 0.55",
            "stroke-linecap round", "stroke-linejoin round"]
    out += river_lines(place, rivers, GLOW_WIDTH)
    out += ["pop graphic-context"]

    out += graticule(place)

    # Neighbouring regions' borders, thin and dashed.
    out += ["push graphic-context", "fill none", f"stroke '{BORDER}'", "stroke-width 0.9",
            "stroke-dasharray 5 3", "stroke-linejoin round"]
    for code in NEIGHBOURS:
        out += lines(place, read_segments(os.path.join(datadir, f"{code}.txt")))
    out += ["pop graphic-context"]

    # The oblast border: a soft band under a dash-dot line.
    out += ["push graphic-context", "fill none", "stroke-linejoin round", "stroke-width 6",
            f"stroke '{BORDER_BAND}'", "stroke-opacity 0.8"] + lines(place, kem)
    out += ["pop graphic-context"]
    out += ["push graphic-context", "fill none", "stroke-linejoin round", "stroke-width 1.6",
            f"stroke '{BORDER}'", "stroke-dasharray 9 3 2 3"] + lines(place, kem)
    out += ["pop graphic-context"]

    # Lake shores come in pieces cut at data tiles, so only their lines are drawn.
    out += ["push graphic-context", "fill none", f"stroke '{RIVER}'", "stroke-width 1"]
    out += lines(place, lakes)
    out += ["pop graphic-context"]

    out += ["push graphic-context", "fill none", f"stroke '{RIVER}'",
            "stroke-linecap round", "stroke-linejoin round"]
    out += river_lines(place, rivers, RIVER_WIDTH)
    out += ["pop graphic-context"]

    # Settlements: the seven towns lie under their markers; a few others.
    out += ["push graphic-context", f"fill '{SETTLEMENT}'", f"stroke '{INK}'",
            "stroke-width 0.8"]
    for (_, lon, lat, _, _), radius in zip(TOWNS, TOWN_RADIUS):
        x, y = place(lon, lat)
        out.append(f"circle {x:.2f},{y:.2f} {x + radius:.2f},{y:.2f}")
    for _, lon, lat, _ in OTHER_TOWNS:
        x, y = place(lon, lat)
        out.append(f"circle {x:.2f},{y:.2f} {x + 2.8:.2f},{y:.2f}")
    out += ["pop graphic-context"]
    for name, lon, lat, where in OTHER_TOWNS:
        if where:
            x, y = place(lon, lat)
            dx, dy, anchor = where
            out += text_command(name, "sans", 11, x + dx, y + dy, 0, INK, 0, anchor)

    for text, x, y, rotation in RIVER_NAMES:
        out += text_command(text, "serif-italic", 12, x, y, rotation, RIVER, 1)
    for text, font, size, x, y, rotation, colour, spacing in NAMES:
        out += text_command(text, font, size, x, y, rotation, colour, spacing)

    out += legend(LEGEND_X, LEGEND_Y)

    # A hairline frame.
    out += ["push graphic-context", "fill none", f"stroke '{INK}'", "stroke-width 1",
            f"rectangle 0.5,0.5 {WIDTH - 0.5},{HEIGHT - 0.5}", "pop graphic-context"]

    print("\n".join(out))


def main():
    place = Placement()
    if len(sys.argv) >= 2 and sys.argv[1] == "region":
        command_region(place)
    elif len(sys.argv) >= 2 and sys.argv[1] == "fit":
        command_fit(place)
    elif len(sys.argv) == 3 and sys.argv[1] == "draw":
        command_draw(place, sys.argv[2])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
