#!/usr/bin/env bash
# Builds the game in release mode and starts it. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DDRIZZLEPOT_TESTS=OFF -DDRIZZLEPOT_BENCH=OFF >/dev/null
cmake --build build/release --target drizzlepot -j"$(nproc)"
exec build/release/drizzlepot "$@"
