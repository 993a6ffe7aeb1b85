// Workbooks for the spreadsheet tests: a builder of small .xlsx files from rows (zipped by the model
// suite's independent zip writer), and LibreOffice's headless conversion with a private profile.
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { zip } from '../../model/support/zip.mjs';
import { workDir } from './browser.mjs';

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
