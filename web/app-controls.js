'use strict';
// Map controls and interface chrome: navigation control and compass, trackpad pinch,
// the map library's interface words, map popups placed between the search box and the
// panel, attribution stacking and full-map mode.
(function () {
  var App = window.LMApp = window.LMApp || {};
  var R = App.rules;

  function t(key, fallback) {
    return typeof App.t === 'function' ? App.t(key, null, fallback) : fallback;
  }

  // The library's own texts, given at creation (library id -> key, English fallback).
  var LOCALE = [
    ['Map.Title', 'map.title', 'Map'],
    ['NavigationControl.ZoomIn', 'map.zoomIn', 'Zoom in'],
    ['NavigationControl.ZoomOut', 'map.zoomOut', 'Zoom out'],
    ['NavigationControl.ResetBearing', 'map.northUp', 'Back to north up'],
    ['GeolocateControl.FindMyLocation', 'loc.show', 'Show your location'],
    ['GeolocateControl.LocationNotAvailable', 'map.locUnavailable', 'Location not available'],
    ['AttributionControl.ToggleAttribution', 'map.credits', 'Show or hide the map credits'],
    ['Popup.Close', 'common.close', 'Close'],
    ['Marker.Title', 'map.marker', 'Map marker'],
  ];

  App.mapLocale = function () {
    var out = {};
    LOCALE.forEach(function (row) { out[row[0]] = t(row[1], row[2]); });
    return out;
  };

  // Relabelling rules: the library keeps its words from creation, so its elements are
  // relabelled here whenever they appear, change or the language changes.
  var RELABEL = [
    ['.maplibregl-canvas', ['aria-label'], function () { return t('map.title', 'Map'); }],
    ['.maplibregl-ctrl-zoom-in', ['title', 'aria-label'], function () { return t('map.zoomIn', 'Zoom in'); }],
    ['.maplibregl-ctrl-zoom-out', ['title', 'aria-label'], function () { return t('map.zoomOut', 'Zoom out'); }],
    ['.maplibregl-ctrl-geolocate:not([data-lm-own])', ['title', 'aria-label'], function (el) {
      return el.disabled ? t('map.locUnavailable', 'Location not available') : t('loc.show', 'Show your location');
    }],
    ['.maplibregl-ctrl-attrib-button', ['title', 'aria-label'], function () { return t('map.credits', 'Show or hide the map credits'); }],
    ['.maplibregl-popup-close-button', ['aria-label'], function () { return t('common.close', 'Close'); }],
    ['.maplibregl-marker:not([data-i18n-aria-label])', ['aria-label'], function () { return t('map.marker', 'Map marker'); }],
    ['.maplibregl-ctrl-compass', ['title', 'aria-label'], function () { return t('map.northUp', 'Back to north up'); }],
  ];

  function setAttr(el, name, value) {
    if (el.getAttribute(name) !== value) el.setAttribute(name, value);
  }

  function relabel(root) {
    if (!root || root.nodeType !== 1) return;
    RELABEL.forEach(function (rule) {
      var els = Array.prototype.slice.call(root.querySelectorAll(rule[0]));
      if (root.matches(rule[0])) els.push(root);
      els.forEach(function (el) {
        var value = rule[2](el);
        rule[1].forEach(function (attr) { setAttr(el, attr, value); });
      });
    });
  }
  App.relabel = relabel;

  App.relabelMap = function (map) {
    var container = map.getContainer();
    relabel(container);
    window.addEventListener('lm-languagechange', function () { relabel(container); });
    new MutationObserver(function (records) {
      records.forEach(function (rec) {
        if (rec.type === 'attributes') relabel(rec.target);
        else Array.prototype.forEach.call(rec.addedNodes, relabel);
      });
    }).observe(container, { childList: true, subtree: true, attributes: true, attributeFilter: ['title', 'aria-label', 'disabled'] });
  };

  App.addNavigation = function (map) {
    map.addControl(new window.maplibregl.NavigationControl({ showCompass: true, showZoom: true, visualizePitch: true }), 'top-right');
    var compass = map.getContainer().querySelector('.maplibregl-ctrl-compass');
    if (!compass) return;
    function idle() {
      compass.classList.toggle('lm-idle', R.compassIdle(map.getBearing(), map.getPitch()));
    }
    function label() {
      var words = t('map.northUp', 'Back to north up');
      setAttr(compass, 'title', words);
      setAttr(compass, 'aria-label', words);
    }
    map.on('rotate', idle);
    map.on('pitch', idle);
    map.on('moveend', idle);
    window.addEventListener('lm-languagechange', label);
    idle();
    label();
  };

  // Pinch on a Mac trackpad arrives as gesture events; without this the page itself
  // would zoom. Only where gesture events exist and there is no touch screen.
  App.trackpadPinch = function (map) {
    if (typeof window.GestureEvent === 'undefined' || (navigator.maxTouchPoints || 0) > 0) return;
    var container = map.getContainer();
    var startZoom = null;
    container.addEventListener('gesturestart', function (ev) {
      ev.preventDefault();
      if (!map.scrollZoom.isEnabled()) return;
      map.stop();
      startZoom = map.getZoom();
    });
    container.addEventListener('gesturechange', function (ev) {
      if (startZoom === null || !(ev.scale > 0)) return;
      ev.preventDefault();
      var zoom = R.pinchZoom(startZoom, ev.scale, map.getMinZoom(), map.getMaxZoom());
      var around = map.getCenter();
      if (typeof ev.clientX === 'number' && typeof ev.clientY === 'number') {
        var box = container.getBoundingClientRect();
        around = map.unproject([ev.clientX - box.left, ev.clientY - box.top]);
      }
      map.zoomTo(zoom, { around: around, animate: false });
    });
    container.addEventListener('gestureend', function (ev) {
      ev.preventDefault();
      startZoom = null;
    });
    window.addEventListener('wheel', function (ev) {
      if (startZoom !== null && ev.ctrlKey) ev.stopImmediatePropagation();
    }, { capture: true, passive: true });
  };

  // Popups and the opened attribution need the room of the floating buttons.
  var openPopups = 0;
  var attribOpen = false;
  function stackAside() {
    document.body.classList.toggle('stack-aside', openPopups > 0 || attribOpen);
  }

  App.showMapPopup = function (map, ev, el) {
    var container = map.getContainer();
    var box = container.getBoundingClientRect();
    var q = document.getElementById('q');
    var sheet = document.getElementById('sheet');
    var sheetBox = sheet && sheet.getClientRects().length ? sheet.getBoundingClientRect() : null;
    var place = R.popupLayout({
      containerTop: box.top,
      containerHeight: box.height,
      containerWidth: box.width,
      qBottom: q ? q.getBoundingClientRect().bottom : null,
      sheetTop: sheetBox ? sheetBox.top : null,
      y: ev.point.y,
    });
    el.style.maxHeight = place.maxHeight + 'px';
    el.style.overflowY = 'auto';
    el.tabIndex = 0;
    el.setAttribute('role', 'region');
    var first = el.firstElementChild || el.firstChild;
    var name = first && first.textContent ? first.textContent.trim() : '';
    el.setAttribute('aria-label', name || 'Map information');
    var popup = new window.maplibregl.Popup({ maxWidth: place.maxWidth + 'px', anchor: place.anchor, focusAfterOpen: false })
      .setLngLat(ev.lngLat)
      .setDOMContent(el);
    popup.on('close', function () {
      openPopups = Math.max(0, openPopups - 1);
      stackAside();
    });
    popup.addTo(map);
    openPopups += 1;
    stackAside();
    el.focus({ preventScroll: true });
    el.scrollTop = 0;
    return popup;
  };

  // The compact attribution opens by itself at times; it stays open only when the user
  // opened it.
  App.stackAttribution = function (map) {
    var container = map.getContainer();
    var byUser = false;
    document.addEventListener('click', function (ev) {
      var target = ev.target && ev.target.closest ? ev.target.closest('.maplibregl-ctrl-attrib-button') : null;
      if (target && container.contains(target)) byUser = true;
    }, true);
    function check() {
      var attrib = container.querySelector('.maplibregl-ctrl-attrib');
      var open = Boolean(attrib && attrib.classList.contains('maplibregl-compact-show'));
      if (open && !byUser) {
        attrib.setAttribute('open', '');
        attrib.classList.remove('maplibregl-compact-show');
        open = false;
      }
      if (!open) byUser = false;
      if (open !== attribOpen) {
        attribOpen = open;
        stackAside();
      }
    }
    new MutationObserver(check).observe(container, { childList: true, subtree: true, attributes: true, attributeFilter: ['class'] });
    check();
  };

  var SVG = 'http://www.w3.org/2000/svg';
  function icon(cls, d) {
    var svg = document.createElementNS(SVG, 'svg');
    svg.setAttribute('class', cls);
    svg.setAttribute('viewBox', '0 0 24 24');
    svg.setAttribute('aria-hidden', 'true');
    var path = document.createElementNS(SVG, 'path');
    path.setAttribute('d', d);
    svg.appendChild(path);
    return svg;
  }

  var fullButton = null;
  function labelFull() {
    if (!fullButton) return;
    var on = document.body.classList.contains('fullmap');
    fullButton.setAttribute('aria-pressed', on ? 'true' : 'false');
    setAttr(fullButton, 'title', on ? t('full.showTitle', 'Show buttons') : t('full.title', 'Full map'));
    setAttr(fullButton, 'aria-label', on ? t('full.showLabel', 'Show the buttons and panel again') : t('full.label', 'Full map: hide the buttons and panel'));
  }

  function fullscreenAllowed() {
    var coarse = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
    return Boolean(document.documentElement.requestFullscreen) && !coarse;
  }

  App.setFullMap = function (map, on) {
    on = Boolean(on);
    document.body.classList.toggle('fullmap', on);
    labelFull();
    if (on) {
      if (document.activeElement && document.activeElement !== document.body && document.activeElement.blur) document.activeElement.blur();
      if (window.LMSearch && typeof window.LMSearch.dismiss === 'function') window.LMSearch.dismiss();
    } else if (typeof App.measureFloating === 'function') {
      App.measureFloating();
    }
    if (fullscreenAllowed()) {
      try {
        var p = null;
        if (on && !document.fullscreenElement) p = document.documentElement.requestFullscreen();
        else if (!on && document.fullscreenElement) p = document.exitFullscreen();
        if (p && p.catch) p.catch(function () { /* refused: full-map mode holds without it */ });
      } catch (e) { /* refused: full-map mode holds without it */ }
    }
    setTimeout(function () { map.resize(); }, 50);
  };

  App.addChrome = function (map) {
    var full = {
      onAdd: function () {
        var group = document.createElement('div');
        group.className = 'maplibregl-ctrl maplibregl-ctrl-group lm-full';
        fullButton = document.createElement('button');
        fullButton.type = 'button';
        fullButton.className = 'lm-fullmap';
        fullButton.appendChild(icon('lm-expand', 'M4 9V4h5M15 4h5v5M20 15v5h-5M9 20H4v-5'));
        fullButton.appendChild(icon('lm-collapse', 'M9 4v5H4M20 9h-5V4M15 20v-5h5M4 15h5v5'));
        fullButton.addEventListener('click', function () {
          App.setFullMap(map, !document.body.classList.contains('fullmap'));
        });
        group.appendChild(fullButton);
        labelFull();
        return group;
      },
      onRemove: function () {},
    };
    map.addControl(full, 'top-right');
    map.addControl(new window.maplibregl.ScaleControl({ unit: 'metric' }), 'bottom-left');
    map.addControl(new window.maplibregl.AttributionControl({ compact: true }), 'bottom-left');
    window.addEventListener('lm-languagechange', labelFull);
    document.addEventListener('fullscreenchange', function () {
      if (!document.fullscreenElement && document.body.classList.contains('fullmap')) App.setFullMap(map, false);
    });
  };
})();
