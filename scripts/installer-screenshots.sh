#!/usr/bin/env bash
# Steps through the Windows installer's pages under wine, as a user clicking Next does,
# and saves each page as a PNG, then the uninstaller's first page.
#
#   scripts/installer-screenshots.sh [INSTALLER] [OUT_DIR]
#
# INSTALLER defaults to the one scripts/package.sh made in dist/, OUT_DIR to docs/installer/.
set -euo pipefail
cd "$(dirname "$0")/.."
installer="$(realpath "${1:-dist/Quillon-$(scripts/version.sh)-win64-setup.exe}")"
out="${2:-docs/installer}"
mkdir -p "$out"

session="$(mktemp -d)"
wine=tests/windows/wine.sh
trap '"$wine" stop "$session"; rm -rf "$session"' EXIT
"$wine" start "$session"
display=":$(cat "$session/display")"

# A wine desktop of its own draws the dialogs with their title bars.
desktop=/desktop=QuillonSetup,640x480
"$wine" run "$session" explorer "$desktop" "$installer" > /dev/null 2>&1 &

/usr/bin/python3 - "$display" "$out" "$wine" "$session" "$desktop" <<'PY'
import subprocess, sys, time
from PIL import Image, ImageChops, ImageGrab

display, out, wine, session, desktop = sys.argv[1:]

def grab():
    return ImageGrab.grab(xdisplay=display).crop((0, 0, 640, 480))

def bounds(image):
    """Where the dialog is on the desktop's plain background."""
    return ImageChops.difference(image, Image.new("RGB", image.size, image.getpixel((0, 0)))).getbbox()

def settled(previous=None, timeout=60):
    """The screen once a dialog shows, differs from `previous` and has stopped changing."""
    end = time.time() + timeout
    last = grab()
    while time.time() < end:
        time.sleep(0.7)
        now = grab()
        changed = previous is None or ImageChops.difference(now, previous).getbbox() is not None
        if changed and bounds(now) and ImageChops.difference(now, last).getbbox() is None:
            return now
        last = now
    raise SystemExit("the installer's window did not settle")

def key(image, name):
    """Presses a key in the dialog, once a click on its title bar has given it the focus."""
    left, top = bounds(image)[:2]
    subprocess.run(["xdotool", "mousemove", str(left + 150), str(top + 10), "click", "1", "key", name],
                   check=True, env={"DISPLAY": display, "PATH": "/usr/bin:/bin"})

page = None
for name in ["welcome", "licence", "components", "folder", "installing", "finished"]:
    page = settled(page)
    page.crop(bounds(page)).save(f"{out}/{name}.png", optimize=True)
    key(page, "Return")

subprocess.Popen([wine, "run", session, "explorer", desktop, r"C:\Program Files\Quillon\Uninstall Quillon.exe"],
                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
page = settled(grab())
page.crop(bounds(page)).save(f"{out}/uninstall.png", optimize=True)
key(page, "Escape")
PY
ls "$out"
