# SPDX-License-Identifier: GPL-3.0-or-later
"""What every driver of the real program through the accessibility bus needs:
finding a control, waiting for one, and failing with a message."""
import sys
import time


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def find(node, predicate, depth=0):
    """The first node under `node` that `predicate` accepts; the grids' cells
    are not walked, there are thousands of them."""
    if node is None or depth > 12:
        return None
    if predicate(node):
        return node
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None and child.getRoleName() == "table cell":
            continue
        found = find(child, predicate, depth + 1)
        if found is not None:
            return found
    return None


def wait_for(what, probe, seconds=30):
    deadline = time.time() + seconds
    while time.time() < deadline:
        result = probe()
        if result is not None:
            return result
        time.sleep(0.25)
    fail("timed out waiting for " + what)


def button(app, names):
    return find(app, lambda n: n.getRoleName() == "push button" and n.name in names)
