#!/usr/bin/env bash
# Builds everything (game, tests, benchmarks, tools) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --test
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/test -j"$(nproc)"
build/test/drizzlepot --check-content
ctest --test-dir build/test --output-on-failure -j"$(nproc)"
