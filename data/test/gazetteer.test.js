'use strict';
// The pieces of the gazetteer build, on small inputs.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const C = require('../lib/gazetteer/common');
const K = require('../lib/gazetteer/kinds');
const { usefulAlternates } = require('../lib/gazetteer/names');
const { csvFields, csvRecords } = require('../lib/gazetteer/read');
const { splitAtlasName, nhleName, mercatorToLonLat, mergeDuplicates, areaStep } = require('../lib/gazetteer/heritage');
const { aggregateUnits, label } = require('../lib/gazetteer/postcodes');
const { readOpenNames, countyLabel } = require('../lib/gazetteer/places');
const { LMSearchMatch } = require('../../web/search/match.js');
const { OSGrid } = require('../../web/search/osgrid.js');

test('the build normalises exactly as the search engine does', () => {
  const samples = ["St. Mary's Church", 'Llŷn', 'Ærøskøbing', 'Château d’If', 'Þingvellir', 'Łódź', 'ĸ ŀ ſ ŋ ŧ ħ ı', 'Ｆｕｌｌ　width', 'a--b__c', 'Köln/Bonn', 'İzmir'];
  for (const s of samples) assert.equal(C.norm(s), LMSearchMatch.norm(s), s);
});

test('record strings: base 36, trailing fields left off', () => {
  assert.equal(C.recordString({ name: 'Abertawe', kind: 0, lon: -3.9414, lat: 51.6201, area: 136, size: 5, alts: ['Swansea'] }), 'Abertawe|0|-ueu|b2ax|3s|5|Swansea');
  assert.equal(C.recordString({ name: 'Bath', kind: 2, lon: 0, lat: 57.1499, area: 0, size: 0, alts: [] }), 'Bath|2|0|c8yz|0');
  assert.equal(C.recordString({ name: 'Bath', kind: 2, lon: -2.0938, lat: 0, area: 0, size: 3 }), 'Bath|2|-g5m|0|0|3');
  assert.equal(C.recordString({ name: 'A|B', kind: 2, lon: 0, lat: 0, area: 0, size: 0, alts: ['X'] }), 'A/B|2|0|0|0|0|X', 'no separator inside a name');
});

test('filing: every name, later words that are not generic, keys of two characters or more', () => {
  assert.deepEqual([...C.fileKeys(['Abertawe', 'Swansea'], true)].sort(), ['ab', 'sw']);
  assert.deepEqual([...C.fileKeys(['Alphen aan den Rijn'], true)].sort(), ['al', 'ri'], 'aan and den are generic');
  assert.deepEqual([...C.fileKeys(['Hay-on-Wye'], true)].sort(), ['ha', 'wy']);
  assert.deepEqual([...C.fileKeys(['Maiden Castle'], true)].sort(), ['ma'], 'castle is generic');
  assert.deepEqual([...C.fileKeys(['X'], true)], [], 'a one-character name cannot be filed');
  assert.deepEqual([...C.fileKeys(['Upper Heyford'], false)], ['up']);
});

