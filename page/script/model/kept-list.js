// The working list as it is kept in storage, with its change marks and when it was kept: a record that is
// still one of the page's own, unchanged, is written as its place in the page's data, any other as its JSON text. A save at campus size then writes a
// few kilobytes instead of every record again (also after an import, whose records are new objects equal
// to the page's own), and the kept list stays far below the browser's storage quota.
/* global BucketMemo */
const KeptList = (() => {
    const { perObject } = typeof BucketMemo === 'object' ? BucketMemo : require('./bucket-memo.js');

    // Keeping and reading working lists of the page whose own records are `originals`. Records are never
    // changed in place (a save puts a new record in the list), so a record known to be a copy of
    // originals[i] still is.
    function create(originals) {
        const placeOf = new WeakMap();
        const textOf = perObject((record) => JSON.stringify(record));

        // `copies[i]` is a copy of `originals[i]`: the working list the page starts with.
        function noteCopies(copies) {
            copies.forEach((record, place) => placeOf.set(record, place));
        }

        // The page's records by their JSON text (the first place of each text), made when first needed.
        let placeByText = null;

        function placeOfText(text) {
            if (!placeByText) {
                placeByText = new Map();
                originals.forEach((record, place) => {
                    const original = textOf(record);
                    if (!placeByText.has(original)) placeByText.set(original, place);
                });
            }
            return placeByText.get(text);
        }

        // The JSON text of the list's items: places of the page's own records, known as copies or equal
        // to one of them, and texts of the others.
        function itemsText(list) {
            const items = list.map((record) => {
                let place = placeOf.get(record);
                if (place === undefined) {
                    const text = textOf(record);
                    place = placeOfText(text);
                    if (place === undefined) return text;
                    placeOf.set(record, place);
                }
                return String(place);
            });
            return `[${items.join(',')}]`;
        }

        // The records that parsed `items` stand for, each place a fresh copy of that record of the page;
        // null when an item is neither a place in the page's data nor a record.
        function recordsOf(items) {
            if (!Array.isArray(items)) return null;
            const valid = items.every((item) => (Number.isInteger(item) ? item >= 0 && item < originals.length
                : item !== null && typeof item === 'object' && !Array.isArray(item)));
            if (!valid) return null;
            return items.map((item) => {
                if (!Number.isInteger(item)) return item;
                const copy = JSON.parse(JSON.stringify(originals[item]));
                placeOf.set(copy, item);
                return copy;
            });
        }

        // The kept text of a working list and its marked CRNs: { savedAt, count, changedCRNs, items } as
        // JSON, the items as itemsText writes them.
        function keptText(savedAt, changedCRNs, list) {
            const head = JSON.stringify({ savedAt, count: changedCRNs.size, changedCRNs: [...changedCRNs] });
            return `${head.slice(0, -1)},"items":${itemsText(list)}}`;
        }

        // A kept text read back as { savedAt, count, changedCRNs, courses }, or null when it is not one.
        // Pages before the kept items wrote every record in full under "courses"; those still read.
        function readKept(text) {
            let kept;
            try {
                kept = JSON.parse(text);
            } catch {
                return null;
            }
            const records = kept !== null && typeof kept === 'object'
                ? recordsOf(Object.hasOwn(kept, 'items') ? kept.items : kept.courses) : null;
            const valid = records !== null
                && Array.isArray(kept.changedCRNs) && kept.changedCRNs.every((crn) => typeof crn === 'string')
                && Number.isInteger(kept.count) && kept.count >= 0
                && !Number.isNaN(new Date(kept.savedAt).getTime());
            return valid ? { savedAt: kept.savedAt, count: kept.count, changedCRNs: kept.changedCRNs, courses: records } : null;
        }

        return Object.freeze({ noteCopies, itemsText, recordsOf, keptText, readKept });
    }

    return Object.freeze({ create });
})();
if (typeof module === 'object') module.exports = KeptList;
