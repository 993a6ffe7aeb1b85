// Room conflicts: the clashing pairs of one room, the report's groups and the edit list's groups (two grouping rules over one pair finder), their signatures and the grid's marks.
/* global BucketMemo, Clock, Rooms, TermDates, Texts */
const RoomClashes = (() => {
    const { textOf, compareCodeUnits } = typeof Texts === 'object' ? Texts : require('./text.js');
    const { courseMinutes } = typeof Clock === 'object' ? Clock : require('./clock.js');
    const { rangeOf, rangesShareADay } = typeof TermDates === 'object' ? TermDates : require('./term-dates.js');
    const { bucketCoursesByRoom } = typeof Rooms === 'object' ? Rooms : require('./rooms.js');
    const { create: createMemo, perObject } = typeof BucketMemo === 'object' ? BucketMemo : require('./bucket-memo.js');

    // Day letters of `days` (in its order) that `otherDays` also holds.
    function sharedDayLetters(days, otherDays) {
        const other = textOf(otherDays);
        return [...textOf(days)].filter((letter) => other.includes(letter));
    }

    // Whether two day strings have a letter in common, without listing the shared letters.
    function shareADay(days, otherDays) {
        const text = textOf(days);
        const other = textOf(otherDays);
        for (let i = 0; i < text.length; i++) {
            if (other.includes(text[i])) return true;
        }
        return false;
    }

    // Sections listed under several numbers: same title, times, instructor and days in one room.
    function isCrossListedPair(a, b) {
        const timeA = a.time || {};
        const timeB = b.time || {};
        return textOf(a.title) === textOf(b.title)
            && textOf(timeA.start) === textOf(timeB.start)
            && textOf(timeA.end) === textOf(timeB.end)
            && textOf(a.instructor) === textOf(b.instructor)
            && textOf(a.days) === textOf(b.days);
    }

    // Every clashing pair of one room's courses, i before j in list order (outer ascending, inner
    // ascending): a shared day, strictly overlapping minutes, date ranges sharing a day (sections in
    // different parts of the term never meet), and not cross-listed.
    // visit(a, b, sharedLetters) gets two meetings ({ course, crn, start, end, dates }) and the shared
    // letters in course a's order.
    function forEachRoomClash(roomCourses, visit) {
        const meetings = roomCourses.map((course) => {
            const minutes = courseMinutes(course);
            return { course, crn: textOf(course.crn), start: minutes.start, end: minutes.end, dates: rangeOf(course) };
        });
        for (let i = 0; i < meetings.length; i++) {
            for (let j = i + 1; j < meetings.length; j++) {
                const a = meetings[i];
                const b = meetings[j];
                // The cheap tests go first; the shared letters are listed only for a pair that clashes.
                if (!(a.start < b.end && a.end > b.start)) continue;
                if (!shareADay(a.course.days, b.course.days)) continue;
                if (!rangesShareADay(a.dates, b.dates)) continue;
                if (isCrossListedPair(a.course, b.course)) continue;
                visit(a, b, sharedDayLetters(a.course.days, b.course.days));
            }
        }
    }

    // Adds a meeting's course to a group ({ conflict, crns }) unless one with its CRN is there already.
    function addToGroup(group, meeting) {
        if (group.crns.has(meeting.crn)) return false;
        group.conflict.courses.push(meeting.course);
        group.crns.add(meeting.crn);
        return true;
    }

    // The clashes of a list room by room, in order of each room's first appearance. `grouperFor(room)`
    // gives the grouping rule of one room: place(a, b, shared) for each clashing pair, then groups(). A
    // room whose courses are the same records as in an earlier search keeps that search's groups.
    function groupClashesByRoom(list, grouperFor) {
        const buckets = bucketCoursesByRoom(list);
        const roomGroups = roomMemoFor(grouperFor);
        const conflicts = [];
        for (const [key, bucket] of buckets) {
            if (bucket.courses.length < 2) continue;
            for (const conflict of roomGroups(key, bucket.courses, bucket.displayName)) conflicts.push(conflict);
        }
        return { conflicts, roomCount: buckets.size };
    }

    const roomMemos = new Map();

    function roomMemoFor(grouperFor) {
        if (!roomMemos.has(grouperFor)) {
            roomMemos.set(grouperFor, createMemo((roomCourses, room) => {
                const grouper = grouperFor(room);
                forEachRoomClash(roomCourses, grouper.place);
                return [...grouper.groups()].map((group) => group.conflict);
            }));
        }
        return roomMemos.get(grouperFor);
    }

    // The report's rule: a pair joins the first group of its room holding either course; otherwise it
    // founds a group of the two. Groups never merge, so a course may stand in two groups.
    function foundingGrouper(room) {
        // Groups in founding order, and for every CRN the earliest group holding it.
        const groups = [];
        const earliestGroup = new Map();
        const join = (crn, index) => {
            if (!earliestGroup.has(crn) || earliestGroup.get(crn) > index) earliestGroup.set(crn, index);
        };
        return {
            place(a, b) {
                const candidates = [a.crn, b.crn].filter((crn) => earliestGroup.has(crn))
                    .map((crn) => earliestGroup.get(crn));
                if (candidates.length > 0) {
                    const index = Math.min(...candidates);
                    for (const meeting of [a, b]) {
                        if (addToGroup(groups[index], meeting)) join(meeting.crn, index);
                    }
                } else {
                    groups.push({ conflict: { room, courses: [a.course, b.course] }, crns: new Set([a.crn, b.crn]) });
                    join(a.crn, groups.length - 1);
                    join(b.crn, groups.length - 1);
                }
            },
            groups: () => groups,
        };
    }

    // The edit list's rule: pairs of one room with the same shared days and the same overlap window form
    // one group, so staggered clashes stay apart.
    function windowGrouper(room) {
        const groups = new Map();
        return {
            place(a, b, shared) {
                const sharedDays = shared.sort(compareCodeUnits);
                const overlapStart = Math.max(a.start, b.start);
                const overlapEnd = Math.min(a.end, b.end);
                const key = `${room}_${sharedDays.join('')}_${overlapStart}_${overlapEnd}`;
                if (!groups.has(key)) {
                    groups.set(key, {
                        conflict: { room, sharedDays, courses: [], overlapStart, overlapEnd },
                        crns: new Set(),
                    });
                }
                const group = groups.get(key);
                for (const meeting of [a, b]) addToGroup(group, meeting);
            },
            groups: () => groups.values(),
        };
    }

    // The room conflict report's groups ({ room, courses }) and how many rooms were examined.
    function findRoomConflicts(list) {
        return groupClashesByRoom(list, foundingGrouper);
    }

    // The edit list's groups ({ room, sharedDays, courses, overlapStart, overlapEnd }).
    function findEditRoomConflicts(list) {
        return groupClashesByRoom(list, windowGrouper).conflicts;
    }

    // The edit list's search done ahead a room at a time, for idle moments: each step searches one room
    // and names its groups, which the memo keeps, so the search itself then finds every room done.
    function* editRoomConflictSteps(list) {
        const roomGroups = roomMemoFor(windowGrouper);
        for (const [key, bucket] of bucketCoursesByRoom(list)) {
            if (bucket.courses.length < 2) continue;
            for (const group of roomGroups(key, bucket.courses, bucket.displayName)) getEditConflictSignature(group);
            yield;
        }
    }

    // Room, a days text, the first course's start as stored, then all CRNs in code-unit order ("100"
    // before "99"), joined by "_".
    function signatureWithDays(group, days) {
        const first = group.courses[0] || {};
        const crns = group.courses.map((course) => textOf(course.crn)).sort(compareCodeUnits);
        return [textOf(group.room), days, textOf((first.time || {}).start), crns.join('-')].join('_');
    }

    // Signatures are kept per group: the searches hand out the same group objects while their rooms are
    // unchanged.
    // The report's signature: the days are the first course's whole day string.
    const getConflictSignature = perObject((group) => signatureWithDays(group, textOf((group.courses[0] || {}).days)));

    // The edit list's signature: the days are the shared days in their sorted order.
    const getEditConflictSignature = perObject((group) => signatureWithDays(group, group.sharedDays.join('')));

    // CRN -> whether its blocks carry the conflict mark: the first group holding a CRN decides, marked
    // unless its signature is ignored. One pass over the groups serves a whole drawing.
    function conflictMarks(groups, ignored) {
        const marks = new Map();
        for (const group of groups) {
            const marked = !ignored.has(getConflictSignature(group));
            for (const member of group.courses) {
                const crn = textOf(member.crn);
                if (!marks.has(crn)) marks.set(crn, marked);
            }
        }
        return marks;
    }

    // The same answer for one course, without building the whole map.
    function isMarkedAsConflict(groups, ignored, course) {
        const crn = textOf(course.crn);
        const group = groups.find((candidate) => candidate.courses.some((member) => textOf(member.crn) === crn));
        return group !== undefined && !ignored.has(getConflictSignature(group));
    }

    return Object.freeze({
        isCrossListedPair, forEachRoomClash, findRoomConflicts, findEditRoomConflicts, editRoomConflictSteps, getConflictSignature,
        getEditConflictSignature, conflictMarks, isMarkedAsConflict,
    });
})();
if (typeof module === 'object') module.exports = RoomClashes;
