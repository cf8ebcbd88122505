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

# One line per deb entry of the release: URI<TAB>suites<TAB>components<TAB>signed-by.
# Third-party entries (their suites are not the release's) are left out.
entries() {
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk -v codename="$codename" '
            function flush() {
                if (types ~ /(^| )deb( |$)/ && uris != "") {
                    n = split(suites, s, " "); keep = ""
                    for (i = 1; i <= n; i++)
                        if (s[i] == codename || index(s[i], codename "-") == 1) keep = keep " " s[i]
                    if (keep != "") {
                        m = split(uris, u, " ")
                        for (j = 1; j <= m; j++) printf "%s\t%s\t%s\t%s\n", u[j], substr(keep, 2), comps, signed
                    }
                }
                types = uris = suites = comps = signed = ""
            }
            /^[ \t]*#/ { next }
            /^[ \t]*$/ { flush(); next }
            { key = $1; sub(/:$/, "", key); $1 = ""; sub(/^ +/, "")
              if (key == "Types") types = $0; else if (key == "URIs") uris = $0
              else if (key == "Suites") suites = $0; else if (key == "Components") comps = $0
              else if (key == "Signed-By") signed = $0 }
            END { flush() }' "$file"
    done
    # The one-line format: deb [options] URI suite components...
    { cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true; } |
        awk -v codename="$codename" '
            $1 == "deb" {
                i = 2; signed = ""
                if ($2 ~ /^\[/) {
                    for (; i <= NF; i++) {
                        if ($i ~ /^\[?signed-by=/) { s = $i; sub(/^\[?signed-by=/, "", s); sub(/\]$/, "", s); signed = s }
                        if ($i ~ /\]$/) { i++; break }
                    }
                }
                uri = $i; suite = $(i + 1); comps = ""
                for (j = i + 2; j <= NF; j++) comps = comps (comps == "" ? "" : " ") $j
                if (suite == codename || index(suite, codename "-") == 1)
                    printf "%s\t%s\t%s\t%s\n", uri, suite, comps, signed
            }'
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
