// Per-bucket results reused across calls: a conflict search over a list splits it into buckets (a room's
// courses, a person's courses), and a save changes one or two of them. A bucket that holds the very same
// records in the same order gives the result it gave before, so a search after a save only works through
// the buckets the save touched. Records are never changed in place (a save puts a new record in the list),
// so the same record means the same fields. Results per object (a group's signature) and per text (a clock
// time) are kept the same way.
const BucketMemo = (() => {
    // Results kept for each bucket key, the latest first: the page searches its own list and the working list.
    const KEPT_PER_KEY = 4;
    // Past this many keys the memo starts over, so a long run of different lists (tests) cannot grow it.
    const MAX_KEYS = 20000;

    function sameRecords(a, b) {
        if (a.length !== b.length) return false;
        for (let i = 0; i < a.length; i++) {
            if (a[i] !== b[i]) return false;
        }
        return true;
    }

    // A memo of compute(records) per key; `tag` (a text) is part of what the result depends on besides the
    // records, such as the room's shown name.
    function create(compute) {
        const byKey = new Map();
        return function lookup(key, records, tag = '') {
            let entries = byKey.get(key);
            const found = entries?.find((entry) => entry.tag === tag && sameRecords(entry.records, records));
            if (found) return found.result;
            const result = compute(records, tag);
            if (!entries) {
                if (byKey.size >= MAX_KEYS) byKey.clear();
                byKey.set(key, entries = []);
            }
            entries.unshift({ records: records.slice(), tag, result });
            if (entries.length > KEPT_PER_KEY) entries.length = KEPT_PER_KEY;
            return result;
        };
    }

    // compute(object) remembered per object for as long as the object lives: signatures of the groups the
    // searches hand out again, texts of records a save left as they were.
    function perObject(compute) {
        const known = new WeakMap();
        return (object) => {
            let result = known.get(object);
            if (result === undefined) {
                result = compute(object);
                known.set(object, result);
            }
            return result;
        };
    }

    // compute(text) remembered per text: the few texts a campus's records repeat thousands of times (clock
    // times, date ranges, day letters, rooms) are each read once. Results may be null; past `limit` texts the
    // memo starts over, so a stream of different texts cannot grow it.
    function perText(compute, limit = 5000) {
        const known = new Map();
        return (text) => {
            let result = known.get(text);
            if (result === undefined) {
                result = compute(text);
                if (known.size >= limit) known.clear();
                known.set(text, result);
            }
            return result;
        };
    }

    return Object.freeze({ create, perObject, perText });
})();
if (typeof module === 'object') module.exports = BucketMemo;
