#!/usr/bin/env bash
# Builds one libFuzzer target (clang, ASan + UBSan) and runs it, one process, over a fresh copy
# of its seeds.
#   bash tools/fuzz.sh <request_fuzz|bridge_fuzz|scope_fuzz|image_fuzz> [runs] [more libFuzzer options]
# The working corpus and any crash inputs land in build-fuzz/fuzz/<target>/; the committed seeds
# in tests/fuzz/corpus/ stay as they are. Reproduce a crash: build-fuzz/bin/<target> <crash file>
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: tools/fuzz.sh <request_fuzz|bridge_fuzz|scope_fuzz|image_fuzz> [runs] [libFuzzer options]}
runs=${2:-10000000}
shift $(($# < 2 ? $# : 2))
case "$target" in
  request_fuzz | bridge_fuzz | scope_fuzz | image_fuzz) ;;
  *) echo "unknown target: $target" >&2; exit 2 ;;
esac

build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVINTREL_FUZZ=ON -DVINTREL_SANITIZE=ON -DBUILD_TESTING=OFF -DVINTREL_BENCH=OFF >/dev/null
cmake --build "$build" -j2 --target "$target"

work="$build/fuzz/$target"
rm -rf "$work"
mkdir -p "$work/crashes"
cp -r "tests/fuzz/corpus/$target" "$work/corpus"
cd "$work"
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  exec nice -n 10 "../../bin/$target" -runs="$runs" \
  -dict="../../../tests/fuzz/$target.dict" -artifact_prefix=crashes/ -print_final_stats=1 \
  "$@" corpus
