# Sourced by tools/web/build_libs.sh: one build per folder of the shared cache, however many run at
# once. build_once DIR COMMAND... runs COMMAND unless DIR/done exists, with $work set to DIR/work
# (emptied first) and DIR/prefix emptied for its result; DIR/done is written once COMMAND has
# succeeded and the work folder is gone.
#
# A second build of the same DIR waits on DIR/lock (saying so through `say`, if defined) and then
# finds the first's done: it neither starts over the first's work folder nor removes it. The lock
# is held on descriptor 9 until this shell ends, so a build that fails or is killed releases it.
build_once() {
  local dir="$1"; shift
  [ -f "$dir/done" ] && return 0
  mkdir -p "$dir"
  exec 9>"$dir/lock"
  if ! flock -n 9; then
    if declare -F say >/dev/null; then say "another build holds $dir/lock; waiting for it"; fi
    flock 9
  fi
  if [ ! -f "$dir/done" ]; then
    work="$dir/work"
    rm -rf "$work" "$dir/prefix"
    mkdir -p "$work" "$dir/prefix"
    "$@"
    # Reached after a failure only where the caller runs without set -e (in a condition, say).
    local status=$?
    [ "$status" = 0 ] || return "$status"
    rm -rf "$work"
    touch "$dir/done"
  fi
  exec 9>&-
}
