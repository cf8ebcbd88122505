# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs a build's core and window tests inside another system's root, as
CTest would run them here: each test's own command, working folder,
environment, time limit and skip code, those sharing a resource in turn.
The build and the sources must be at the same paths inside the root.

Usage: portable_tests.py ROOT BUILD_DIR JOBS [EXCLUDE]
EXCLUDE, a regular expression, names tests left to this machine's run.
"""
import concurrent.futures
import json
import os
import subprocess
import sys
import threading


def tests(root, build, exclude):
    listing = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1",
                              "-L", "^(core|gui)$", *(["-E", exclude] if exclude else [])],
                             check=True, capture_output=True, text=True).stdout
    for test in json.loads(listing)["tests"]:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        command = test["command"]
        # A tool this machine has at another path (/usr/bin/bash where the
        # root has /bin/bash) is taken by its name.
        if not os.path.exists(root + command[0]):
            command = [os.path.basename(command[0])] + command[1:]
        yield test["name"], command, properties


def main():
    root, build, jobs = sys.argv[1], sys.argv[2], int(sys.argv[3])
    exclude = sys.argv[4] if len(sys.argv) > 4 else ""
    locks, guard = {}, threading.Lock()

    def lock_for(names):
        with guard:
            return [locks.setdefault(name, threading.Lock()) for name in sorted(names)]

    def run(name, command, properties):
        held = lock_for(properties.get("RESOURCE_LOCK", []))
        for lock in held:
            lock.acquire()
        try:
            environment = ["PATH=/usr/sbin:/usr/bin:/sbin:/bin", "HOME=/root", "LANG=C.UTF-8"]
            environment += properties.get("ENVIRONMENT", [])
            folder = properties.get("WORKING_DIRECTORY", build)
            try:
                finished = subprocess.run(
                    ["chroot", root, "/usr/bin/env", "-i", *environment, "sh", "-c",
                     'cd "$1" && shift && exec "$@"', "sh", folder, *command],
                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                    timeout=float(properties.get("TIMEOUT", 1500)))
            except subprocess.TimeoutExpired:
                return name, "timeout", b""
            if finished.returncode == 0:
                return name, "passed", b""
            if finished.returncode == properties.get("SKIP_RETURN_CODE"):
                return name, "skipped", b""
            return name, "failed (%d)" % finished.returncode, finished.stdout
        finally:
            for lock in reversed(held):
                lock.release()

    results = {}
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for name, outcome, output in pool.map(lambda t: run(*t), list(tests(root, build, exclude))):
            results[name] = outcome
            if outcome not in ("passed", "skipped"):
                print("FAIL: %s: %s" % (name, outcome))
                sys.stdout.write(output.decode("utf-8", "replace")[-4000:])
    counts = {}
    for outcome in results.values():
        counts[outcome.split()[0]] = counts.get(outcome.split()[0], 0) + 1
    print("%d tests: %s" % (len(results), ", ".join("%d %s" % (n, o) for o, n in sorted(counts.items()))))
    return 0 if results and all(o in ("passed", "skipped") for o in results.values()) else 1


if __name__ == "__main__":
    sys.exit(main())
