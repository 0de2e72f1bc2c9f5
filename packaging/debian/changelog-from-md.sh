#!/usr/bin/env bash
# CHANGELOG.md in Debian's changelog format, one entry per "## VERSION (YYYY-MM-DD)" heading:
# "### Area" becomes "[ Area ]", "- item" becomes "* item", its continuation lines follow indented.
#   changelog-from-md.sh CHANGELOG.md PACKAGE "NAME <ADDRESS>" [OUT]   (standard output without OUT)
set -euo pipefail
md=$1 package=$2 maintainer=$3
[ -n "${4:-}" ] && exec >"$4"

entry_end() {
  # The date of the version's heading, at midnight UTC: the same package from the same tree.
  printf '\n -- %s  %s\n' "$maintainer" "$(LC_ALL=C date -u -R -d "$1")"
}

version='' date='' first=1
while IFS= read -r line || [ -n "$line" ]; do
  if [[ $line =~ ^##\ ([^ ]+)\ \(([0-9-]+)\)$ ]]; then
    [ -n "$version" ] && entry_end "$date"
    version=${BASH_REMATCH[1]} date=${BASH_REMATCH[2]}
    [ $first = 1 ] || echo
    first=0
    printf '%s (%s) unstable; urgency=medium\n' "$package" "$version"
  elif [ -z "$version" ]; then
    continue
  elif [[ $line =~ ^###\ (.*)$ ]]; then
    printf '\n  [ %s ]\n' "${BASH_REMATCH[1]}"
  elif [[ $line =~ ^-\ (.*)$ ]]; then
    printf '  * %s\n' "${BASH_REMATCH[1]}"
  elif [[ $line =~ ^\ \ (.*)$ ]]; then
    printf '    %s\n' "${BASH_REMATCH[1]}"
  fi
done < "$md"
[ -n "$version" ] || { echo "no version heading in $md" >&2; exit 1; }
entry_end "$date"
