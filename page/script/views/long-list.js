// Long lists (the conflict reports, the class list): the first screenful at once, the rest in idle moments, and a keyed redraw that rebuilds only the cards that changed.
const LongList = (() => {
    // A long list (the conflict reports, the class list) shows its first screenful at once and builds the
    // rest in idle moments right after, so a tab answers before its far end exists. Each item weighs what
    // it holds (a card of 40 courses weighs 40).
    const LIST_FIRST_WEIGHT = 80;
    const LIST_SLICE_MS = 8;
    const pendingLists = new Map();

    // Fills `container` with `head` nodes, the items built by `build(item, index)` in order, and the `tail`.
    // Replaces any list still being built in the same container. With `key(item, index)`, a text naming
    // everything the item's card shows, a complete list drawn before in the same container is patched
    // instead: cards whose key is unchanged stay, so ignoring one conflict or saving one course rebuilds a
    // few cards rather than thousands. The tail holds nodes, or pieces { key, build } kept the same way.
    function renderListInChunks(container, { head = [], items, weigh = () => 1, build, key = null, tail = [] }) {
        const keys = key ? items.map(key) : null;
        const headNodes = nodesOf(head);
        if (keys && patchShownList(container, { headNodes, items, build, keys, tail })) return;
        cancelListChunks(container);
        shownLists.delete(container);
        const tailPieces = tailPiecesOf(tail, []);
        const tailNodes = tailPieces.map((piece) => piece.node);
        const cards = [];
        const job = {
            items,
            build: (item, index) => (cards[index] = build(item, index)),
            next: 0,
            before: tailNodes.length > 0 ? tailNodes[0] : null,
            handle: 0,
            done: () => {
                if (keys) shownLists.set(container, { headNodes, keys, cards, tailPieces });
            },
        };
        const first = document.createDocumentFragment();
        Dom.appendChildren(first, headNodes);
        let weight = 0;
        while (job.next < items.length && (job.next === 0 || weight < LIST_FIRST_WEIGHT)) {
            weight += weigh(items[job.next]);
            first.appendChild(job.build(items[job.next], job.next));
            job.next++;
        }
        Dom.appendChildren(first, tailNodes);
        container.replaceChildren(first);
        if (job.next >= items.length) {
            job.done();
            return;
        }

        pendingLists.set(container, job);
        const slice = (deadline) => {
            const stop = performance.now() + LIST_SLICE_MS;
            const more = document.createDocumentFragment();
            do {
                more.appendChild(job.build(job.items[job.next], job.next));
                job.next++;
            } while (job.next < job.items.length
                && (deadline && !deadline.didTimeout ? deadline.timeRemaining() > 1 : performance.now() < stop));
            container.insertBefore(more, job.before);
            if (job.next < job.items.length) {
                job.handle = scheduleIdle(slice);
            } else {
                pendingLists.delete(container);
                job.done();
            }
        };
        job.handle = scheduleIdle(slice);
    }

    // A patch only pays while few cards change; past this many the list is drawn afresh.
    const LIST_PATCH_MOST = 40;

    // What each keyed, complete list shows: its head nodes, the key and card of every item, its tail pieces.
    const shownLists = new WeakMap();

    function nodesOf(children) {
        const fragment = document.createDocumentFragment();
        Dom.appendChildren(fragment, children);
        return [...fragment.childNodes];
    }

    // The tail's entries as { key, node }. A piece { key, build } keeps the node of a shown piece with the
    // same key that comes after the ones kept before it, or is built; plain nodes and texts have no key and
    // are always new.
    function tailPiecesOf(tail, shown) {
        const shownByKey = new Map();
        shown.forEach((piece, at) => {
            if (piece.key !== null && !shownByKey.has(piece.key)) shownByKey.set(piece.key, { node: piece.node, at });
        });
        let lastKept = -1;
        return nodesOrPieces(tail).map((entry) => {
            if (entry instanceof Node) return { key: null, node: entry };
            const old = shownByKey.get(entry.key);
            if (old && old.at > lastKept) {
                lastKept = old.at;
                return { key: entry.key, node: old.node };
            }
            return { key: entry.key, node: entry.build() };
        });
    }

    // The entries of a tail, with pieces left whole and everything else turned into nodes.
    function nodesOrPieces(tail) {
        const isPiece = (entry) => entry && !(entry instanceof Node) && typeof entry.build === 'function';
        return tail.flatMap((entry) => (isPiece(entry) ? [entry] : nodesOf([entry])));
    }

    // Brings the complete list shown in `container` to the new items by rebuilding only the cards whose key
    // changed, with the new head and tail. False, and nothing touched, when the list is not one this can
    // patch: not drawn with keys, still being built, changed by other code, or changed in too many cards.
    function patchShownList(container, { headNodes, items, build, keys, tail }) {
        const shown = shownLists.get(container);
        if (!shown || pendingLists.has(container)) return false;
        const common = Math.min(keys.length, shown.keys.length);
        const changed = [];
        for (let i = 0; i < common && changed.length <= LIST_PATCH_MOST; i++) {
            if (keys[i] !== shown.keys[i]) changed.push(i);
        }
        if (changed.length + keys.length - common > LIST_PATCH_MOST) return false;
        const shownTail = shown.tailPieces.map((piece) => piece.node);
        const inPlace = (node) => node.parentNode === container;
        if (!shown.headNodes.every(inPlace) || !shown.cards.every(inPlace) || !shownTail.every(inPlace)
            || container.childNodes.length !== shown.headNodes.length + shown.cards.length + shownTail.length) {
            return false;
        }

        const cards = shown.cards.slice(0, keys.length);
        for (const index of changed) {
            cards[index] = build(items[index], index);
            container.replaceChild(cards[index], shown.cards[index]);
        }
        for (const card of shown.cards.slice(keys.length)) card.remove();
        const added = document.createDocumentFragment();
        for (let index = common; index < keys.length; index++) added.appendChild(cards[index] = build(items[index], index));
        container.insertBefore(added, shownTail[0] ?? null);

        // Kept tail nodes stay in their order; the others go out, and new ones go in where they belong.
        const tailPieces = tailPiecesOf(tail, shown.tailPieces);
        const keptTail = new Set(tailPieces.map((piece) => piece.node));
        shownTail.filter((node) => !keptTail.has(node)).forEach((node) => node.remove());
        let cursor = cards.length > 0 ? cards[cards.length - 1].nextSibling : shownTail.find(inPlace) ?? null;
        for (const { node } of tailPieces) {
            if (node.parentNode === container) cursor = node.nextSibling;
            else container.insertBefore(node, cursor);
        }

        shown.headNodes.forEach((node) => node.remove());
        container.prepend(...headNodes);
        shownLists.set(container, { headNodes, keys, cards, tailPieces });
        return true;
    }

    // Builds at once whatever is still pending in `container`, for code that looks a card up by its id.
    function finishListChunks(container) {
        const job = pendingLists.get(container);
        if (!job) return;
        cancelListChunks(container);
        const rest = document.createDocumentFragment();
        for (let i = job.next; i < job.items.length; i++) rest.appendChild(job.build(job.items[i], i));
        container.insertBefore(rest, job.before);
        job.done();
    }

    function cancelListChunks(container) {
        const job = pendingLists.get(container);
        if (!job) return;
        cancelIdle(job.handle);
        pendingLists.delete(container);
    }

    // Idle callbacks where the browser has them, with a time-out so the list completes promptly on a busy page.
    function scheduleIdle(callback) {
        if (typeof requestIdleCallback === 'function') return requestIdleCallback(callback, { timeout: 100 });
        return setTimeout(() => callback(null), 0);
    }

    function cancelIdle(handle) {
        if (typeof cancelIdleCallback === 'function') cancelIdleCallback(handle);
        else clearTimeout(handle);
    }

    return Object.freeze({ render: renderListInChunks, finish: finishListChunks, cancel: cancelListChunks });
})();
