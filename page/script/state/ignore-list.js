// The ignore list of one conflict list: the hidden signatures kept in storage under their own key, and whether the list shows its ignored cards.
/* global Stored, Texts */
const IgnoreList = (() => {
    // Storage may be switched off (the getter itself throws) or hold anything another page wrote;
    // whatever cannot be read as a JSON array of strings starts the page with an empty list and
    // stays stored untouched until the user changes the list.
    function load(key) {
        const text = Stored.read(key, `Ignore list "${key}"`);
        if (text === null) {
            return new Set();
        }
        try {
            const value = JSON.parse(text);
            if (Array.isArray(value) && value.every((item) => typeof item === 'string')) {
                return new Set(value);
            }
        } catch {
            // reported below, like a value of the wrong shape
        }
        console.warn(`Ignore list "${key}" is not a JSON array of strings; starting with an empty list.`);
        return new Set();
    }

    // The browser may refuse to store; the page keeps working with its in-memory list.
    function store(key, signatures) {
        Stored.write(key, JSON.stringify([...signatures]), `Ignore list "${key}"`);
    }

    function forget(key) {
        Stored.remove(key, `Ignore list "${key}"`);
    }

    // A list read from `storageKey` at once. `signatures` is the live set (readers may look, only the
    // list's own operations change it); `revealed` is off at load, as every conflict list starts.
    function create(storageKey) {
        const signatures = load(storageKey);
        let revealed = false;
        return Object.freeze({
            storageKey,
            signatures,
            has: (signature) => signatures.has(signature),
            get size() {
                return signatures.size;
            },
            get revealed() {
                return revealed;
            },
            toggle(signature) {
                const key = Texts.textOf(signature);
                if (signatures.has(key)) signatures.delete(key);
                else signatures.add(key);
                store(storageKey, signatures);
            },
            reset() {
                signatures.clear();
                forget(storageKey);
            },
            setRevealed(on) {
                revealed = Boolean(on);
            },
        });
    }

    return Object.freeze({ create });
})();
