'use strict';
// Build outputs kept under build/ per input key. Test processes may run a step at the
// same moment, so a key's folder is made whole under a temporary name and renamed into
// place, and files reach dist/ by rename, never half written.
const fs = require('node:fs');
const path = require('node:path');

/**
 * The folder of `key` under `base`, made by `make(tmpDir)` when it is not there yet;
 * folders of other keys are removed once it is in place.
 */
function keyedFolder(base, key, isComplete, make) {
  const dir = path.join(base, key.slice(0, 16));
  if (isComplete(dir)) return dir;
  fs.mkdirSync(base, { recursive: true });
  const tmp = fs.mkdtempSync(path.join(base, 'tmp-'));
  try {
    make(tmp);
    fs.renameSync(tmp, dir);
  } catch (err) {
    fs.rmSync(tmp, { recursive: true, force: true });
    if (!isComplete(dir)) throw err;
  }
  for (const old of fs.readdirSync(base)) {
    if (old !== path.basename(dir) && !old.startsWith('tmp-')) fs.rmSync(path.join(base, old), { recursive: true, force: true });
  }
  return dir;
}

/** Replaces `to` with the contents of `from` in one rename, unless they are equal already. */
function install(from, to) {
  const data = fs.readFileSync(from);
  if (fs.existsSync(to) && fs.readFileSync(to).equals(data)) return;
  fs.mkdirSync(path.dirname(to), { recursive: true });
  const tmp = `${to}.${process.pid}.tmp`;
  fs.writeFileSync(tmp, data);
  fs.renameSync(tmp, to);
}

module.exports = { keyedFolder, install };
