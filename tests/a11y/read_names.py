"""Reads a running program's window over the AT-SPI bus as a screen reader does, and judges its names.

Every control shown (a button, radio item, check box, list, text box, or
anything else that takes focus) must have a name, and no two the same name:
a listener tells controls apart by nothing else. Prints what it read, then
its verdict. Exit status: 0 every control has a name of its own, 1 a control
has none or shares one, 2 the window could not be read (with the reason).

    read_names.py APPLICATION_NAME EXPECTED_CONTROLS
"""
import sys
import time

try:
    import pyatspi
except ImportError as error:
    print(f"cannot read the accessibility bus: pyatspi is missing ({error})")
    sys.exit(2)

CONTROL_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_COMBO_BOX,
    pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_PASSWORD_TEXT,
}
# Only a hang is caught: the program, the bus and the tree normally take a second or two.
PATIENCE_SECONDS = 60


def is_control(accessible):
    return accessible.getRole() in CONTROL_ROLES or accessible.getState().contains(pyatspi.STATE_FOCUSABLE)


def read_controls(accessible, found):
    """Every control shown under accessible, in tree order; a closed list's drop-down is not shown."""
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is None or not child.getState().contains(pyatspi.STATE_SHOWING):
            continue
        if is_control(child):
            found.append((child.getRoleName(), child.name or ""))
        read_controls(child, found)
    return found


def find_application(name):
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None and application.name == name:
            return application
    return None


def naming_faults(controls):
    faults = [f"a {role} has no name" for role, name in controls if not name]
    holders = {}
    for role, name in controls:
        if name:
            holders.setdefault(name, []).append(role)
    faults += [f'"{name}" names {len(roles)} controls: {", ".join(roles)}'
               for name, roles in holders.items() if len(roles) > 1]
    return faults


def main():
    application_name, expected = sys.argv[1], int(sys.argv[2])
    deadline = time.monotonic() + PATIENCE_SECONDS
    controls = []
    # The window's tree fills in as it is made: read until every control is there.
    while time.monotonic() < deadline:
        application = find_application(application_name)
        controls = read_controls(application, []) if application is not None else []
        if len(controls) >= expected:
            break
        time.sleep(0.2)
    else:
        names = [a.name for a in pyatspi.Registry.getDesktop(0) if a is not None]
        print(f"cannot read the window: {len(controls)} of {expected} controls found on the bus "
              f"(applications there: {names})")
        return 2
    for role, name in controls:
        print(f"{role:>14}: {name!r}")
    faults = naming_faults(controls)
    for fault in faults:
        print(f"NAMING FAULT: {fault}")
    if len(controls) != expected:
        print(f"NAMING FAULT: {len(controls)} controls found, {expected} expected")
        return 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
