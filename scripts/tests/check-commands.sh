#!/usr/bin/env bash
# The README's commands take their packages from the one list: each sources
# common.sh and installs through it, and only common.sh runs apt-get.
set -u
scripts=$(cd "$(dirname "$0")/.." && pwd)
status=0
fail() { echo "check-commands: $*"; status=1; }

for command in run.sh run-tests.sh run-bench.sh; do
  file=$scripts/$command
  grep -q '^\. "$(dirname "$0")/common.sh"$' "$file" || fail "$command does not source common.sh"
  grep -q '^vok_install_packages$' "$file" || fail "$command does not install through vok_install_packages"
done
for file in "$scripts"/*.sh; do
  [ "$(basename "$file")" = common.sh ] && continue
  ! grep -q 'apt-get\|dpkg-query' "$file" || fail "$(basename "$file") installs packages of its own"
done
grep -q 'scripts/packages.txt' "$scripts/common.sh" || fail "common.sh does not read packages.txt"
while read -r line; do
  line=${line%%#*}
  line=${line//[[:space:]]/}
  [ -z "$line" ] || [[ $line =~ ^[a-z0-9][a-z0-9.+-]*$ ]] || fail "packages.txt: '$line' is not a package name"
done < "$scripts/packages.txt"
[ $status -ne 0 ] || echo "check-commands: the commands share scripts/packages.txt"
exit $status
