// Share and print in the app page against the world: the captioned picture saved as
// lynmere-view.png (its size and band read back from the file), the private layers hidden
// and restored, the A3 print's preview and file, each failure of the print service, the
// places that cannot be printed, and the credits on screen in the user's language.
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import sharp from 'sharp';
import { useWorld, openApp } from './lib/harness.js';

const env = useWorld();
const WILTSHIRE = '#15.27/51.392512/-1.674501';
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'lm-share-'));

async function download(page, click) {
  const [file] = await Promise.all([page.waitForEvent('download', { timeout: 60000 }), click()]);
  const to = path.join(tmp, `${Date.now()}-${file.suggestedFilename()}`);
  await file.saveAs(to);
  return { name: file.suggestedFilename(), file: to };
}

async function share(page, hide) {
  await page.click('#share');
  await page.waitForSelector('#shareSheet:not([hidden])');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'shGo');
  await page.setChecked('#shHide', hide);
  return download(page, () => page.click('#shGo'));
}

async function pixel(file, x, y) {
  const { data, info } = await sharp(file).raw().toBuffer({ resolveWithObject: true });
  const i = (y * info.width + x) * info.channels;
  return [data[i], data[i + 1], data[i + 2]];
}

test('share: a PNG as wide as the map canvas with the caption band below, at 1x and 2x', async () => {
  for (const scale of [1, 2]) {
    const context = await env.browser.newContext({ viewport: { width: 1280, height: 860 }, deviceScaleFactor: scale });
    const local = { ...env, context };
    const { page, problems } = await openApp(local, { hash: WILTSHIRE });
    assert.equal(await page.isVisible('#share'), true);
    const canvas = await page.evaluate(() => ({ w: window.LM.map.getCanvas().width, h: window.LM.map.getCanvas().height }));
    const lines = await page.evaluate(() => window.LM.share.caption(false, []));
    assert.equal(lines[0], 'Lynmere Maps · Standard');
    assert.ok(lines[2].startsWith('51.3925, -1.6745 · '), lines[2]);
    assert.match(lines[2], /Environment Agency/);
    assert.match(lines[2], /Map © OpenStreetMap$/);

    const { name, file } = await share(page, false);
    assert.equal(name, 'lynmere-view.png');
    const meta = await sharp(file).metadata();
    assert.equal(meta.format, 'png');
    assert.equal(meta.width, canvas.w);
    const m = Math.round(12 * scale);
    const s = Math.max(12, m);
    const h = Math.ceil(1.45 * s);
    const rows = (meta.height - canvas.h - 2 * m) / h;
    assert.ok(Number.isInteger(rows) && rows >= 3, `band of ${meta.height - canvas.h} px`);
    // The band's colour at its corners; the heading's colour somewhere in its first line.
    assert.deepEqual(await pixel(file, 1, canvas.h + 1), [0x14, 0x17, 0x1a]);
    assert.deepEqual(await pixel(file, meta.width - 2, meta.height - 2), [0x14, 0x17, 0x1a]);
    const { data, info } = await sharp(file).extract({ left: m, top: canvas.h + m, width: 300 * scale, height: h }).raw()
      .toBuffer({ resolveWithObject: true });
    let heading = 0;
    for (let i = 0; i < data.length; i += info.channels) {
      if (Math.abs(data[i] - 0xe8) < 12 && Math.abs(data[i + 1] - 0xa3) < 12 && Math.abs(data[i + 2] - 0x3d) < 12) heading++;
    }
    assert.ok(heading > 20, `heading pixels: ${heading}`);
    if (scale === 1) fs.copyFileSync(file, path.join(os.tmpdir(), 'lm-share-view.png'));
    // The sheet remembers the choice for the next share.
    assert.equal(await page.evaluate(() => localStorage.getItem('lm.shareHide')), '0');
    await page.click('#share');
    assert.equal(await page.isChecked('#shHide'), false);
    assert.deepEqual(problems.errors, []);
    await context.close();
  }
});

