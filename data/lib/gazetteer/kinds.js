'use strict';
// The kind tables written into the gazetteer indexes, and the rules that give a source
// record its kind. Records carry the position of their kind in these tables, so the
// order is part of the data format.

function table(rows) {
  return rows.map(([id, label, zoom, weight, bonus, offset, fit]) => ({ id, label, zoom, weight, bonus, offset, fit }));
}

const PLACE_KINDS = table([
  ['city', 'City', 11.5, 50, 1.5, 0, 0],
  ['town', 'Town', 13, 42, 1.5, 0, 0],
  ['village', 'Village', 14, 34, 1.5, 0, 0],
  ['suburb', 'Suburb', 14, 31, 1.5, 0, 0],
  ['hamlet', 'Hamlet', 14, 26, 1.5, 0, 0],
  ['settlement', 'Locality', 14, 24, 1.5, 0, 0],
  ['hills', 'Hills', 12, 28, 1.5, 0, 1],
  ['hill', 'Hill', 14, 24, 1.5, 0, 0],
  ['valley', 'Valley', 14, 15, 1.5, 0, 1],
  ['landform', 'Landform', 14, 14, 1.5, 0, 1],
  ['headland', 'Headland', 14, 16, 1.5, 0, 1],
  ['island', 'Island', 14, 18, 1.5, 0, 1],
  ['islands', 'Islands', 12, 20, 1.5, 0, 1],
  ['wood', 'Wood', 14, 17, 1.5, 0, 1],
  ['openland', 'Moor or heath', 14, 18, 1.5, 0, 1],
  ['wetland', 'Wetland', 14, 14, 1.5, 0, 1],
  ['beach', 'Beach', 15, 17, 1.5, 0, 1],
  ['green', 'Green space', 15, 14, 1.5, 0, 1],
  ['lake', 'Lake', 14, 18, 1.5, 0, 1],
  ['bay', 'Bay', 14, 16, 1.5, 0, 1],
  ['tidal', 'Tidal water', 14, 14, 1.5, 0, 1],
  ['estuary', 'Estuary', 12, 18, 1.5, 0, 1],
  ['sea', 'Sea', 11, 16, 1.5, 0, 1],
  ['channel', 'Channel', 13, 14, 1.5, 0, 1],
  ['waterfall', 'Waterfall', 15, 15, 1.5, 0, 1],
  ['river', 'River', 13, 19, 1.5, 0, 1],
  ['stream', 'Stream', 14, 13, 1.5, 0, 1],
  ['canal', 'Canal', 13, 17, 1.5, 0, 1],
  ['gcity', 'City', 11.5, 50, 1.6, 10, 0],
  ['gtown', 'Town', 13, 42, 1.6, 8, 0],
  ['gvillage', 'Village', 14, 34, 1.6, 6, 0],
  ['gsuburb', 'Suburb', 14, 26, 1.6, 6, 0],
  ['ancient', 'Ancient site', 15, 35, 0, 0, 0],
  ['castle', 'Castle', 16, 28, 0, 0, 0],
  ['ruin', 'Ruin', 16, 26, 0, 0, 0],
  ['fort', 'Fort', 15, 26, 0, 0, 0],
  ['historic', 'Historic site', 16, 26, 0, 0, 0],
  ['plateau', 'Plateau', 13, 26, 0, 0, 0],
  ['range', 'Mountains', 11, 26, 0, 0, 0],
  ['forest', 'Forest', 12, 22, 0, 0, 0],
  ['npark', 'Park', 11, 30, 0, 0, 0],
]);

const HERITAGE_KINDS = table([
  ['ancient', 'Ancient site', 16, 30, 1.5, 0, 0],
  ['hillfort', 'Hillfort', 15.5, 30, 1.5, 0, 0],
  ['barrow', 'Burial mound', 17, 26, 1.5, 0, 0],
  ['stones', 'Standing stones', 17, 30, 1.5, 0, 0],
  ['settlement', 'Ancient settlement', 16, 28, 1.5, 0, 0],
  ['roman', 'Roman site', 16, 28, 1.5, 0, 0],
  ['castle', 'Castle', 16, 28, 1.5, 0, 0],
  ['religious', 'Abbey or priory', 16, 26, 1.5, 0, 0],
  ['figure', 'Hill figure', 16, 32, 1.5, 0, 0],
  ['earthwork', 'Earthwork', 15, 28, 1.5, 0, 0],
  ['battlefield', 'Battlefield', 14, 28, 1.5, 0, 0],
  ['monument', 'Monument', 16, 26, 1.5, 0, 0],
  ['park', 'Historic park', 13, 30, 1.5, 0, 0],
]);

function indexer(kinds) {
  const map = new Map(kinds.map((k, i) => [k.id, i]));
  return (id) => {
    const i = map.get(id);
    if (i === undefined) throw new Error(`unknown kind ${id}`);
    return i;
  };
}

// GeoNames feature codes and population to a world-wide place kind. Capitals and large
// places are cities; sections of a populated place are suburbs.
function geonamesKind(featureCode, population) {
  const pop = population || 0;
  if (featureCode === 'PPLX') return 'gsuburb';
  if (featureCode === 'PPLC' || pop >= 100000) return 'gcity';
  if (featureCode === 'PPLA' && pop >= 20000) return 'gcity';
  if (pop >= 8000 || ((featureCode === 'PPLA' || featureCode === 'PPLA2') && pop >= 3000)) return 'gtown';
  return 'gvillage';
}

// Population to a size step: one step per doubling above 250 people, 0 to 14.
function populationStep(population) {
  if (!(population > 250)) return 0;
  return Math.max(0, Math.min(14, Math.floor(Math.log2(population / 250))));
}

// Heritage kinds from a site type or a monument's name; the first rule that fits wins,
// so the specific forms (hillfort, Roman) come before the broad ones (earthwork).
const HERITAGE_RULES = [
  ['hillfort', /hill ?fort|promontory fort|^fort$|\brath\b|enclosure - defensive|\bdefended enclosure/i],
  ['roman', /\broman\b|legionary|marching camp|practice camp|\bvicus\b|\bvilla\b|amphitheatre|bath ?house|civil settlement|extra-mural|^road$|signal station/i],
  ['barrow', /barrow|cairn|chambered|\btomb|burial|tumul|\bcist\b|cromlech|dolmen/i],
  ['stones', /standing stone|stone circle|stone row|stone alignment|stone setting|inscribed stone|cross-marked stone|cup marked|monolith|\bmenhir/i],
  ['castle', /castle|motte|ringwork|town wall|town defences|\btower\b|\bkeep\b|fortified house/i],
  ['religious', /abbey|priory|friary|chapel|church|monaster|monastic|\bgrange\b|hermitage|holy well|chantry|religious house|nunnery|cathedral/i],
  ['figure', /hill figure|white horse|chalk (figure|giant)/i],
  ['settlement', /\bhuts?\b|settlement|village|longhouse|farmstead|house platform|platform house|crannog|wheelhouse|courtyard house|field system|broch|\bdun\b|homestead/i],
  ['ancient', /neolithic|mesolithic|prehistoric/i],
  ['earthwork', /earthwork|dyke|\bdike\b|enclosure|moat|henge|cursus|pillow mound|\bbank\b|ditch|causewayed|pit circle|mound|\bcamp\b/i],
];

function heritageKind(text) {
  for (const [kind, re] of HERITAGE_RULES) if (re.test(text)) return kind;
  return 'monument';
}

module.exports = { PLACE_KINDS, HERITAGE_KINDS, indexer, geonamesKind, populationStep, heritageKind };
