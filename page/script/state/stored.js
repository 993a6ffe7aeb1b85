// The browser's local storage, the one place the page reads and writes it. Storage may be switched off (its getter itself throws), full, or refuse to store: readers then get null, writers false, and the page goes on in memory with a console note.
const Stored = (() => {
    // The text kept under `key`, or null when there is none or storage cannot be read. `what` names the
    // value in the console note.
    function read(key, what = key) {
        try {
            return window.localStorage.getItem(key);
        } catch (error) {
            console.warn(`${what} could not be read from storage:`, error);
            return null;
        }
    }

    // Whether the text could be kept; `quietly` leaves a refusal the caller deals with unnoted.
    function write(key, text, what = key, { quietly = false } = {}) {
        try {
            window.localStorage.setItem(key, text);
            return true;
        } catch (error) {
            if (!quietly) console.warn(`${what} could not be stored:`, error);
            return false;
        }
    }

    function remove(key, what = key) {
        try {
            window.localStorage.removeItem(key);
        } catch (error) {
            console.warn(`${what} could not be removed from storage:`, error);
        }
    }

    // Whether any key begins with `prefix`: a look through the keys instead of working out a costly key.
    // Storage that cannot be looked through may hold one; its reader then gives the console note.
    function anyKeyStartsWith(prefix) {
        try {
            const storage = window.localStorage;
            for (let index = 0; index < storage.length; index++) {
                if (storage.key(index)?.startsWith(prefix)) return true;
            }
            return false;
        } catch {
            return true;
        }
    }

    return Object.freeze({ read, write, remove, anyKeyStartsWith });
})();
