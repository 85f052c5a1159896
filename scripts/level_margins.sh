#!/usr/bin/env bash
# Plays the level tests under perturbed water and lists, for each perturbation, every play's
# outcome (won at which frame, best and last count of the catch box) and the plays that fail.
# A level whose plays flip from one perturbation to the next wins or loses by rounding.
#
#   scripts/level_margins.sh [-b BUILD] [-f GTEST_FILTER] [-j JOBS] [-o DIR] [PERTURBATION]...
#
# Each PERTURBATION is a value of DP_PERTURB_WATER (support/game/headless.h), e.g.
# "offset=0.25,0" or "jitter=0.001 seed=3"; "none" plays the water as it is. With none given,
# a standard handful is played. The filter defaults to page one ("PageOne*"). Each play's
# line goes to DIR/<n>.txt (n the perturbation's place in the list), the failures' messages to
# DIR/<n>.log, and a table of every play under every perturbation to DIR/table.txt and stdout:
# W<frame> won at that frame, -<count> not won with that best count in the box, - nothing
# reached it; "<- wrong in 2,5" marks a play meant to win that lost, or meant to lose that won,
# under perturbations 2 and 5.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/test filter='PageOne*' jobs=4 out=build/level_margins
while getopts "b:f:j:o:" opt; do
  case $opt in
    b) build=$OPTARG ;;
    f) filter=$OPTARG ;;
    j) jobs=$OPTARG ;;
    o) out=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -eq 0 ]; then
  set -- none "offset=0.25,0" "offset=0,0.25" "offset=-0.3,0.1" "jitter=0.001 seed=1" \
    "jitter=0.001 seed=2" "jitter=0.01 seed=3"
fi
mkdir -p "$out"
n=0
for p in "$@"; do
  n=$((n + 1))
  log="$out/$n.txt"
  : >"$log"
  pids=()
  for ((s = 0; s < jobs; s++)); do
    (
      [ "$p" = none ] || export DP_PERTURB_WATER="$p"
      GTEST_TOTAL_SHARDS=$jobs GTEST_SHARD_INDEX=$s \
        "$build/test_levels" --gtest_filter="$filter" --gtest_brief=1 >"$log.$s" 2>&1 || true
    ) &
    pids+=($!)
  done
  wait "${pids[@]}"
  {
    echo "# perturbation: $p"
    cat "$log".* | grep '^margin ' | sort
  } >"$log"
  cat "$log".* | grep -v '^margin ' >"${log%.txt}.log"
  echo "== $p ($log)"
  cat "$log".* | grep -E '^\[  FAILED  \] [A-Za-z]' | grep -v ' tests\?, listed' | sort -u || echo "   no play failed"
  rm -f "$log".*
done
files=()
for ((i = 1; i <= n; i++)); do files+=("$out/$i.txt"); done
awk '
  FNR == 1 { n++; sub(/^# perturbation: /, ""); name[n] = $0; next }
  /^margin / {
    # margin Suite.Play/LevelNN: won at frame F, best count B, ... | not won, frame -1, best count B, ...
    split($2, t, "/"); play = t[2]; level = t[3]; sub(/:$/, "", level); sub(/^.*\./, "", play)
    key = level " " play
    if (!(key in seen)) { seen[key] = 1; keys[++k] = key }
    cell[key, n] = ($3 == "won") ? "W" $6 : ($9 == "0," ? "-" : "-" $9)
    sub(/,$/, "", cell[key, n])
  }
  END {
    for (i = 1; i <= n; i++) printf "# %d: %s\n", i, name[i]
    for (j = 1; j <= k; j++) {
      key = keys[j]; row = sprintf("%-40s", key); wrong = ""
      split(key, kp, " "); meant_to_win = kp[2] ~ /^IsWon/
      for (i = 1; i <= n; i++) {
        c = ((key, i) in cell) ? cell[key, i] : "?"; row = row sprintf(" %6s", c)
        if ((substr(c, 1, 1) == "W") != meant_to_win) wrong = wrong (wrong == "" ? "" : ",") i
      }
      print row (wrong != "" ? "  <- wrong in " wrong : "")
    }
  }' "${files[@]}" >"$out/table.txt.rows"
{ grep '^#' "$out/table.txt.rows"; grep -v '^#' "$out/table.txt.rows" | sort -s -k1,1; } >"$out/table.txt"
rm -f "$out/table.txt.rows"
cat "$out/table.txt"
