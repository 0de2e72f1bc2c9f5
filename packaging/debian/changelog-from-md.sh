#!/usr/bin/env bash
# CHANGELOG.md in Debian's changelog format, one entry per "## VERSION (YYYY-MM-DD)" heading:
# "### Area" becomes "[ Area ]", "- item" becomes "* item", its continuation lines follow indented.
# An "## Unreleased" section has no version yet, so it is left out.
#   changelog-from-md.sh CHANGELOG.md PACKAGE "NAME <ADDRESS>" [OUT]   (standard output without OUT)
set -euo pipefail
md=$1 package=$2 maintainer=$3
[ -n "${4:-}" ] && exec >"$4"

entry_end() {
  # The date of the version's heading, at midnight UTC: the same package from the same tree.
  printf '\n -- %s  %s\n' "$maintainer" "$(LC_ALL=C date -u -R -d "$1")"
}

version='' date='' entries=0 blank=0
while IFS= read -r line || [ -n "$line" ]; do
  if [[ $line =~ ^##\ ([^ ]+)\ \(([0-9-]+)\)$ ]]; then
    [ -z "$version" ] || entry_end "$date"
    version=${BASH_REMATCH[1]} date=${BASH_REMATCH[2]}
    [ $entries = 0 ] || echo
    entries=$((entries + 1))
    printf '%s (%s) unstable; urgency=medium\n' "$package" "$version"
    blank=1
  elif [[ $line =~ ^##\  ]]; then
    # A section without a version (Unreleased) ends the entry before it.
    [ -z "$version" ] || entry_end "$date"
    version=''
  elif [ -z "$version" ]; then
    continue
  elif [[ $line =~ ^###\ (.*)$ ]]; then
    printf '\n  [ %s ]\n' "${BASH_REMATCH[1]}"
    blank=0
  elif [[ $line =~ ^-\ (.*)$ ]]; then
    [ $blank = 0 ] || echo
    blank=0
    printf '  * %s\n' "${BASH_REMATCH[1]}"
  elif [[ $line =~ ^\ \ (.*)$ ]]; then
    printf '    %s\n' "${BASH_REMATCH[1]}"
  fi
done < "$md"
[ $entries -gt 0 ] || { echo "no version heading in $md" >&2; exit 1; }
[ -z "$version" ] || entry_end "$date"
