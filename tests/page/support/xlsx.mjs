// Workbooks for the spreadsheet tests: a zip writer and reader of their own (deflated or stored entries),
// a builder of small .xlsx files from rows, and LibreOffice's headless conversion with a private profile.
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { deflateRawSync, inflateRawSync } from 'node:zlib';
import { workDir } from './browser.mjs';

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

export function crc32(bytes) {
  let crc = 0xffffffff;
  for (let i = 0; i < bytes.length; i++) crc = CRC_TABLE[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

// A zip of the given files ({ name: text or Buffer }), deflated unless stored is asked for.
export function zip(files, { stored = false } = {}) {
  const locals = [];
  const centrals = [];
  let offset = 0;
  for (const [name, content] of Object.entries(files)) {
    const data = Buffer.isBuffer(content) ? content : Buffer.from(content);
    const packed = stored ? data : deflateRawSync(data);
    const nameBytes = Buffer.from(name);
    const local = Buffer.alloc(30);
    local.writeUInt32LE(0x04034b50, 0);
    local.writeUInt16LE(20, 4);
    local.writeUInt16LE(stored ? 0 : 8, 8);
    local.writeUInt32LE(crc32(data), 14);
    local.writeUInt32LE(packed.length, 18);
    local.writeUInt32LE(data.length, 22);
    local.writeUInt16LE(nameBytes.length, 26);
    const central = Buffer.alloc(46);
    central.writeUInt32LE(0x02014b50, 0);
    central.writeUInt16LE(20, 4);
    central.writeUInt16LE(20, 6);
    central.writeUInt16LE(stored ? 0 : 8, 10);
    central.writeUInt32LE(crc32(data), 16);
    central.writeUInt32LE(packed.length, 20);
    central.writeUInt32LE(data.length, 24);
    central.writeUInt16LE(nameBytes.length, 28);
    central.writeUInt32LE(offset, 42);
    locals.push(local, nameBytes, packed);
    centrals.push(central, nameBytes);
    offset += 30 + nameBytes.length + packed.length;
  }
  const directory = Buffer.concat(centrals);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(centrals.length / 2, 8);
  end.writeUInt16LE(centrals.length / 2, 10);
  end.writeUInt32LE(directory.length, 12);
  end.writeUInt32LE(offset, 16);
  return Buffer.concat([...locals, directory, end]);
}

// The entries of a zip: { name: { method, text } }, read through the central directory.
export function unzip(bytes) {
  const endAt = bytes.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  const count = bytes.readUInt16LE(endAt + 10);
  let at = bytes.readUInt32LE(endAt + 16);
  const entries = {};
  for (let n = 0; n < count; n++) {
    const method = bytes.readUInt16LE(at + 10);
    const size = bytes.readUInt32LE(at + 20);
    const nameLength = bytes.readUInt16LE(at + 28);
    const name = bytes.subarray(at + 46, at + 46 + nameLength).toString('utf8');
    const local = bytes.readUInt32LE(at + 42);
    const dataAt = local + 30 + bytes.readUInt16LE(local + 26) + bytes.readUInt16LE(local + 28);
    const packed = bytes.subarray(dataAt, dataAt + size);
    entries[name] = { method, crc: bytes.readUInt32LE(at + 16), data: method === 8 ? inflateRawSync(packed) : packed };
    entries[name].text = entries[name].data.toString('utf8');
    at += 46 + nameLength + bytes.readUInt16LE(at + 30) + bytes.readUInt16LE(at + 32);
  }
  return entries;
}

const escapeXml = (text) => String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

const SML = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main';
const REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';

// A workbook whose first sheet holds the rows. A cell is a text (an inline string) or raw cell XML
// (an object { xml }, placed inside <c r=".."> with its attributes). `styles` is the styles part.
export function workbook(rows, { styles, extraFiles = {}, stored = false } = {}) {
  const letters = (index) => (index >= 26 ? letters(Math.floor(index / 26) - 1) : '') + String.fromCharCode(65 + (index % 26));
  const sheetData = rows.map((cells, r) => `<row r="${r + 1}">${cells.map((cell, c) => {
    const ref = `${letters(c)}${r + 1}`;
    if (cell === null || cell === undefined) return '';
    if (typeof cell === 'object') return `<c r="${ref}"${cell.attrs ?? ''}>${cell.xml}</c>`;
    return `<c r="${ref}" t="inlineStr"><is><t xml:space="preserve">${escapeXml(cell)}</t></is></c>`;
  }).join('')}</row>`).join('');
  const files = {
    '[Content_Types].xml': '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>',
    '_rels/.rels': `<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="r1" Type="${REL}/officeDocument" Target="xl/workbook.xml"/></Relationships>`,
    'xl/workbook.xml': `<?xml version="1.0"?><workbook xmlns="${SML}" xmlns:r="${REL}"><sheets><sheet name="Data" sheetId="1" r:id="rId7"/></sheets></workbook>`,
    'xl/_rels/workbook.xml.rels': `<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId7" Type="${REL}/worksheet" Target="/xl/worksheets/data.xml"/>${styles ? `<Relationship Id="rId8" Type="${REL}/styles" Target="styles.xml"/>` : ''}</Relationships>`,
    'xl/worksheets/data.xml': `<?xml version="1.0"?><worksheet xmlns="${SML}"><sheetData>${sheetData}</sheetData></worksheet>`,
    ...(styles ? { 'xl/styles.xml': `<?xml version="1.0"?><styleSheet xmlns="${SML}">${styles}</styleSheet>` } : {}),
    ...extraFiles,
  };
  return zip(files, { stored });
}

let profile = null;

// LibreOffice's major and minor version, as its profile records the last version that ran. A profile
// without it makes every start run LibreOffice's graphics self-tests first, which take a minute.
function libreOfficeProfile() {
  if (profile) return profile;
  const version = /LibreOffice (\d+\.\d+)/.exec(execFileSync('soffice', ['--version'], { encoding: 'utf8' }))?.[1] ?? '';
  profile = path.join(workDir, 'libreoffice-profile');
  mkdirSync(path.join(profile, 'user'), { recursive: true });
  writeFileSync(path.join(profile, 'user', 'registrymodifications.xcu'), `<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Setup/Product"><prop oor:name="ooSetupLastVersion" oor:op="fuse"><value>${version}</value></prop></item>
</oor:items>
`);
  return profile;
}

// Opens each file in headless LibreOffice and saves it in the target format ("xlsx", or "csv" as UTF-8
// with commas) into outDir, under its own base name; one LibreOffice start for all files.
export function convertWithLibreOffice(files, target, outDir) {
  const filter = target === 'csv' ? 'csv:Text - txt - csv (StarCalc):44,34,76,1' : target;
  mkdirSync(outDir, { recursive: true });
  execFileSync('soffice', [
    `-env:UserInstallation=${pathToFileURL(libreOfficeProfile()).href}`, '--headless', '--norestore',
    '--convert-to', filter, '--outdir', outDir, ...files,
  ], { stdio: 'ignore', timeout: 300000 });
  return files.map((file) => path.join(outDir, `${path.basename(file, path.extname(file))}.${target}`));
}
