// Instructor conflicts: one person booked into two classes at once, grouped per person, with their signatures and the grid's marks.
/* global BucketMemo, Clock, Rooms, TermDates, Texts */
const InstructorClashes = (() => {
    const { textOf, compareCodeUnits } = typeof Texts === 'object' ? Texts : require('./text.js');
    const { DAY_LETTERS, courseMinutes, dayMask } = typeof Clock === 'object' ? Clock : require('./clock.js');
    const { combinedRoomKey, instructorPerson } = typeof Rooms === 'object' ? Rooms : require('./rooms.js');
    const { rangeOf, rangesShareADay } = typeof TermDates === 'object' ? TermDates : require('./term-dates.js');
    const { create: createMemo, perObject } = typeof BucketMemo === 'object' ? BucketMemo : require('./bucket-memo.js');

    // Combined or cross-listed sections are one class: the same times in the same room, or both
    // without a room. Takes meetings carrying start, end and room (combinedRoomKey).
    function isSameClass(a, b) {
        return a.start === b.start && a.end === b.end && a.room === b.room;
    }

    // Calls visit(person, aIndex, bIndex, day) for every clashing pair of the list: same person, a shared
    // weekday, strictly overlapping minutes, date ranges sharing a day, not one class; aIndex < bIndex are list positions and day a
    // weekday's place in DAY_LETTERS. Each person's meetings are sorted by day and start; one pass then
    // compares a meeting only with the earlier meetings of its day that are still running, so the cost
    // grows with n log n plus the clashes found, not with the square of a person's courses.
    function forEachInstructorClash(list, visit) {
        const byPerson = new Map();
        list.forEach((course, index) => {
            const person = instructorPerson(course.instructor);
            if (person === null) return;
            const { start, end } = courseMinutes(course);
            if (!(start < end)) return;
            const days = dayMask(course.days);
            if (days === 0) return;
            let meetings = byPerson.get(person);
            if (!meetings) byPerson.set(person, meetings = []);
            const room = combinedRoomKey(course);
            const dates = rangeOf(course);
            for (let day = 0; day < DAY_LETTERS.length; day++) {
                if (days & (1 << day)) meetings.push({ index, day, start, end, room, dates });
            }
        });

        for (const [person, meetings] of byPerson) {
            meetings.sort((x, y) => x.day - y.day || x.start - y.start || x.index - y.index);
            const running = [];
            let day = -1;
            for (const meeting of meetings) {
                if (meeting.day !== day) {
                    day = meeting.day;
                    running.length = 0;
                }
                // Sorted by start, so a meeting over by now is over for every later one too.
                let kept = 0;
                for (const earlier of running) {
                    if (earlier.end > meeting.start) running[kept++] = earlier;
                }
                running.length = kept;
                for (const earlier of running) {
                    if (earlier.index === meeting.index || isSameClass(earlier, meeting)) continue;
                    if (!rangesShareADay(earlier.dates, meeting.dates)) continue;
                    visit(person, Math.min(earlier.index, meeting.index), Math.max(earlier.index, meeting.index), day);
                }
                running.push(meeting);
            }
        }
    }

    // Conflict groups of the list: per person, the courses linked by clashes, with the weekdays on
    // which they clash. Ordered by person (code-unit order), then by each group's first course in the
    // list; courses in list order, days in weekday order. Clashes never cross people, so each person's
    // courses are searched on their own, and a person whose courses are the same records as in an
    // earlier search keeps that search's groups.
    function findInstructorConflicts(list) {
        const byPerson = coursesByPerson(list);
        const people = [...byPerson.keys()].sort(compareCodeUnits);
        return people.flatMap((person) => personGroups(person, byPerson.get(person)));
    }

    // The search done ahead a person at a time, for idle moments: each step searches one person's courses
    // and names the groups, which the memo keeps, so the search itself then finds every person done.
    function* conflictSteps(list) {
        for (const [person, taught] of coursesByPerson(list)) {
            for (const group of personGroups(person, taught)) getInstructorConflictSignature(group);
            yield;
        }
    }

    function coursesByPerson(list) {
        const byPerson = new Map();
        for (const course of list) {
            const person = instructorPerson(course.instructor);
            if (person === null) continue;
            if (!byPerson.has(person)) byPerson.set(person, []);
            byPerson.get(person).push(course);
        }
        return byPerson;
    }

    const personGroups = createMemo((taught) => findGroups(taught));

    // The groups of a list, found by one pass over its clashes (for one person's courses, that person's groups).
    function findGroups(list) {
        // Union-find over list positions, by size and with path halving; -1 marks a course in no clash.
        const parent = new Int32Array(list.length).fill(-1);
        const size = new Int32Array(list.length);
        const root = (index) => {
            let top = index;
            while (parent[top] !== top) {
                parent[top] = parent[parent[top]];
                top = parent[top];
            }
            return top;
        };
        // A course's clash days all belong to its group, so a group's days are those of its courses.
        const clashDays = new Uint8Array(list.length);
        const person = new Array(list.length);
        forEachInstructorClash(list, (name, a, b, day) => {
            for (const index of [a, b]) {
                if (parent[index] === -1) {
                    parent[index] = index;
                    size[index] = 1;
                    person[index] = name;
                }
                clashDays[index] |= 1 << day;
            }
            let rootA = root(a);
            let rootB = root(b);
            if (rootA === rootB) return;
            if (size[rootA] < size[rootB]) [rootA, rootB] = [rootB, rootA];
            parent[rootB] = rootA;
            size[rootA] += size[rootB];
        });
        // Walking the list in order puts every group's courses in list order, each once.
        const groups = new Map();
        for (let index = 0; index < list.length; index++) {
            if (parent[index] === -1) continue;
            const top = root(index);
            if (!groups.has(top)) groups.set(top, { instructor: person[index], dayMask: 0, first: index, courses: [] });
            const group = groups.get(top);
            group.dayMask |= clashDays[index];
            group.courses.push(list[index]);
        }
        return [...groups.values()]
            .sort((x, y) => compareCodeUnits(x.instructor, y.instructor) || x.first - y.first)
            .map((group) => ({
                instructor: group.instructor,
                days: [...DAY_LETTERS].filter((letter, day) => group.dayMask & (1 << day)).join(''),
                courses: group.courses,
            }));
    }

    // Instructor, clash days, then all CRNs in code-unit order; kept per group, as a search hands out the
    // same group objects while a person's courses are unchanged.
    const getInstructorConflictSignature = perObject((group) => {
        const crns = group.courses.map((course) => textOf(course.crn)).sort(compareCodeUnits);
        return [textOf(group.instructor), textOf(group.days), crns.join('-')].join('_');
    });

    // The records standing in a group whose signature is not ignored; the grid marks them.
    function instructorConflictMarks(groups, ignored) {
        const marks = new Set();
        for (const group of groups) {
            if (ignored.has(getInstructorConflictSignature(group))) continue;
            for (const course of group.courses) marks.add(course);
        }
        return marks;
    }

    return Object.freeze({
        isSameClass, forEachInstructorClash, findInstructorConflicts, conflictSteps, getInstructorConflictSignature,
        instructorConflictMarks,
    });
})();
if (typeof module === 'object') module.exports = InstructorClashes;