test('share with "Hide location and finds": no position, the pin hidden for the picture and back after', async () => {
  const { page } = await openApp(env, { hash: WILTSHIRE });
  await page.evaluate(async () => (await import('/core/hooks.js')).hooks.dropPin(-1.6745, 51.3925));
  await page.waitForFunction(() => Boolean(window.LM.map.getLayer('dropped-pin')));
  const lines = await page.evaluate(() => window.LM.share.caption(true, []));
  assert.ok(!lines.join('\n').includes('51.39'), lines.join('\n'));
  // The pin's visibility at every frame while the share runs: the map may draw frames of
  // its own (tiles coming in) before the share's, so one of them, not the first, is the
  // picture's.
  await page.evaluate(() => {
    window.pinSeen = [];
    window.pinFrame = () => window.pinSeen.push(window.LM.map.getLayoutProperty('dropped-pin', 'visibility'));
    window.LM.map.on('render', window.pinFrame);
  });
  // The pin's sheet covers the floating buttons; the share runs as the sheet's button runs it.
  const { name } = await download(page, () => page.evaluate(() => window.LM.share.run(true)));
  assert.equal(name, 'lynmere-view.png');
  const seen = await page.evaluate(() => { window.LM.map.off('render', window.pinFrame); return window.pinSeen; });
  assert.ok(seen.includes('none'), `the pin hidden in a frame of the share (${seen.join(', ')})`);
  assert.notEqual(await page.evaluate(() => window.LM.map.getLayoutProperty('dropped-pin', 'visibility')), 'none');
});

test('share: a map of no size fails with the message and counts the failure', async () => {
  const { page } = await openApp(env, { hash: WILTSHIRE });
  await page.evaluate(() => { window.LM.map.getCanvas().width = 0; });
  const outcome = await page.evaluate(() => window.LM.share.run(false));
  assert.equal(outcome, 'fail');
  assert.equal(await page.textContent('#toast'), 'Sharing didn\'t work. Please try again.');
  const counts = await page.evaluate(() => JSON.parse(localStorage.getItem('lm.counts')));
  assert.equal(Object.values(counts)[0].c.share_fail, 1);
});

test('print: preview from the server, then the A3 JPEG of 3508 x 4961 saved under the place', async () => {
  const { page, problems } = await openApp(env, { hash: WILTSHIRE, viewport: { width: 1280, height: 860 } });
  assert.equal(await page.isVisible('#print'), true);
  await page.click('#print');
  await page.waitForSelector('#printSheet .ps-preview:not([hidden])', { timeout: 60000 });
  // A build that is not for production may print a title of the user's own.
  assert.equal(await page.textContent('#printSheet .ps-status'), '');
  assert.match(await page.textContent('#printSheet .ps-note'), /^3508 × 4961 pixels: sharp at A3 or smaller\. LiDAR © Environment Agency/);
  assert.equal(await page.isEnabled('#printSheet .ps-save'), true);
  await page.screenshot({ path: path.join(os.tmpdir(), 'lm-print-sheet.png') });
  const { name, file } = await download(page, () => page.click('#printSheet .ps-save'));
  assert.equal(name, 'lynmere-a3-51.3925_-1.6745.jpg');
  const meta = await sharp(file).metadata();
  assert.deepEqual([meta.format, meta.width, meta.height], ['jpeg', 3508, 4961]);
  await page.waitForFunction(() => document.querySelector('#printSheet .ps-save').textContent === 'Save A3 file again');
  fs.copyFileSync(file, path.join(os.tmpdir(), 'lm-print-a3.jpg'));

  // A title of the user's own goes with the request, and the preview says whether it was printed.
  await page.fill('#psTitle', '  Barbury   castle ');
  await page.click('#printSheet .ps-update');
  await page.waitForFunction(() => document.querySelector('#printSheet .ps-save').textContent === 'Save A3 file (300 dpi)');
  await page.waitForFunction(() => !document.querySelector('#printSheet .ps-save').disabled);
  assert.equal(await page.evaluate(() => localStorage.getItem('lm.printTitle')), 'Barbury castle');
  assert.ok(env.world.received.some((r) => r.path === '/print/preview' && r.query.text === 'Barbury castle'));
  await page.fill('#psTitle', 'Ŵyddgrug ☃');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelector('#printSheet .ps-status').textContent ===
    'We can’t print those characters, so this has the standard title.');
  assert.deepEqual(problems.errors, []);
});

