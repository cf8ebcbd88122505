#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What this machine's own apt sources say about its Debian archive, so that no
# archive's host name is ever written into the repo.
#   apt-sources.sh mirror    the first URI that serves the release itself
#   apt-sources.sh deb-src   adds deb-src entries copied from the deb ones
#                            (URIs, Suites, Components, Signed-By), when
#                            apt-get source cannot find a package yet
set -euo pipefail
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:?}")

# One line per deb entry of the release: URI<TAB>suites<TAB>components<TAB>signed-by,
# as apt itself reads its sources in either format (apt-get indextargets);
# the key an entry names apt does not show, so it is read from the entry apt
# points to (python3-apt's reader for the deb822 format). Third-party entries
# (their suites are not the release's) are left out.
entries() {
    apt-get indextargets --no-release-info \
        --format '$(TARGET_OF)'$'\t''$(SOURCESENTRY)'$'\t''$(SITE)'$'\t''$(RELEASE)'$'\t''$(COMPONENT)' |
        /usr/bin/python3 -c '
import sys, apt_pkg
codename = sys.argv[1]
entries = {}
for line in sys.stdin:
    kind, where, uri, suite, component = line.rstrip("\n").split("\t")
    if kind != "deb" or not (suite == codename or suite.startswith(codename + "-")):
        continue
    suites, components = entries.setdefault((where, uri), ([], []))
    suite in suites or suites.append(suite)
    component in components or components.append(component)

def signed_by(where):
    path, number = where.rsplit(":", 1)
    if path.endswith(".sources"):
        with apt_pkg.TagFile(path) as stanzas:
            for count, stanza in enumerate(stanzas, 1):
                if count == int(number):
                    return stanza.get("Signed-By", "")
        return ""
    # The one-line format: deb [option=value ...] URI suite components...
    entry = open(path).read().splitlines()[int(number) - 1]
    options = entry.partition("[")[2].partition("]")[0] if "[" in entry.split("#")[0] else ""
    keys = [o.partition("=")[2] for o in options.split() if o.startswith("signed-by=")]
    return keys[0] if keys else ""

for (where, uri), (suites, components) in entries.items():
    print("\t".join([uri, " ".join(suites), " ".join(components), signed_by(where)]))
' "$codename"
}

case "${1:-}" in
    mirror)
        # The entry whose suites hold the release itself, not only its updates.
        entries | awk -F '\t' -v codename="$codename" '
            { n = split($2, s, " "); for (i = 1; i <= n; i++) if (s[i] == codename) { print $1; exit } }'
        ;;
    deb-src)
        package=${2:-qt6-base}
        if apt-get source --print-uris "$package" >/dev/null 2>&1; then
            exit 0
        fi
        list=$(entries)
        [ -n "$list" ] || {
            echo "apt-sources.sh: no deb entry for $codename in this machine's apt sources" >&2
            exit 1
        }
        sudo=()
        [ "$(id -u)" -eq 0 ] || sudo=(sudo)
        printf '%s\n' "$list" | awk -F '\t' '
            { printf "%sTypes: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n", (NR > 1 ? "\n" : ""), $1, $2, $3
              if ($4 != "") printf "Signed-By: %s\n", $4 }' |
            "${sudo[@]}" tee /etc/apt/sources.list.d/marks-deb-src.sources >/dev/null
        "${sudo[@]}" apt-get update -qq
        ;;
    *)
        echo "usage: apt-sources.sh mirror | deb-src [PACKAGE]" >&2
        exit 2
        ;;
esac
