// Long lists (the conflict reports, the class list): the cards a screen can show and one screenful ahead, the rest built as the user scrolls, finds or prints, and a keyed redraw that rebuilds only the cards that changed.
/* global Dom */
const LongList = (() => {
    // Each entry weighs what it holds (a card of 40 courses weighs 40). A list of at most this weight, as a
    // department's lists are, is built whole at once: it is cheap, and nothing appears later under the reader.
    const LIST_WHOLE_WEIGHT = 80;
    // A longer list shows its first cards at once, up to this weight (more than a screenful of cards, about
    // two of courses), so that opening a tab lays out what it can show and not many screens beyond it.
    const LIST_FIRST_WEIGHT = 24;
    // Whenever the list's end comes within one screenful of the view, it builds this much more.
    const LIST_STEP_WEIGHT = 80;
    // Where a list's end makes it build more: within one screenful below the view, or anywhere above it,
    // as after a jump to the end of the page the reader has scrolled past the cards.
    const AHEAD = '1000000px 0px 100% 0px';
    // The cards not built yet wait as stubs of their words, this many cards to a stub.
    const ENTRIES_PER_STUB = 50;

    // What each list shows: its head nodes, its entries, the built cards (the first `cards.length` entries)
    // with the keys they were built with, the stubs standing for the rest, and the sentinel after them.
    const shownLists = new Map();

    // An entry whose card is already a node (a button under a list, a note): it has no key, so a redraw
    // puts the new node in.
    function nodeEntry(node) {
        return { key: null, weight: 0, build: () => node, text: () => node.textContent };
    }

    // Fills `container` with the `head` nodes and then the `entries` in order, each an object { key, weight,
    // build(), text() }: build() makes its card, text() the words the card shows (for the browser's find
    // while the card is not built), `key` a text naming everything the card shows, a function giving it,
    // or null for a card that is always built anew. The cards on screen and one screenful ahead are built;
    // the others wait as stubs of their words, hidden until the browser's find matches them, and are built
    // when the user scrolls near them, finds them, prints, or code asks for every card (finish). A list
    // drawn before in the same container keeps the built cards whose key is unchanged and builds as many
    // cards as it had, so ignoring one conflict rebuilds one card and the list does not shrink under the reader.
    function render(container, { head = [], entries }) {
        const headNodes = nodesOf(head);
        const shown = intactList(container);
        const firstCount = countWithin(entries, 0, weightOf(entries) <= LIST_WHOLE_WEIGHT ? Infinity : LIST_FIRST_WEIGHT);
        const builtCount = Math.min(entries.length, Math.max(firstCount, shown ? shown.cards.length : 0));
        const list = { container, headNodes, entries, cards: [], keys: [], stubs: [], sentinel: null };
        const keptFrom = oldCardsByKey(shown);
        let lastKept = -1;
        let kept = 0;
        for (let index = 0; index < builtCount; index++) {
            const entry = entries[index];
            const key = keyOf(entry);
            const old = key === null ? undefined : keptFrom.get(key);
            list.keys.push(key);
            if (old && old.at > lastKept) {
                lastKept = old.at;
                kept++;
                list.cards.push(old.node);
            } else {
                list.cards.push(entry.build());
            }
        }
        // A redraw keeps the stub elements the list had, their words to be written afresh.
        const oldStubs = shown ? shown.stubs.map((stub) => stub.node) : [];
        for (let from = builtCount; from < entries.length; from += ENTRIES_PER_STUB) {
            const node = oldStubs.shift() ?? stubNode();
            node.textContent = '';
            list.stubs.push({ list, from, to: Math.min(from + ENTRIES_PER_STUB, entries.length), node });
        }
        if (list.stubs.length > 0) list.sentinel = (shown && shown.sentinel) || sentinelNode();
        forget(container);
        const tail = [...list.stubs.map((stub) => stub.node), ...(list.sentinel ? [list.sentinel] : [])];
        if (kept === 0) {
            container.replaceChildren(...headNodes, ...list.cards, ...tail);
        } else {
            reconcile(container, [...shown.cards, ...shown.stubs.map((stub) => stub.node), ...(shown.sentinel ? [shown.sentinel] : [])],
                [...list.cards, ...tail]);
            shown.headNodes.forEach((node) => node.remove());
            container.prepend(...headNodes);
        }
        shownLists.set(container, list);
        if (list.sentinel) watch(container, list);
    }

    function keyOf(entry) {
        return typeof entry.key === 'function' ? entry.key() : entry.key;
    }

    function weightOf(entries) {
        return entries.reduce((sum, entry) => sum + entry.weight, 0);
    }

    // How many entries from `from` on make up one portion of `weight` (at least one, when any is left).
    function countWithin(entries, from, weight) {
        let count = 0;
        let sum = 0;
        while (from + count < entries.length && (count === 0 || sum < weight)) {
            sum += entries[from + count].weight;
            count++;
        }
        return count;
    }

    function nodesOf(children) {
        const fragment = document.createDocumentFragment();
        Dom.appendChildren(fragment, children);
        return [...fragment.childNodes];
    }

    // The list drawn in `container` before, when the container still holds exactly what was drawn; null
    // when there is none or other code has changed it.
    function intactList(container) {
        const shown = shownLists.get(container);
        if (!shown) return null;
        const inPlace = (node) => node.parentNode === container;
        const count = shown.headNodes.length + shown.cards.length + shown.stubs.length + (shown.sentinel ? 1 : 0);
        const intact = container.childNodes.length === count && shown.headNodes.every(inPlace)
            && shown.cards.every(inPlace) && shown.stubs.every((stub) => inPlace(stub.node))
            && (!shown.sentinel || inPlace(shown.sentinel));
        return intact ? shown : null;
    }

    // The keyed cards of a shown list by key (the first of each key), with their place.
    function oldCardsByKey(shown) {
        const byKey = new Map();
        if (!shown) return byKey;
        shown.keys.forEach((key, at) => {
            if (key !== null && !byKey.has(key)) byKey.set(key, { node: shown.cards[at], at });
        });
        return byKey;
    }

    // Makes the nodes after the head exactly `next`, where the nodes both lists hold keep their order:
    // the others go out, and the new ones go in before the next node that stays.
    function reconcile(container, previous, next) {
        const staying = new Set(next);
        previous.filter((node) => !staying.has(node)).forEach((node) => node.remove());
        let cursor = null;
        for (let at = next.length - 1; at >= 0; at--) {
            const node = next[at];
            if (node.parentNode !== container || node.nextSibling !== cursor) container.insertBefore(node, cursor);
            cursor = node;
        }
    }

    // ---- Stubs: the words of the cards not built yet ----

    // A stub takes no room and shows nothing until the browser's find matches a word of it.
    function stubNode() {
        const stub = document.createElement('div');
        stub.className = 'list-stub';
        stub.setAttribute('hidden', 'until-found');
        return stub;
    }

    // The words of the stubs are written in idle moments, so that a redraw of a list of thousands of
    // cards costs no more than the cards it builds.
    const unwritten = new Set();
    let writing = 0;

    function writeStubs(list) {
        for (const stub of list.stubs) unwritten.add(stub);
        if (!writing && unwritten.size > 0) writing = scheduleIdle(writeSomeStubs);
    }

    // An idle callback that ran late (its time-out passed while the page was busy) still writes for no
    // longer than this, so that it never holds up the user's next input.
    const LATE_SLICE_MS = 8;

    function writeSomeStubs(deadline) {
        writing = 0;
        const lateUntil = performance.now() + LATE_SLICE_MS;
        for (const stub of unwritten) {
            const late = !deadline || deadline.didTimeout;
            if (late ? performance.now() > lateUntil : deadline.timeRemaining() < 2) break;
            unwritten.delete(stub);
            if (stub.node.isConnected) writeStub(stub);
        }
        if (unwritten.size > 0) writing = scheduleIdle(writeSomeStubs);
    }

    function writeStub(stub) {
        const { list } = stub;
        if (shownLists.get(list.container) !== list || !list.stubs.includes(stub)) return;
        const words = [];
        for (let index = stub.from; index < stub.to; index++) words.push(list.entries[index].text());
        stub.node.textContent = words.join('\n');
    }

    function scheduleIdle(callback) {
        if (typeof requestIdleCallback === 'function') return requestIdleCallback(callback, { timeout: 1000 });
        return setTimeout(() => callback(null), 0);
    }

    // ---- Building more ----

    const observers = new Map();
    const wiredContainers = new WeakSet();

    function sentinelNode() {
        const sentinel = document.createElement('div');
        sentinel.className = 'list-sentinel';
        sentinel.setAttribute('aria-hidden', 'true');
        return sentinel;
    }

    // Builds more of the list whenever its end is within a screenful below the view; a find that matches
    // a stub builds the list through that stub's cards.
    function watch(container, list) {
        writeStubs(list);
        if (!wiredContainers.has(container)) {
            wiredContainers.add(container);
            container.addEventListener('beforematch', (event) => {
                const current = shownLists.get(container);
                const stub = current?.stubs.find((candidate) => candidate.node === event.target);
                if (!stub) return;
                const first = buildThrough(container, stub.to - 1, stub.from);
                // The match was in the stub the cards replaced: show the first of them.
                if (first) requestAnimationFrame(() => first.scrollIntoView({ block: 'start' }));
            });
        }
        let observer = observers.get(container);
        if (!observer) {
            observer = new IntersectionObserver((changes) => {
                const current = shownLists.get(container);
                const { sentinel } = current ?? {};
                if (!sentinel || !changes.some((change) => change.target === sentinel && change.isIntersecting)) return;
                const built = current.cards.length;
                buildThrough(container, built + countWithin(current.entries, built, LIST_STEP_WEIGHT) - 1);
                // Observed afresh, the sentinel reports again where it stands now: still near, more is built.
                observer.unobserve(sentinel);
                if (current.sentinel) observer.observe(current.sentinel);
            }, { rootMargin: AHEAD });
            observers.set(container, observer);
        }
        observer.disconnect();
        observer.observe(list.sentinel);
    }

    // Builds the entries of the list in `container` up to and including `last` in place of their stubs;
    // gives the card of entry `wanted` (by default `last`), or null when there is none.
    function buildThrough(container, last, wanted = last) {
        const list = shownLists.get(container);
        if (!list) return null;
        const end = Math.min(last + 1, list.entries.length);
        if (end > list.cards.length) {
            const built = document.createDocumentFragment();
            for (let index = list.cards.length; index < end; index++) {
                const card = list.entries[index].build();
                list.cards.push(card);
                list.keys.push(keyOf(list.entries[index]));
                built.appendChild(card);
            }
            container.insertBefore(built, list.stubs[0].node);
            // Stubs whose cards are all built go; the one built into keeps the words of the rest.
            while (list.stubs.length > 0 && list.stubs[0].to <= end) {
                const [stub] = list.stubs.splice(0, 1);
                unwritten.delete(stub);
                stub.node.remove();
            }
            if (list.stubs.length > 0 && list.stubs[0].from < end) {
                list.stubs[0].from = end;
                if (!unwritten.has(list.stubs[0])) writeStub(list.stubs[0]);
            }
            if (list.stubs.length === 0 && list.sentinel) {
                observers.get(container)?.disconnect();
                list.sentinel.remove();
                list.sentinel = null;
            }
        }
        return wanted < list.cards.length ? list.cards[wanted] : null;
    }

    // Builds every card of the list in `container` at once, for code that looks a card up by its id.
    function finish(container) {
        const list = shownLists.get(container);
        if (list) buildThrough(container, list.entries.length - 1);
    }

    // Every list the open tab shows whole, as printing needs; lists on hidden tabs are not printed.
    function finishAll() {
        for (const container of shownLists.keys()) {
            if (container.getClientRects().length > 0) finish(container);
        }
    }

    // A list drawn into a container off the document (`from`) takes the place of what `to` holds: its nodes
    // move over, and it goes on as `to`'s list, building and writing as it would have there.
    function move(from, to) {
        const list = shownLists.get(from);
        if (!list) return;
        cancel(from);
        cancel(to);
        to.replaceChildren(...from.childNodes);
        list.container = to;
        shownLists.set(to, list);
        if (list.sentinel) watch(to, list);
    }

    // The container is no longer a list (other code fills it).
    function cancel(container) {
        forget(container);
        shownLists.delete(container);
    }

    function forget(container) {
        observers.get(container)?.disconnect();
        const shown = shownLists.get(container);
        if (shown) for (const stub of shown.stubs) unwritten.delete(stub);
    }

    // A printout holds every card.
    Dom.beforePrint(finishAll);

    return Object.freeze({ render, nodeEntry, finish, finishAll, move, cancel });
})();
