// Course sets: named sets of courses students take together, whether one section of each fits without a clash (a bounded search), the smallest group that blocks them, the texts of the results, the stored list and the sets file.
/* global Clock, TermDates, Texts */
const CourseSets = (() => {
    const { textOf } = typeof Texts === 'object' ? Texts : require('./text.js');
    const { readableMinutes, dayMask } = typeof Clock === 'object' ? Clock : require('./clock.js');
    const { rangeOf, rangesShareADay } = typeof TermDates === 'object' ? TermDates : require('./term-dates.js');

    // Sections tried, over the whole check of one set (its search and the search for the group blocking
    // it), before the check gives up. Chosen so that a check stays within the page's 100 ms at its most.
    const WORK_LIMIT = 150000;
    const FILE_NAME = 'course_sets.json';
    const TOO_MANY_TEXT = '⚠️ Too many combinations to check';

    // A course number as sets compare it: spaces collapsed and trimmed, letters in capitals ("geog  2100" is
    // GEOG 2100).
    function courseKey(text) {
        return textOf(text).trim().replace(/\s+/g, ' ').toUpperCase();
    }

    // A section's meeting as the clash rule reads it, or null for one without days or a readable time,
    // which clashes with nothing.
    function meetingOf(course) {
        const mask = dayMask(course.days);
        const time = course.time || {};
        const start = readableMinutes(time.start);
        const end = readableMinutes(time.end);
        if (mask === 0 || start === null || end === null) return null;
        return { mask, start, end, range: rangeOf(course) };
    }

    // The page's clash rule: a common day, overlapping minutes (touching is no clash) and a common date.
    function meetingsClash(a, b) {
        return a !== null && b !== null && (a.mask & b.mask) !== 0 && a.start < b.end && a.end > b.start
            && rangesShareADay(a.range, b.range);
    }

    function meetingKey(meeting) {
        const range = meeting.range === null ? '' : `${meeting.range.start}-${meeting.range.end}`;
        return `${meeting.mask}/${meeting.start}/${meeting.end}/${range}`;
    }

    // The records of a list by course key, in list order.
    function sectionsByCourse(list) {
        const byCourse = new Map();
        for (const course of list) {
            const key = courseKey(course.course_number);
            if (!byCourse.has(key)) byCourse.set(key, []);
            byCourse.get(key).push(course);
        }
        return byCourse;
    }

    // A course's choices: its sections with one meeting time and dates count as one choice (the first of
    // them stands for it), as a student choosing between them meets the same clashes. Gives null for a
    // course with a section that meets at no set time: it fits with anything.
    function choicesOf(sections) {
        const choices = new Map();
        for (const section of sections) {
            const meeting = meetingOf(section);
            if (meeting === null) return null;
            const key = meetingKey(meeting);
            if (!choices.has(key)) choices.set(key, { meeting, section });
        }
        return [...choices.values()];
    }

    // Thrown through the search when the work bound is passed.
    const OUT_OF_WORK = Symbol('out of work');

    function popcount(words) {
        let count = 0;
        for (let i = 0; i < words.length; i++) {
            let word = words[i];
            while (word !== 0) {
                word &= word - 1;
                count++;
            }
        }
        return count;
    }

    // The search over courses `vars` (each { choices }), a set of choices as words of bits. `fits[v][c][u]` is
    // the words of course u's choices that fit with choice c of course v. Backtracking: the course with
    // the fewest choices left goes next, and every choice made strikes the choices of the courses still open
    // that clash with it; a course left with none ends that branch at once. Gives the choice of each course
    // in `subset` (positions into vars), or null when there is none.
    function searchFit(vars, fits, subset, budget) {
        const words = (count) => Math.ceil(count / 32) || 1;
        const start = new Map();
        for (const v of subset) {
            const domain = new Uint32Array(words(vars[v].choices.length));
            for (let c = 0; c < vars[v].choices.length; c++) domain[c >>> 5] |= 1 << (c & 31);
            start.set(v, domain);
        }
        const chosen = new Map();
        const solve = (domains) => {
            if (domains.size === 0) return true;
            let next = -1;
            let fewest = Infinity;
            for (const [v, domain] of domains) {
                const count = popcount(domain);
                if (count < fewest) {
                    fewest = count;
                    next = v;
                }
            }
            const domain = domains.get(next);
            for (let c = 0; c < vars[next].choices.length; c++) {
                if ((domain[c >>> 5] & (1 << (c & 31))) === 0) continue;
                if (++budget.work > budget.limit) throw OUT_OF_WORK;
                const rest = new Map();
                let deadEnd = false;
                for (const [u, other] of domains) {
                    if (u === next) continue;
                    const fit = fits[next][c][u];
                    const left = new Uint32Array(other.length);
                    let any = 0;
                    for (let w = 0; w < other.length; w++) {
                        left[w] = other[w] & fit[w];
                        any |= left[w];
                    }
                    if (any === 0) {
                        deadEnd = true;
                        break;
                    }
                    rest.set(u, left);
                }
                if (deadEnd) continue;
                chosen.set(next, c);
                if (solve(rest)) return true;
                chosen.delete(next);
            }
            return false;
        };
        return solve(start) ? chosen : null;
    }

    // For every choice of every course, the choices of each other course that fit with it.
    function fitTable(vars) {
        return vars.map((v, vi) => v.choices.map((choice) => vars.map((u, ui) => {
            const fit = new Uint32Array(Math.ceil(u.choices.length / 32) || 1);
            if (ui === vi) return fit;
            u.choices.forEach((other, c) => {
                if (!meetingsClash(choice.meeting, other.meeting)) fit[c >>> 5] |= 1 << (c & 31);
            });
            return fit;
        })));
    }

    // Calls visit(positions) for every subset of `size` of 0..count-1, in lexicographic order, until it
    // gives true; gives whether one did.
    function someSubset(count, size, visit) {
        const positions = Array.from({ length: size }, (unused, i) => i);
        for (;;) {
            if (visit(positions)) return true;
            let i = size - 1;
            while (i >= 0 && positions[i] === count - size + i) i--;
            if (i < 0) return false;
            positions[i]++;
            for (let j = i + 1; j < size; j++) positions[j] = positions[j - 1] + 1;
        }
    }

    // The check of one set against a list of records:
    //   { status: 'ok', courses, example }: example the chosen sections, one per course, in the set's order;
    //   { status: 'blocked', courses, missing, blocking }: the courses with no sections, and the smallest group
    //     of the set's courses with no clash-free choice (the first in the set's order among those of its
    //     size; empty when the others fit);
    //   { status: 'too-many', courses, missing }: the search passed its work bound.
    // `courses` are the set's course keys, each once. `byCourse` (from sectionsByCourse) may be shared by
    // the checks of several sets of one list.
    function checkSet(courseNumbers, list, { workLimit = WORK_LIMIT, byCourse = sectionsByCourse(list) } = {}) {
        const keys = [...new Set(courseNumbers.map(courseKey).filter((key) => key !== ''))];
        const missing = keys.filter((key) => !byCourse.has(key));
        const free = new Map();
        const vars = [];
        for (const key of keys) {
            if (!byCourse.has(key)) continue;
            const sections = byCourse.get(key);
            const choices = choicesOf(sections);
            if (choices === null) free.set(key, sections.find((section) => meetingOf(section) === null));
            else vars.push({ key, choices });
        }
        const budget = { work: 0, limit: workLimit };
        const fits = fitTable(vars);
        const all = vars.map((unused, i) => i);
        let chosen;
        let blocking = [];
        try {
            chosen = searchFit(vars, fits, all, budget);
            if (chosen === null) blocking = smallestBlockingGroup(vars, fits, budget).map((v) => vars[v].key);
        } catch (error) {
            if (error !== OUT_OF_WORK) throw error;
            return missing.length > 0
                ? { status: 'blocked', courses: keys, missing, blocking: [] }
                : { status: 'too-many', courses: keys, missing };
        }
        if (missing.length > 0 || chosen === null) return { status: 'blocked', courses: keys, missing, blocking };
        const sectionOf = new Map(free);
        for (const [v, c] of chosen) sectionOf.set(vars[v].key, vars[v].choices[c].section);
        return { status: 'ok', courses: keys, example: keys.map((key) => sectionOf.get(key)) };
    }

    // Groups by size, two first: every smaller group fits, so the first one that does not is a smallest.
    function smallestBlockingGroup(vars, fits, budget) {
        for (let size = 2; size < vars.length; size++) {
            let found = null;
            someSubset(vars.length, size, (positions) => {
                if (searchFit(vars, fits, positions, budget) !== null) return false;
                found = [...positions];
                return true;
            });
            if (found) return found;
        }
        return vars.map((unused, i) => i);
    }

    // "A", "A and B", "A, B and C"
    function namesText(names) {
        if (names.length <= 1) return names.join('');
        return `${names.slice(0, -1).join(', ')} and ${names.at(-1)}`;
    }

    function sectionName(course) {
        return `${textOf(course.course_number)}-${textOf(course.section)}`;
    }

    // The words of a result, as its row and the conflict area show it.
    function resultText(result) {
        if (result.status === 'ok') {
            const example = result.example.map(sectionName).join(', ');
            return result.courses.length === 1
                ? `✅ Students can take ${result.courses[0]} (for example: ${example})`
                : `✅ Students can take all ${result.courses.length} courses together (for example: ${example})`;
        }
        if (result.status === 'too-many') return TOO_MANY_TEXT;
        const parts = [];
        if (result.missing.length > 0) {
            parts.push(`${namesText(result.missing)} ${result.missing.length > 1 ? 'have' : 'has'} no sections in the working list`);
        }
        if (result.blocking.length > 0) {
            parts.push(`${parts.length > 0 ? 'no' : 'No'} timetable fits ${namesText(result.blocking)} together`);
        }
        return `❌ ${parts.join('; ')}`;
    }

    // The class the result carries.
    function resultClass(result) {
        return { ok: 'course-set-ok', blocked: 'course-set-blocked' }[result.status] ?? 'course-set-unchecked';
    }

    // The save's warning naming the sets that fitted before it and do not after, or null. `before` and `after`
    // map a set's name to its result.
    function newlyBlockedWarning(before, after) {
        const names = [...after].filter(([name, result]) => result.status === 'blocked' && before.get(name)?.status === 'ok')
            .map(([name]) => `"${name}"`);
        if (names.length === 0) return null;
        return `⚠️ Students can no longer take the course ${names.length > 1 ? 'sets' : 'set'} ${namesText(names)} together`;
    }

    // ---- The list of sets: its entries, the stored text and the sets file ----

    const sameName = (a, b) => a.trim().toLowerCase() === b.trim().toLowerCase();

    // A set from a name and course numbers as typed: { name, courses } with the name trimmed and the
    // courses as keys, each once, in the order given.
    function courseSet(name, courseNumbers) {
        return {
            name: textOf(name).trim(),
            courses: [...new Set(courseNumbers.map(courseKey).filter((key) => key !== ''))],
        };
    }

    // Why a set cannot stand in the list, or null. `others` are the list's other sets.
    function refusal(set, others) {
        if (set.name === '') return 'Please give the set a name';
        if (set.courses.length === 0) return 'Please add at least one course';
        if (others.some((other) => sameName(other.name, set.name))) return `A set named "${set.name}" already exists`;
        return null;
    }

    // The sets a text holds ([{ name, courses }]), or the reason it holds none: { sets } or { error }.
    function readSets(text) {
        let value;
        try {
            value = JSON.parse(text);
        } catch {
            return { error: 'it is not JSON' };
        }
        if (!Array.isArray(value)) return { error: 'it holds no list of sets' };
        const sets = [];
        for (const [index, entry] of value.entries()) {
            const where = `set ${index + 1}`;
            if (entry === null || typeof entry !== 'object' || Array.isArray(entry)) return { error: `${where} is not a set` };
            if (typeof entry.name !== 'string') return { error: `${where} has no name` };
            if (!Array.isArray(entry.courses) || !entry.courses.every((item) => typeof item === 'string')) {
                return { error: `${where} has no list of course numbers` };
            }
            const set = courseSet(entry.name, entry.courses);
            if (set.name === '') return { error: `${where} has no name` };
            if (set.courses.length === 0) return { error: `${where} has no course numbers` };
            if (sets.some((other) => sameName(other.name, set.name))) return { error: `two sets are named "${set.name}"` };
            sets.push(set);
        }
        return { sets };
    }

    function setsText(sets) {
        return JSON.stringify(sets.map(({ name, courses }) => ({ name, courses })), null, 2) + '\n';
    }

    // The list after an import: a set of the file replaces the list's set of the same name in its place, the
    // others follow in the file's order.
    function mergeSets(current, incoming) {
        const merged = current.map((set) => incoming.find((other) => sameName(other.name, set.name)) ?? set);
        for (const set of incoming) {
            if (!current.some((other) => sameName(other.name, set.name))) merged.push(set);
        }
        return merged;
    }

    return Object.freeze({
        WORK_LIMIT, FILE_NAME, TOO_MANY_TEXT, courseKey, meetingsClash, meetingOf, sectionsByCourse, checkSet, resultText,
        resultClass, newlyBlockedWarning, courseSet, refusal, readSets, setsText, mergeSets, namesText,
    });
})();
if (typeof module === 'object') module.exports = CourseSets;
