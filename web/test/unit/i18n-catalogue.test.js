'use strict';
// The shipped catalogues, loaded as the page loads them: six catalogue scripts, the five
// merged key tables, then the string service. Checks the key sets, placeholders and plural
// records that every caller relies on, and a few texts the interface quotes.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const WEB = path.join(__dirname, '..', '..');
const LANGS = ['en-GB', 'cy', 'fr', 'de', 'nl', 'es'];
const SCRIPTS = [
  ...LANGS.map((l) => `i18n/${l}.js`),
  'companion-i18n.js', 'companion-detail-i18n.js', 'search-i18n.js', 'engagement-i18n.js',
  'print-title-i18n.js', 'i18n.js'
];
const CATEGORIES = ['zero', 'one', 'two', 'few', 'many', 'other'];
const PLACEHOLDER = /\{([A-Za-z0-9_]+)\}/g;

// Keys per family after the merge (catalogue families plus what the tables add).
const FAMILY_COUNTS = {
  common: 3, unit: 3, lang: 2, search: 19, offline: 1, badge: 1, peek: 2, share: 9,
  print: 15 + 7, map: 7, full: 4, panel: 11, view: 6, base: 3, note: 14, demos: 3, demo: 16,
  counts: 4, foot: 11, loc: 15, sm: 3, alert: 7, cover: 9, hd: 9, rules: 16, data: 11,
  off: 35 + 2, kind: 37, finds: 89, pdf: 20, pin: 26, measure: 14, desktop: 3,
  history: 10, layers: 40 + 41, search2: 22, engagement: 10
};

function loadPage(scripts) {
  const sandbox = { console };
  sandbox.window = sandbox;
  vm.createContext(sandbox);
  for (const file of scripts) {
    vm.runInContext(fs.readFileSync(path.join(WEB, file), 'utf8'), sandbox, { filename: file });
  }
  return sandbox;
}

const page = loadPage(SCRIPTS);
const cats = page.LM_I18N;

function texts(entry) {
  return typeof entry === 'string' ? [entry] : Object.values(entry);
}

function placeholders(entry) {
  const names = new Set();
  for (const t of texts(entry)) for (const m of t.matchAll(PLACEHOLDER)) names.add(m[1]);
  return [...names].sort();
}

test('all six catalogues load in page order with their meta records', () => {
  assert.deepEqual(Object.keys(cats), LANGS);
  const names = { 'en-GB': 'English', cy: 'Cymraeg', fr: 'Français', de: 'Deutsch', nl: 'Nederlands', es: 'Español' };
  for (const l of LANGS) {
    assert.equal(cats[l].meta.name, names[l]);
    if (l === 'en-GB') assert.equal(cats[l].meta.review, 'source');
    else assert.match(cats[l].meta.review, /native-speaker check is still due/);
  }
  assert.equal(page.LMI18n.catalogues, cats);
});

test('every language has the same 560 keys', () => {
  const en = Object.keys(cats['en-GB'].strings).sort();
  assert.equal(en.length, 560);
  for (const l of LANGS) assert.deepEqual(Object.keys(cats[l].strings).sort(), en, l);
});

test('key counts per family match the catalogue table', () => {
  const counts = {};
  for (const key of Object.keys(cats['en-GB'].strings)) {
    const family = key.slice(0, key.indexOf('.'));
    counts[family] = (counts[family] || 0) + 1;
  }
  assert.deepEqual(counts, FAMILY_COUNTS);
  const total = Object.values(FAMILY_COUNTS).reduce((a, b) => a + b, 0);
  assert.equal(total, 560);
});

test('key names follow the naming scheme', () => {
  const plain = /^[a-z][a-z0-9]*\.[a-z0-9][A-Za-z0-9]*(\.[A-Za-z0-9]+)*$/;
  const nested = /^layers\.(national\.[a-z]+|layerNames\.fr-[a-z-]+|countries\.[A-Z][A-Za-z -]+)$/;
  for (const key of Object.keys(cats['en-GB'].strings)) {
    assert.ok(plain.test(key) || nested.test(key), key);
  }
});

test('placeholders agree in all six languages and every text of an entry', () => {
  for (const key of Object.keys(cats['en-GB'].strings)) {
    const want = placeholders(cats['en-GB'].strings[key]);
    for (const l of LANGS) {
      const entry = cats[l].strings[key];
      for (const t of texts(entry)) {
        const got = [...new Set([...t.matchAll(PLACEHOLDER)].map((m) => m[1]))].sort();
        assert.deepEqual(got, want, `${l} ${key}: ${t}`);
      }
    }
  }
});

test('plural records use the language’s CLDR categories and have one and other', () => {
  const en = cats['en-GB'].strings;
  const pluralKeys = Object.keys(en).filter((k) => typeof en[k] !== 'string');
  assert.ok(pluralKeys.length >= 9, 'the count texts are plural records');
  for (const l of LANGS) {
    const allowed = new Intl.PluralRules(l).resolvedOptions().pluralCategories;
    for (const [key, entry] of Object.entries(cats[l].strings)) {
      assert.equal(typeof entry === 'string', typeof en[key] === 'string', `${l} ${key} plural form`);
      if (typeof entry === 'string') continue;
      assert.ok('one' in entry && 'other' in entry, `${l} ${key}`);
      for (const c of Object.keys(entry)) {
        assert.ok(CATEGORIES.includes(c) && allowed.includes(c), `${l} ${key}: ${c}`);
        assert.equal(typeof entry[c], 'string');
      }
    }
  }
  assert.deepEqual(Object.keys(cats.cy.strings['finds.countFinds']).sort(), [...CATEGORIES].sort());
});