test('writing a gazetteer folder', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'gaz-'));
  const areas = new C.AreaTable();
  const a = areas.id('Swansea', 'Wales UK');
  assert.equal(areas.id('Swansea', 'Wales UK'), a);
  const index = C.writeGazetteer(dir, [
    { name: 'Abertawe', kind: 0, lon: -3.9414, lat: 51.6201, area: a, size: 5, alts: ['Swansea'] },
    { name: 'Bath', kind: 1, lon: -2.36, lat: 51.38, area: areas.id('Somerset', 'England UK'), size: 0, alts: [] },
    { name: 'Y', kind: 1, lon: 0, lat: 0, area: 0, size: 0, alts: [] },
  ], { built: '2026-01-01', sources: [{ name: 'S', release: '', licence: 'CC0-1.0', attribution: ['a', 'b'] }, { name: 'T', release: '', licence: 'CC0-1.0', attribution: ['b'] }], counts: { x: 1 }, records: 'r', kinds: [], areas });
  assert.deepEqual(Object.keys(index), ['format', 'built', 'sources', 'attribution', 'counts', 'bytes', 'records', 'kinds', 'areas', 'area_words', 'shards', 'tables']);
  assert.deepEqual(index.attribution, ['a', 'b']);
  assert.deepEqual(Object.keys(index.shards).sort(), ['ab', 'ba', 'sw']);
  assert.deepEqual(JSON.parse(fs.readFileSync(path.join(dir, 'n', 'sw.json'))), ['Abertawe|0|-ueu|b2ax|0|5|Swansea']);
  assert.deepEqual(JSON.parse(fs.readFileSync(path.join(dir, 'n', 'ab.json'))), JSON.parse(fs.readFileSync(path.join(dir, 'n', 'sw.json'))));
  assert.equal(index.counts.records, 2);
  assert.equal(index.counts.unfiled_short_names, 1, 'a one-letter name is counted, not filed');
  assert.equal(index.counts.search_terms, 3);
  // Each shard has its search table beside it, named by the index.
  assert.equal(index.tables, 't/');
  assert.deepEqual(JSON.parse(fs.readFileSync(path.join(dir, 't', 'sw.json'))), { format: 1, n: 1, keys: ['abertawe|swansea'], words: 'AAAAAAAg' });
  const files = ['index.json'].concat(...['ab', 'ba', 'sw'].map((k) => [`n/${k}.json`, `t/${k}.json`]));
  const total = files.reduce((n, f) => n + fs.statSync(path.join(dir, f)).size, 0);
  assert.equal(index.bytes, total, 'bytes counts every file, the index too');
  fs.rmSync(dir, { recursive: true });
});

test('gazetteer files are ASCII: other characters as escapes, the same values', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'gaz-'));
  const areas = new C.AreaTable();
  const record = { name: 'Sant Julià de Lòria', kind: 0, lon: 1.49, lat: 42.46, area: areas.id('Andòrra', 'AD'), size: 1, alts: ['Şayād 😀'] };
  const index = C.writeGazetteer(dir, [record], { built: '2026-01-01', sources: [{ name: 'S', release: '', licence: 'CC0-1.0', attribution: ['a'] }], counts: {}, records: 'r', kinds: [], areas });
  const files = ['index.json'].concat(...Object.keys(index.shards).map((k) => [`n/${k}.json`, `t/${k}.json`]));
  for (const f of files) {
    const bytes = fs.readFileSync(path.join(dir, f));
    assert.ok(bytes.every((b) => b < 0x7f), `${f} is ASCII`);
  }
  assert.deepEqual(JSON.parse(fs.readFileSync(path.join(dir, 'n', 'sa.json'), 'utf8')), [C.recordString(record)]);
  assert.match(C.recordString(record), /^Sant Julià de Lòria\|.*\|Şayād 😀$/);
  assert.equal(JSON.parse(fs.readFileSync(path.join(dir, 'index.json'), 'utf8')).areas[0], 'Andòrra');
  const total = files.reduce((n, f) => n + fs.statSync(path.join(dir, f)).size, 0);
  assert.equal(index.bytes, total);
  fs.rmSync(dir, { recursive: true });
});

test('kinds from GeoNames codes and population; size steps', () => {
  for (const [code, pop, kind] of [
    ['PPLC', 5000, 'gcity'], ['PPL', 250000, 'gcity'], ['PPLA', 30000, 'gcity'], ['PPL', 9000, 'gtown'],
    ['PPLA2', 4000, 'gtown'], ['PPL', 700, 'gvillage'], ['PPLX', 90000, 'gsuburb'],
  ]) assert.equal(K.geonamesKind(code, pop), kind, `${code} ${pop}`);
  assert.deepEqual([0, 250, 600, 300352, 1e9].map(K.populationStep), [0, 0, 1, 10, 14]);
  for (const [type, kind] of [
    ['Round Barrow', 'barrow'], ['Hillfort', 'hillfort'], ['Promontory Fort - coastal', 'hillfort'], ['Standing Stone', 'stones'],
    ['Motte and Bailey', 'castle'], ['Chapel', 'religious'], ['Linear Earthwork', 'earthwork'], ['Marching Camp', 'roman'],
    ['Hut Circle Settlement', 'settlement'], ['Lead Mine', 'monument'], ['Chambered Tomb', 'barrow'],
  ]) assert.equal(K.heritageKind(type), kind, type);
  assert.equal(K.PLACE_KINDS[28].id, 'gcity');
  assert.equal(K.HERITAGE_KINDS[12].id, 'park');
  assert.deepEqual([0, 0.1, 1, 30].map(areaStep), [0, 0, 3, 7]);
});

