'use strict';
// LMI18n: the string service. Looks texts up by dotted key in the current language with
// en-GB as fallback, fills {name} placeholders, picks plural forms, formats numbers and
// dates for the language, fills marked page elements and keeps the language choice.
(function (root) {
  var LANGUAGES = ['en-GB', 'cy', 'fr', 'de', 'nl', 'es'];
  var NAMES = {
    'en-GB': 'English', cy: 'Cymraeg', fr: 'Français', de: 'Deutsch', nl: 'Nederlands', es: 'Español'
  };
  var SOURCE = 'en-GB';
  var STORE_KEY = 'lm.lang';
  var PLACEHOLDER = /\{([A-Za-z0-9_]+)\}/g;
  var MARKS = [
    ['data-i18n', 'text'],
    ['data-i18n-html', 'html'],
    ['data-i18n-aria-label', 'aria-label'],
    ['data-i18n-title', 'title'],
    ['data-i18n-placeholder', 'placeholder'],
    ['data-i18n-alt', 'alt']
  ];
  var DATE_FIELDS = ['weekday', 'era', 'year', 'month', 'day', 'dateStyle'];
  var TIME_FIELDS = ['hour', 'minute', 'second', 'dayPeriod', 'fractionalSecondDigits', 'timeStyle'];
  var hasOwn = Object.prototype.hasOwnProperty;

  // ---- pure helpers -------------------------------------------------------------------

  function isCode(x) {
    return typeof x === 'string' && LANGUAGES.indexOf(x) >= 0;
  }

  function esc(value) {
    if (value === undefined || value === null) return '';
    return String(value)
      .replace(/&/g, '&amp;')
      .replace(/</g, '&lt;')
      .replace(/>/g, '&gt;')
      .replace(/"/g, '&quot;')
      .replace(/'/g, '&#39;');
  }

  function Raw(html) {
    this.html = html === undefined || html === null ? '' : String(html);
    Object.freeze(this);
  }
  Raw.prototype.toString = function () { return this.html; };

  function raw(html) {
    return new Raw(html);
  }

  // Every English is en-GB; otherwise only the primary subtag counts.
  function detectFrom(tags) {
    for (var i = 0; i < tags.length; i++) {
      if (typeof tags[i] !== 'string') continue;
      var primary = tags[i].toLowerCase().split(/[-_]/)[0];
      if (primary === 'en') return SOURCE;
      if (isCode(primary)) return primary;
    }
    return SOURCE;
  }

  var pluralRules = {};
  function plural(lang, n) {
    var num = typeof n === 'number' ? n : (n === null || n === undefined || n === '' ? NaN : Number(n));
    if (!hasOwn.call(pluralRules, lang)) {
      var rules = null;
      try {
        if (typeof Intl !== 'undefined' && Intl.PluralRules) {
          var supported = Intl.PluralRules.supportedLocalesOf([lang]);
          if (supported.length) rules = new Intl.PluralRules(lang);
        }
      } catch (e) {
        rules = null;
      }
      pluralRules[lang] = rules;
    }
    var r = pluralRules[lang];
    if (!r) return num === 1 ? 'one' : 'other';
    if (!isFinite(num)) return 'other';
    try {
      return r.select(num);
    } catch (e) {
      return num === 1 ? 'one' : 'other';
    }
  }

  function isPluralRecord(entry) {
    return entry !== null && typeof entry === 'object' && !(entry instanceof Raw);
  }

  // The entry text for key in language order lang, en-GB; the category of a plural record
  // follows the language whose catalogue holds it.
  function resolve(catalogues, lang, key, params) {
    var order = lang === SOURCE ? [SOURCE] : [lang, SOURCE];
    for (var i = 0; i < order.length; i++) {
      var cat = catalogues[order[i]];
      var strings = cat && cat.strings;
      if (!strings || !hasOwn.call(strings, key)) continue;
      var entry = strings[key];
      if (typeof entry === 'string') return entry;
      if (!isPluralRecord(entry)) continue;
      var count = params && hasOwn.call(params, 'count') ? params.count : NaN;
      var category = plural(order[i], count);
      if (typeof entry[category] === 'string') return entry[category];
      if (typeof entry.other === 'string') return entry.other;
    }
    return null;
  }

  function isDate(x) {
    return Object.prototype.toString.call(x) === '[object Date]';
  }

  function hasAny(options, fields) {
    for (var i = 0; i < fields.length; i++) if (options[fields[i]] !== undefined) return true;
    return false;
  }

  // A formatter set for one language: number, date and time with cached default formats.
  function makeFormatters(lang) {
    var cache = {};
    function get(kind, options, make) {
      var id = kind + (options ? JSON.stringify(options) : '');
      if (!hasOwn.call(cache, id)) {
        try {
          cache[id] = make();
        } catch (e) {
          cache[id] = null;
        }
      }
      return cache[id];
    }
    function number(n, options) {
      var f = get('n', options, function () { return new Intl.NumberFormat(lang, options || { maximumFractionDigits: 3 }); });
      if (!f) return String(n);
      try {
        return f.format(n);
      } catch (e) {
        return String(n);
      }
    }
    function dateLike(kind, value, options) {
      var d = isDate(value) ? value : new Date(value);
      var opts = {};
      var k;
      if (options) for (k in options) if (hasOwn.call(options, k)) opts[k] = options[k];
      if (kind === 'd' && !hasAny(opts, DATE_FIELDS) && !hasAny(opts, TIME_FIELDS)) {
        opts.day = 'numeric'; opts.month = 'numeric'; opts.year = 'numeric';
      }
      if (kind === 't' && !hasAny(opts, TIME_FIELDS)) {
        opts.hour = '2-digit'; opts.minute = '2-digit';
      }
      if (isNaN(d.getTime())) return String(value);
      var f = get(kind, opts, function () { return new Intl.DateTimeFormat(lang, opts); });
      if (!f) return String(value);
      try {
        return f.format(d);
      } catch (e) {
        return String(value);
      }
    }
    return {
      number: number,
      date: function (value, options) { return dateLike('d', value, options); },
      time: function (value, options) { return dateLike('t', value, options); }
    };
  }

  function formatValue(value, fmt, asHtml) {
    if (value instanceof Raw) return value.html;
    var text;
    if (typeof value === 'number' && isFinite(value)) text = fmt.number(value);
    else if (value === undefined || value === null) text = '';
    else text = String(value);
    return asHtml ? esc(text) : text;
  }

  // One pass from left to right: substituted text is never scanned again.
  function fill(text, params, fmt, asHtml) {
    if (!params) return text;
    return text.replace(PLACEHOLDER, function (whole, name) {
      return hasOwn.call(params, name) ? formatValue(params[name], fmt, asHtml) : whole;
    });
  }

  // ---- the service --------------------------------------------------------------------

  // env: catalogues, win (event target), doc, storage (localStorage-like), nav (navigator-like).
  function create(env) {
    env = env || {};
    var catalogues = env.catalogues || {};
    var win = env.win || null;
    var doc = env.doc || null;
    var storage = env.storage || null;
    var nav = env.nav || null;
    var sets = {};
    var boundSelect = null;
    var choice = 'auto';
    var lang = SOURCE;
    var service = {};

    function systemTags() {
      var list = nav && nav.languages && nav.languages.length ? Array.prototype.slice.call(nav.languages) : [];
      if (!list.length && nav && nav.language) list = [nav.language];
      return list;
    }

    function detect(tags) {
      var list = tags === undefined || tags === null ? [] : (typeof tags === 'string' ? [tags] : Array.prototype.slice.call(tags));
      if (!list.length) list = nav && nav.language ? [nav.language] : [];
      return detectFrom(list);
    }

    function formatterSet(code) {
      if (hasOwn.call(sets, code)) return sets[code];
      var fmt = makeFormatters(code);
      var set = {
        lang: code,
        number: fmt.number,
        date: fmt.date,
        time: fmt.time,
        t: function (key, params) {
          var text = resolve(catalogues, code, key, params);
          return fill(text === null ? String(key) : text, params, fmt, false);
        },
        html: function (key, params) {
          var text = resolve(catalogues, code, key, params);
          return fill(text === null ? esc(key) : text, params, fmt, true);
        }
      };
      sets[code] = Object.freeze(set);
      return sets[code];
    }

    function readStored() {
      try {
        return storage ? storage.getItem(STORE_KEY) : null;
      } catch (e) {
        return null;
      }
    }

    function writeStored(value) {
      try {
        if (!storage) return;
        if (value === null) storage.removeItem(STORE_KEY);
        else storage.setItem(STORE_KEY, value);
      } catch (e) {
        // The choice still holds until the app closes.
      }
    }

    function detail() {
      return { lang: lang, choice: choice, device: detect(systemTags()) };
    }

    function dispatch(name) {
      if (!win || typeof win.dispatchEvent !== 'function') return;
      var Ctor = win.CustomEvent || (typeof CustomEvent === 'function' ? CustomEvent : null);
      var ev;
      if (Ctor) {
        ev = new Ctor(name, { detail: detail() });
      } else if (typeof Event === 'function') {
        ev = new Event(name);
        ev.detail = detail();
      } else {
        return;
      }
      win.dispatchEvent(ev);
    }

    function isNode(x, type) {
      return x !== null && typeof x === 'object' && x.nodeType === type;
    }

    function apply(rootNode) {
      var target = rootNode === undefined || rootNode === null ? doc : rootNode;
      if (!isNode(target, 1) && !isNode(target, 9)) return;
      var set = formatterSet(lang);
      for (var m = 0; m < MARKS.length; m++) {
        var attr = MARKS[m][0];
        var what = MARKS[m][1];
        var nodes = [];
        if (isNode(target, 1) && target.hasAttribute && target.hasAttribute(attr)) nodes.push(target);
        var found = target.querySelectorAll ? target.querySelectorAll('[' + attr + ']') : [];
        for (var i = 0; i < found.length; i++) nodes.push(found[i]);
        for (var j = 0; j < nodes.length; j++) {
          var el = nodes[j];
          var key = el.getAttribute(attr);
          if (!key) continue;
          if (what === 'text') {
            var text = set.t(key);
            if (el.textContent !== text) el.textContent = text;
          } else if (what === 'html') {
            var html = set.html(key);
            if (el.innerHTML !== html) el.innerHTML = html;
          } else {
            el.setAttribute(what, set.t(key));
          }
        }
      }
      if (isNode(target, 9) && target.documentElement) target.documentElement.setAttribute('lang', lang);
    }

    function renderSelector() {
      var sel = doc && doc.getElementById ? doc.getElementById('langSel') : null;
      if (!sel || typeof doc.createElement !== 'function') return;
      if (sel !== boundSelect && typeof sel.addEventListener === 'function') {
        boundSelect = sel;
        sel.addEventListener('change', function () { service.set(sel.value); });
      }
      while (sel.firstChild) sel.removeChild(sel.firstChild);
      var device = detect(systemTags());
      var auto = doc.createElement('option');
      auto.value = 'auto';
      auto.textContent = formatterSet(lang).t('lang.device', { lang: NAMES[device] });
      auto.setAttribute('lang', lang);
      sel.appendChild(auto);
      for (var i = 0; i < LANGUAGES.length; i++) {
        var opt = doc.createElement('option');
        opt.value = LANGUAGES[i];
        opt.textContent = NAMES[LANGUAGES[i]];
        opt.setAttribute('lang', LANGUAGES[i]);
        sel.appendChild(opt);
      }
      sel.value = choice;
    }

    // Switches to code, re-fills the page; tells the page only when the code changed.
    function switchTo(code) {
      var changed = code !== lang;
      lang = code;
      apply(doc);
      if (changed) dispatch('lm-languagechange');
      return changed;
    }

    function set(x) {
      choice = isCode(x) ? x : 'auto';
      writeStored(choice === 'auto' ? null : choice);
      var changed = switchTo(choice === 'auto' ? detect(systemTags()) : choice);
      dispatch('lm-languagechoice');
      return changed;
    }

    function systemChanged() {
      if (choice === 'auto') switchTo(detect(systemTags()));
      dispatch('lm-languagechoice');
    }

    service.t = function (key, params) { return formatterSet(lang).t(key, params); };
    service.html = function (key, params) { return formatterSet(lang).html(key, params); };
    service.raw = raw;
    service.esc = esc;
    service.number = function (n, options) { return formatterSet(lang).number(n, options); };
    service.date = function (value, options) { return formatterSet(lang).date(value, options); };
    service.time = function (value, options) { return formatterSet(lang).time(value, options); };
    service.snapshot = function () { return formatterSet(lang); };
    service.apply = apply;
    service.set = set;
    service.detect = detect;
    service.plural = plural;
    Object.defineProperty(service, 'lang', { enumerable: true, get: function () { return lang; } });
    Object.defineProperty(service, 'locale', { enumerable: true, get: function () { return lang; } });
    Object.defineProperty(service, 'choice', { enumerable: true, get: function () { return choice; } });
    Object.defineProperty(service, 'device', { enumerable: true, get: function () { return detect(systemTags()); } });
    Object.defineProperty(service, 'languages', { enumerable: true, value: Object.freeze(LANGUAGES.slice()) });
    Object.defineProperty(service, 'names', { enumerable: true, value: Object.freeze(Object.assign({}, NAMES)) });
    Object.defineProperty(service, 'catalogues', { enumerable: true, get: function () { return catalogues; } });

    // Start: a stored code is the choice; anything else (or nothing) follows the system.
    var stored = readStored();
    choice = isCode(stored) ? stored : 'auto';
    lang = choice === 'auto' ? detect(systemTags()) : choice;
    if (doc && doc.documentElement && doc.documentElement.setAttribute) doc.documentElement.setAttribute('lang', lang);

    if (win && typeof win.addEventListener === 'function') {
      win.addEventListener('languagechange', systemChanged);
      win.addEventListener('lm-languagechange', renderSelector);
      win.addEventListener('lm-languagechoice', renderSelector);
    }
    if (doc) {
      var fillPage = function () { apply(doc); renderSelector(); };
      if (doc.readyState === 'loading' && typeof doc.addEventListener === 'function') {
        doc.addEventListener('DOMContentLoaded', fillPage);
      } else {
        fillPage();
      }
    }
    return service;
  }

  // The key tables (companion-i18n.js and the others) hold their texts per language as
  // lists in the order of their key lists; each lands in the catalogues under
  // "<section>.<key>", table by table in page order, and a table's own step runs last.
  function mergeTables(catalogues, tables) {
    (tables || []).forEach(function (table) {
      Object.keys(table.texts).forEach(function (code) {
        var cat = catalogues[code];
        if (!cat || !cat.strings) return;
        var rec = table.texts[code];
        Object.keys(table.sections).forEach(function (section) {
          var keys = table.sections[section];
          var texts = rec[section];
          for (var i = 0; i < keys.length; i++) {
            if (texts && texts[i] !== undefined) cat.strings[section + '.' + keys[i]] = texts[i];
          }
        });
        if (table.after) table.after(cat.strings, code);
      });
    });
  }

  var api = { create: create, plural: plural, esc: esc, raw: raw, detect: detectFrom, LANGUAGES: LANGUAGES, NAMES: NAMES, mergeTables: mergeTables };

  if (typeof root.document !== 'undefined' || root.LM_I18N) {
    var storage;
    try {
      storage = root.localStorage || null;
    } catch (e) {
      storage = null;
    }
    if (root.LM_I18N && root.LM_I18N_TABLES) {
      mergeTables(root.LM_I18N, root.LM_I18N_TABLES);
      root.LM_I18N_TABLES.length = 0;
    }
    root.LMI18n = create({
      catalogues: root.LM_I18N || (root.LM_I18N = {}),
      win: root,
      doc: root.document || null,
      storage: storage,
      nav: root.navigator || null
    });
  }
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
})(typeof window !== 'undefined' ? window : globalThis);
