// Zip archives for the spreadsheet files: a writer of stored entries with their CRC-32, and a reader of stored and deflated entries.
const Zip = (() => {
    // Raised for anything that keeps an archive from being read; the message is the user's.
    class ZipFormatError extends Error {}

    const ZIP_LOCAL_HEADER = 0x04034b50;
    const ZIP_CENTRAL_HEADER = 0x02014b50;
    const ZIP_END_OF_DIRECTORY = 0x06054b50;
    const ZIP_STORED = 0;
    const ZIP_DEFLATED = 8;
    // An end record may be followed by an archive comment of up to 65,535 bytes.
    const ZIP_MAX_COMMENT = 0xffff;

    const CRC32_TABLE = (() => {
        const table = new Uint32Array(256);
        for (let n = 0; n < 256; n++) {
            let c = n;
            for (let k = 0; k < 8; k++) {
                c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
            }
            table[n] = c >>> 0;
        }
        return table;
    })();

    function crc32(bytes) {
        let crc = 0xffffffff;
        for (let i = 0; i < bytes.length; i++) {
            crc = CRC32_TABLE[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
        }
        return (crc ^ 0xffffffff) >>> 0;
    }

    // Date and time in the two 16-bit MS-DOS fields every zip entry carries.
    function zipDosDateTime(date) {
        const year = Math.min(Math.max(date.getFullYear(), 1980), 2107);
        return {
            time: (date.getHours() << 11) | (date.getMinutes() << 5) | (date.getSeconds() >> 1),
            date: ((year - 1980) << 9) | ((date.getMonth() + 1) << 5) | date.getDate(),
        };
    }

    // One archive of uncompressed entries, in the given order: [{ name, data: Uint8Array }].
    function buildZip(entries, modified = new Date()) {
        const encoder = new TextEncoder();
        const stamp = zipDosDateTime(modified);
        const parts = [];
        const directory = [];
        let offset = 0;
        for (const entry of entries) {
            const name = encoder.encode(entry.name);
            const crc = crc32(entry.data);
            const size = entry.data.length;
            const local = new DataView(new ArrayBuffer(30));
            local.setUint32(0, ZIP_LOCAL_HEADER, true);
            local.setUint16(4, 20, true);
            local.setUint16(6, 0x0800, true);
            local.setUint16(8, ZIP_STORED, true);
            local.setUint16(10, stamp.time, true);
            local.setUint16(12, stamp.date, true);
            local.setUint32(14, crc, true);
            local.setUint32(18, size, true);
            local.setUint32(22, size, true);
            local.setUint16(26, name.length, true);
            parts.push(new Uint8Array(local.buffer), name, entry.data);

            const central = new DataView(new ArrayBuffer(46));
            central.setUint32(0, ZIP_CENTRAL_HEADER, true);
            central.setUint16(4, 20, true);
            central.setUint16(6, 20, true);
            central.setUint16(8, 0x0800, true);
            central.setUint16(10, ZIP_STORED, true);
            central.setUint16(12, stamp.time, true);
            central.setUint16(14, stamp.date, true);
            central.setUint32(16, crc, true);
            central.setUint32(20, size, true);
            central.setUint32(24, size, true);
            central.setUint16(28, name.length, true);
            central.setUint32(42, offset, true);
            directory.push(new Uint8Array(central.buffer), name);
            offset += 30 + name.length + size;
        }
        const directorySize = directory.reduce((sum, part) => sum + part.length, 0);
        const end = new DataView(new ArrayBuffer(22));
        end.setUint32(0, ZIP_END_OF_DIRECTORY, true);
        end.setUint16(8, entries.length, true);
        end.setUint16(10, entries.length, true);
        end.setUint32(12, directorySize, true);
        end.setUint32(16, offset, true);
        const all = [...parts, ...directory, new Uint8Array(end.buffer)];
        const archive = new Uint8Array(offset + directorySize + 22);
        let at = 0;
        for (const part of all) {
            archive.set(part, at);
            at += part.length;
        }
        return archive;
    }

    // The central directory of an archive: a map from each entry's name to where and how it is stored.
    // Anything that does not add up (a cut-off file, offsets outside it, a 64-bit archive) is refused.
    function readZipDirectory(bytes) {
        const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
        let endAt = -1;
        for (let i = bytes.length - 22; i >= Math.max(0, bytes.length - 22 - ZIP_MAX_COMMENT); i--) {
            if (view.getUint32(i, true) === ZIP_END_OF_DIRECTORY) {
                endAt = i;
                break;
            }
        }
        if (endAt < 0) {
            throw new ZipFormatError('no zip directory at its end');
        }
        const count = view.getUint16(endAt + 10, true);
        const directorySize = view.getUint32(endAt + 12, true);
        const directoryAt = view.getUint32(endAt + 16, true);
        if (count === 0xffff || directoryAt === 0xffffffff || directoryAt + directorySize > endAt) {
            throw new ZipFormatError('a zip directory outside the file');
        }
        const decoder = new TextDecoder('utf-8');
        const entries = new Map();
        let at = directoryAt;
        for (let n = 0; n < count; n++) {
            if (at + 46 > endAt || view.getUint32(at, true) !== ZIP_CENTRAL_HEADER) {
                throw new ZipFormatError('a damaged zip directory');
            }
            const nameLength = view.getUint16(at + 28, true);
            const skip = nameLength + view.getUint16(at + 30, true) + view.getUint16(at + 32, true);
            const name = decoder.decode(bytes.subarray(at + 46, at + 46 + nameLength)).replace(/^\/+/, '');
            entries.set(name.toLowerCase(), {
                name,
                flags: view.getUint16(at + 8, true),
                method: view.getUint16(at + 10, true),
                crc: view.getUint32(at + 16, true),
                compressedSize: view.getUint32(at + 20, true),
                size: view.getUint32(at + 24, true),
                headerAt: view.getUint32(at + 42, true),
            });
            at += 46 + skip;
        }
        return entries;
    }

    // The bytes of one entry, inflated when deflated and checked against its CRC-32. No entry may grow
    // beyond maxSize, whatever its header claims, so a small archive cannot fill the memory.
    async function readZipEntry(bytes, entry, maxSize) {
        const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
        const at = entry.headerAt;
        if (at + 30 > bytes.length || view.getUint32(at, true) !== ZIP_LOCAL_HEADER) {
            throw new ZipFormatError(`a damaged entry "${entry.name}"`);
        }
        const dataAt = at + 30 + view.getUint16(at + 26, true) + view.getUint16(at + 28, true);
        if (dataAt + entry.compressedSize > bytes.length) {
            throw new ZipFormatError(`a cut-off entry "${entry.name}"`);
        }
        if (entry.flags & 0x0001) {
            throw new ZipFormatError(`an encrypted entry "${entry.name}"`);
        }
        if (entry.size > maxSize) {
            throw new ZipFormatError(`an entry "${entry.name}" larger than ${maxSize} bytes`);
        }
        const stored = bytes.subarray(dataAt, dataAt + entry.compressedSize);
        let data;
        if (entry.method === ZIP_STORED) {
            data = stored;
        } else if (entry.method === ZIP_DEFLATED) {
            data = await inflateRaw(stored, maxSize, entry.name);
        } else {
            throw new ZipFormatError(`entry "${entry.name}" packed with unknown method ${entry.method}`);
        }
        if (data.length !== entry.size || crc32(data) !== entry.crc) {
            throw new ZipFormatError(`a damaged entry "${entry.name}"`);
        }
        return data;
    }

    async function inflateRaw(compressed, maxSize, name) {
        const stream = new Blob([compressed]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
        const reader = stream.getReader();
        const chunks = [];
        let total = 0;
        try {
            for (;;) {
                const { done, value } = await reader.read();
                if (done) {
                    break;
                }
                total += value.length;
                if (total > maxSize) {
                    reader.cancel().catch(() => {});
                    throw new ZipFormatError(`an entry "${name}" larger than ${maxSize} bytes`);
                }
                chunks.push(value);
            }
        } catch (error) {
            if (error instanceof ZipFormatError) {
                throw error;
            }
            throw new ZipFormatError(`a damaged entry "${name}"`);
        }
        const data = new Uint8Array(total);
        let at = 0;
        for (const chunk of chunks) {
            data.set(chunk, at);
            at += chunk.length;
        }
        return data;
    }

    return Object.freeze({
        ZipFormatError, crc32, zipDosDateTime, buildZip, readZipDirectory, readZipEntry,
    });
})();
if (typeof module === 'object') module.exports = Zip;