test('alternative names: other names kept, transliterations and wrappers left out', () => {
  assert.deepEqual(usefulAlternates('Swansea', 'Abertawe,SWS,Souonsi,Suonsi,Svonsi,Svonsio,Svonsis,Svonzi,Swansea,s wxn si,seuwanji'.split(',')), ['Abertawe']);
  assert.deepEqual(usefulAlternates('Cardiff', 'CWL,Caerdydd,Cairdiff,Cardiff,Kardif,Kardiff,Kardyf,kadifu'.split(',')), ['Caerdydd']);
  assert.deepEqual(usefulAlternates('Florence', ['Lungsod ng Florencia', 'City of Florence', 'Firenze']), [], 'wrappers and near spellings');
  assert.deepEqual(usefulAlternates('Dublin', ['Baile Atha Cliath', 'Dublino', 'Dyflin', 'BAC']), ['Baile Atha Cliath']);
  assert.equal(usefulAlternates('X', 'Aa,Bbbbbbb,Cccccc,Dddddd,Eeeeee'.split(',')).length <= 3, true);
});

test('British county labels', () => {
  for (const [raw, label] of [
    ['City and County of Swansea', 'Swansea'], ['Borough of Swindon', 'Swindon'], ['Sir Powys', 'Powys'],
    ['Glasgow City', 'Glasgow'], ['Caerphilly County Borough', 'Caerphilly'], ['County Durham', 'County Durham'],
    ['Isle of Wight', 'Isle of Wight'], ['Vale of Glamorgan', 'Vale of Glamorgan'], [undefined, ''],
  ]) assert.equal(countyLabel(raw), label, raw);
});

test('CSV reading', () => {
  assert.deepEqual(csvFields('"1",CN395     ,"A, b ""c""",,x'), ['1', 'CN395     ', 'A, b "c"', '', 'x']);
  assert.deepEqual([...csvRecords('a,b\r\n"x\ny",2\n\n3,4')], [['a', 'b'], ['x\ny', '2'], ['3', '4']]);
});

test('hillfort atlas and NHLE names', () => {
  assert.deepEqual(splitAtlasName('Aconbury Camp, Herefordshire (Aconbury Beacon)'), { name: 'Aconbury Camp', county: 'Herefordshire', alts: ['Aconbury Beacon'] });
  assert.deepEqual(splitAtlasName('Aghadoon (Achadh Dúin), Mayo (Dunfiachrach)'), { name: 'Aghadoon', county: 'Mayo', alts: ['Achadh Dúin', 'Dunfiachrach'] });
  assert.deepEqual(splitAtlasName('Bach Camp, Herefordshire'), { name: 'Bach Camp', county: 'Herefordshire', alts: [] });
  assert.equal(splitAtlasName('Dun \ufffdir, Skye (Dun \ufffdir Mor)').alts.length, 0, 'unreadable alternatives are dropped');
  for (const [text, name] of [
    ['Silbury Hill: a monumental Neolithic mound west of the River Kennet', 'Silbury Hill'],
    ['Round barrow 1260m NNE of Baltic Farm, 75m south of Roman Road', ''],
    ['West Kennet long barrow, 800m south-east of Silbury Hill', 'West Kennet long barrow'],
    ['Bronze Age bowl barrow and a pair of Anglo-Saxon burial mounds 70m south of the White Horse', ''],
    ['Barbury Castle: a hillfort and bowl barrow', 'Barbury Castle'],
  ]) assert.equal(nhleName(text), name, text);
  const [lon, lat] = mercatorToLonLat(-303295, 6798973);
  assert.ok(Math.abs(lon + 2.7245) < 1e-3 && Math.abs(lat - 51.9936) < 1e-3, `${lon} ${lat}`);
});

