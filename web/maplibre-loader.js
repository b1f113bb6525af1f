// The map library as one module: published as the page global maplibregl before the
// deferred scripts after it run. The worker address is set explicitly because the
// library guesses it only on http(s) pages, and the desktop host serves the page from
// its own scheme.
import * as maplibregl from './vendor/maplibre-gl.mjs';

maplibregl.setWorkerUrl(new URL('./vendor/maplibre-gl-worker.mjs', import.meta.url).href);
window.maplibregl = maplibregl;
