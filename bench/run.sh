#!/usr/bin/env bash
# Runs every benchmark and writes one Markdown report:
#   1. the micro-benchmarks (per-line work, searches next to the C library);
#   2. DELVEX /Y against GNU sed, mawk and perl doing the same job, and the two
#      floors (cat, and plaincopy: 4096-byte reads, nothing else), on 256 MiB
#      generated sources with LF and with CR LF line ends. Every tool's output
#      is compared byte for byte with DELVEX's first; a difference stops the run;
#   3. instructions per input byte of DELVEX and mawk (valgrind's callgrind,
#      whole process, user space, 16 MiB LF and CR LF): the same binary and
#      input give the same count, whatever else the machine is doing;
#   4. DELVEX against plaincopy and fusedloop (the least a line-at-a-time
#      copy over 4096-byte reads does) in interleaved runs on 256 MiB (one of
#      each per round, the order rotating), CPU from bench/cpurun to the
#      microsecond: medians, spread and the ratios; DELVEX also without the
#      sync of its new file (fsync preloaded away), to show the copy alone;
#   5. a scaling run of DELVEX and plaincopy on 16 MiB, 256 MiB and 1 GiB.
# Times are medians of RUNS runs after one warm-up (hyperfine), CPU time and
# peak resident memory come from /usr/bin/time around each of those runs.
# Every output file is removed before each run, so no run pays for emptying
# an old one.
#
# Environment: BENCH_DIR (where the generated data goes, default /tmp; it is
# removed at the end), RUNS (default 5), BUILD_DIR (default build-bench),
# RESULTS_OUT (default $BUILD_DIR/bench-results.md), ROUNDS (interleaved
# rounds, default 11); CMP_MIB (default 256), SCALE_MIB (default
# "16 256 1024") and CG_MIB (default 16) only to try the script out quickly.
# Needs: cmake, g++, libbenchmark-dev, hyperfine, time, valgrind, mawk, perl,
# GNU sed.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
runs=${RUNS:-5}
cmp_mib=${CMP_MIB:-256}
scale_mib=${SCALE_MIB:-16 256 1024}
cg_mib=${CG_MIB:-16}
rounds=${ROUNDS:-11}
out=${RESULTS_OUT:-$build/bench-results.md}

for tool in hyperfine valgrind mawk perl sed cmake; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing (apt-get install hyperfine valgrind mawk perl sed cmake)" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "bench: /usr/bin/time is missing (apt-get install time)" >&2; exit 1; }

echo "== building in $build"
cmake -S "$root" -B "$build" -DDELVEX_BENCH=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target delvex gensrc plaincopy fusedloop cpurun nosync bench_micro >/dev/null

work=$(mktemp -d "${BENCH_DIR:-/tmp}/delvex-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/cmd"
delvex=$build/delvex
gensrc=$build/bench/gensrc
cpurun=$build/bench/cpurun

# One script per command, each taking the input's name and run in $work. The
# generated trigger line names bench.prj, so that is where DELVEX writes.
cat >"$work/cmd/cat.sh" <<EOF
exec cat "\$1" > out.cat
EOF
cat >"$work/cmd/plaincopy.sh" <<EOF
exec "$build/bench/plaincopy" "\$1" out.plaincopy
EOF
cat >"$work/cmd/fusedloop.sh" <<EOF
exec "$build/bench/fusedloop" "\$1" out.fusedloop
EOF
cat >"$work/cmd/delvex.sh" <<EOF
exec "$delvex" "\$1" /Y 2>/dev/null
EOF
# DELVEX syncs its new file before renaming it into place; this one has
# fsync preloaded away, to show the copy's own cost beside the whole job's.
cat >"$work/cmd/delvex-nosync.sh" <<EOF
LD_PRELOAD="$build/bench/libnosync.so" exec "$delvex" "\$1" /Y 2>/dev/null
EOF
cat >"$work/cmd/sed.sh" <<'EOF'
exec sed -n '0,/^\[ PROJECT FILE:/d; /^\]/q; s/\r//g; s/^[[:space:]]*//; /^$/d; s/$/\r/; p' "$1" > out.sed
EOF
cat >"$work/cmd/mawk.sh" <<'EOF'
exec mawk 'BEGIN { ORS = "\r\n" } on { if (/^\]/) exit; gsub(/\r/, ""); sub(/^[ \t\v\f]+/, ""); if ($0 != "") print; next } /^\[ PROJECT FILE:/ { on = 1 }' "$1" > out.mawk
EOF
cat >"$work/cmd/perl.sh" <<'EOF'
exec perl -ne 'if ($on) { last if /^\]/; tr/\r//d; s/^\s+//; chomp; print "$_\r\n" if length } else { $on = /^\[ PROJECT FILE:/ }' "$1" > out.perl
EOF
output_of() { case $1 in delvex*) echo bench.prj ;; *) echo "out.$1" ;; esac; }
remove_outputs() { rm -f "$work"/out.* "$work/bench.prj"; }

