// Shared state of the page script and the helpers every view uses: colours, clock times, levels, tabs, menus, dialogs, toasts.

const dayMap = { M: 'monday', T: 'tuesday', W: 'wednesday', R: 'thursday', F: 'friday' };

const IGNORED_CONFLICTS_KEY = 'ignoredConflicts';
const EDIT_IGNORED_CONFLICTS_KEY = 'editIgnoredConflicts';
const IGNORED_INSTRUCTOR_CONFLICTS_KEY = 'ignoredInstructorConflicts';
const EDIT_IGNORED_INSTRUCTOR_CONFLICTS_KEY = 'editIgnoredInstructorConflicts';
const DEFAULT_BLOCK_COLOR = '#667eea';

// The shared state is declared with var so that it is also reachable as window properties, like the
// functions the markup calls by name.
// Null prototype: an instructor called "constructor" or "__proto__" is just another name.
var instructorColors = Object.create(null);
var selectedInstructors = new Set();
var activeTab = 'all-courses';
var selectedDay = null;
var roomConflicts = [];
// Instructor double-bookings among the page's courses: { instructor, days, courses } in report order.
var instructorConflicts = [];
var levelFilter = 'all';
// A JSON round trip, so edit mode shares no record and no time object with the page's own data.
var editedCourses = JSON.parse(JSON.stringify(courses));
var editedCRNs = new Set();
var ignoredConflicts = loadStoredSignatures(IGNORED_CONFLICTS_KEY);
var editIgnoredConflicts = loadStoredSignatures(EDIT_IGNORED_CONFLICTS_KEY);
var ignoredInstructorConflicts = loadStoredSignatures(IGNORED_INSTRUCTOR_CONFLICTS_KEY);
var editIgnoredInstructorConflicts = loadStoredSignatures(EDIT_IGNORED_INSTRUCTOR_CONFLICTS_KEY);
var editSelectedInstructors = new Set();
var editRoomFilter = 'all';
var editLevelFilter = 'all';

// 7 -> "07": two-digit fields of dates and clock times.
function pad2(number) {
    return String(number).padStart(2, '0');
}

// ---- Stored ignore lists ----

