#!/usr/bin/env bash
# Runs every benchmark in bench/ (each prints its figures and writes bench/out/).
set -euo pipefail
cd "$(dirname "$0")/.."
for b in bench/*.bench.js; do
  [ -e "$b" ] || continue
  echo "== $b"
  node "$b"
done