# Every tool must give DELVEX's bytes, and the floors the input's bytes.
check_outputs() {
  local in=$1 tool
  (cd "$work" && for tool in delvex cat plaincopy sed mawk perl; do sh "cmd/$tool.sh" "$in"; done)
  [ -s "$work/bench.prj" ] || { echo "bench: DELVEX wrote nothing for $in" >&2; exit 1; }
  for tool in cat plaincopy; do
    cmp -s "$work/$in" "$work/$(output_of $tool)" || { echo "bench: MISMATCH: $tool is not a copy of $in" >&2; exit 1; }
  done
  for tool in sed mawk perl; do
    cmp "$work/bench.prj" "$work/$(output_of $tool)" >&2 ||
      { echo "bench: MISMATCH: $tool's output differs from DELVEX's on $in" >&2; exit 1; }
  done
  echo "   $in: sed, mawk and perl give DELVEX's bytes ($(wc -c <"$work/bench.prj") bytes)"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print ((NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# measure <input> <tool>: prints "wall_median cpu_median peak_rss_kib".
measure() {
  local in=$1 tool=$2 log="$work/$1.$2.time" json="$work/$1.$2.json"
  rm -f "$log"
  (cd "$work" && hyperfine -N --style none --warmup 1 --runs "$runs" --export-json "$json" \
    --prepare "rm -f $(output_of "$tool")" \
    "/usr/bin/time -a -o $log -f %U,%S,%M sh cmd/$tool.sh $in" >/dev/null)
  local wall cpu rss hcpu
  wall=$(sed -n 's/.*"median": *\([0-9.eE+-]*\).*/\1/p' "$json" | head -1 | awk '{ printf "%.4f", $1 }')
  # /usr/bin/time prints CPU times to 10 ms; hyperfine's mean user + system
  # is finer and shows whether a median was rounded far.
  hcpu=$(sed -n 's/.*"\(user\|system\)": *\([0-9.eE+-]*\).*/\2/p' "$json" | awk '{ t += $1 } END { printf "%.4f", t }')
  # The first line is the warm-up run's.
  cpu=$(tail -n +2 "$log" | awk -F, '{ print $1 + $2 }' | median)
  rss=$(tail -n +2 "$log" | awk -F, 'BEGIN { m = 0 } $3 > m { m = $3 } END { print m }')
  echo "$wall $cpu $rss $hcpu"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "n/a" }'; }

report() { echo "$*" >>"$out"; }
: >"$out"
report "# Benchmark run $(date -u '+%Y-%m-%d %H:%M UTC')"
report ""
report "Machine: nproc $(nproc), $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), kernel $(uname -r)."
report "Tools: $(sed --version | head -1), $(mawk -W version 2>&1 | head -1 | cut -d' ' -f1-2), perl $(perl -e 'print $^V'), $(hyperfine --version)."
report "Build: RelWithDebInfo (-O2, link-time optimisation unless -DDELVEX_LTO=OFF). Runs: $runs per command after one warm-up; medians."
report ""

echo "== micro-benchmarks"
# Repetitions in random order, medians only: a short search is a few
# nanoseconds, and one slice of a noisy machine's time can double it.
"$build/bench/bench_micro" --benchmark_min_time=0.2 --benchmark_repetitions=9 \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
  --benchmark_out="$work/micro.csv" --benchmark_out_format=csv >"$work/micro.txt" 2>/dev/null
report "## Micro-benchmarks (Google Benchmark)"
report ""
report "Medians of 9 repetitions:"
report ""
report '```'
head -3 "$work/micro.txt" >>"$out"
grep '_median ' "$work/micro.txt" | sed 's/_median / /' | sort >>"$out"
report '```'
report ""
report "Library searches against the C library on the same strings (ratio of median CPU times; at most 1.10 wanted):"
report ""
report "| search | C library | size | ratio | |"
report "|---|---|---|---|---|"
awk -F, '/^"BM_.*_median"/ { gsub(/"/, "", $1); sub(/_median$/, "", $1); split($1, p, "/"); t[p[1] "/" p[2]] = $4; n[p[2]] = 1 }
  END {
    split("str_find:strstr str_pos:strstr str_chpos:strchr str_chrpos:strrchr", pairs, " ")
    for (i = 1; i <= 4; ++i) {
      split(pairs[i], q, ":")
      for (s in n) {
        a = t["BM_" q[1] "/" s]; b = t["BM_" q[2] "/" s]
        if (a == "" || b == "") continue
        r = a / b
        printf "| %s | %s | %d | %.2f | %s |\n", q[1], q[2], s, r, r <= 1.10 ? "ok" : "SLOWER"
      }
    }
  }' "$work/micro.csv" | sort -t'|' -k2,2 -k4n >>"$out"
report ""

declare -A wall cpu rss hcpu
for ends in lf crlf; do
  in=$(echo "$ends" | tr a-z A-Z)$cmp_mib.C
  echo "== $cmp_mib MiB, $ends: generating, checking, timing"
  "$gensrc" "$cmp_mib" "$ends" "$work/$in"
  check_outputs "$in"
  for tool in cat plaincopy delvex sed mawk perl; do
    result=$(measure "$in" "$tool")
    read -r w c r h <<<"$result"
    wall[$ends.$tool]=$w cpu[$ends.$tool]=$c rss[$ends.$tool]=$r hcpu[$ends.$tool]=$h
    echo "   $tool: wall $w s, cpu $c s (mean $h s), rss $r KiB"
  done
  [ "$ends" = lf ] || rm -f "$work/$in"
  rm -f "$work"/out.* "$work/bench.prj"
done

report "## DELVEX /Y against sed, mawk and perl, $cmp_mib MiB"
report ""
report "Every command's output was compared with DELVEX's (cmp) before timing. Ratios: this command's figure over cat's / over plaincopy's, from the same run."
for ends in lf crlf; do
  report ""
  report "### $(echo "$ends" | tr a-z A-Z) input"
  report ""
  report "| command | wall median s | CPU median s | CPU mean s (hyperfine) | peak RSS KiB | wall /cat | wall /plain | CPU /cat | CPU /plain | RSS /cat | RSS /plain |"
  report "|---|---|---|---|---|---|---|---|---|---|---|"
  for tool in cat plaincopy delvex sed mawk perl; do
    k=$ends.$tool
    report "| $tool | ${wall[$k]} | ${cpu[$k]} | ${hcpu[$k]} | ${rss[$k]} | $(ratio "${wall[$k]}" "${wall[$ends.cat]}") | $(ratio "${wall[$k]}" "${wall[$ends.plaincopy]}") | $(ratio "${cpu[$k]}" "${cpu[$ends.cat]}") | $(ratio "${cpu[$k]}" "${cpu[$ends.plaincopy]}") | $(ratio "${rss[$k]}" "${rss[$ends.cat]}") | $(ratio "${rss[$k]}" "${rss[$ends.plaincopy]}") |"
  done
done
report ""
report "From these runs (one command after the other): fastest of sed/mawk/perl CPU over DELVEX CPU, and DELVEX's peak RSS:"
report ""
for ends in lf crlf; do
  d=${cpu[$ends.delvex]}
  fastest=$(printf '%s\n' "${cpu[$ends.sed]}" "${cpu[$ends.mawk]}" "${cpu[$ends.perl]}" | sort -g | head -1)
  report "- $ends: $(ratio "$fastest" "$d")x; ${rss[$ends.delvex]} KiB (at most 2048: $(awk -v x="${rss[$ends.delvex]}" 'BEGIN { print (x <= 2048 ? "met" : "MISSED") }'))."
done
report ""

# ---- instructions per input byte ----------------------------------------------
echo "== instructions per byte (callgrind, $cg_mib MiB)"
# count_ir <input> <tool>: user-space instructions of the whole process. The
# command's own script, with valgrind put in front of the program it execs.
count_ir() {
  local in=$1 tool=$2 log="$work/cg.$1.$2.log"
  remove_outputs
  sed "s|^exec |exec valgrind --tool=callgrind --callgrind-out-file=/dev/null --log-file=$log |" \
    "$work/cmd/$tool.sh" >"$work/cmd/cg.$tool.sh"
  (cd "$work" && sh "cmd/cg.$tool.sh" "$in" >/dev/null 2>&1) || true
  sed -n 's/.*Collected : *\([0-9]*\).*/\1/p' "$log" | tail -1
}
declare -A irb
for ends in lf crlf; do
  in=CG$(echo "$ends" | tr a-z A-Z)$cg_mib.C
  "$gensrc" "$cg_mib" "$ends" "$work/$in"
  bytes=$(stat -c %s "$work/$in")
  for tool in delvex mawk; do
    ir=$(count_ir "$in" "$tool")
    [ -n "$ir" ] || { echo "bench: callgrind gave no count for $tool on $in" >&2; exit 1; }
    irb[$ends.$tool]=$(awk -v i="$ir" -v b="$bytes" 'BEGIN { printf "%.2f", i / b }')
    echo "   $ends $tool: $ir instructions, ${irb[$ends.$tool]} per byte"
  done
  rm -f "$work/$in"
  remove_outputs
done
report "## Instructions per input byte (callgrind, $cg_mib MiB, whole process)"
report ""
report "Counted by valgrind --tool=callgrind: user-space instructions of the whole process, start-up included; deterministic for a binary and an input."
report ""
report "| program | LF | CR LF |"
report "|---|---|---|"
report "| delvex | ${irb[lf.delvex]} | ${irb[crlf.delvex]} |"
report "| mawk | ${irb[lf.mawk]} | ${irb[crlf.mawk]} |"
report ""
report "Targets: LF at most 5: $(awk -v x="${irb[lf.delvex]}" 'BEGIN { print (x <= 5 ? "met" : "MISSED") }'); CR LF at most 6: $(awk -v x="${irb[crlf.delvex]}" 'BEGIN { print (x <= 6 ? "met" : "MISSED") }')."
report ""

# ---- interleaved CPU against plaincopy ----------------------------------------
echo "== interleaved: plaincopy, fusedloop, delvex and delvex without sync, $rounds rounds on $cmp_mib MiB"
report "## DELVEX against plaincopy and fusedloop, interleaved, $cmp_mib MiB"
report ""
report "$rounds rounds; each round runs plaincopy, fusedloop, DELVEX and DELVEX without the sync of its new file (fsync preloaded away: the copy alone) once, the order rotating, output files removed before every run. CPU = user + system from getrusage (bench/cpurun), in seconds: median (lowest-highest). Ratios: of the medians, then the lowest and highest ratio within one round."
report ""
report "| input | plaincopy | fusedloop | DELVEX | DELVEX without sync | fusedloop / plaincopy | DELVEX / plaincopy | per round | without sync / plaincopy | DELVEX at most 1.6x plaincopy |"
report "|---|---|---|---|---|---|---|---|---|---|"
# Lines of il.<ends>: round, tool, user, system, wall, peak RSS.
cpu_of() { awk -v t="$2" '$2 == t { printf "%.6f\n", $3 + $4 }' "$work/il.$1"; }
spread() { sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.3f-%.3f", lo, hi }'; }
declare -A med
for ends in lf crlf; do
  in=IL$(echo "$ends" | tr a-z A-Z)$cmp_mib.C
  "$gensrc" "$cmp_mib" "$ends" "$work/$in"
  : >"$work/il.$ends"
  for ((r = 0; r < rounds; ++r)); do
    case $((r % 4)) in
      0) order="plaincopy fusedloop delvex delvex-nosync" ;;
      1) order="delvex-nosync plaincopy fusedloop delvex" ;;
      2) order="delvex delvex-nosync plaincopy fusedloop" ;;
      *) order="fusedloop delvex delvex-nosync plaincopy" ;;
    esac
    for tool in $order; do
      remove_outputs
      t=$(cd "$work" && "$cpurun" sh "cmd/$tool.sh" "$in" 2>&1 >/dev/null | tail -1)
      echo "$r $tool $t" >>"$work/il.$ends"
    done
  done
  row="| $ends"
  for tool in plaincopy fusedloop delvex delvex-nosync; do
    med[$tool]=$(cpu_of "$ends" "$tool" | median)
    row="$row | $(printf '%.3f' "${med[$tool]}") ($(cpu_of "$ends" "$tool" | spread))"
  done
  per_round=$(awk '{ c[$1 "." $2] = $3 + $4; r[$1] = 1 } END { for (k in r) printf "%.6f\n", c[k ".delvex"] / c[k ".plaincopy"] }' "$work/il.$ends" | sort -g |
    awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.2f-%.2f", lo, hi }')
  dr=$(ratio "${med[delvex]}" "${med[plaincopy]}")
  row="$row | $(ratio "${med[fusedloop]}" "${med[plaincopy]}") | $dr | $per_round | $(ratio "${med[delvex-nosync]}" "${med[plaincopy]}") | $(awk -v x="$dr" 'BEGIN { print (x <= 1.6 ? "met" : "MISSED") }') |"
  echo "   $row"
  report "$row"
  rm -f "$work/$in"
  remove_outputs
done
report ""
report "User and system CPU apart (medians):"
report ""
for ends in lf crlf; do
  for tool in plaincopy fusedloop delvex delvex-nosync; do
    u=$(awk -v t="$tool" '$2 == t { print $3 }' "$work/il.$ends" | median)
    sy=$(awk -v t="$tool" '$2 == t { print $4 }' "$work/il.$ends" | median)
    report "- $ends $tool: user $(printf '%.3f' "$u") s, system $(printf '%.3f' "$sy") s"
  done
done
report ""

echo "== scaling: $scale_mib MiB (LF)"
report "## Scaling (LF input)"
report ""
report "| size MiB | command | wall median s | CPU median s | CPU ms per MiB | peak RSS KiB |"
report "|---|---|---|---|---|---|"
for size in $scale_mib; do
  in=LF$size.C
  [ -f "$work/$in" ] || "$gensrc" "$size" lf "$work/$in"
  for tool in plaincopy delvex; do
    result=$(measure "$in" "$tool")
    read -r w c r h <<<"$result"
    echo "   $size MiB $tool: wall $w s, cpu $c s (mean $h s), rss $r KiB"
    report "| $size | $tool | $w | $c | $(awk -v c="$c" -v s="$size" 'BEGIN { printf "%.2f", c * 1000 / s }') | $r |"
  done
  rm -f "$work/$in" "$work"/out.* "$work/bench.prj"
done

echo "== report: $out"
cat "$out"