test('one site in two heritage lists is kept once', () => {
  const counts = { merged_duplicates: 0 };
  const out = mergeDuplicates([
    { name: 'Pen y Crug', alts: [], lon: -3.41, lat: 51.96, size: 0 },
    { name: 'Pen-y-crug Hillfort', alts: [], lon: -3.41, lat: 51.96, size: 0 },
    { name: 'Pen y Crug', alts: ['Crug'], lon: -3.411, lat: 51.961, size: 2 },
    { name: 'Pen y Crug', alts: [], lon: -3.0, lat: 51.96, size: 0 },
  ], counts);
  assert.equal(out.length, 3);
  assert.deepEqual(out[0].alts, ['Crug']);
  assert.equal(out[0].size, 2);
  assert.equal(counts.merged_duplicates, 1);
});

test('postcode units: centroids, quality 90 skipped, labels', () => {
  const text = 'postcode,quality,easting,northing\nSA1 1AA,10,100,200\nSA1 1AB,10,300,400\nSA1 2AA,10,500,600\nSA1 2AB,90,0,0\nW1A 1AA,10,10,10\nbad,1,2,3\n';
  const agg = aggregateUnits([text]);
  assert.equal(agg.units, 4);
  assert.equal(agg.skipped, 1);
  assert.deepEqual(agg.districts.get('SA1'), { e: 900, n: 1200, count: 3 });
  assert.deepEqual(agg.sectors.get('SA1 1'), { e: 400, n: 600, count: 2 });
  assert.ok(agg.sectors.has('W1A 1'));
  const rows = [
    { name: 'Swansea', county: 'Swansea', lon: -3.94, lat: 51.62, accuracy: 4 },
    { name: 'Landore', county: 'Swansea', lon: -3.94, lat: 51.64, accuracy: 4 },
    { name: 'Bonymaen', county: 'Swansea', lon: -3.93, lat: 51.63, accuracy: 3 },
  ];
  assert.equal(label(rows, -3.94, 51.63, true), 'Landore / Bonymaen, Swansea');
  assert.equal(label(rows, -3.94, 51.63, false), 'Landore, Swansea');
  assert.equal(label([{ name: 'Worthing', county: '', lon: 0, lat: 0 }], 0, 0, true), 'Worthing');
  assert.equal(label([], 0, 0, true), '');
});

test('OS Open Names rows when the download is present', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'opnames-'));
  const data = path.join(dir, 'opname_csv_gb', 'Data');
  fs.mkdirSync(data, { recursive: true });
  const row = (name1, name2, type, local, x, y, county, country) => {
    const f = new Array(34).fill('');
    Object.assign(f, { 2: name1, 4: name2, 6: type, 7: local, 8: x, 9: y, 12: x - 1000, 13: y - 500, 14: x + 1000, 15: y + 500, 24: county, 29: country });
    return f.map((v) => (String(v).includes(',') ? `"${v}"` : v)).join(',');
  };
  fs.writeFileSync(path.join(data, 'SS69.csv'), [
    row('Swansea', 'Abertawe', 'populatedPlace', 'City', 265000, 193000, 'Swansea', 'Wales'),
    row('Pen y Fan', '', 'landform', 'Hill Or Mountain', 301200, 221600, 'Powys', 'Wales'),
    row('Station Road', '', 'transportNetwork', 'Named Road', 300000, 200000, 'Powys', 'Wales'),
  ].join('\n'));
  const counts = { os_populated_places: 0, os_features: 0, os_rivers: 0 };
  const areas = new C.AreaTable();
  const { records } = readOpenNames(dir, OSGrid, areas, counts);
  assert.equal(records.length, 2);
  assert.equal(K.PLACE_KINDS[records[0].kind].id, 'city');
  assert.deepEqual(records[0].alts, ['Abertawe']);
  assert.equal(K.PLACE_KINDS[records[1].kind].id, 'hill');
  assert.equal(areas.words[records[1].area], 'Wales UK');
  assert.deepEqual(counts, { os_populated_places: 1, os_features: 1, os_rivers: 0 });
  fs.rmSync(dir, { recursive: true });
});