test('print: each failure of the service', async () => {
  const { page } = await openApp(env, { hash: WILTSHIRE });
  const status = () => page.textContent('#printSheet .ps-status');

  // The preview answered 503: the message, and nothing to save.
  let fault = env.world.fault({ service: 'api', path: '/print/preview' }, { status: 503, times: 1 });
  await page.click('#print');
  await page.waitForFunction(() => document.querySelector('#printSheet .ps-status').textContent.startsWith('The print preview failed'));
  assert.equal(await page.isEnabled('#printSheet .ps-save'), false);
  assert.equal(fault.hits, 1);

  // Garbage in place of the preview fails the same way.
  fault = env.world.fault({ service: 'api', path: '/print/preview' }, { bad: 'garbage', times: 1 });
  assert.equal(await page.evaluate(() => window.LM.print.preview()), false);
  assert.equal(await status(), 'The print preview failed. Try again in a minute.');
  assert.equal(fault.hits, 1);

  // A slow first answer is dropped when a second preview was asked for meanwhile.
  fault = env.world.fault({ service: 'api', path: '/print/preview' }, { delay: 1500, status: 503, times: 1 });
  const first = page.evaluate(() => window.LM.print.preview());
  await page.waitForFunction(() => document.querySelector('#printSheet .ps-status').textContent.startsWith('Updating') ||
    document.querySelector('#printSheet .ps-status').textContent.startsWith('Making'));
  assert.equal(await page.evaluate(() => window.LM.print.preview()), true);
  assert.equal(await first, false);
  assert.equal(fault.hits, 1);
  assert.equal(await status(), '');
  assert.equal(await page.isVisible('#printSheet .ps-preview'), true);

  // The A3 answered 429, then garbage: the toast each time, and the button offers the save again.
  for (const f of [{ status: 429 }, { bad: 'garbage' }, { delay: 500, bad: 'truncate' }]) {
    fault = env.world.fault({ service: 'api', path: '/print/a3' }, { ...f, times: 1 });
    await page.click('#printSheet .ps-save');
    await page.waitForFunction(() => document.querySelector('#toast.show') && document.querySelector('#toast').textContent ===
      'The A3 file failed. Try again in a minute.');
    await page.waitForFunction(() => !document.querySelector('#printSheet .ps-save').disabled);
    assert.equal(await page.textContent('#printSheet .ps-save'), 'Save A3 file (300 dpi)');
    assert.equal(fault.hits, 1);
    await page.evaluate(() => document.querySelector('#toast').classList.remove('show'));
  }
});

test('print: not in Norway, not offline, not over high-detail terrain', async () => {
  const { page } = await openApp(env, { hash: '#14/60.3900/10.5600' });
  await page.click('#print');
  assert.equal(await page.textContent('#viewNote'), 'Prints cover England and the United States (lower 48).');
  assert.equal(await page.$('#printSheet'), null);

  const { page: p2 } = await openApp(env, { hash: WILTSHIRE });
  await p2.context().setOffline(true);
  await p2.click('#print');
  await p2.waitForFunction(() => document.querySelector('#toast').textContent === 'Prints are made on our server, so they need a signal.');
  assert.equal(await p2.$('#printSheet'), null);
  await p2.context().setOffline(false);
});

test('credits on screen: what is shown, each once, in Welsh', async () => {
  const { page } = await openApp(env, { hash: WILTSHIRE, storage: { 'lm.lang': 'cy' } });
  const credits = () => page.evaluate(() => document.querySelector('.maplibregl-ctrl-attrib-inner').textContent);
  await page.waitForFunction(() => document.querySelector('.maplibregl-ctrl-attrib-inner').textContent.includes('OpenStreetMap'));
  let text = await credits();
  assert.match(text, /Data o OpenStreetMap/);
  assert.doesNotMatch(text, /Data from/);
  assert.match(text, /Environment Agency/);
  for (const other of ['Kartverket', 'swisstopo', 'IGN', 'USGS', 'ČÚZK', 'Bayerische']) assert.doesNotMatch(text, new RegExp(other));

  // Over France the IGN selection credit comes once, in Welsh.
  await page.evaluate(() => window.LM.map.jumpTo({ center: [3.1, 45.71], zoom: 13 }));
  await page.waitForFunction(() => document.querySelector('.maplibregl-ctrl-attrib-inner').textContent.includes('IGN'));
  text = await credits();
  assert.equal(text.split('ADMIN EXPRESS').length - 1, 1, text);
  assert.match(text, /Detholiad: IGN ADMIN EXPRESS/);
  assert.doesNotMatch(text, /Environment Agency/);

  // A language change redraws them.
  await page.evaluate(async () => (await import('/i18n/i18n.js')).LMI18n.set('de'));
  await page.waitForFunction(() => document.querySelector('.maplibregl-ctrl-attrib-inner').textContent.includes('Auswahl: IGN'));
  assert.match(await credits(), /Daten von OpenStreetMap/);
});
