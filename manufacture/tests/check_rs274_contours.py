#!/usr/bin/python3
# Runs the G-code interpreter on a program and checks that it reads to the
# end and that its contours are the listed ones: each line of the points
# file is "x y" of a rapid target or feed end, "-" starts a contour.
import re
import subprocess
import sys

rs274, program, points = sys.argv[1:4]
run = subprocess.run([rs274, "-g", program], capture_output=True, text=True)
if run.returncode != 0:
    print(run.stdout[-2000:], run.stderr[-2000:])
    sys.exit(1)
contours = []
for line in run.stdout.splitlines():
    m = re.search(r"(STRAIGHT_TRAVERSE|STRAIGHT_FEED|ARC_FEED)\(([^)]*)\)", line)
    if not m:
        continue
    values = [float(v) for v in m.group(2).split(",")]
    if m.group(1) == "STRAIGHT_TRAVERSE":
        if contours and contours[-1] and contours[-1][-1] == (round(values[0], 3), round(values[1], 3)) and len(contours[-1]) == 1:
            continue
        contours.append([])
    if contours:
        contours[-1].append((round(values[0], 3), round(values[1], 3)))
expected = []
for line in open(points):
    line = line.strip()
    if line == "-":
        expected.append([])
    elif line:
        x, y = line.split()
        expected[-1].append((float(x), float(y)))
# The traverses the interpreter adds (to the height, to the park) carry no contour.
contours = [c for c in contours if len(c) > 1]
expected = [c for c in expected if len(c) > 1]
if len(contours) != len(expected):
    print("contours: %d read, %d expected" % (len(contours), len(expected)))
    sys.exit(1)
for i, (got, want) in enumerate(zip(contours, expected)):
    if len(got) != len(want) or any(abs(a[0] - b[0]) > 0.006 or abs(a[1] - b[1]) > 0.006 for a, b in zip(got, want)):
        print("contour %d differs:\n%s\n%s" % (i, got, want))
        sys.exit(1)
print("%d contours match" % len(contours))
