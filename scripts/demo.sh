#!/usr/bin/env bash
# Starts the local world in the background, then the app built with the local profile
# against it; the world stops when the app exits. Run after scripts/build.sh local
# (make demo does both).
set -euo pipefail
cd "$(dirname "$0")/.."

app=build/host-local/lynmere-maps
[ -x "$app" ] || { echo "demo: $app is missing; run scripts/build.sh local first" >&2; exit 1; }

node tools/world/server.js &
world=$!
trap 'kill "$world" 2>/dev/null || true; wait "$world" 2>/dev/null || true' EXIT
trap 'exit 130' INT TERM

# The app's first requests must find this world listening (not a world left running).
ready=no
for _ in $(seq 1 100); do
  kill -0 "$world" 2>/dev/null || { echo "demo: the world did not start (are its ports in use?)" >&2; exit 1; }
  if node -e "require('http').get('http://127.0.0.1:47800/index.html', (r) => process.exit(r.statusCode === 200 ? 0 : 1)).on('error', () => process.exit(1))"; then
    sleep 0.2
    if kill -0 "$world" 2>/dev/null; then ready=yes; break; fi
  fi
  sleep 0.1
done
[ "$ready" = yes ] || { echo "demo: the world did not answer" >&2; exit 1; }

"$app"
