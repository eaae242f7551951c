#!/usr/bin/env python3
"""Finds the keys a careful driver presses to drive a stunt track, and writes them into the
play scripts that drive it, between their "# drive: begin" and "# drive: end" lines.

  tools/drive_stunts.py 1            drive track 1 and rewrite the drive blocks of its scripts
  tools/drive_stunts.py 1 --dry-run  drive it and print the keys and the time to the finish

A script drives track N when its header says `# drives: track N` (the whole way and a second
past the finish) or `# drives: track N until S` (the first S seconds of it). Every such script
must set the game up alike before its drive block (the same lines and the same --seed; a window
script runs at the same fixed frame time as a headless one), so the same keys drive the same
way in each; the driving is worked out from the first of them.

The driver looks at the car every STEP seconds of game time and sets the steering and the
pedals from where it stands, like a player: it steers for a point a little way down the middle
of the road and holds a speed fit for the piece ahead (slower into turns, faster at a jump).
Since a headless run with a fixed frame time repeats exactly, the game is run again from the
start for every look, and what it decided is written out as plain `axis` and `wait` lines:
the script then drives the same way on every run. Run it again when the car's handling or a
track changes; the play scripts fail when the car no longer reaches the finish.
"""
import argparse
import math
import os
import re
import subprocess
import sys
import tempfile

TOOLS = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(TOOLS)
sys.path.insert(0, TOOLS)

import make_stunts_scene  # noqa: E402

STEP = 0.2
BEGIN = "# drive: begin"
END = "# drive: end"
CAR = "Hatch"

# Speeds (km/h) the driver holds on each kind of piece; turns by their radius.
CRUISE = {"Road": 70, "Kicker": 70, "Gap": 70, "Landing": 60, "Funnel": 30, "Beam": 32, "Pipe": 55}


def split_script(text):
    """The script before its drive block, the block, and what follows it."""
    lines = text.splitlines()
    if BEGIN not in lines or END not in lines:
        raise SystemExit(f"the script has no '{BEGIN}' ... '{END}' block")
    a, b = lines.index(BEGIN), lines.index(END)
    return lines[:a + 1], lines[a + 1:b], lines[b:]


def header_args(lines):
    for line in lines:
        if line.startswith("# args: "):
            return line[len("# args: "):].split()
    return []


# Options of a window only; the driver's runs are headless.
WINDOW_OPTIONS = {"--windowed": 0, "--fullscreen": 0, "--resolution": 1, "--render-scale": 1}


class Game:
    def __init__(self, binary, args):
        self.binary = binary
        self.args = []
        skip = 0
        for a in args:
            if skip:
                skip -= 1
            elif a in WINDOW_OPTIONS:
                skip = WINDOW_OPTIONS[a]
            else:
                self.args.append(a)

    def look(self, prefix):
        """Runs the script lines and reports the car's place, heading and speed at their end."""
        probe = prefix + [f"print {CAR}", "frames 1", f"print {CAR}", "quit"]
        with tempfile.TemporaryDirectory() as data:
            path = os.path.join(data, "probe.play")
            with open(path, "w") as f:
                f.write("\n".join(probe) + "\n")
            run = subprocess.run([self.binary, "--headless", "--data-dir", data, "--script", path] + self.args,
                                 capture_output=True, text=True)
        found = re.findall(r"position \(([-\d.]+), ([-\d.]+), ([-\d.]+)\) rotation \(([-\d.]+), ([-\d.]+), ([-\d.]+)\)",
                           run.stdout)
        if len(found) < 2:
            raise SystemExit(f"the probe run failed:\n{run.stdout}\n{run.stderr}")
        a = [float(v) for v in found[-2]]
        b = [float(v) for v in found[-1]]
        speed = math.dist(a[:3], b[:3]) * 60
        return b[:3], b[4], speed


def landing_drop(landing, x):
    """How far below its start the surface of a landing piece is, `x` metres along it."""
    n = 4
    step = landing["length"] / n
    drop = 0.0
    for i in range(n):
        run = min(step, max(0.0, x - i * step))
        drop += run * math.tan(math.radians(landing["angle"] * (n - i) / n))
    return drop


def flight(speed, angle, gap, landing):
    """Where a car leaving a lip of `angle` degrees at `speed` m/s comes down, in metres past
    the lip: the throw of its centre, shortened by what a car loses on a short kicker (its
    front lifts off first), against the gap's drop and the landing's slope."""
    a = math.radians(angle)
    vx, vy = 0.9 * speed * math.cos(a), speed * math.sin(a)
    t = 0.0
    while t < 5:
        t += 0.01
        x, y = vx * t, vy * t - 4.905 * t * t
        if x > gap["length"] and y < -gap.get("drop", 0) - landing_drop(landing, x - gap["length"]):
            return x
    return math.inf