// Storage may be switched off (the getter itself throws) or hold anything another page wrote;
// whatever cannot be read as a JSON array of strings starts the page with an empty list and
// stays stored untouched until the user changes the list.
function loadStoredSignatures(key) {
    let text;
    try {
        text = window.localStorage.getItem(key);
    } catch (error) {
        console.warn(`Ignore list "${key}" could not be read from storage:`, error);
        return new Set();
    }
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

// Returns false when the browser refuses to store; the page keeps working with its in-memory list.
function storeSignatures(key, signatures) {
    try {
        window.localStorage.setItem(key, JSON.stringify([...signatures]));
        return true;
    } catch (error) {
        console.warn(`Ignore list "${key}" could not be stored:`, error);
        return false;
    }
}

function forgetStoredSignatures(key) {
    try {
        window.localStorage.removeItem(key);
    } catch (error) {
        console.warn(`Ignore list "${key}" could not be removed from storage:`, error);
    }
}

// ---- Text and elements ----

function textOf(value) {
    return value === undefined || value === null ? '' : String(value);
}

// A building or room that names a place: not empty and not the "Not specified" placeholder.
function isSpecifiedText(value) {
    const text = textOf(value).trim();
    return text !== '' && text.toLowerCase() !== 'not specified';
}

// Builds an element; props: className, text, style (object), attrs, dataset. Children are nodes or
// text (always inserted as text nodes); null, undefined and false are skipped, arrays flattened.
function buildElement(tag, props = {}, ...children) {
    const element = document.createElement(tag);
    if (props.className) element.className = props.className;
    if (props.text !== undefined) element.textContent = textOf(props.text);
    if (props.style) Object.assign(element.style, props.style);
    if (props.attrs) {
        for (const [name, value] of Object.entries(props.attrs)) element.setAttribute(name, textOf(value));
    }
    if (props.dataset) Object.assign(element.dataset, props.dataset);
    appendChildren(element, children);
    return element;
}

function appendChildren(parent, children) {
    for (const child of children) {
        if (child === null || child === undefined || child === false) continue;
        if (Array.isArray(child)) {
            appendChildren(parent, child);
        } else if (child instanceof Node) {
            parent.appendChild(child);
        } else {
            parent.appendChild(document.createTextNode(textOf(child)));
        }
    }
}

// ---- Long lists ----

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
    appendChildren(first, headNodes);
    let weight = 0;
    while (job.next < items.length && (job.next === 0 || weight < LIST_FIRST_WEIGHT)) {
        weight += weigh(items[job.next]);
        first.appendChild(job.build(items[job.next], job.next));
        job.next++;
    }
    appendChildren(first, tailNodes);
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
    appendChildren(fragment, children);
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

// Plain code-unit order (capitals before small letters), no locale rules.
function compareCodeUnits(a, b) {
    return a < b ? -1 : a > b ? 1 : 0;
}

function distinctInstructors(list) {
    const names = new Set();
    for (const course of list) names.add(textOf(course.instructor));
    return [...names].sort(compareCodeUnits);
}

// ---- Instructor colours ----

function generateInstructorColors() {
    const names = distinctInstructors(courses);
    const step = 360 / names.length;
    names.forEach((name, i) => {
        const hue = Math.floor(i * step);
        const saturation = 65 + (i % 3) * 10;
        const lightness = 50 + (i % 2) * 10;
        instructorColors[name] = `hsl(${hue}, ${saturation}%, ${lightness}%)`;
    });
}

function getInstructorColor(instructor) {
    return instructorColors[textOf(instructor)] || DEFAULT_BLOCK_COLOR;
}

// Whether black text reads better than white on a colour ("hsl(h, s%, l%)" or "#rrggbb"), by WCAG
// relative luminance; white wins on anything the page cannot read. Cached: few colours, many blocks.
const lightColorCache = new Map();

function isLightColor(color) {
    if (!lightColorCache.has(color)) {
        const rgb = colorChannels(color);
        const luminance = rgb ? relativeLuminance(rgb) : 0;
        lightColorCache.set(color, (luminance + 0.05) / 0.05 > 1.05 / (luminance + 0.05));
    }
    return lightColorCache.get(color);
}

// Red, green and blue from 0 to 1, or null.
function colorChannels(color) {
    const hsl = /^hsl\(\s*([\d.]+),\s*([\d.]+)%,\s*([\d.]+)%\s*\)$/.exec(color);
    if (hsl) {
        const hue = Number(hsl[1]);
        const saturation = Number(hsl[2]) / 100;
        const lightness = Number(hsl[3]) / 100;
        const chroma = saturation * Math.min(lightness, 1 - lightness);
        const channel = (n) => {
            const k = (n + hue / 30) % 12;
            return lightness - chroma * Math.max(-1, Math.min(k - 3, 9 - k, 1));
        };
        return [channel(0), channel(8), channel(4)];
    }
    const hex = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(color);
    return hex ? hex.slice(1).map((part) => parseInt(part, 16) / 255) : null;
}

function relativeLuminance([red, green, blue]) {
    const linear = (c) => (c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4);
    return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
}

// ---- Clock times and course levels ----

const CLOCK_TIME_PATTERN = /(\d{1,2}):(\d{2})(AM|PM)/;

function timeToMinutes(timeStr) {
    const match = CLOCK_TIME_PATTERN.exec(textOf(timeStr));
    if (!match) {
        console.warn(`Unreadable clock time, taken as midnight: "${textOf(timeStr)}"`);
        return 0;
    }
    let hours = Number(match[1]);
    const minutes = Number(match[2]);
    if (match[3] === 'PM' && hours !== 12) hours += 12;
    if (match[3] === 'AM' && hours === 12) hours = 0;
    return hours * 60 + minutes;
}

// Start and end minutes of a record, parsed once and kept with the time texts they came from, so
// every grid, filter and conflict pass reads numbers; a record whose times change is parsed again.
const parsedCourseTimes = new WeakMap();

function courseMinutes(course) {
    const time = course.time || {};
    const cached = parsedCourseTimes.get(course);
    if (cached && cached.startText === time.start && cached.endText === time.end) return cached;
    const parsed = {
        startText: time.start,
        endText: time.end,
        start: timeToMinutes(time.start),
        end: timeToMinutes(time.end),
    };
    parsedCourseTimes.set(course, parsed);
    return parsed;
}

function getCourseLevel(courseNumber) {
    const digits = /\d+/.exec(textOf(courseNumber));
    return digits ? parseInt(digits[0], 10) : 0;
}

function isGraduateCourse(courseNumber) {
    return getCourseLevel(courseNumber) >= 6000;
}

// ---- Tabs ----

function switchTab(tabName) {
    activeTab = tabName;
    // The selected tab is also the tab list's one stop in the Tab order.
    document.querySelectorAll('.tab-btn').forEach((button) => {
        const selected = button.dataset.tab === tabName;
        button.classList.toggle('active', selected);
        button.setAttribute('aria-selected', String(selected));
        button.tabIndex = selected ? 0 : -1;
    });
    document.querySelectorAll('.tab-content').forEach((panel) => {
        panel.style.display = 'none';
    });
    const panel = document.getElementById(`${tabName}-tab`);
    if (panel) panel.style.display = 'block';
    const filterBar = document.getElementById('mainCalendarFilters');
    if (filterBar) filterBar.style.display = tabName === 'edit-schedule' ? 'none' : 'flex';

    if (tabName === 'planning-mode') {
        generatePlanningMode();
    } else if (tabName === 'room-conflicts') {
        detectAndDisplayRoomConflicts();
    } else if (tabName === 'edit-schedule') {
        initializeEditMode();
    }
}

// ---- Page-wide handlers: menus, dialogs ----

const MAIN_MENUS = [
    ['instructorDropdown', 'instructorDropdownBtn'],
    ['levelDropdown', 'levelDropdownBtn'],
];

document.addEventListener('click', (event) => {
    for (const [menuId, buttonId] of MAIN_MENUS) {
        const menu = document.getElementById(menuId);
        const button = document.getElementById(buttonId);
        if (menu && button && !menu.contains(event.target) && !button.contains(event.target)) {
            menu.classList.remove('show');
        }
    }
});

// Only a click on the dimmed backdrop itself closes a dialog, never one inside its box.
window.addEventListener('click', (event) => {
    if (event.target === document.getElementById('modal')) {
        closeModal();
    } else if (event.target === document.getElementById('editModal') && typeof closeEditModal === 'function') {
        closeEditModal();
    }
});

document.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape') return;
    closeModal();
    if (typeof closeEditModal === 'function') closeEditModal();
});

// ---- Toasts ----

function showToast(message, type) {
    const toast = document.createElement('div');
    toast.className = 'toast';
    toast.setAttribute('role', 'status');
    Object.assign(toast.style, {
        position: 'fixed',
        top: '20px',
        right: '20px',
        padding: '15px 25px',
        background: type === 'success' ? '#34a853' : type === 'error' ? '#ea4335' : '#4285f4',
        color: 'white',
        borderRadius: '8px',
        boxShadow: '0 4px 12px rgba(0,0,0,0.3)',
        zIndex: '10000',
        fontWeight: '600',
        animation: 'slideIn 0.3s ease',
    });
    toast.textContent = textOf(message);
    document.body.appendChild(toast);
    setTimeout(() => {
        toast.style.animation = 'slideOut 0.3s ease';
        setTimeout(() => toast.remove(), 300);
    }, 3000);
}
