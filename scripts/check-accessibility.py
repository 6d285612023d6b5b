#!/usr/bin/python3
"""Lists what a screen reader finds in the Zavotrel window: every control's role, name and
description, as AT-SPI (the Linux accessibility bus) reports them. Ends with status 1 when a
control that takes the focus has no name.

    scripts/check-accessibility.py [build/src/ui/zavotrel]

Starts its own virtual display (Xvfb), session bus and accessibility bus, and runs the window
with a settings folder of its own, so the user's desktop and settings are left alone.
Needs Debian's xvfb, dbus, at-spi2-core and python3-pyatspi.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

INSIDE = "ZAVOTREL_A11Y_INSIDE"


def free_display():
    for number in range(140, 200):
        if not os.path.exists(f"/tmp/.X{number}-lock"):
            return f":{number}"
    sys.exit("no free X display number")


def outside(program):
    # The session bus is the script's own, so run again inside it on a display of its own.
    missing = [tool for tool in ("Xvfb", "dbus-run-session") if shutil.which(tool) is None]
    if missing:
        sys.exit("missing: " + ", ".join(missing) + " (apt install xvfb dbus)")
    display = free_display()
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1366x768x24"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(1)
        env = dict(os.environ, DISPLAY=display, **{INSIDE: "1"})
        return subprocess.call(["dbus-run-session", "--", sys.executable, os.path.abspath(__file__), program],
                               env=env)
    finally:
        xvfb.terminate()
        xvfb.wait()


def walk(node, depth, lines, unnamed):
    import pyatspi
    role = node.getRoleName()
    name = node.name or ""
    description = node.description or ""
    states = node.getState()
    focusable = states.contains(pyatspi.STATE_FOCUSABLE)
    # A drop-down's name is its entry; screen readers say its label first, from this relation.
    labels = [target.name for relation in node.getRelationSet()
              if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
              for target in (relation.getTarget(i) for i in range(relation.getNTargets())) if target is not None]
    lines.append(f"{'  ' * depth}{role}: {name!r}" + (f" ({description})" if description else "")
                 + (f" labelled by {' / '.join(repr(label) for label in labels)}" if labels else "")
                 + (" [focusable]" if focusable else ""))
    # A list's rows and a drop-down's entries are its content, not controls of their own.
    if focusable and not name and role not in ("list item", "table cell", "menu item"):
        unnamed.append(f"{role} at depth {depth}")
    if role in ("tree table", "table", "list", "combo box"):
        return
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            walk(child, depth + 1, lines, unnamed)


def inside(program):
    launcher = "/usr/libexec/at-spi-bus-launcher"
    if not os.path.exists(launcher):
        sys.exit("missing: at-spi-bus-launcher (apt install at-spi2-core)")
    try:
        import pyatspi
    except ImportError:
        sys.exit("missing: pyatspi (apt install python3-pyatspi)")
    bus = subprocess.Popen([launcher, "--launch-immediately"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    settings = tempfile.mkdtemp(prefix="zavotrel-a11y-")
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1", XDG_CONFIG_HOME=settings)
    window = None
    try:
        time.sleep(1)
        window = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        app = None
        for _ in range(30):
            time.sleep(0.5)
            desktop = pyatspi.Registry.getDesktop(0)
            for index in range(desktop.childCount):
                candidate = desktop.getChildAtIndex(index)
                if candidate is not None and "zavotrel" in (candidate.name or "").lower():
                    app = candidate
            if app is not None and app.childCount > 0:
                break
        if app is None:
            print("the window did not show on the accessibility bus", file=sys.stderr)
            return 2
        lines, unnamed = [], []
        walk(app, 0, lines, unnamed)
        print("\n".join(lines))
        if unnamed:
            print("\nfocusable without a name: " + ", ".join(unnamed), file=sys.stderr)
            return 1
        return 0
    finally:
        if window is not None:
            window.terminate()
            window.wait()
        bus.terminate()
        bus.wait()
        shutil.rmtree(settings, ignore_errors=True)


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "build", "src", "ui", "zavotrel")
    if not os.access(program, os.X_OK):
        sys.exit(f"not a program: {program} (build the zavotrel target first)")
    program = os.path.abspath(program)
    return inside(program) if os.environ.get(INSIDE) else outside(program)


if __name__ == "__main__":
    sys.exit(main())
