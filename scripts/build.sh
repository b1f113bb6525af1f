#!/usr/bin/env bash
# Builds the front-end folder dist/ for one configuration profile, then the host that
# packs it. Usage: scripts/build.sh production|local
set -euo pipefail
cd "$(dirname "$0")/.."
profile=${1:-production}
export LM_SHARED=${LM_SHARED:-$(cd .. && pwd)/shared}
jobs=$(nproc)

node data/build.js
node web/build.js --profile "$profile"
[ -f tools/world/build.js ] && [ "$profile" = local ] && node tools/world/build.js

cmake -S . -B "build/host-$profile" -DLM_PROFILE="$profile" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "build/host-$profile" -j "$jobs"