def piece_speeds(pieces):
    """km/h by piece number where the cruise speeds do not serve: turns by their radius, and
    the run-up, kicker and gap of each jump just fast enough to come down eight metres onto
    the landing (a longer flight lands the car nose first, as it pitches over in the air)."""
    out = {}
    kicker = gap = None
    for n, p in enumerate(pieces):
        if p["piece"] == "curve":
            out[n] = min(60.0, 3.6 * math.sqrt(4.5 * p["radius"]))
        elif p["piece"] == "kicker":
            kicker = (n, p)
        elif p["piece"] == "gap" and kicker:
            gap = (n, p)
        elif p["piece"] == "landing" and kicker and gap:
            (k, kp), (g, gp) = kicker, gap
            v = 8.0
            while flight(v, kp["angle"], gp, p) < gp["length"] + 8 and v < 60:
                v += 0.25
            for m in range(max(0, k - 2), g + 1):
                if pieces[m]["piece"] != "curve":
                    out[m] = v * 3.6 + 3
            kicker = gap = None
    return out


def targets(track, overrides):
    """The speed the driver aims for at each path point, in m/s."""
    out = []
    for (_, _, _, _, kind, piece) in track.path:
        if piece in overrides:
            kmh = overrides[piece]
        else:
            kmh = CRUISE.get(kind) or 60
        out.append(kmh / 3.6)
    return out


def nearest(track, pos, hint):
    best, best_d = hint, math.inf
    for i in range(max(0, hint - 5), min(len(track.path), hint + 60)):
        x, y, z = track.path[i][:3]
        d = (x - pos[0]) ** 2 + (z - pos[2]) ** 2 + 0.2 * (y - pos[1]) ** 2
        if d < best_d:
            best, best_d = i, d
    return best


def decide(track, speeds, pos, yaw, speed, i, held):
    """Steering and pedal (axis values) for the next STEP."""
    path = track.path
    ahead = max(7.0, 0.55 * speed)
    j, run = i, 0.0
    while j + 1 < len(path) and run < ahead:
        run += math.dist(path[j][:3], path[j + 1][:3])
        j += 1
    tx, tz = path[j][0] - pos[0], path[j][2] - pos[2]
    h = math.radians(yaw)
    fx, fz = math.sin(h), math.cos(h)
    rx, rz = math.cos(h), -math.sin(h)
    along, across = tx * fx + tz * fz, tx * rx + tz * rz
    dist = max(1.0, math.hypot(along, across))
    curvature = 2 * across / (dist * dist)
    steer = max(-1.0, min(1.0, curvature * max(speed, 5.0) / 2.0))
    if path[i][4] in ("Kicker", "Gap"):
        steer = 0.0  # straight off the lip, or the car rolls in the air
    # The slowest speed wanted within braking reach.
    reach = speed * 1.2 + speed * speed / 12
    want, run, k = speeds[i], 0.0, i
    while k + 1 < len(path) and run < reach and path[k + 1][4] != "Gap":
        run += math.dist(path[k][:3], path[k + 1][:3])
        k += 1
        want = min(want, speeds[k])
    # Pedals as a player works them: floored well below the speed wanted, eased near it, off
    # a little above it, braking only when much too fast; a small miss keeps what is pressed.
    err = want - speed
    if err > 3:
        pedal = 1.0
    elif err > 1:
        pedal = 0.6
    elif err > -1.5:
        pedal = held[1] if held[1] is not None and 0.2 <= held[1] <= 0.6 else 0.3
    elif err > -4:
        pedal = 0.0
    else:
        pedal = -0.6
    steer = round(steer * 10) / 10
    if held[0] is not None and abs(steer - held[0]) < 0.1 + 1e-6 and abs(steer) > 0.05:
        steer = held[0]
    return steer, pedal


class OffTheRoad(Exception):
    def __init__(self, message, lines):
        super().__init__(message)
        self.lines = lines


