#!/usr/bin/env bash
# Every save that puts a file in place of another goes through
# VokFile::ReplaceWithFile, which flushes the new file before the rename and
# the folder after it. No other source calls the system's replacing renames.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
allowed=persist/VokFile.cpp
pattern='\b(MoveFileEx|MoveFileWithProgress|ReplaceFile)[AW]?[[:space:]]*\('

calls=$(cd "$root" && grep -rnE --include='*.c' --include='*.cc' --include='*.cpp' --include='*.h' \
  --exclude-dir='.git' --exclude-dir='build*' "$pattern" . | sed 's|^\./||')
status=0
others=$(printf '%s\n' "$calls" | grep -v "^$allowed:" | grep -v '^$')
if [ -n "$others" ]; then
  echo "check-replace-calls: replace files through VokFile::ReplaceWithFile, not:"
  printf '%s\n' "$others"
  status=1
fi
own=$(printf '%s\n' "$calls" | grep -c "^$allowed:")
if [ "$own" -ne 1 ]; then
  echo "check-replace-calls: $allowed should rename in one place, found $own"
  status=1
fi
[ $status -ne 0 ] || echo "check-replace-calls: every replacement goes through VokFile::ReplaceWithFile"
exit $status
