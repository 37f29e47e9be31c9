#!/usr/bin/env bash
# Runs every fuzzer of a fuzz build for a while: tools/run_fuzzers.sh BUILD_DIR SECONDS
#
# Each fuzzer starts from its seeds (build/fuzz/fuzz/seeds.txt lists them) and the inputs that
# once failed, and grows a corpus of its own in BUILD_DIR/corpus/<target>. An input that crashes,
# hangs (over 10 s) or leaks lands in BUILD_DIR/findings/<target>/; once the fault is mended, copy
# it into fuzz/regressions/<target>/ so the normal test run replays it from then on.
# Exits 1 if any fuzzer found something. At most ATELIER_JOBS fuzzers run at once (default 2).
set -euo pipefail
build="$1"
seconds="$2"
jobs="${ATELIER_JOBS:-2}"
status=0
summary=""
# Inputs up to 64 KB, but SVG documents up to 256 KB: deep nesting takes room (30,000 groups
# are about 200 KB), and the seeds in fuzz/seeds/svg_path start the fuzzer deep.
max_len_of() {
  case "$1" in
    svg_path) echo 262144 ;;
    *) echo 65536 ;;
  esac
}
run_one() {
  local target="$1"; shift
  mkdir -p "$build/corpus/$target" "$build/findings/$target"
  local log="$build/findings/$target.log"
  if "$build/fuzz/${target}_fuzzer" "$build/corpus/$target" "$@" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -max_len="$(max_len_of "$target")" -print_final_stats=1 -artifact_prefix="$build/findings/$target/" >"$log" 2>&1; then
    echo "ok"
  else
    echo "FAILED"
  fi
}
pids=()
targets=()
while read -r target seeds; do
  [ -n "$target" ] || continue
  # shellcheck disable=SC2086  # the seed folders are separate words
  ( result=$(run_one "$target" $seeds); echo "$result" > "$build/findings/$target.result" ) &
  pids+=($!)
  targets+=("$target")
  if [ "${#pids[@]}" -ge "$jobs" ]; then wait "${pids[0]}" || true; pids=("${pids[@]:1}"); fi
done < "$build/fuzz/seeds.txt"
for pid in "${pids[@]}"; do wait "$pid" || true; done
for target in "${targets[@]}"; do
  log="$build/findings/$target.log"
  result=$(cat "$build/findings/$target.result" 2>/dev/null || echo FAILED)
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || echo "?")
  found=$(find "$build/findings/$target" -type f | wc -l)
  summary+=$(printf '%-12s %-7s %10s inputs  coverage %6s edges  %d findings' "$target" "$result" "$runs" "$cov" "$found")$'\n'
  if [ "$result" != "ok" ] || [ "$found" -gt 0 ]; then status=1; fi
done
printf 'fuzzing, %s s each:\n%s' "$seconds" "$summary"
[ "$status" -eq 0 ] || echo "see $build/findings/ (a log per fuzzer, and the inputs that failed)"
exit "$status"
