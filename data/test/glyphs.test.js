'use strict';
// The embedded label glyph ranges decode as MapLibre reads them.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { build, STACKS, RANGES } = require('../steps/20-glyphs.js');

const root = path.resolve(__dirname, '..', '..');
const fonts = path.join(root, 'dist', 'vendor', 'fonts');

// Characters each range must hold: Latin, Welsh, Romanian, Polish, punctuation, euro.
const SAMPLES = {
  0: [' ', 'A', 'z', '0', 'é', 'ß', '©'],
  256: ['ŵ', 'ŷ', 'Ł', 'ő', 'Œ'],
  512: ['ș', 'ț', 'ʻ'],
  7680: ['ẁ', 'ẃ', 'ẅ', 'ỳ', 'ạ'],
  8192: ['–', '—', '‘', '…', '€'],
};

async function decode(buf) {
  const { PbfReader } = await import('pbf');
  return new PbfReader(buf).readFields((tag, stacks, pbf) => {
    if (tag !== 1) return;
    stacks.push(pbf.readMessage((t, stack, p) => {
      if (t === 1) stack.name = p.readString();
      else if (t === 2) stack.range = p.readString();
      else if (t === 3) {
        stack.glyphs.push(p.readMessage((g, glyph, q) => {
          if (g === 1) glyph.id = q.readVarint();
          else if (g === 2) glyph.bitmap = q.readBytes();
          else if (g === 3) glyph.width = q.readVarint();
          else if (g === 4) glyph.height = q.readVarint();
          else if (g === 5) glyph.left = q.readSVarint();
          else if (g === 6) glyph.top = q.readSVarint();
          else if (g === 7) glyph.advance = q.readVarint();
        }, { bitmap: null }));
      }
    }, { glyphs: [] }));
  }, []);
}

test('fifteen glyph ranges: stack name, range, glyph ids and bitmaps', async () => {
  await build({
    root,
    dist: path.join(root, 'dist'),
    cache: path.join(root, 'build', 'data'),
    shared: process.env.LM_SHARED || path.resolve(root, '..', 'shared'),
  });
  assert.deepEqual(STACKS, ['NotoSans-Regular', 'NotoSans-Bold', 'NotoSans-Italic']);
  for (const stack of STACKS) {
    assert.deepEqual(fs.readdirSync(path.join(fonts, stack)).sort(),
      ['0-255.pbf', '256-511.pbf', '512-767.pbf', '7680-7935.pbf', '8192-8447.pbf'], stack);
    for (const [start, end] of RANGES) {
      const [decoded, ...more] = await decode(fs.readFileSync(path.join(fonts, stack, `${start}-${end}.pbf`)));
      const where = `${stack} ${start}-${end}`;
      assert.equal(more.length, 0, where);
      assert.equal(decoded.name, stack, where);
      assert.equal(decoded.range, `${start}-${end}`, where);
      const ids = new Set(decoded.glyphs.map((g) => g.id));
      assert.ok(decoded.glyphs.every((g) => g.id >= start && g.id <= end), `${where}: ids in range`);
      for (const ch of SAMPLES[start]) assert.ok(ids.has(ch.codePointAt(0)), `${where}: ${ch}`);
      const letter = decoded.glyphs.find((g) => g.id === SAMPLES[start][start === 0 ? 1 : 0].codePointAt(0));
      // SDF bitmaps carry a 3-pixel border on each side.
      assert.ok(letter.width > 0 && letter.advance > 0, where);
      assert.equal(letter.bitmap.length, (letter.width + 6) * (letter.height + 6), where);
    }
  }
});

test('the three faces differ', async () => {
  const a = await decode(fs.readFileSync(path.join(fonts, 'NotoSans-Regular', '0-255.pbf')));
  const b = await decode(fs.readFileSync(path.join(fonts, 'NotoSans-Bold', '0-255.pbf')));
  const i = await decode(fs.readFileSync(path.join(fonts, 'NotoSans-Italic', '0-255.pbf')));
  const adv = (d) => d[0].glyphs.find((g) => g.id === 77).advance; // 'M'
  assert.ok(adv(b) > adv(a), 'bold M is wider');
  const bm = (d) => Buffer.from(d[0].glyphs.find((g) => g.id === 108).bitmap); // 'l'
  assert.ok(!bm(a).equals(bm(i)), 'italic l is drawn differently');
});