// A minimal WatercourseLink shapefile pair: polylines and their dBase rows.
function writeShapefile(dir, links) {
  const fields = [['name1', 40], ['name2', 40], ['form', 20], ['startNode', 10], ['endNode', 10]];
  const recLen = 1 + fields.reduce((n, f) => n + f[1], 0);
  const headLen = 32 + fields.length * 32 + 1;
  const dbf = Buffer.alloc(headLen + links.length * recLen + 1, 0x20);
  dbf.fill(0, 0, headLen);
  dbf[0] = 3;
  dbf.writeUInt32LE(links.length, 4);
  dbf.writeUInt16LE(headLen, 8);
  dbf.writeUInt16LE(recLen, 10);
  fields.forEach(([name, len], i) => {
    dbf.write(name, 32 + i * 32, 'latin1');
    dbf[32 + i * 32 + 11] = 67;
    dbf[32 + i * 32 + 16] = len;
  });
  dbf[headLen - 1] = 0x0d;
  links.forEach((l, r) => {
    let at = headLen + r * recLen + 1;
    for (const [name, len] of fields) {
      dbf.write(String(l[name] || ''), at, 'utf8');
      at += len;
    }
  });
  dbf[dbf.length - 1] = 0x1a;
  const parts = links.map((l) => {
    const content = Buffer.alloc(44 + 4 + l.points.length * 16);
    content.writeInt32LE(3, 0);
    content.writeInt32LE(1, 36);
    content.writeInt32LE(l.points.length, 40);
    content.writeInt32LE(0, 44);
    l.points.forEach(([x, y], i) => { content.writeDoubleLE(x, 48 + i * 16); content.writeDoubleLE(y, 56 + i * 16); });
    return content;
  });
  const shp = Buffer.alloc(100 + parts.reduce((n, c) => n + 8 + c.length, 0));
  shp.writeInt32BE(9994, 0);
  shp.writeInt32BE(shp.length / 2, 24);
  shp.writeInt32LE(1000, 28);
  shp.writeInt32LE(3, 32);
  let at = 100;
  parts.forEach((c, i) => {
    shp.writeInt32BE(i + 1, at);
    shp.writeInt32BE(c.length / 2, at + 4);
    c.copy(shp, at + 8);
    at += 8 + c.length;
  });
  fs.writeFileSync(path.join(dir, 'WatercourseLink.shp'), shp);
  fs.writeFileSync(path.join(dir, 'WatercourseLink.dbf'), dbf);
}

test('OS Open Rivers links join into rivers when the download is present', () => {
  const { readOpenRivers } = require('../lib/gazetteer/rivers');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'rivers-'));
  const data = path.join(dir, 'oprvrs_essh_gb', 'data');
  fs.mkdirSync(data, { recursive: true });
  writeShapefile(data, [
    { name1: 'River Tawe', name2: 'Afon Tawe', form: 'inlandRiver', startNode: 'a', endNode: 'b', points: [[270000, 210000], [270000, 205000]] },
    { name1: 'River Tawe', form: 'inlandRiver', startNode: 'b', endNode: 'c', points: [[270000, 205000], [266000, 202000]] },
    { name1: 'River Tawe', form: 'inlandRiver', startNode: 'x', endNode: 'y', points: [[400000, 400000], [400000, 401000]] },
    { name1: '', form: 'inlandRiver', startNode: 'c', endNode: 'd', points: [[266000, 202000], [265000, 200000]] },
    { name1: 'Tennant Canal', form: 'canal', startNode: 'p', endNode: 'q', points: [[270000, 196000], [275000, 196000]] },
  ]);
  const { rivers, files } = readOpenRivers(dir);
  assert.equal(files.length, 1);
  assert.deepEqual(rivers.map((r) => [r.name, r.alt, Math.round(r.metres)]), [
    ['River Tawe', 'Afon Tawe', 10000], ['River Tawe', '', 1000], ['Tennant Canal', '', 5000],
  ]);
  assert.deepEqual([rivers[0].e, rivers[0].n], [270000, 205000], 'placed half way along its course');
  fs.rmSync(dir, { recursive: true });
});