test('texts are non-empty, typographic and carry markup only where HTML is expected', () => {
  for (const l of LANGS) {
    for (const [key, entry] of Object.entries(cats[l].strings)) {
      for (const t of texts(entry)) {
        assert.ok(t.trim().length > 0, `${l} ${key} is empty`);
        assert.doesNotMatch(t, /&(#\d+|#x[0-9a-f]+|[a-z]+);/i, `${l} ${key} holds an entity`);
        assert.doesNotMatch(t, /\.\.\./, `${l} ${key} uses three dots`);
        if (/[<>]/.test(t)) {
          assert.ok(key.startsWith('rules.'), `${l} ${key} holds markup`);
          assert.match(t, /^(<b>[^<]*<\/b>[^<]*)+$/, `${l} ${key} markup`);
        }
      }
    }
  }
});

test('translations are really translated', () => {
  const en = cats['en-GB'].strings;
  const keys = Object.keys(en);
  for (const l of LANGS.slice(1)) {
    const same = keys.filter((k) => JSON.stringify(cats[l].strings[k]) === JSON.stringify(en[k]));
    assert.ok(same.length < 60, `${l}: ${same.length} texts equal to English`);
  }
});

test('composed layer keys are built from the language’s own words', () => {
  const national = {
    ea: 'england', swiss: 'switzerland', usgs: 'unitedStates', austria: 'austria', czechia: 'czechia',
    norway: 'norway', canada: 'canada', wallonia: 'belgium', bavaria: 'germany', nrw: 'germany', saxony: 'germany'
  };
  for (const l of LANGS) {
    const s = cats[l].strings;
    for (const [id, word] of Object.entries(national)) {
      assert.equal(s[`layers.national.${id}`], `${s[`layers.${word}`]} \u00b7 ${s['layers.terrain']}`, `${l} ${id}`);
    }
    assert.equal(s['layers.countries.Wallonia'], s['layers.belgium']);
    for (const region of ['Bavaria', 'North Rhine-Westphalia', 'Saxony']) {
      assert.equal(s[`layers.countries.${region}`], s['layers.germany'], `${l} ${region}`);
    }
    const fr = s['layers.france'];
    assert.equal(s['layers.layerNames.fr-alti'], `${fr} \u00b7 RGE ALTI`);
    assert.equal(s['layers.layerNames.fr-alti-nord'], `${fr} \u00b7 RGE ALTI (N)`);
    assert.equal(s['layers.layerNames.fr-hd'], `${fr} \u00b7 LiDAR HD`);
    assert.equal(s['layers.layerNames.fr-hd-nord'], `${fr} \u00b7 LiDAR HD (N)`);
  }
  assert.equal(cats['en-GB'].strings['layers.national.ea'], 'England · terrain');
  assert.equal(cats['en-GB'].strings['layers.layerNames.fr-alti-nord'], 'France · RGE ALTI (N)');
});

test('en-GB holds the texts the interface quotes', () => {
  const s = cats['en-GB'].strings;
  const cases = [
    ['desktop.showPanel', 'Show the panel'],
    ['desktop.hidePanel', 'Hide the panel'],
    ['lang.label', 'Language'],
    ['lang.device', 'Device default ({lang})'],
    ['common.close', 'Close'],
    ['map.northUp', 'Back to north up'],
    ['unit.m', '{n} m'],
    ['panel.exaggeration', '{n}×'],
    ['search.none', 'No matches for “{q}”'],
    ['search2.didYouMean', 'Did you mean '],
    ['off.saveSquare', 'Save {n} × {n} km'],
    ['off.complete', '"{name}" is complete.'],
    ['print.updating', 'Updating the preview…'],
    ['history.name', 'Berlin–Hancock historical topo · 1944'],
    ['history.imprint', 'Imprint'],
    ['engagement.understood', 'Understood'],
    ['kind.settlement', 'Locality'],
    ['rules.ok', 'I understand']
  ];
  for (const [key, want] of cases) assert.equal(s[key], want, key);
  assert.deepEqual({ ...s['off.missing'] }, { one: '{count} tile missing', other: '{count} tiles missing' });
  assert.deepEqual({ ...s['finds.countFinds'] }, { one: '{count} find', other: '{count} finds' });
});

test('the service reads the shipped catalogues', () => {
  const L = page.LMI18n;
  const cases = [
    ['en-GB', 'finds.countFinds', { count: 1 }, '1 find'],
    ['en-GB', 'off.missing', { count: 1234 }, '1,234 tiles missing'],
    ['cy', 'finds.countFinds', { count: 2 }, cats.cy.strings['finds.countFinds'].two.replace('{count}', '2')],
    ['cy', 'finds.countFinds', { count: 3 }, cats.cy.strings['finds.countFinds'].few.replace('{count}', '3')],
    ['de', 'unit.m', { n: 1234.5 }, '1.234,5\u00a0m'],
    ['de', 'finds.countFinds', { count: 1 }, '1 Fund'],
    ['fr', 'lang.device', { lang: 'English' }, 'Langue de l’appareil (English)'],
    ['es', 'no.such.key', {}, 'no.such.key']
  ];
  for (const [lang, key, params, want] of cases) {
    L.set(lang);
    assert.equal(L.t(key, params), want, `${lang} ${key}`);
  }
  L.set('cy');
  assert.equal(L.html('rules.codes', { code: L.raw('<a href="#c">Code</a>'), countryside: 'A & B' }),
    cats.cy.strings['rules.codes'].replace('{code}', '<a href="#c">Code</a>').replace('{countryside}', 'A &amp; B'));
});
