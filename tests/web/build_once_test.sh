#!/usr/bin/env bash
# The browser build's library cache shared by builds at once (tools/web/build_once.sh), with a
# stand-in for the libraries' build so that it takes a moment instead of minutes:
#   - two builds of one folder: the second waits for the first (and says so), never empties the
#     first's work folder, and then reuses its result without building again;
#   - a build that fails leaves no result and frees the lock: the next one builds from scratch.
#
#   build_once_test.sh tools/web/build_once.sh
set -uo pipefail
lib="$(realpath "$1")"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

# The stand-in build of builder $1, into the prefix of the cache folder $2/key; the builders' notes
# go to $2. It marks its work folder, and the first (`a`) holds on until the second says it waits
# on the lock or has started a build of its own (at most 10 s).
stand_in() {
  local name="$1" notes="$2"
  echo "$name" >>"$notes/started"
  echo "$name" >"$work/mine"
  if [ "$name" = a ]; then
    for _ in $(seq 100); do
      grep -q waiting "$notes/b.err" 2>/dev/null && break
      [ "$(wc -l <"$notes/started")" -gt 1 ] && break
      sleep 0.1
    done
  fi
  [ "$(cat "$work/mine" 2>/dev/null)" = "$name" ] || { echo "$name's work folder was emptied under it" >&2; return 1; }
  [ "$name" = broken ] && return 1
  echo "built by $name" >"$notes/key/prefix/result"
}

# A build in a process of its own; what it prints is the result it ends with.
builder() {  # name notes
  ( set -e; source "$lib"; say() { echo "builder $1: $*" >&2; }
    build_once "$2/key" stand_in "$1" "$2"; cat "$2/key/prefix/result" ) >"$2/$1.out" 2>"$2/$1.err"
}

# Two at once: b starts once a is building.
two="$tmp/two"
mkdir -p "$two"
builder a "$two" & a=$!
for _ in $(seq 100); do [ -s "$two/started" ] && break; sleep 0.1; done
builder b "$two" & b=$!
wait "$a"; a_status=$?
wait "$b"; b_status=$?
[ "$a_status" = 0 ] || fail "the first build failed ($a_status): $(cat "$two/a.err")"
[ "$b_status" = 0 ] || fail "the second build failed ($b_status): $(cat "$two/b.err")"
grep -q "waiting" "$two/b.err" || fail "the second build did not wait for the first: $(cat "$two/b.err")"
[ "$(cat "$two/started")" = a ] || fail "builds run: $(tr '\n' ' ' <"$two/started")(the first alone should)"
for who in a b; do
  [ "$(cat "$two/$who.out")" = "built by a" ] || fail "builder $who ends with '$(cat "$two/$who.out")', not the first's result"
done
[ -f "$two/key/done" ] || fail "no done mark after the build"
[ ! -e "$two/key/work" ] || fail "the work folder is left behind"

# A failed build, then another.
failed="$tmp/failed"
mkdir -p "$failed"
builder broken "$failed"
[ $? != 0 ] || fail "a failing build reported success"
[ ! -f "$failed/key/done" ] || fail "a failing build left a done mark"
[ -f "$failed/key/work/mine" ] || fail "the failed build's work folder is not there to look at"
timeout 10 bash -c "$(declare -f stand_in builder); lib='$lib'; builder c '$failed'" ||
  fail "the build after a failed one did not finish: $(cat "$failed/c.err")"
[ "$(cat "$failed/c.out")" = "built by c" ] || fail "the build after a failed one ends with '$(cat "$failed/c.out")'"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "one build per cache folder: the second waited and reused the first's result; a failed build freed the lock"