def drive(game, track, head, overrides, limit=160.0):
    speeds = targets(track, overrides)
    finish = track.finish_arch["transform"]["position"]
    finish_index = min(range(len(track.path)),
                       key=lambda n: (track.path[n][0] - finish[0]) ** 2 + (track.path[n][2] - finish[2]) ** 2)
    lines, i, t = [], 0, 0.0
    steer_now = pedal_now = None
    pending = 0.0
    finished_at = None

    def flush():
        nonlocal pending
        if pending > 0:
            lines.append(f"wait {pending:.1f}")
            pending = 0.0

    while t < limit:
        pos, yaw, speed = game.look(head + lines + ([f"wait {pending:.1f}"] if pending else []))
        i = nearest(track, pos, i)
        if pos[1] < track.path[i][1] - 6:
            flush()
            raise OffTheRoad(f"the car fell off at {t:.1f} s near path point {i} (piece {track.path[i][5]}) "
                             f"at {pos}", lines)
        # The finish stops the car where it stands, just past the arch.
        if finished_at is None and math.dist(pos, finish) < 8 and speed < 0.5 and i >= finish_index - 4:
            finished_at = t
        if finished_at is not None and t > finished_at + 1:
            break
        steer, pedal = decide(track, speeds, pos, yaw, speed, i, (steer_now, pedal_now))
        if finished_at is not None:
            steer, pedal = 0.0, -0.6
        if steer != steer_now or pedal != pedal_now:
            flush()
            if steer != steer_now:
                lines.append(f"axis Horizontal {steer:g}")
            if pedal != pedal_now:
                lines.append(f"axis Vertical {pedal:g}")
            steer_now, pedal_now = steer, pedal
        pending = round(pending + STEP, 1)
        t += STEP
        if round(t / STEP) % 25 == 0:
            print(f"{t:6.1f} s  piece {track.path[i][5]:3d}  {speed * 3.6:5.1f} km/h", file=sys.stderr)
    flush()
    lines += ["axis Horizontal off", "axis Vertical off"]
    if finished_at is None:
        raise SystemExit(f"no finish within {limit:.0f} s")
    return lines, finished_at


DRIVES = re.compile(r"# drives: track (\d+)(?: until ([\d.]+))?$")


def scripts_driving(number):
    """The play scripts that drive track `number`, each with how many seconds of it (None: all)."""
    folder = os.path.join(ROOT, "tests", "e2e")
    found = []
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".play"):
            continue
        with open(os.path.join(folder, name)) as f:
            for line in f.read().splitlines():
                m = DRIVES.match(line)
                if m and int(m.group(1)) == number:
                    found.append((os.path.join(folder, name), float(m.group(2)) if m.group(2) else None))
    return found


def setup(lines):
    """What a script does before its drive block: its lines that are not comments, and its options."""
    return [line for line in lines if line.strip() and not line.startswith("#")], header_args(lines)


def seed(options):
    return options[options.index("--seed") + 1] if "--seed" in options[:-1] else None


def cut(lines, seconds):
    """The drive's lines up to `seconds` of driving: a player who lets go there."""
    if seconds is None:
        return lines
    out, t = [], 0.0
    for line in lines:
        if line.startswith("wait "):
            w = float(line.split()[1])
            if t + w >= seconds - 1e-6:
                out.append(f"wait {seconds - t:.1f}")
                return out
            t += w
        out.append(line)
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("track", type=int, help="the track's number, 1 to 4")
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "tarvelo"))
    parser.add_argument("--dry-run", action="store_true", help="print the keys instead of rewriting the scripts")
    args = parser.parse_args()
    laid = make_stunts_scene.tracks()
    if not 1 <= args.track <= len(laid):
        raise SystemExit(f"there are tracks 1 to {len(laid)}")
    track = laid[args.track - 1]
    scripts = scripts_driving(args.track)
    if not scripts:
        raise SystemExit(f"no script under tests/e2e says '# drives: track {args.track}'")
    parts = {}
    for path, _ in scripts:
        with open(path) as f:
            parts[path] = split_script(f.read())
    first = scripts[0][0]
    head, options = setup(parts[first][0])
    for path, _ in scripts[1:]:
        other, other_options = setup(parts[path][0])
        if other != head or seed(other_options) != seed(options):
            raise SystemExit(f"{os.path.relpath(path, ROOT)} sets the game up unlike {os.path.relpath(first, ROOT)}")
    rows = make_stunts_scene.tables.rows("stunts/tracks", "tracks", make_stunts_scene.TRACK_KEYS)
    speeds = piece_speeds(rows[args.track - 1]["pieces"])
    try:
        lines, finished = drive(Game(args.binary, options), track, head, speeds)
    except OffTheRoad as e:
        if args.dry_run:
            print("\n".join(e.lines))
        raise SystemExit(str(e)) from None
    print(f"track {args.track}: the finish after {finished:.1f} s of driving", file=sys.stderr)
    if args.dry_run:
        print("\n".join(lines))
        return
    for path, seconds in scripts:
        before, _, after = parts[path]
        with open(path, "w") as f:
            f.write("\n".join(before + cut(lines, seconds) + after) + "\n")
        print(f"wrote {os.path.relpath(path, ROOT)}", file=sys.stderr)


if __name__ == "__main__":
    main()
