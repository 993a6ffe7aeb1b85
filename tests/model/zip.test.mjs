// Zip archives: the writer read by an independent reader, the reader on archives zlib wrote, and the archives it refuses.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { crc32 } from 'node:zlib';
import fc from 'fast-check';
import { model } from './support/model.mjs';
import { zip, unzip } from './support/zip.mjs';

const Zip = model('zip');

const files = fc.uniqueArray(
  fc.record({ name: fc.stringMatching(/^[a-z0-9_.\u00e9][a-z0-9_/.\u00e9]{0,19}$/), data: fc.uint8Array({ maxLength: 3000 }) }),
  { selector: (file) => file.name.toLowerCase(), maxLength: 6 });

// Every entry of an archive through the model's reader, by name.
async function readAll(bytes, maxSize = 1 << 20) {
  const entries = Zip.readZipDirectory(new Uint8Array(bytes));
  const out = {};
  for (const [, entry] of entries) out[entry.name] = Buffer.from(await Zip.readZipEntry(new Uint8Array(bytes), entry, maxSize));
  return out;
}

// Expects the read of `bytes` to fail with a ZipFormatError whose message matches.
async function refused(bytes, message, maxSize = 1 << 20) {
  await assert.rejects(readAll(bytes, maxSize), (error) => error instanceof Zip.ZipFormatError && message.test(error.message));
}

describe('writing', () => {
  test('any files come out as stored entries, in order, with their CRC-32, and read back', async () => {
    await fc.assert(fc.asyncProperty(files, async (list) => {
      const archive = Zip.buildZip(list, new Date(2026, 0, 12, 8, 30, 10));
      const entries = unzip(archive);
      assert.deepEqual(entries.map((entry) => entry.name), list.map((file) => file.name));
      entries.forEach((entry, i) => {
        assert.equal(entry.method, 0);
        assert.equal(entry.flags, 0x0800, 'names are UTF-8');
        assert.equal(entry.crc, crc32(list[i].data));
        assert.deepEqual(new Uint8Array(entry.data), list[i].data);
      });
      const back = await readAll(archive);
      for (const file of list) assert.deepEqual(new Uint8Array(back[file.name]), file.data);
    }), { numRuns: 100 });
  });

  test('the CRC-32 is the standard one; dates and times take the MS-DOS fields, years held to 1980-2107', () => {
    assert.equal(Zip.crc32(new TextEncoder().encode('123456789')), 0xcbf43926);
    assert.equal(Zip.crc32(new Uint8Array()), 0);
    assert.deepEqual(Zip.zipDosDateTime(new Date(2026, 0, 12, 8, 30, 11)), { time: (8 << 11) | (30 << 5) | 5, date: (46 << 9) | (1 << 5) | 12 });
    assert.equal(Zip.zipDosDateTime(new Date(1970, 5, 1)).date >> 9, 0);
    assert.equal(Zip.zipDosDateTime(new Date(2200, 5, 1)).date >> 9, 127);
  });
});

describe('reading', () => {
  test('deflated and stored entries written by zlib read back; names match in any case, a leading slash dropped', async () => {
    await fc.assert(fc.asyncProperty(files, fc.boolean(), async (list, stored) => {
      const archive = zip(Object.fromEntries(list.map((file) => [file.name, file.data])), { stored });
      const back = await readAll(archive);
      for (const file of list) assert.deepEqual(new Uint8Array(back[file.name]), file.data);
    }), { numRuns: 100 });
    const entries = Zip.readZipDirectory(new Uint8Array(zip({ '/XL/Workbook.XML': 'x' })));
    assert.deepEqual([...entries.keys()], ['xl/workbook.xml']);
    assert.equal(entries.get('xl/workbook.xml').name, 'XL/Workbook.XML');
  });

  test('an archive comment after the directory is allowed', async () => {
    const archive = zip({ 'a.txt': 'hello' }, { stored: true });
    archive.writeUInt16LE(5, archive.length - 2);
    const back = await readAll(Buffer.concat([archive, Buffer.from('notes')]));
    assert.equal(back['a.txt'].toString(), 'hello');
  });

  test('refused: no directory, a damaged or cut-off entry, encryption, unknown methods, entries above the limit', async () => {
    const good = zip({ 'a.txt': 'hello hello hello hello' }, { stored: true });
    await refused(good.subarray(0, good.length - 10), /^no zip directory at its end$/);
    await refused(Buffer.from('CRN,Title\n1,x'), /^no zip directory at its end$/);

    const damaged = Buffer.from(good);
    damaged[36] ^= 1;
    await refused(damaged, /^a damaged entry "a.txt"$/);

    const encrypted = Buffer.from(good);
    encrypted.writeUInt16LE(0x0001, good.indexOf(Buffer.from([0x50, 0x4b, 0x01, 0x02])) + 8);
    await refused(encrypted, /^an encrypted entry "a.txt"$/);

    const unknown = Buffer.from(good);
    unknown.writeUInt16LE(12, good.indexOf(Buffer.from([0x50, 0x4b, 0x01, 0x02])) + 10);
    await refused(unknown, /^entry "a.txt" packed with unknown method 12$/);

    await refused(good, /^an entry "a.txt" larger than 10 bytes$/, 10);

    // A deflated entry whose header claims 5 bytes but which inflates to a megabyte.
    const bomb = zip({ 'b.bin': Buffer.alloc(1 << 20) });
    const central = bomb.indexOf(Buffer.from([0x50, 0x4b, 0x01, 0x02]));
    bomb.writeUInt32LE(5, central + 24);
    await refused(bomb, /^an entry "b.bin" larger than 1000 bytes$/, 1000);

    const cut = zip({ 'c.txt': 'x'.repeat(100) }, { stored: true });
    cut.writeUInt32LE(5000, cut.indexOf(Buffer.from([0x50, 0x4b, 0x01, 0x02])) + 20);
    await refused(cut, /^a cut-off entry "c.txt"$/);
  });
});
